// The run's accounting: tallies per table, values lost, rows refused, progress (see ConvAccount.h).
#include "run/ConvAccount.h"

#include <QDateTime>

#include <algorithm>

#include "base/Text.h"
#include "run/ConvPlan.h"
#include "run/DestinationFailure.h"
#include "run/EParar.h"
#include "dbx/TDBXError.h"
#include "dbx/RowKey.h"
#include "dbx/TField.h"
#include "dbx/TOrigin.h"
#include "dbx/TSQLConnection.h"
#include "dbx/TSQLQuery.h"
#include "dbx/TSimpleDataSet.h"
#include "lib/SqlLiteral.h"

using namespace dbx;

namespace {
constexpr int64_t kProgressEveryMs = 500;
constexpr size_t kShortValue = 40;

int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

int64_t CountRows(TSQLConnection& c, const std::string& table) {
    TSQLQuery q;
    q.SQLConnection = &c;
    q.SetSQL("select count(*) from " + table);
    q.Open();
    const int64_t rows = q.Fields(0)->AsLargeInt();
    q.Close();
    return rows;
}

std::string Shortened(const std::string& text) {
    return text.size() <= kShortValue ? text : text.substr(0, kShortValue) + "...";
}

std::string LiteralOrNote(const Variant& v) {
    const std::optional<std::string> lit = SqlLiteral(v);
    return lit ? *lit : std::string("NULL");
}
}  // namespace

void TConvAccount::BeginRun(const QStringList& refusedFolders, const QString& refusedStem, const QDateTime& start,
                            const QString& origin, const QString& destination) {
    FTallies.clear();
    for (const TPlanStep& step : kPlan) FTallies.push_back(TTableTally{step.table});
    FCurrent = -1;
    FFile.Begin(refusedFolders, refusedStem, start, origin, destination);
    FProgress.Start({}, NowMs());
}

int64_t TConvAccount::CountOrigin(TOrigin& origin) {
    std::map<std::string, int64_t> counts;
    for (const TPlanStep& step : kPlan) {
        const std::string t = step.table;
        try {
            counts[t] = origin.RecordCount("select * from " + t);
        } catch (const Exception&) {
            // A table the origin lacks is told by its own task; here it weighs nothing.
        }
    }
    FProgress.Start(counts, NowMs());
    return FProgress.Total();
}

void TConvAccount::EndRun() { FFile.Finish(); }

TTableTally* TConvAccount::Current() { return FCurrent < 0 ? nullptr : &FTallies[size_t(FCurrent)]; }

void TConvAccount::TableStart(const std::string& table) {
    const auto it = std::find_if(FTallies.begin(), FTallies.end(),
                                 [&](const TTableTally& t) { return base::SameText(t.table, table); });
    if (it == FTallies.end()) {
        FTallies.push_back(TTableTally{table});
        FCurrent = int(FTallies.size() - 1);
    } else {
        *it = TTableTally{it->table};
        FCurrent = int(it - FTallies.begin());
    }
    FTable = table;
    FCounted = FResolved = false;
    FOrigin.clear();
    FDestination.clear();
    FExtra.clear();
    FKey.clear();
    FUsed = 0;
    FStarted = 0;
    FPosted.clear();
    FHolding = false;
    FSentUsed = FSentPosted = 0;
    FHeld.clear();
    FProgress.TableStarted(table);
}

void TConvAccount::OriginDamaged(int64_t rowsLost, bool unknown, int64_t valuesLost) {
    TTableTally* t = Current();
    if (!t) return;
    t->damaged = rowsLost;
    t->damageUnknown = unknown;
    t->valuesLost += valuesLost;
}

void TConvAccount::OriginCounted(int64_t rows) {
    FCounted = true;
    if (TTableTally* t = Current()) t->origin = rows;
}

void TConvAccount::FieldsResolved(const std::vector<TField*>& origin, const std::vector<TField*>& destination,
                                  const TSimpleDataSet& destinationSet) {
    FOrigin = origin;
    FDestination = destination;
    for (int i = 0; i < destinationSet.FieldCount(); ++i) {
        TField* f = destinationSet.Fields(i);
        if (std::find(destination.begin(), destination.end(), f) == destination.end()) FExtra.push_back(f);
    }
    FKey = destinationSet.KeyFieldNames();
    if (TTableTally* t = Current()) t->key = FKey;
    FKeyAt.clear();
    for (const std::string& k : FKey)
        for (size_t i = 0; i < FDestination.size(); ++i)
            if (base::SameText(FDestination[i]->FieldName(), k)) {
                FKeyAt.push_back(i);
                break;
            }
    if (FKeyAt.size() != FKey.size()) FKeyAt.clear();
    FResolved = true;
}

void TConvAccount::RowStart() {
    if (!FResolved) return;
    if (FUsed == FRows.size()) FRows.emplace_back();
    RowValues& row = FRows[FUsed++];
    row.origin.resize(FOrigin.size());
    for (size_t i = 0; i < FOrigin.size(); ++i) FOrigin[i]->GetValue(row.origin[i]);
    row.lost.clear();
    row.refused = false;
    row.ordinal = ++FStarted;
}

void TConvAccount::ValueLost(size_t i, const std::string& message) {
    if (FUsed) Slot().lost.emplace_back(i, message);
}

void TConvAccount::RowPosted() {
    if (!FUsed) return;
    RowValues& row = Slot();
    row.extra.resize(FExtra.size());
    for (size_t j = 0; j < FExtra.size(); ++j) FExtra[j]->GetValue(row.extra[j]);
    FPosted.push_back(FUsed - 1);
}

void TConvAccount::RowRefused(const std::string& message) {
    if (FHolding) {
        FHeld.emplace_back(FUsed, message);
        return;
    }
    RefuseRow(FUsed, message);
}

void TConvAccount::RefuseRow(size_t used, const std::string& message) {
    if (TTableTally* t = Current()) ++t->refused;
    if (!used) return;
    RowValues& row = FRows[used - 1];
    NoteRefused(row);
    row.refused = true;
    // The hooks' columns are not posted: the row keeps only the origin's values.
    row.extra.assign(FExtra.size(), Variant());
    WriteRefused(row, message);
}

void TConvAccount::RowRefusedAtApply(int index, const std::string& message) {
    if (TTableTally* t = Current()) ++t->refused;
    if (index < 0 || size_t(index) >= FPosted.size()) return;
    RowValues& row = FRows[FPosted[size_t(index)]];
    NoteRefused(row);
    row.refused = true;
    WriteRefused(row, message);
}

void TConvAccount::BatchApplied() {
    TTableTally* t = Current();
    const size_t posted = FHolding ? FSentPosted : FPosted.size();
    for (size_t p = 0; p < posted; ++p) {
        const RowValues& row = FRows[FPosted[p]];
        if (row.refused) continue;
        for (const auto& [i, message] : row.lost) {
            if (t) ++t->valuesLost;
            FFile.LostValue("Valor perdido: " + FTable + " " + KeyText(row) + " coluna " +
                            FDestination[i]->FieldName() + ", valor da origem " +
                            Shortened(LiteralOrNote(row.origin[i])) + ": " + message);
        }
    }
    if (!FHolding) {
        FPosted.clear();
        FUsed = 0;
        return;
    }
    // The rows read ahead take the first slots.
    std::rotate(FRows.begin(), FRows.begin() + std::ptrdiff_t(FSentUsed), FRows.begin() + std::ptrdiff_t(FUsed));
    FPosted.erase(FPosted.begin(), FPosted.begin() + std::ptrdiff_t(posted));
    for (size_t& slot : FPosted) slot -= FSentUsed;
    for (auto& held : FHeld)
        if (held.first) held.first -= FSentUsed;
    FUsed -= FSentUsed;
    FSentUsed = FSentPosted = 0;
}

void TConvAccount::BatchSent() {
    FHolding = true;
    FSentUsed = FUsed;
    FSentPosted = FPosted.size();
}

void TConvAccount::ReadAheadKept() {
    FHolding = false;
    for (const auto& [used, message] : FHeld) RefuseRow(used, message);
    FHeld.clear();
}

void TConvAccount::ReadAheadDropped() {
    // The batch sent stays when it was not applied: the table's clean-up may apply it yet.
    FHolding = false;
    FHeld.clear();
    FStarted -= int64_t(FUsed - FSentUsed);
    FUsed = FSentUsed;
    FPosted.resize(FSentPosted);
    FSentUsed = FSentPosted = 0;
}

void TConvAccount::RowsRead(int64_t rows) {
    FProgress.RowsRead(rows);
    const int64_t now = NowMs();
    if (OnProgress && now - FLastProgressMs >= kProgressEveryMs) {
        FLastProgressMs = now;
        OnProgress(FProgress);
    }
}

const TTableTally* TConvAccount::TableEnd(int64_t read, TSQLConnection& destination, std::exception_ptr failure) {
    TTableTally* t = Current();
    FCurrent = -1;
    if (!t) return nullptr;
    t->read = read;
    bool stopped = false, missing = false, destinationFailed = false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const EParar&) {
            stopped = true;
        } catch (const EFalhaDestino&) {
            destinationFailed = true;
        } catch (const TDBXError& E) {
            missing = !FCounted && E.Message().find("-204") != std::string::npos;
        } catch (...) {
        }
    }
    if (!FResolved) {
        t->state = missing ? TTableState::Missing : TTableState::Failed;
        return t;
    }
    // A destination whose disk failed is not read again: it would only fail
    // once more, and the file is not given out as a conversion.
    if (destinationFailed) {
        t->state = TTableState::DestinationFailed;
        return t;
    }
    t->state = stopped ? TTableState::Interrupted : TTableState::Copied;
    t->destination = CountRows(destination, FTable);
    return t;
}

void TConvAccount::TableVerified(size_t index, int64_t verified, int64_t differing, int64_t missing) {
    TTableTally& t = FTallies.at(index);
    t.verified = verified;
    t.differing = differing;
    t.missing = missing;
}

// For the verification: the row by its key, as the file of refused rows writes it, and by its place.
void TConvAccount::NoteRefused(const RowValues& row) {
    TTableTally* t = Current();
    if (!t) return;
    t->refusedRows.AddPlace(row.ordinal);
    if (FKeyAt.empty()) return;
    std::vector<std::string> literals;
    for (size_t i : FKeyAt) literals.push_back(proof::KeyLiteral(row.origin[i]));
    t->refusedRows.AddKey(proof::KeyIdentity(literals));
}

std::string TConvAccount::KeyText(const RowValues& row) const {
    std::vector<std::string> names, literals;
    for (const std::string& k : FKey) {
        for (size_t i = 0; i < FDestination.size(); ++i) {
            if (!base::SameText(FDestination[i]->FieldName(), k)) continue;
            names.push_back(k);
            literals.push_back(Shortened(LiteralOrNote(row.origin[i])));
        }
    }
    // A table without a key still shows where the key would be.
    const std::string note = RowKeyNote(names, literals);
    return note.empty() ? "[]" : note;
}

void TConvAccount::WriteRefused(const RowValues& row, const std::string& reason) {
    std::vector<std::string> columns, literals, notes;
    const auto add = [&](const TField* f, const Variant& v) {
        const std::optional<std::string> lit = SqlLiteral(v);
        columns.push_back(SqlIdentifier(f->FieldName()));
        literals.push_back(lit ? *lit : "NULL");
        if (!lit)
            notes.push_back("O valor de " + f->FieldName() + " (" + std::to_string(v.StrValue().size()) +
                            " bytes, ou um número que não é finito) não cabe numa instrução: NULL em seu lugar.");
    };
    for (size_t i = 0; i < FDestination.size(); ++i) add(FDestination[i], row.origin[i]);
    for (size_t j = 0; j < FExtra.size() && j < row.extra.size(); ++j)
        if (!row.extra[j].IsNull()) add(FExtra[j], row.extra[j]);
    for (const auto& [i, message] : row.lost)
        notes.push_back("A coluna " + FDestination[i]->FieldName() + " não aceitou o valor da origem: " + message);
    FFile.RefusedRow(FTable, columns, literals, reason, notes);
}
