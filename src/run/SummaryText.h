#pragma once
// The summary written after a run's elapsed time: a heading line beginning
// with "Resumo", one line per table (its name, then origin, destination,
// refused, rows lost to the origin's damage when any was, lost values, and the
// rows the verification found equal once it ran),
// a total line.
#include <QString>
#include <QStringList>

#include <vector>

#include "run/TableTally.h"

// 1234567 as "1.234.567", as Brazilians group thousands.
QString GroupThousands(int64_t value);
QStringList SummaryLines(const std::vector<TTableTally>& tallies);
