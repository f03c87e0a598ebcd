#pragma once
// The run's accounting, fed by the table copier: per table, the origin's rows,
// the destination's rows counted after the commit, the rows refused and the
// values lost; the origin values of each row of the current batch, so that a
// row refused at post or at apply goes to the file of refused rows with what
// the origin held; and the overall progress. Holds no widget: the window reads it.
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "run/RefusedRowsFile.h"
#include "run/RunProgress.h"
#include "run/TableTally.h"
#include "dbx/Variant.h"
#include "base/Misc.h"

// Rows that a table read from the origin but that are neither in the
// destination nor refused: something lost them without a note.
CONV_DECLARE_EXCEPTION(ELinhasPerdidas, Exception);
// A damaged page of the origin's file: what it cost the table, one per page.
CONV_DECLARE_EXCEPTION(EOrigemDanificada, Exception);

namespace dbx {
class TField;
class TDataSet;
class TSimpleDataSet;
class TSQLConnection;
class TOrigin;
}  // namespace dbx

class TConvAccount {
public:
    TConvAccount();
    TConvAccount(const TConvAccount&) = delete;
    TConvAccount& operator=(const TConvAccount&) = delete;

    // How a line of the refused-rows file is written: at once, unless the run
    // holds a table's output until the tables before it in the plan have told
    // theirs (tables copied at once).
    std::function<void(std::function<void()>)> Tell = [](const std::function<void()>& f) { f(); };

    // ---- the run ----
    // A tally for every table of the plan; an older file of refused rows is
    // removed (see TRefusedRowsFile::Begin for its folders and name).
    void BeginRun(const QStringList& refusedFolders, const QString& refusedStem, const QDateTime& start,
                  const QString& origin, const QString& destination);
    // Counts every table of the plan on the origin, for the weights of the
    // progress; a table that cannot be counted weighs nothing. Returns the rows.
    int64_t CountOrigin(dbx::TOrigin& origin);
    // A table's rows as CountOrigin counted them (0 when it could not).
    int64_t OriginRows(const std::string& table);
    // Called at most every half second with the progress, while a table is copied.
    std::function<void(const TRunProgress&)> OnProgress;
    void EndRun();
    const std::vector<TTableTally>& Tallies() const { return FTallies; }
    const TRefusedRowsFile& RefusedFile() const { return FFile; }
    TRefusedRowsFile& RefusedFile() { return FFile; }

    // ---- one table, in the copier's order ----
    void TableStart(const std::string& table);
    void OriginCounted(int64_t rows);
    // After both datasets are open and the common columns resolved; lost values
    // are named by the destination table's key.
    void FieldsResolved(const std::vector<dbx::TField*>& origin, const std::vector<dbx::TField*>& destination,
                        const dbx::TSimpleDataSet& destinationSet);
    // Before the values of a row are copied: the origin's values are kept.
    void RowStart();
    // Value i of the row could not be copied.
    void ValueLost(size_t i, const std::string& message);
    // The row is in the buffer; columns that only the destination has are kept as posted.
    void RowPosted();
    // The current row failed to post.
    void RowRefused(const std::string& message);
    // Pending row `index` (in posting order) was refused by the engine.
    void RowRefusedAtApply(int index, const std::string& message);
    // Every pending row has been sent: the kept rows' lost values are counted.
    // After BatchSent, only the rows of the oldest batch sent.
    void BatchApplied();
    // Reading beside writing: the rows posted so far are with the writer while
    // the next ones are read, and a batch may wait behind another. What a
    // refusal of a row read meanwhile tells (its tally, its line in the
    // refused-rows file) waits until the run decides: ReadAheadKept tells what
    // waited for the oldest batch sent, once it is applied. ReadAheadDropped
    // forgets the rows read after the newest batch sent, when the table stops
    // there; with `behindOldest`, the writer failed on the oldest batch and
    // sent none behind it: every row read after it is forgotten, and what was
    // sent of it stays pending, for the table's clean-up.
    void BatchSent();
    void ReadAheadKept();
    void ReadAheadDropped(bool behindOldest);
    // Rows read so far; called once per batch.
    void RowsRead(int64_t rows);
    // What the origin's damage cost the table: rows left out (unknown when
    // `unknown`) and values set to null in rows that were kept.
    void OriginDamaged(int64_t rowsLost, bool unknown, int64_t valuesLost);
    // After the table's commit (or its failure): counts the destination table
    // and returns the tally, or null when the table never started.
    const TTableTally* TableEnd(int64_t read, dbx::TSQLConnection& destination, std::exception_ptr failure);
    // The verification's figures for table `index` of Tallies().
    void TableVerified(size_t index, int64_t verified, int64_t differing, int64_t missing);

private:
    struct RowValues {
        std::vector<dbx::Variant> origin;  // one per common column
        std::vector<dbx::Variant> extra;   // one per destination-only column
        std::vector<std::pair<size_t, std::string>> lost;  // column, message
        bool refused = false;
        int64_t ordinal = 0;  // the row's place in the origin's reading order
    };
    // One table's work, from TableStart to TableEnd, on the thread that copies
    // it: tables copied at once keep theirs apart.
    struct TTableWork {
        int FCurrent = -1;  // index in FTallies
        std::string FTable;
        bool FCounted = false, FResolved = false;
        std::vector<dbx::TField*> FOrigin, FDestination, FExtra;
        std::vector<std::string> FKey;  // primary-key columns of the destination table
        std::vector<size_t> FKeyAt;     // where they are in FDestination; empty unless every one is
        std::vector<RowValues> FRows;   // reused from batch to batch
        size_t FUsed = 0;
        int64_t FStarted = 0;           // rows started in the current table
        std::vector<size_t> FPosted;    // slots of the rows in the buffer, in posting order
        // Reading beside writing (BatchSent): per batch with the writer, oldest
        // first, the slots and posted rows up to its end, and the refusals of
        // the rows read after it was sent, held until it is applied.
        struct TSent {
            size_t used = 0, posted = 0;
            std::vector<std::pair<size_t, std::string>> held;  // slot end, message
        };
        std::deque<TSent> FSent;
    };
    // The calling thread's table (an idle one, counting nothing, before its first).
    TTableWork& W() const;
    TTableTally* Current();
    void WriteRefused(const RowValues& row, const std::string& reason);
    // The row whose slot ends at `used` (0: none) failed to post.
    void RefuseRow(size_t used, const std::string& message);
    std::string KeyText(const RowValues& row) const;
    void NoteRefused(const RowValues& row);

    std::vector<TTableTally> FTallies;
    TRefusedRowsFile FFile;
    TRunProgress FProgress;
    int64_t FLastProgressMs = 0;
    const uint64_t FSerial;  // tells this account's tables from an older account's on the same thread
    std::mutex FShared;      // the tallies' list, the progress
    std::vector<std::unique_ptr<TTableWork>> FWorks;  // one per table started
};
