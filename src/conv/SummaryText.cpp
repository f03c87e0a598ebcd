// The summary lines written after a run (see SummaryText.h).
#include "conv/SummaryText.h"

#include <algorithm>

namespace {
// Width of each number column; rightJustified pads but never cuts, so a longer grouped number
// widens its row instead.
constexpr int kNumberWidth = 11;

QString Cell(const QString& text) { return text.rightJustified(kNumberWidth); }

QString Words(TTableState state) {
    switch (state) {
        case TTableState::NotReached: return QString::fromUtf8("não copiada: a conversão terminou antes");
        case TTableState::Missing: return QString::fromUtf8("não existe na origem");
        case TTableState::Failed: return QString::fromUtf8("não copiada: falha na tabela (ver o log)");
        // Any other state has no words here.
        default: return QString();
    }
}
}  // namespace

QString GroupThousands(int64_t value) {
    // Negated in unsigned arithmetic so the most negative value has a magnitude too; e.g. -1234567
    // gives "1234567", dots go in at 4 then 1, giving "-1.234.567".
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    QString digits = QString::number(magnitude);
    for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, '.');
    return value < 0 ? "-" + digits : digits;
}

QStringList SummaryLines(const std::vector<TTableTally>& tallies) {
    // Name column: the longest table name, at least the five letters of "Total", plus two blanks
    // before the first number.
    int nameWidth = 5;  // "Total"
    for (const TTableTally& t : tallies) nameWidth = std::max(nameWidth, int(t.table.size()));
    nameWidth += 2;
    const auto row = [&](const QString& name, int64_t o, int64_t d, int64_t r, int64_t v) {
        return name.leftJustified(nameWidth) + Cell(GroupThousands(o)) + Cell(GroupThousands(d)) +
               Cell(GroupThousands(r)) + Cell(GroupThousands(v));
    };
    QStringList lines;
    // The headings stand on the "Resumo" line, so that every line after it is a table's.
    lines << QString("Resumo").leftJustified(nameWidth) + Cell("origem") + Cell("destino") + Cell("rejeitadas") +
                 Cell("perdidos");
    int64_t o = 0, d = 0, r = 0, v = 0;
    for (const TTableTally& t : tallies) {
        const QString name = QString::fromStdString(t.table);
        // A table without numbers gets its state's words instead of cells and adds nothing to the
        // totals.
        if (!t.HasNumbers()) {
            lines << name.leftJustified(nameWidth) + Words(t.state);
            continue;
        }
        QString line = row(name, t.origin, t.destination, t.refused, t.valuesLost);
        // An interrupted table keeps its counts, which enter the totals, and also says how many
        // rows were read.
        if (t.state == TTableState::Interrupted)
            line += QString::fromUtf8("  interrompida após %1 linhas lidas").arg(GroupThousands(t.read));
        lines << line;
        o += t.origin;
        d += t.destination;
        r += t.refused;
        v += t.valuesLost;
    }
    lines << row("Total", o, d, r, v);
    return lines;
}
