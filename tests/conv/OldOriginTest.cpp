// An origin that an older engine wrote (on-disk structure 11) converts by the
// program reading its pages: the same summary, destination rows and refused
// rows as the same data in a file of this engine's own structure, both files
// left byte for byte as they were; a damaged page costs only its own rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "Isql.h"
#include "Program.h"
#include "RunCompare.h"
#include "Shell.h"
#include "TempDir.h"
#include "ods/Database.h"

namespace fs = std::filesystem;

namespace {

using testdb::kPlanTables;
using testdb::RefusedRowsBody;
using testdb::SortedRows;
using testdb::SummaryLines;

std::string Gunzip(const testdb::TempDir& dir, const std::string& name) {
    const std::string out = dir.File(name + ".fdb");
    int status = -1;
    testdb::Run("gzip -dc " + testdb::ShellQuote(std::string(CONV_OLD_FILES) + "/" + name + ".fdb.gz") + " > " +
                    testdb::ShellQuote(out),
                &status);
    EXPECT_EQ(status, 0);
    return out;
}

struct Conversion {
    testdb::Outcome outcome;
    std::string home;
};

Conversion Convert(const testdb::TempDir& dir, const std::string& origin, const std::string& destination,
            const std::string& home) {
    testdb::ProgramRun run;
    run.args = {origin, destination, "-auto", "-sair"};
    run.home = dir.File(home);
    Conversion r{testdb::RunProgram(run), run.home};
    EXPECT_TRUE(r.outcome.finished && !r.outcome.crashed) << r.outcome.out << r.outcome.err;
    return r;
}

TEST(OldOrigin, ConvertsAsTheSameDataInTheEnginesOwnStructure) {
    testdb::TempDir dir;
    const std::string old = Gunzip(dir, "exemplo");
    const std::string pristine = testdb::ReadBytes(old);
    const std::string current = dir.Copy(CONV_SAMPLE_FDB, "atual.fdb");
    const std::string currentBytes = testdb::ReadBytes(current);

    const Conversion a = Convert(dir, current, dir.File("de-atual.fdb"), "home-atual");
    const Conversion b = Convert(dir, old, dir.File("de-antiga.fdb"), "home-antiga");

    EXPECT_EQ(b.outcome.code, a.outcome.code) << b.outcome.out << b.outcome.err;
    EXPECT_NE(b.outcome.out.find("Origem gravada por uma versão antiga do Firebird (estrutura em disco 11.2): lida "
                                 "diretamente das páginas do arquivo"),
              std::string::npos)
        << b.outcome.out;
    EXPECT_EQ(a.outcome.out.find("Origem gravada"), std::string::npos) << "a file of this engine goes through it";
    const std::vector<std::string> summary = SummaryLines(b.outcome.out);
    ASSERT_GT(summary.size(), 10u) << b.outcome.out;
    EXPECT_EQ(summary, SummaryLines(a.outcome.out));
    for (const char* t : kPlanTables)
        EXPECT_EQ(SortedRows(dir.File("de-antiga.fdb"), t), SortedRows(dir.File("de-atual.fdb"), t)) << t;
    const std::string refused = RefusedRowsBody(b.home);
    EXPECT_NE(refused.find("INSERT INTO"), std::string::npos) << "the sample's orphan contact is refused";
    EXPECT_EQ(refused, RefusedRowsBody(a.home));
    EXPECT_TRUE(testdb::ReadBytes(old) == pristine) << "the origin is never written";
    EXPECT_TRUE(testdb::ReadBytes(current) == currentBytes) << "nor is a file of this engine's own structure";
}

// The first data page (in the relation's own list, not an overflow page) of a table.
long FirstDataPage(const std::string& file, const std::string& table) {
    const auto db = ods::TDatabase::Open(file);
    const ods::TTable* t = db->FindTable(table);
    if (!t) return -1;
    const std::string bytes = testdb::ReadBytes(file);
    const size_t ps = db->PageSize();
    for (size_t p = 1; (p + 1) * ps <= bytes.size(); ++p) {
        const unsigned char* page = reinterpret_cast<const unsigned char*>(bytes.data()) + p * ps;
        const unsigned relation = page[20] | (page[21] << 8);
        const unsigned sequence = page[16] | (page[17] << 8) | (page[18] << 16) | (page[19] << 24);
        if (page[0] == 5 && !(page[1] & 0x01) && relation == t->RelationId && sequence == 0) return long(p);
    }
    return -1;
}

// The numbers of a summary line, "." taken out: origin, destination, refused,
// [rows lost to damage,] values lost.
std::vector<long long> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::string name, w;
    in >> name;
    std::vector<long long> n;
    while (in >> w) {
        std::string digits;
        for (char c : w)
            if (c != '.') digits += c;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) break;
        n.push_back(std::stoll(digits));
    }
    return n;
}

// A data page of one table (the one before a table the origin lacks) with its
// second half overwritten: the conversion
// copies every row still readable, no row twice and none that the undamaged
// file lacks; the log names the page, the summary's columns add up, and the
// run ends with errors; the verification finds every row that reached the
// destination equal to its origin row. On an older engine's file and on one of
// this engine's own structure.
TEST(OldOrigin, ADamagedPageCostsOnlyItsRowsAndIsShown) {
    const struct {
        const char* name;
        bool old;  // an old file of the fixtures, else a copy of this engine's sample
        const char* fixture;
    } cases[] = {{"structure 11.2", true, "grande-0.1"}, {"structure 12", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::TempDir dir;
        const std::string origin = c.old ? Gunzip(dir, c.fixture) : dir.Copy(CONV_SAMPLE_FDB, "origem.fdb");
        const std::string clean = dir.Copy(origin, "limpa.fdb");
        const long page = FirstDataPage(origin, "RELFORMPROD");
        ASSERT_GT(page, 0);
        {
            std::string bytes = testdb::ReadBytes(origin);
            const auto db = ods::TDatabase::Open(origin);
            const size_t ps = db->PageSize();
            std::mt19937 random(7);
            for (size_t i = ps / 2; i < ps; ++i) bytes[size_t(page) * ps + i] = char(random() & 0xFF);
            testdb::WriteBytes(origin, bytes);
        }
        const std::string damaged = testdb::ReadBytes(origin);
        const Conversion a = Convert(dir, clean, dir.File("de-limpa.fdb"), "home-limpa");
        const Conversion r = Convert(dir, origin, dir.File("de-danificada.fdb"), "home-danificada");
        EXPECT_EQ(r.outcome.code, 2) << r.outcome.err;
        EXPECT_TRUE(testdb::ReadBytes(origin) == damaged) << "the origin is never written";

        // One line for the damaged page, under the table's task.
        const std::string task = "5.2: Produtos na Solução\n";
        const size_t at = r.outcome.out.find(task);
        ASSERT_NE(at, std::string::npos) << r.outcome.out;
        const std::string line = "EOrigemDanificada: \"Origem danificada: página " + std::to_string(page) + ": ";
        EXPECT_EQ(r.outcome.out.compare(at + task.size(), line.size(), line), 0) << r.outcome.out.substr(at, 600);
        // Told once: not again under the next task (a table the origin lacks).
        size_t told = 0;
        for (size_t p = r.outcome.out.find("EOrigemDanificada"); p != std::string::npos;
             p = r.outcome.out.find("EOrigemDanificada", p + 1))
            ++told;
        EXPECT_EQ(told, 1u) << r.outcome.out;

        // The summary: the damaged table's rows lost to damage, and nothing else changed.
        const std::vector<std::string> got = SummaryLines(r.outcome.out), want = SummaryLines(a.outcome.out);
        ASSERT_EQ(got.size(), want.size()) << r.outcome.out;
        long long lost = -1;
        for (size_t i = 1; i < got.size(); ++i) {
            const std::vector<long long> g = Numbers(got[i]), w = Numbers(want[i]);
            if (w.empty()) continue;  // a table the origin lacks
            ASSERT_EQ(g.size(), 6u) << got[i];
            EXPECT_EQ(g[0], w[0]) << "the origin's rows, readable or not: " << got[i];
            EXPECT_EQ(g[5], g[1]) << "every row that reached the destination conferida: " << got[i];
            EXPECT_EQ(g[0], g[1] + g[2] + g[3]) << "origin = destination + refused + lost to damage: " << got[i];
            EXPECT_EQ(g[2], w[2]) << got[i];
            if (got[i].rfind("RelFormProd ", 0) == 0) {
                lost = g[3];
            } else if (got[i].rfind("Total", 0) != 0) {
                EXPECT_EQ(g[3], 0) << got[i];
            }
        }
        EXPECT_GT(lost, 0);
        // The verification reads the origin with the same reader: the rows the
        // damage cost are no difference.
        EXPECT_EQ(r.outcome.out.find("EConferencia"), std::string::npos) << r.outcome.out;

        // The rows: every table but the damaged one as from the clean file; the
        // damaged one a subset of it, short by exactly the rows counted lost.
        for (const char* t : kPlanTables) {
            if (std::string(t) == "RelFormProd") continue;
            EXPECT_EQ(SortedRows(dir.File("de-danificada.fdb"), t), SortedRows(dir.File("de-limpa.fdb"), t)) << t;
        }
        const std::vector<std::string> kept = SortedRows(dir.File("de-danificada.fdb"), "RelFormProd");
        const std::vector<std::string> all = SortedRows(dir.File("de-limpa.fdb"), "RelFormProd");
        EXPECT_EQ(static_cast<long long>(all.size() - kept.size()), lost);
        EXPECT_TRUE(std::includes(all.begin(), all.end(), kept.begin(), kept.end())) << "no row the undamaged file lacks";
        EXPECT_EQ(std::adjacent_find(kept.begin(), kept.end()), kept.end()) << "no row twice";
    }
}

// Files the program will not read are refused before anything is made, each
// with its reason, and left as they were.
TEST(OldOrigin, FilesItWillNotReadAreRefusedBeforeAnythingIsMade) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> prepare;  // on the old file; returns with it ready
        const char* reason;
    } cases[] = {
        {"left mid-backup",
         [](const std::string& file) {
             std::string bytes = testdb::ReadBytes(file);
             bytes[43] = char(bytes[43] | 0x04);  // header flags, offset 42: the backup state's bits 0x0C00
             testdb::WriteBytes(file, bytes);
         },
         "bloqueado por backup incremental (nbackup)"},
        {"a shadow copy",
         [](const std::string& file) {
             std::string bytes = testdb::ReadBytes(file);
             bytes[42] = char(bytes[42] | 0x01);
             testdb::WriteBytes(file, bytes);
         },
         "cópia sombra"},
        {"held by another program", [](const std::string&) {}, "está aberto por outro programa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testdb::TempDir dir;
        const std::string old = Gunzip(dir, "exemplo");
        c.prepare(old);
        const std::string before = testdb::ReadBytes(old);
        std::string holder;
        if (std::string(c.name) == "held by another program") {
            // An exclusive lock on the file, as an engine that has it open holds one.
            holder = testdb::Run("flock -x " + testdb::ShellQuote(old) + " sleep 120 >/dev/null 2>&1 & echo $!");
            int locked = 0;
            for (int i = 0; i < 100 && locked == 0; ++i) {
                testdb::Run("flock -n -s " + testdb::ShellQuote(old) + " true", &locked);
                if (locked == 0) testdb::Run("sleep 0.05");
            }
            ASSERT_NE(locked, 0) << "the lock is held";
        }
        const Conversion r = Convert(dir, old, dir.File("destino.fdb"), "home");
        if (!holder.empty()) testdb::Run("kill " + holder);
        EXPECT_EQ(r.outcome.code, 2);
        EXPECT_NE(r.outcome.err.find("O banco de dados de origem \"" + old + "\" não pode ser aberto: "),
                  std::string::npos)
            << r.outcome.err;
        EXPECT_NE(r.outcome.err.find(c.reason), std::string::npos) << r.outcome.err;
        EXPECT_EQ(r.outcome.out.find("Iniciado em"), std::string::npos) << r.outcome.out;
        EXPECT_FALSE(fs::exists(dir.File("destino.fdb")));
        EXPECT_TRUE(testdb::ReadBytes(old) == before);
    }
}

}  // namespace
