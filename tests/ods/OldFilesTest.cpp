// The reader's rows from files the old engines wrote, value by value against
// what Firebird 3 reads from each file's twin, restored from the old engine's
// own backup. The old file itself is never written.
#include <gtest/gtest.h>

#include <map>

#include "EngineRows.h"
#include "OldFiles.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace {

struct TOldFile {
    const char* Name;
    int Major, Minor;
    unsigned PageSize;
    int Dialect;
};

std::ostream& operator<<(std::ostream& os, const TOldFile& f) { return os << f.Name; }

// Drops trailing spaces only, so an all-space or empty text becomes empty; used for CHAR values,
// whose padding the two sides produce differently.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A text on either side as UTF-8: the data layer gives 8-bit sets as their bytes.
std::string EngineText(const dbx::Variant& e, unsigned charSet) {
    // An engine value already in UTF-8 is kept; otherwise its bytes are converted from the
    // column's character set, so both sides reach the comparison as UTF-8.
    return e.IsUtf8() ? e.StrValue() : ods::TextToUtf8(e.StrValue(), charSet);
}

// Empty when equal, else what differs.
std::string Difference(const ods::TColumn& c, const ods::TValue& v, const dbx::Variant& e) {
    // NULL is settled before any typed comparison: both NULL counts as equal, exactly one NULL
    // names the side that gave it.
    if (e.IsNull() || v.Null) return e.IsNull() == v.Null ? "" : (v.Null ? "reader NULL, engine " + e.ToString() : "engine NULL");
    // The message cuts each text to 80 bytes so long blobs stay readable; equality itself is
    // tested on the whole texts.
    auto differ = [&](const std::string& mine, const std::string& theirs) {
        return mine == theirs ? std::string() : "reader '" + mine.substr(0, 80) + "', engine '" + theirs.substr(0, 80) + "'";
    };
    switch (c.Type) {
        case ods::TType::SmallInt: case ods::TType::Integer: case ods::TType::BigInt:
            // The reader's raw integer is handed to Variant::Int with the column scale negated, so
            // both values are printed by the same Variant::ToString before the texts are compared.
            return differ(dbx::Variant::Int(v.Int, -c.Scale).ToString(), e.ToString());
        case ods::TType::Float: case ods::TType::Double:
            // Doubles must be bit-for-bit equal; to_string serves only the message and may print
            // equal texts for values that differ past six decimals.
            return v.Dbl == e.DblValue() ? "" : differ(std::to_string(v.Dbl), std::to_string(e.DblValue()));
        case ods::TType::Date: return differ(dbx::Variant::Date(v.Date).ToString(), e.ToString());
        case ods::TType::Time: return differ(dbx::Variant::Time(v.Time).ToString(), e.ToString());
        case ods::TType::Timestamp: return differ(dbx::Variant::Stamp({v.Date, v.Time}).ToString(), e.ToString());
        case ods::TType::Boolean: return differ(v.Int ? "True" : "False", e.ToString());
        case ods::TType::Char:
            // The engine pads in the connection's set; the reader pads to the stored bytes.
            if (v.Bytes.size() != c.Length) return "CHAR of " + std::to_string(v.Bytes.size()) + " bytes";
            return differ(Trimmed(ods::TextToUtf8(v.Bytes, c.CharSet)), Trimmed(EngineText(e, c.CharSet)));
        case ods::TType::VarChar: return differ(ods::TextToUtf8(v.Bytes, c.CharSet), EngineText(e, c.CharSet));
        case ods::TType::Blob:
            // A blob whose subtype is not 1 is compared byte for byte with no character set
            // conversion; subtype 1 is converted like VARCHAR.
            if (c.SubType != 1) return v.Bytes == e.StrValue() ? "" : "binary blob of " + std::to_string(v.Bytes.size()) + " bytes differs";
            return differ(ods::TextToUtf8(v.Bytes, c.CharSet), EngineText(e, c.CharSet));
    }
    // Reached only for a TType value that has no case in the switch.
    return "unknown type";
}

// Every user table of `db`, its stored columns and every value, against the
// engine's reading; returns the rows per table.
std::map<std::string, uint64_t> CompareWithEngine(const ods::TDatabase& db, odstest::EngineRows& engine) {
    std::map<std::string, uint64_t> counts;
    std::vector<std::string> names;
    for (const ods::TTable& t : db.Tables()) names.push_back(t.Name);
    // Table names must match in the same order; on a mismatch the function returns an empty map,
    // which then also fails the caller's comparison of counts.
    EXPECT_EQ(names, engine.Tables());
    if (names != engine.Tables()) return counts;

    std::vector<dbx::Variant> row;
    for (const ods::TTable& t : db.Tables()) {
        SCOPED_TRACE("table " + t.Name);
        std::vector<std::string> columns;
        for (const ods::TColumn& c : t.Columns) columns.push_back(c.Name);
        // A table whose stored columns disagree is skipped and left out of the counts, after this
        // expectation has recorded the failure.
        EXPECT_EQ(columns, engine.StoredColumns(t.Name));
        if (columns != engine.StoredColumns(t.Name)) continue;
        // The engine is opened on the reader's own column list, so row[i] lines up with
        // t.Columns[i] below.
        engine.Open(t.Name, columns);
        auto cursor = db.OpenTable(t);
        uint64_t n = 0, differences = 0;
        for (;; ++n) {
            // Both sides advance on every turn before either result is checked, so when one runs
            // out first the expectation sees it.
            const bool mine = cursor->Next(), theirs = engine.Next(row);
            EXPECT_EQ(mine, theirs) << "row " << n << ": one side ended first";
            if (!mine || !theirs) break;
            for (size_t i = 0; i < t.Columns.size(); ++i) {
                const std::string d = Difference(t.Columns[i], cursor->Row()[i], row[i]);
                // Every differing value is counted, but only the first five get their own failure
                // message; the total is checked after the table.
                if (!d.empty() && ++differences <= 5)
                    ADD_FAILURE() << "row " << n << " (record " << cursor->RecordNumber() << "), column "
                                  << t.Columns[i].Name << ": " << d;
            }
        }
        EXPECT_EQ(differences, 0u);
        // CountRows walks the table without decoding values and must agree with the number of rows
        // walked here.
        EXPECT_EQ(db.CountRows(t), n) << "counted without the values";
        counts[t.Name] = n;
    }
    return counts;
}

class OldFile : public ::testing::TestWithParam<TOldFile> {};

TEST_P(OldFile, ReadsWhatTheEngineReadsFromItsRestoredTwinAndNeverWritesIt) {
    const TOldFile& f = GetParam();
    testdb::TempDir dir;
    const std::string old = odstest::Unpack(dir, f.Name);
    // Taken before anything opens the old file, so any later write by the reader changes the
    // fingerprint.
    const std::string before = odstest::Fingerprint(old);
    const std::string twin = odstest::RestoreTwin(dir, f.Name);
    // The reader reads the twin too (ODS 12), from a copy the engine never attached.
    const std::string twinCopy = dir.Copy(twin, "twin-copy.fdb");
    odstest::EngineRows engine(twin);

    auto db = ods::TDatabase::Open(old);
    EXPECT_EQ(db->OdsMajor(), f.Major);
    EXPECT_EQ(db->OdsMinor(), f.Minor);
    EXPECT_EQ(db->PageSize(), f.PageSize);
    EXPECT_EQ(db->Dialect(), f.Dialect);
    const auto counts = CompareWithEngine(*db, engine);
    // Only this file has row counts fixed by the test; for the others the reader and the engine
    // need only agree.
    if (std::string(f.Name) == "historia-8192") {
        const std::map<std::string, uint64_t> expected{{"LONGA", 40}, {"MUITAS", 128572}, {"TIPOS", 3703}, {"VAZIA", 0}};
        EXPECT_EQ(counts, expected);
    }
    // The reader is closed before the second fingerprint, so anything it might write on closing is
    // caught as well.
    db.reset();
    EXPECT_TRUE(odstest::Fingerprint(old) == before) << "the old file was changed by reading it";

    auto db12 = ods::TDatabase::Open(twinCopy);
    EXPECT_EQ(db12->OdsMajor(), 12);
    EXPECT_EQ(db12->Dialect(), f.Dialect);
    // The twin must give the same rows per table as the old file, each compared with the same
    // engine reading.
    EXPECT_EQ(CompareWithEngine(*db12, engine), counts);
}

INSTANTIATE_TEST_SUITE_P(Files, OldFile,
                         ::testing::Values(TOldFile{"historia-8192", 11, 2, 8192, 3},
                                           TOldFile{"historia-fb21-4096", 11, 1, 4096, 3},
                                           TOldFile{"historia-fb20-2048", 11, 0, 2048, 3},
                                           TOldFile{"historia-fb15-1024", 10, 1, 1024, 3},
                                           TOldFile{"dialeto1", 11, 2, 4096, 1}, TOldFile{"exemplo", 11, 2, 8192, 3},
                                           TOldFile{"grande-0.1", 11, 2, 8192, 3}),
                         [](const auto& info) {
                             // gtest test names allow only letters, digits and underscores:
                             // "historia-fb21-4096" becomes "historia_fb21_4096", "grande-0.1"
                             // becomes "grande_0_1".
                             std::string s = info.param.Name;
                             for (char& c : s)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return s;
                         });

}  // namespace
