#pragma once
// The summary written after a run's elapsed time: a heading line beginning
// with "Resumo", one line per table (its name, then origin, destination,
// refused, rows lost to the origin's damage when any was, lost values, and the
// rows the verification found equal once it ran),
// a total line, and under it, when the run removed its partial database, a
// line that says the destination was not created.
#include <QString>
#include <QStringList>

#include <vector>

#include "run/TableTally.h"

// 1234567 as "1.234.567", as Brazilians group thousands.
QString GroupThousands(int64_t value);
// `removed`: the run removed its partial database (its disk had no room), so
// the "destino" column counts rows of a database that no longer exists.
QStringList SummaryLines(const std::vector<TTableTally>& tallies, bool removed = false);
