// The run's accounting: tallies per table, values lost, rows refused, progress (see ConvAccount.h).
#include "run/ConvAccount.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>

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
// RowsRead calls OnProgress no more often than this, however often batches end.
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

// Text over 40 characters keeps its first 40 plus "...", so a 100-character value becomes 43
// characters.
std::string Shortened(const std::string& text) {
    return text.size() <= kShortValue ? text : text.substr(0, kShortValue) + "...";
}

// Values SqlLiteral cannot write (no literal) are shown as NULL.
std::string LiteralOrNote(const Variant& v) {
    const std::optional<std::string> lit = SqlLiteral(v);
    return lit ? *lit : std::string("NULL");
}
}  // namespace

namespace {
// The table each thread works on, and the account it belongs to (by serial,
// never by address, which a later account may take).
std::atomic<uint64_t> gSerials{0};
// tWork is this thread's table only when tSerial equals the account's FSerial, so a later account
// that reuses an old address does not take the old work.
thread_local uint64_t tSerial = 0;
thread_local void* tWork = nullptr;
}  // namespace

// Serials start at 1, so a thread that never started a table (tSerial 0) matches no account.
TConvAccount::TConvAccount() : FSerial(++gSerials) {}

TConvAccount::TTableWork& TConvAccount::W() const {
    // Only a thread whose TableStart ran on this account gets its own work. Any other thread gets
    // the idle one.
    if (tSerial == FSerial && tWork) return *static_cast<TTableWork*>(tWork);
    // A thread that started no table here: nothing of it is counted.
    static thread_local TTableWork idle;
    // The idle work is reset on every call, so whatever was written to it is gone by the next
    // call. Its FCurrent of -1 makes Current() null.
    idle = TTableWork{};
    return idle;
}

void TConvAccount::BeginRun(const QStringList& refusedFolders, const QString& refusedStem, const QDateTime& start,
                            const QString& origin, const QString& destination) {
    std::lock_guard<std::mutex> lock(FShared);
    FTallies.clear();
    // One tally per plan step, in plan order. TableStart finds them by name.
    for (const TPlanStep& step : kPlan) FTallies.push_back(TTableTally{step.table});
    FFile.Begin(refusedFolders, refusedStem, start, origin, destination);
    FProgress.Start({}, NowMs());
}

int64_t TConvAccount::CountOrigin(TOrigin& origin) {
    std::map<std::string, int64_t> counts;
    for (const TPlanStep& step : kPlan) {
        const std::string t = step.table;
        // The origin is counted before the lock is taken. The lock is held only to install the
        // weights.
        try {
            counts[t] = origin.RecordCount("select * from " + t);
        } catch (const Exception&) {
            // A table the origin lacks is told by its own task; here it weighs nothing.
        }
    }
    std::lock_guard<std::mutex> lock(FShared);
    FProgress.Start(counts, NowMs());
    return FProgress.Total();
}

int64_t TConvAccount::OriginRows(const std::string& table) {
    std::lock_guard<std::mutex> lock(FShared);
    return FProgress.Weight(table);
}

void TConvAccount::EndRun() { FFile.Finish(); }

TTableTally* TConvAccount::Current() {
    const TTableWork& w = W();
    // Null between TableEnd and the next TableStart on this thread, and on threads that started
    // nothing here.
    return w.FCurrent < 0 ? nullptr : &FTallies[size_t(w.FCurrent)];
}

void TConvAccount::TableStart(const std::string& table) {
    std::lock_guard<std::mutex> lock(FShared);
    // Each table gets a new work that FWorks owns until the account ends. Its address never moves,
    // so the thread-local pointer stays valid.
    FWorks.push_back(std::make_unique<TTableWork>());
    tSerial = FSerial;
    tWork = FWorks.back().get();
    // W() now returns the new work, because tSerial and tWork were set just above.
    TTableWork& w = W();
    // Names are matched without regard to case. A table outside the plan gets a tally of its own.
    // A table started again has its tally reset, keeping its name.
    const auto it = std::find_if(FTallies.begin(), FTallies.end(),
                                 [&](const TTableTally& t) { return base::SameText(t.table, table); });
    if (it == FTallies.end()) {
        FTallies.push_back(TTableTally{table});
        w.FCurrent = int(FTallies.size() - 1);
    } else {
        *it = TTableTally{it->table};
        w.FCurrent = int(it - FTallies.begin());
    }
    w.FTable = table;
    w.FCounted = w.FResolved = false;
    w.FOrigin.clear();
    w.FDestination.clear();
    w.FExtra.clear();
    w.FKey.clear();
    w.FUsed = 0;
    w.FStarted = 0;
    w.FPosted.clear();
    w.FSent.clear();
    FProgress.TableStarted(table);
}

void TConvAccount::OriginDamaged(int64_t rowsLost, bool unknown, int64_t valuesLost) {
    TTableTally* t = Current();
    if (!t) return;
    // Rows lost replace the earlier figure. Values lost add up.
    t->damaged = rowsLost;
    t->damageUnknown = unknown;
    t->valuesLost += valuesLost;
}

void TConvAccount::OriginCounted(int64_t rows) {
    TTableWork& w = W();
    w.FCounted = true;
    if (TTableTally* t = Current()) t->origin = rows;
}

void TConvAccount::FieldsResolved(const std::vector<TField*>& origin, const std::vector<TField*>& destination,
                                  const TSimpleDataSet& destinationSet) {
    TTableWork& w = W();
    w.FOrigin = origin;
    w.FDestination = destination;
    for (int i = 0; i < destinationSet.FieldCount(); ++i) {
        TField* f = destinationSet.Fields(i);
        // Destination-only columns are the destination's fields not among the common ones,
        // compared by pointer.
        if (std::find(destination.begin(), destination.end(), f) == destination.end()) w.FExtra.push_back(f);
    }
    w.FKey = destinationSet.KeyFieldNames();
    if (TTableTally* t = Current()) t->key = w.FKey;
    w.FKeyAt.clear();
    for (const std::string& k : w.FKey)
        for (size_t i = 0; i < w.FDestination.size(); ++i)
            if (base::SameText(w.FDestination[i]->FieldName(), k)) {
                w.FKeyAt.push_back(i);
                break;
            }
    // If any key column is not a common column, FKeyAt is emptied. For example, with key (A, B)
    // where B is not copied, one of two is found, so refused rows are then noted only by place.
    if (w.FKeyAt.size() != w.FKey.size()) w.FKeyAt.clear();
    w.FResolved = true;
}

void TConvAccount::RowStart() {
    TTableWork& w = W();
    // Before FieldsResolved there are no columns to read, so no slot is used and later refusals
    // are counted without a row.
    if (!w.FResolved) return;
    // Slots are reused. FRows grows only when every existing slot is in use.
    if (w.FUsed == w.FRows.size()) w.FRows.emplace_back();
    RowValues& row = w.FRows[w.FUsed++];
    row.origin.resize(w.FOrigin.size());
    for (size_t i = 0; i < w.FOrigin.size(); ++i) w.FOrigin[i]->GetValue(row.origin[i]);
    row.lost.clear();
    row.refused = false;
    // Ordinals start at 1 and count the rows started in this table, as NoteRefused records by
    // place.
    row.ordinal = ++w.FStarted;
}

void TConvAccount::ValueLost(size_t i, const std::string& message) {
    TTableWork& w = W();
    // A loss with no started row is dropped.
    if (w.FUsed) w.FRows[w.FUsed - 1].lost.emplace_back(i, message);
}

void TConvAccount::RowPosted() {
    TTableWork& w = W();
    if (!w.FUsed) return;
    RowValues& row = w.FRows[w.FUsed - 1];
    row.extra.resize(w.FExtra.size());
    for (size_t j = 0; j < w.FExtra.size(); ++j) w.FExtra[j]->GetValue(row.extra[j]);
    // The FPosted position is the engine's pending index that RowRefusedAtApply receives.
    w.FPosted.push_back(w.FUsed - 1);
}

void TConvAccount::RowRefused(const std::string& message) {
    TTableWork& w = W();
    // While a batch is with the writer, the refusal waits on the newest batch sent, with its slot
    // end, until ReadAheadKept tells it.
    if (!w.FSent.empty()) {
        w.FSent.back().held.emplace_back(w.FUsed, message);
        return;
    }
    RefuseRow(w.FUsed, message);
}

void TConvAccount::RefuseRow(size_t used, const std::string& message) {
    TTableWork& w = W();
    if (TTableTally* t = Current()) ++t->refused;
    // Slot end 0 means no row was kept. The refusal is counted but has no line in the file.
    if (!used) return;
    RowValues& row = w.FRows[used - 1];
    NoteRefused(row);
    row.refused = true;
    // The hooks' columns are not posted: the row keeps only the origin's values.
    row.extra.assign(w.FExtra.size(), Variant());
    WriteRefused(row, message);
}

void TConvAccount::RowRefusedAtApply(int index, const std::string& message) {
    TTableWork& w = W();
    if (TTableTally* t = Current()) ++t->refused;
    // An index outside the posted rows is still counted, but no row is written.
    if (index < 0 || size_t(index) >= w.FPosted.size()) return;
    RowValues& row = w.FRows[w.FPosted[size_t(index)]];
    NoteRefused(row);
    row.refused = true;
    WriteRefused(row, message);
}

void TConvAccount::BatchApplied() {
    TTableWork& w = W();
    TTableTally* t = Current();
    const bool sent = !w.FSent.empty();
    // After BatchSent, only the oldest sent batch's posted rows were applied. Rows refused at post
    // or apply do not count their lost values.
    const size_t posted = sent ? w.FSent.front().posted : w.FPosted.size();
    for (size_t p = 0; p < posted; ++p) {
        const RowValues& row = w.FRows[w.FPosted[p]];
        if (row.refused) continue;
        for (const auto& [i, message] : row.lost) {
            if (t) ++t->valuesLost;
            // The line is built now and moved into the call, because Tell may run it later, after
            // the slots are reused.
            Tell([this, line = "Valor perdido: " + w.FTable + " " + KeyText(row) + " coluna " +
                                       w.FDestination[i]->FieldName() + ", valor da origem " +
                                       Shortened(LiteralOrNote(row.origin[i])) + ": " + message] {
                FFile.LostValue(line);
            });
        }
    }
    if (!sent) {
        w.FPosted.clear();
        w.FUsed = 0;
        return;
    }
    // The rows read after the batch take the first slots.
    const size_t used = w.FSent.front().used;
    // Example: the oldest batch ended at slot 100 with 95 posted, and FUsed is 130. Slots 100 to
    // 129 move to 0 to 29, the first 95 FPosted entries go, the rest drop by 100, and FUsed
    // becomes 30.
    std::rotate(w.FRows.begin(), w.FRows.begin() + std::ptrdiff_t(used), w.FRows.begin() + std::ptrdiff_t(w.FUsed));
    w.FPosted.erase(w.FPosted.begin(), w.FPosted.begin() + std::ptrdiff_t(posted));
    for (size_t& slot : w.FPosted) slot -= used;
    for (TTableWork::TSent& s : w.FSent) {
        s.used -= used;
        s.posted -= posted;
        for (auto& held : s.held)
            if (held.first) held.first -= used;
    }
    w.FUsed -= used;
}

void TConvAccount::BatchSent() {
    TTableWork& w = W();
    // Records the batch's end: the slots used and rows posted when it went to the writer.
    w.FSent.push_back({w.FUsed, w.FPosted.size(), {}});
}

void TConvAccount::ReadAheadKept() {
    TTableWork& w = W();
    if (w.FSent.empty()) return;
    // The held refusals are moved out before the pop, then replayed through RefuseRow, which
    // counts them and writes their lines.
    const std::vector<std::pair<size_t, std::string>> held = std::move(w.FSent.front().held);
    w.FSent.pop_front();
    for (const auto& [used, message] : held) RefuseRow(used, message);
}

void TConvAccount::ReadAheadDropped(bool behindOldest) {
    TTableWork& w = W();
    if (behindOldest)
        while (w.FSent.size() > 1) w.FSent.pop_back();
    size_t used = 0, posted = 0;
    if (!w.FSent.empty()) {
        used = w.FSent.back().used;
        posted = w.FSent.back().posted;
        w.FSent.back().held.clear();
    }
    // One slot per started row, so the ordinals go back by the rows forgotten. Example: FUsed 130
    // with the batch ending at 100 takes FStarted back by 30.
    w.FStarted -= int64_t(w.FUsed - used);
    w.FUsed = used;
    w.FPosted.resize(posted);
    // What the writer did not send of the oldest batch stays, as rows not sent:
    // the table's clean-up may apply it yet.
    if (behindOldest) w.FSent.clear();
}

void TConvAccount::RowsRead(int64_t rows) {
    std::lock_guard<std::mutex> lock(FShared);
    FProgress.RowsRead(W().FTable, rows);
    const int64_t now = NowMs();
    // OnProgress runs while FShared is held.
    if (OnProgress && now - FLastProgressMs >= kProgressEveryMs) {
        FLastProgressMs = now;
        OnProgress(FProgress);
    }
}

const TTableTally* TConvAccount::TableEnd(int64_t read, TSQLConnection& destination, std::exception_ptr failure) {
    TTableWork& w = W();
    TTableTally* t = Current();
    // This thread's later calls count nothing until its next TableStart.
    w.FCurrent = -1;
    {
        std::lock_guard<std::mutex> lock(FShared);
        FProgress.TableEnded(w.FTable);
    }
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
            // Counts as Missing only when the origin was never counted and the error message
            // contains "-204".
            missing = !w.FCounted && E.Message().find("-204") != std::string::npos;
        } catch (...) {
        }
    }
    // A table whose columns were never resolved copied nothing, so the destination is not counted.
    if (!w.FResolved) {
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
    // Counted on the given connection after the commit, for comparison with the rows read.
    t->destination = CountRows(destination, w.FTable);
    return t;
}

void TConvAccount::TableVerified(size_t index, int64_t verified, int64_t differing, int64_t missing) {
    // Taken without FShared. at() throws for an index outside the tallies.
    TTableTally& t = FTallies.at(index);
    t.verified = verified;
    t.differing = differing;
    t.missing = missing;
}

// For the verification: the row by its key, as the file of refused rows writes it, and by its place.
void TConvAccount::NoteRefused(const RowValues& row) {
    TTableWork& w = W();
    TTableTally* t = Current();
    if (!t) return;
    // The place is always recorded. The key is recorded only when every key column is a common
    // column.
    t->refusedRows.AddPlace(row.ordinal);
    if (w.FKeyAt.empty()) return;
    std::vector<std::string> literals;
    for (size_t i : w.FKeyAt) literals.push_back(proof::KeyLiteral(row.origin[i]));
    t->refusedRows.AddKey(proof::KeyIdentity(literals));
}

std::string TConvAccount::KeyText(const RowValues& row) const {
    TTableWork& w = W();
    std::vector<std::string> names, literals;
    for (const std::string& k : w.FKey) {
        for (size_t i = 0; i < w.FDestination.size(); ++i) {
            // Key columns missing from the common ones are left out. With none found, the note
            // shows the empty brackets.
            if (!base::SameText(w.FDestination[i]->FieldName(), k)) continue;
            names.push_back(k);
            literals.push_back(Shortened(LiteralOrNote(row.origin[i])));
        }
    }
    // A table without a key still shows where the key would be.
    const std::string note = RowKeyNote(names, literals);
    return note.empty() ? "[]" : note;
}

void TConvAccount::WriteRefused(const RowValues& row, const std::string& reason) {
    TTableWork& w = W();
    std::vector<std::string> columns, literals, notes;
    // Values with no SQL literal are written as NULL, with a note giving the value's size.
    const auto add = [&](const TField* f, const Variant& v) {
        const std::optional<std::string> lit = SqlLiteral(v);
        columns.push_back(SqlIdentifier(f->FieldName()));
        literals.push_back(lit ? *lit : "NULL");
        if (!lit)
            notes.push_back("O valor de " + f->FieldName() + " (" + std::to_string(v.StrValue().size()) +
                            " bytes, ou um número que não é finito) não cabe numa instrução: NULL em seu lugar.");
    };
    for (size_t i = 0; i < w.FDestination.size(); ++i) add(w.FDestination[i], row.origin[i]);
    for (size_t j = 0; j < w.FExtra.size() && j < row.extra.size(); ++j)
        if (!row.extra[j].IsNull()) add(w.FExtra[j], row.extra[j]);
    for (const auto& [i, message] : row.lost)
        notes.push_back("A coluna " + w.FDestination[i]->FieldName() + " não aceitou o valor da origem: " + message);
    // Everything is captured by value, because Tell may run later, after the work has moved on.
    Tell([this, table = w.FTable, columns = std::move(columns), literals = std::move(literals), reason,
          notes = std::move(notes)] { FFile.RefusedRow(table, columns, literals, reason, notes); });
}
