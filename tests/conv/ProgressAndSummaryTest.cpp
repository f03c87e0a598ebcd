// The overall progress weighted by rows, its time-left text and title, and the
// summary's text, on made-up figures.
#include <gtest/gtest.h>

#include "run/RunProgress.h"
#include "run/SummaryText.h"

namespace {

// Start takes each table's counted rows, so the total is 100 + 900 + 0 = 1000. The estimate
// follows elapsed × (total − done) / done: here 10000 × 950 / 50 = 190000, and later 42000 × 580 /
// 420 = 58000.
TEST(RunProgress, WeighsTablesByTheirRowsAndEstimatesFromThePace) {
    TRunProgress p;
    p.Start({{"A", 100}, {"B", 900}, {"Vazia", 0}}, 0);
    EXPECT_EQ(p.Total(), 1000);
    p.TableStarted("A");
    p.RowsRead("A", 50);
    EXPECT_EQ(p.Percent(), 5);
    EXPECT_EQ(p.MsLeft(1000), -1) << "too early for an estimate";
    // 5% in 10 s: 190 s left.
    EXPECT_EQ(p.MsLeft(10000), 190000);
    // RowsRead gives the table's running count, not an increment. Table A is capped at its counted
    // 100, so 150 adds no more than 100.
    p.RowsRead("A", 150);  // more rows than counted: the table weighs what was counted
    EXPECT_EQ(p.Done(), 100);
    p.TableStarted("Ausente");  // a table the count did not find weighs nothing
    p.RowsRead("Ausente", 10);
    EXPECT_EQ(p.Done(), 100);
    p.TableStarted("B");
    // Done is A's 100 plus B's 320, which is 420 of 1000, shown as 42%.
    p.RowsRead("B", 320);
    EXPECT_EQ(p.Percent(), 42);
    // 42% in 42 s: 58 s left.
    EXPECT_EQ(p.MsLeft(42000), 58000);
    p.RowsRead("B", 900);
    EXPECT_EQ(p.Percent(), 100);
    // With every counted row done, 0 ms are left, not -1.
    EXPECT_EQ(p.MsLeft(60000), 0);
}

// With a total of zero there is no ratio to take: the percentage stays 0 and the estimate reports
// -1 instead of dividing by zero.
TEST(RunProgress, NothingCountedGivesNoPercentageAndNoEstimate) {
    TRunProgress p;
    p.Start({}, 0);
    p.TableStarted("A");
    p.RowsRead("A", 10);
    EXPECT_EQ(p.Percent(), 0);
    EXPECT_EQ(p.MsLeft(60000), -1);
}

// Tables copied at once each add what they read; one that ends counts whole,
// also when it stopped part-way.
TEST(RunProgress, TablesAtOnceAddUp) {
    TRunProgress p;
    p.Start({{"A", 100}, {"B", 300}, {"C", 600}}, 0);
    p.TableStarted("A");
    p.TableStarted("B");
    p.RowsRead("A", 40);
    p.RowsRead("B", 60);
    // A's 40 plus B's 60 make 100. C's 500 are ignored until TableStarted("C").
    EXPECT_EQ(p.Done(), 100);
    p.RowsRead("C", 500);  // not started: nothing
    EXPECT_EQ(p.Done(), 100);
    p.TableEnded("A");
    // A ends at its counted 100, even though only 40 were read: 100 + 60 = 160.
    EXPECT_EQ(p.Done(), 160);
    p.TableStarted("C");
    p.RowsRead("C", 200);
    // 100 + 60 + 200 = 360 of 1000 gives 36%.
    EXPECT_EQ(p.Percent(), 36);
    p.TableEnded("B");
    p.TableEnded("C");
    // A ended earlier. Ending B and C counts them whole (100 + 300 + 600), so the run reaches
    // 100%.
    EXPECT_EQ(p.Percent(), 100);
}

// Under a minute reads "menos de 1 min". 211000 ms becomes 4 min. A whole number of hours drops
// the minutes part. With -1 there is no estimate, so no parenthesis is shown.
TEST(RunProgress, TitleAndTimeLeft) {
    const struct {
        int percent;
        int64_t ms;
        const char* title;
    } cases[] = {
        {42, 65000, "ConvCalvorinde: 42% (cerca de 1 min restante)"},
        {42, 29000, "ConvCalvorinde: 42% (menos de 1 min restante)"},
        {7, 3 * 60000 + 31000, "ConvCalvorinde: 7% (cerca de 4 min restante)"},
        {1, 80 * 60000, "ConvCalvorinde: 1% (cerca de 1 h 20 min restante)"},
        {3, 120 * 60000, "ConvCalvorinde: 3% (cerca de 2 h restante)"},
        {0, -1, "ConvCalvorinde: 0%"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressTitle(c.percent, c.ms).toStdString(), c.title);
}

TEST(SummaryText, ThousandsAreGroupedWithPoints) {
    const struct {
        int64_t value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {1550896, "1.550.896"}, {-12345, "-12.345"},
                 {INT64_MIN, "-9.223.372.036.854.775.808"}};
    for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.value).toStdString(), c.text);
}

// This gives seven lines: the heading, one per tally in the order given, and the total. The total
// adds only Emp and RelFormProdNutr: origin 1200 + 1000000, destination 1198 + 5000. Missing and
// never-reached tables add nothing, and DestinationFailed is left out.
TEST(SummaryText, OneLinePerTableInPlanOrderThenTheTotal) {
    std::vector<TTableTally> t(5);
    t[0] = {"Emp", TTableState::Copied, 1200, 1200, 1198, 2, 1};
    t[1] = {"RelFormProdNutr", TTableState::Interrupted, 1000000, 5000, 5000, 0, 0};
    t[2] = {"RelCliProdNutr", TTableState::Missing};
    t[3] = {"Prod", TTableState::NotReached};
    // The destination's disk failed in it: nothing of it is counted, not even in the total.
    t[4] = {"RelFormNutr", TTableState::DestinationFailed, 100000, 48350, 48000, 0, 0};
    const QStringList lines = SummaryLines(t);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("Resumo"));
    EXPECT_EQ(lines[1].simplified(), "Emp 1.200 1.198 2 1");
    EXPECT_EQ(lines[2].simplified(), QString::fromUtf8("RelFormProdNutr 1.000.000 5.000 0 0 interrompida após 5.000 linhas lidas"));
    EXPECT_EQ(lines[3].simplified(), QString::fromUtf8("RelCliProdNutr não existe na origem"));
    EXPECT_EQ(lines[4].simplified(), QString::fromUtf8("Prod não copiada: a conversão terminou antes"));
    EXPECT_EQ(lines[5].simplified(),
              QString::fromUtf8("RelFormNutr interrompida após 48.350 linhas lidas: o disco do destino falhou (ver o log)"));
    EXPECT_EQ(lines[6].simplified(), "Total 1.001.200 6.198 2 1");
    // The numbers end where their headings end.
    const auto ends = [](const QString& l) {
        QList<int> e;
        for (int i = 0; i < l.size(); ++i)
            if (l[i] != ' ' && (i + 1 == l.size() || l[i + 1] == ' ')) e << i;
        return e;
    };
    EXPECT_EQ(ends(lines[0]).mid(1), ends(lines[1]).mid(1));
    EXPECT_EQ(ends(lines[0]).mid(1), ends(lines[6]).mid(1));
}

// Rows the origin's damage cost get a column of their own, only when a table
// lost some: origin = destination + refused + lost to damage on every line.
TEST(SummaryText, RowsLostToDamageHaveAColumnOnlyWhenThereAreAny) {
    // The lambda builds a Copied tally whose origin and read counts are equal, with the damage
    // fields set afterwards.
    const auto tally = [](const char* name, int64_t origin, int64_t destination, int64_t refused, int64_t damaged,
                          bool unknown) {
        TTableTally t{name, TTableState::Copied, origin, origin, destination, refused, 0};
        t.damaged = damaged;
        t.damageUnknown = unknown;
        return t;
    };
    // In "rows counted lost" the printed origin is the counted origin plus the damaged rows: 99897
    // + 103 = 100000. The totals follow from that: 10 + 100000 = 100010 at the origin and 9 +
    // 99897 = 99906 at the destination. The "ilegíveis" column appears when any tally has damaged
    // rows or an unknown loss. In the verified case the total sums only the verified counts (9 + 3
    // = 12), and Forn shows a dash.
    const struct {
        const char* name;
        std::vector<TTableTally> tallies;
        std::vector<const char*> lines;  // simplified
    } cases[] = {
        {"healthy",
         {tally("Emp", 10, 9, 1, 0, false)},
         {"Resumo origem destino rejeitadas perdidos", "Emp 10 9 1 0", "Total 10 9 1 0"}},
        {"rows counted lost",
         {tally("Emp", 10, 9, 1, 0, false), tally("RelFormProdNutr", 99897, 99897, 0, 103, false)},
         {"Resumo origem destino rejeitadas ilegíveis perdidos", "Emp 10 9 1 0 0",
          "RelFormProdNutr 100.000 99.897 0 103 0", "Total 100.010 99.906 1 103 0"}},
        {"verified: the rows found equal, a dash for a table not verified",
         {[&] { TTableTally t = tally("Emp", 10, 9, 1, 0, false); t.verified = 9; return t; }(),
          [&] { TTableTally t = tally("Cli", 5, 5, 0, 0, false); t.verified = 3; t.differing = 2; return t; }(),
          tally("Forn", 4, 4, 0, 0, false)},
         {"Resumo origem destino rejeitadas perdidos conferidas", "Emp 10 9 1 0 9", "Cli 5 5 0 0 3", "Forn 4 4 0 0 -",
          "Total 19 18 1 0 12"}},
        {"a loss that could not be counted",
         {tally("Prod", 40, 40, 0, 0, true)},
         {"Resumo origem destino rejeitadas ilegíveis perdidos",
          "Prod 40 40 0 0 0 e mais linhas ilegíveis, em número desconhecido (ver o log)",
          "Total 40 40 0 0 0 e mais linhas ilegíveis, em número desconhecido"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines are compared after simplified(), so this case checks the words and figures but not
        // the column alignment.
        const QStringList lines = SummaryLines(c.tallies);
        ASSERT_EQ(size_t(lines.size()), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[int(i)].simplified().toStdString(), c.lines[i]);
    }
}

}  // namespace
