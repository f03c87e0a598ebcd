// The summary lines written after a run (see SummaryText.h).
#include "run/SummaryText.h"

#include <algorithm>

namespace {
constexpr int kNumberWidth = 11;

QString Cell(const QString& text) { return text.rightJustified(kNumberWidth); }

QString Words(TTableState state) {
    switch (state) {
        case TTableState::NotReached: return QString::fromUtf8("não copiada: a conversão terminou antes");
        case TTableState::Missing: return QString::fromUtf8("não existe na origem");
        case TTableState::Failed: return QString::fromUtf8("não copiada: falha na tabela (ver o log)");
        default: return QString();
    }
}
}  // namespace

QString GroupThousands(int64_t value) {
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    QString digits = QString::number(magnitude);
    for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, '.');
    return value < 0 ? "-" + digits : digits;
}

QStringList SummaryLines(const std::vector<TTableTally>& tallies, bool removed) {
    int nameWidth = 5;  // "Total"
    // The column of rows lost to the origin's damage shows only when a table
    // lost some: a healthy origin's summary stays as it always was.
    bool damage = false;
    // The column of rows the verification found equal shows once it ran: a
    // run that ended early has none.
    bool verified = false;
    for (const TTableTally& t : tallies) {
        nameWidth = std::max(nameWidth, int(t.table.size()));
        damage = damage || (t.HasNumbers() && (t.damaged != 0 || t.damageUnknown));
        verified = verified || t.verified >= 0;
    }
    nameWidth += 2;
    // The origin's rows are those read plus those its damage cost, so that
    // origin = destination + refused + lost to damage.
    const auto row = [&](const QString& name, int64_t o, int64_t d, int64_t r, int64_t x, int64_t v, int64_t c) {
        return name.leftJustified(nameWidth) + Cell(GroupThousands(o)) + Cell(GroupThousands(d)) +
               Cell(GroupThousands(r)) + (damage ? Cell(GroupThousands(x)) : QString()) + Cell(GroupThousands(v)) +
               (verified ? Cell(c >= 0 ? GroupThousands(c) : QString("-")) : QString());
    };
    QStringList lines;
    // The headings stand on the "Resumo" line, so that every line after it is a table's.
    lines << QString("Resumo").leftJustified(nameWidth) + Cell("origem") + Cell("destino") + Cell("rejeitadas") +
                 (damage ? Cell(QString::fromUtf8("ilegíveis")) : QString()) + Cell("perdidos") +
                 (verified ? Cell("conferidas") : QString());
    int64_t o = 0, d = 0, r = 0, x = 0, v = 0, c = 0;
    bool unknown = false;
    for (const TTableTally& t : tallies) {
        const QString name = QString::fromStdString(t.table);
        if (t.state == TTableState::DestinationFailed) {
            lines << name.leftJustified(nameWidth) +
                         QString::fromUtf8("interrompida após %1 linhas lidas: o disco do destino falhou (ver o log)")
                             .arg(GroupThousands(t.read));
            continue;
        }
        if (!t.HasNumbers()) {
            lines << name.leftJustified(nameWidth) + Words(t.state);
            continue;
        }
        QString line = row(name, t.origin + t.damaged, t.destination, t.refused, t.damaged, t.valuesLost, t.verified);
        if (t.state == TTableState::Interrupted)
            line += QString::fromUtf8("  interrompida após %1 linhas lidas").arg(GroupThousands(t.read));
        if (t.damageUnknown)
            line += QString::fromUtf8("  e mais linhas ilegíveis, em número desconhecido (ver o log)");
        lines << line;
        o += t.origin + t.damaged;
        d += t.destination;
        r += t.refused;
        x += t.damaged;
        v += t.valuesLost;
        c += std::max<int64_t>(t.verified, 0);
        unknown = unknown || t.damageUnknown;
    }
    QString total = row("Total", o, d, r, x, v, c);
    if (unknown) total += QString::fromUtf8("  e mais linhas ilegíveis, em número desconhecido");
    lines << total;
    if (removed)
        lines << QString::fromUtf8("O destino não foi criado: o banco parcial, com as linhas da coluna \"destino\", "
                                   "foi apagado para devolver o espaço ao disco.");
    return lines;
}
