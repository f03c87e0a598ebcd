#pragma once
// Whether the destination's disk has room for the new database, checked
// before anything is made (see dbx/SpaceEstimate.h for the estimate).
#include <QString>

#include <cstdint>

// Bytes as megabytes for the user: "14,2".
QString Megabytes(uint64_t bytes);

// An empty text when the destination's file system has room for the new
// database as estimated from the structure file and the origin, or when it
// cannot be estimated (an origin on a server); otherwise the warning, with
// both figures in MB.
QString CheckDestinationSpace(const QString& structure, const QString& origin, const QString& destination);
