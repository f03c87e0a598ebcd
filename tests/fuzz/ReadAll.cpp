// The reader's documented outcomes: a refused file, a table that cannot be
// read (damage, limbo, a read error), a value whose text no set can hold.
#include "ReadAll.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ods/Database.h"

namespace fuzzread {

namespace {
// Aborting makes the fuzzer keep the current input as a crashing one.
[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

// Only non-null Char, VarChar and sub-type 1 blob values are converted, and the text is dropped.
// The call only has to return or throw EConvertError; any other exception reaches the caller.
void Convert(const ods::TColumn& c, const ods::TValue& v) {
    const bool text = c.Type == ods::TType::Char || c.Type == ods::TType::VarChar ||
                      (c.Type == ods::TType::Blob && c.SubType == 1);
    if (v.Null || !text) return;
    try {
        (void)ods::TextToUtf8(v.Bytes, c.CharSet);
    } catch (const EConvertError&) {
        // A value error: the caller's to report, and documented.
    }
}

// A table that cannot be read ends with EDamaged, ELimbo or EReadError, and ReadAll goes on with
// the next table. The count runs first only when limits.Count is set.
void ReadTable(const ods::TDatabase& db, const ods::TTable& t, const TLimits& limits) {
    try {
        if (limits.Count) {
            const ods::TTableCount count = db.CountTable(t);
            for (const ods::TDamage& d : count.Damage.Items)
                if (d.Text.empty()) Finding("damage without words in " + t.Name);
        }
        const std::unique_ptr<ods::TTableCursor> cursor = db.OpenTable(t);
        uint64_t rows = 0;
        while (rows < limits.RowsPerTable && cursor->Next()) {
            ++rows;
            const std::vector<ods::TValue>& row = cursor->Row();
            if (row.size() != t.Columns.size())
                Finding("a row of " + std::to_string(row.size()) + " values in " + t.Name + " of " +
                        std::to_string(t.Columns.size()) + " columns");
            for (size_t i = 0; i < row.size(); ++i) Convert(t.Columns[i], row[i]);
        }
        // The report is read after the rows, so it covers what the cursor met; every damage item
        // must carry words.
        const ods::TDamageReport& damage = cursor->Damage();
        (void)damage.RowsLost();
        (void)damage.LossUnknown();
        for (const ods::TDamage& d : damage.Items)
            if (d.Text.empty()) Finding("damage without words in " + t.Name);
    } catch (const ods::EDamaged&) {
    } catch (const ods::ELimbo&) {
    } catch (const ods::EReadError&) {
    }
}
}  // namespace

// A refused file ends the read with nothing else checked. Every listed table must also be found by
// its name.
void ReadAll(const std::string& path, const TLimits& limits) {
    std::unique_ptr<ods::TDatabase> db;
    try {
        db = ods::TDatabase::Open(path);
    } catch (const ods::ERefused&) {
        return;
    }
    (void)db->OdsMajor();
    for (const ods::TTable& t : db->Tables()) {
        if (db->FindTable(t.Name) == nullptr) Finding("table " + t.Name + " listed but not found");
        ReadTable(*db, t, limits);
    }
}

}  // namespace fuzzread
