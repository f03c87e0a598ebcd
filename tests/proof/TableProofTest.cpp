// One table compared with its origin, both made by the engine's own tool and
// read from their pages: rows matched by key in any order or as a multiset,
// the destination field's conversions (character set, scale), the rows the
// copy refused (by key, whatever order the origin gives them in the second
// time; by place where there is no key), and what differs named with both values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Isql.h"
#include "TempDir.h"
#include "dbx/TPageTable.h"
#include "ods/Database.h"
#include "proof/ProofText.h"
#include "proof/TableProof.h"

namespace {

struct Case {
    const char* name;
    std::string origin, destination;  // SQL that makes table T in each file
    std::vector<std::string> key;
    std::vector<int64_t> refused;  // by place only
    // By key: the key's literals as the file of refused rows writes them, and
    // where the copy read the row (which the origin no longer gives in that order).
    std::vector<std::pair<std::string, int64_t>> refusedKeys;
    // Expected figures and report lines.
    int64_t verified, differing, missing;
    std::vector<std::string> lines;
    std::vector<std::string> conversions;
};

proof::TTableResult Compare(const testdb::TempDir& dir, const Case& c, int n) {
    const std::string o = dir.File("o" + std::to_string(n) + ".fdb"), d = dir.File("d" + std::to_string(n) + ".fdb");
    testdb::CreateDatabase(o, c.origin);
    testdb::CreateDatabase(d, c.destination);
    const auto odb = ods::TDatabase::Open(o), ddb = ods::TDatabase::Open(d);
    dbx::TPageTable ot, dt;
    ot.OpenTable(*odb, *odb->FindTable("T"));
    dt.OpenTable(*ddb, *ddb->FindTable("T"));
    proof::TTableInput in;
    in.table = "T";
    in.origin = &ot;
    in.destination = &dt;
    in.key = c.key;
    proof::TRefusedRows refused;
    for (const int64_t r : c.refused) refused.AddPlace(r);
    for (const auto& [literal, place] : c.refusedKeys) {
        refused.AddPlace(place);
        refused.AddKey(proof::KeyIdentity({literal}));
    }
    in.refused = &refused;
    return proof::CompareTable(in);
}

TEST(TableProof, RowsAreMatchedAndValuesComparedThroughTheDestinationsFields) {
    const std::string keyed = "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10));\n";
    const Case cases[] = {
        {"rows in another order, matched by key",
         keyed + "INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (2, 'b'); INSERT INTO T VALUES (3, 'c');",
         keyed + "INSERT INTO T VALUES (3, 'c'); INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (2, 'b');",
         {"ID"}, {}, {}, 3, 0, 0, {}, {}},
        {"a changed value, a row missing and one added, named by key",
         keyed + "INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (2, 'b'); INSERT INTO T VALUES (3, 'c');",
         keyed + "INSERT INTO T VALUES (1, 'A'); INSERT INTO T VALUES (3, 'c'); INSERT INTO T VALUES (4, 'd');",
         {"ID"}, {}, {}, 1, 2, 1,
         {"T [ID = 1]: V na origem 'a', no destino 'A'", "T [ID = 2]: linha da origem que não está no destino",
          "T [ID = 4]: linha do destino que não está na origem"},
         {}},
        {"a row the copy refused is not expected",
         keyed + "INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (2, 'b'); INSERT INTO T VALUES (3, 'c');",
         keyed + "INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (3, 'c');", {"ID"}, {2}, {}, 2, 0, 0, {}, {}},
        {"no key: a multiset, duplicates counted",
         "CREATE TABLE T (A INTEGER, B VARCHAR(5));\nINSERT INTO T VALUES (1, 'x'); INSERT INTO T VALUES (1, 'x');"
         " INSERT INTO T VALUES (2, 'y');",
         "CREATE TABLE T (A INTEGER, B VARCHAR(5));\nINSERT INTO T VALUES (2, 'y'); INSERT INTO T VALUES (1, 'x');",
         {}, {}, {}, 2, 0, 1, {"T [A = 1, B = 'x']: linha da origem que não está no destino"}, {}},
        {"a text of a UTF8 column into a WIN1252 one: the same characters",
         "CREATE TABLE T (ID INTEGER NOT NULL, V VARCHAR(10) CHARACTER SET UTF8);\n"
         "INSERT INTO T VALUES (1, 'ção'); INSERT INTO T VALUES (2, 'ção');",
         "CREATE TABLE T (ID INTEGER NOT NULL, V VARCHAR(10));\nINSERT INTO T VALUES (1, 'ção'); "
         "INSERT INTO T VALUES (2, 'cao');",
         {"ID"}, {}, {}, 1, 1, 0, {"T [ID = 2]: V na origem 'ção', no destino 'cao'"}, {}},
        {"a double compared to its last bit",
         "CREATE TABLE T (ID INTEGER NOT NULL, X DOUBLE PRECISION);\nINSERT INTO T VALUES (1, 0.1);",
         "CREATE TABLE T (ID INTEGER NOT NULL, X DOUBLE PRECISION);\nINSERT INTO T VALUES (1, 0.10000000000000002);",
         {"ID"}, {}, {}, 0, 1, 0, {"T [ID = 1]: X na origem 0.1, no destino 0.10000000000000002"}, {}},
        // The destination's field rounds into its scale, as the copy's does: a
        // conversion named, not a difference; a value off by one unit still is.
        {"a number rounded into a smaller scale",
         "CREATE TABLE T (ID INTEGER NOT NULL, P NUMERIC(15,4));\nINSERT INTO T VALUES (1, 1.2345);"
         " INSERT INTO T VALUES (2, 2.5);  INSERT INTO T VALUES (3, -0.125);",
         "CREATE TABLE T (ID INTEGER NOT NULL, P NUMERIC(15,2));\nINSERT INTO T VALUES (1, 1.23);"
         " INSERT INTO T VALUES (2, 2.5); INSERT INTO T VALUES (3, -0.12);",
         {"ID"}, {}, {}, 2, 1, 0, {"T [ID = 3]: P na origem -0.13, no destino -0.12"},
         {"T: P: arredondado para a escala do destino (2 casas decimais): 2 valores"}},
        // The copy read 1, 2, 3 and the destination refused 2; the origin now
        // gives them in another order, as a server may: row 2 is still the one excused.
        {"a refused row matched by key after a reordered second reading",
         keyed + "INSERT INTO T VALUES (3, 'c'); INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (2, 'b');",
         keyed + "INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (3, 'c');", {"ID"}, {}, {{"2", 2}}, 2, 0, 0, {},
         {}},
        // The copy read 1, 3, 2 and refused 2 at its third place; now it comes first.
        {"a refused row met before its place is excused once nothing else took it",
         keyed + "INSERT INTO T VALUES (2, 'b'); INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (3, 'c');",
         keyed + "INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (3, 'c');", {"ID"}, {}, {{"2", 3}}, 2, 0, 0, {},
         {}},
        {"a value changed next to a refused row, named by key",
         keyed + "INSERT INTO T VALUES (3, 'c'); INSERT INTO T VALUES (2, 'b'); INSERT INTO T VALUES (1, 'a');",
         keyed + "INSERT INTO T VALUES (1, 'A'); INSERT INTO T VALUES (3, 'c');", {"ID"}, {}, {{"2", 2}}, 1, 1, 0,
         {"T [ID = 1]: V na origem 'a', no destino 'A'"}, {}},
        // The destination refused the second row of key 2 (its primary key):
        // the first, copied, is compared; the second excused.
        {"a key the origin holds twice, one row copied and one refused",
         "CREATE TABLE T (ID INTEGER NOT NULL, V VARCHAR(10));\nINSERT INTO T VALUES (1, 'a');"
         " INSERT INTO T VALUES (2, 'b'); INSERT INTO T VALUES (2, 'c');",
         keyed + "INSERT INTO T VALUES (1, 'a'); INSERT INTO T VALUES (2, 'b');", {"ID"}, {}, {{"2", 3}}, 2, 0, 0, {},
         {}},
        {"no key: a refused row by its place",
         "CREATE TABLE T (A INTEGER, B VARCHAR(5));\nINSERT INTO T VALUES (1, 'x'); INSERT INTO T VALUES (2, 'y');"
         " INSERT INTO T VALUES (3, 'z');",
         "CREATE TABLE T (A INTEGER, B VARCHAR(5));\nINSERT INTO T VALUES (1, 'x'); INSERT INTO T VALUES (3, 'z');",
         {}, {2}, {}, 2, 0, 0, {}, {}},
    };
    testdb::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const proof::TTableResult r = Compare(dir, c, n++);
        EXPECT_EQ(r.verified, c.verified);
        EXPECT_EQ(r.differing, c.differing);
        EXPECT_EQ(r.missing, c.missing);
        EXPECT_EQ(r.verified + r.differing, r.destination);
        EXPECT_EQ(r.excused, int64_t(c.refused.size() + c.refusedKeys.size()));
        EXPECT_EQ(r.excusedByKey, !c.refusedKeys.empty());
        EXPECT_EQ(r.keyed, !c.key.empty());
        EXPECT_EQ(proof::DifferenceLines(r), c.lines);
        EXPECT_EQ(proof::ConversionLines(r), c.conversions);
    }
}

}  // namespace
