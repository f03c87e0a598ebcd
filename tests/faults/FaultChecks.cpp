// The checks every fault case ends with, and the program run unattended
// under the suite's administrator password.
#include "FaultChecks.h"

#include <cctype>
#include <iostream>

namespace faults {

// ExpectNoPassword searches text for exactly this string, and the global environment and
// RunUnattended give this same value to every engine session and program run.
const char* const kPassword = "Sigilo-7q!Xv_Fault";

namespace {
// Every engine session of the test process logs in with the suite's password,
// so that finding it in any output is a leak and nothing else.
class PasswordEnvironment : public ::testing::Environment {
public:
    // The third argument 1 replaces any ISC_PASSWORD the test process inherited, so every session
    // uses the suite's value from the first test on.
    void SetUp() override { ::setenv("ISC_PASSWORD", kPassword, 1); }
};
::testing::Environment* const passwordEnvironment = ::testing::AddGlobalTestEnvironment(new PasswordEnvironment);

// ASCII-only upper-casing: the counts are keyed by table names as the engine stores them, so a
// plan name such as "Prod" is looked up as "PROD".
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// The run is taken by value, so adding the flags and the password leaves the caller's arguments
// and environment unchanged.
Outcome RunUnattended(ProgramRun run) {
    run.args.insert(run.args.end(), {"-auto", "-sair"});
    run.env.emplace("ISC_PASSWORD", kPassword);
    return testdb::RunProgram(run);
}

// Only plan tasks that name a table are checked. The totals add up every such table, including
// tables whose task never started.
Accounting ExpectRowsAccounted(const ParsedLog& log, const Counts& origin, const Counts& destination, bool cutLast) {
    Accounting total;
    // A table missing from a count map counts as zero rows.
    auto count = [](const Counts& c, const std::string& t) {
        const auto it = c.find(Upper(t));
        return it == c.end() ? 0LL : it->second;
    };
    for (const PlanTask& task : Plan()) {
        if (!task.table) continue;
        const long long o = count(origin, task.table), d = count(destination, task.table);
        total.origin += o;
        total.destination += d;
        // Null when the log has no section with this caption, meaning the task never started.
        const Section* s = log.Find(task.caption);
        // The summary's line for the table, when the run wrote one.
        const auto line = log.summary.find(task.table);
        if (log.hasSummary) {
            EXPECT_NE(line, log.summary.end()) << task.table << " has no line in the summary";
        }
        // False when the summary has no line for the table or the line did not begin with four
        // numbers.
        const bool numbers = line != log.summary.end() && line->second.numbers;
        if (!s) {
            EXPECT_EQ(d, 0) << task.table << ": its task never started, yet the destination holds rows";
            EXPECT_FALSE(numbers) << task.table << ": not reached, yet the summary gives numbers";
            continue;
        }
        long long rejected = 0;
        bool tableFailed = false;
        // Every rejected-row failure adds one row. A single table-level failure relaxes the final
        // check from equality to at most.
        for (const Failure& f : s->failures) {
            rejected += f.RowRejected() ? 1 : 0;
            tableFailed = tableFailed || f.TableLevel();
        }
        total.rejected += rejected;
        if (numbers) {
            // Every number of the summary against the engine's own counts and the log.
            const SummaryLine& n = line->second;
            EXPECT_EQ(n.destination, d) << task.table << ": the summary's destination rows";
            EXPECT_EQ(n.refused, rejected) << task.table << ": the summary's refused rows against the log";
            long long lost = 0;
            for (const Failure& f : s->failures) lost += f.ValueFailure() ? 1 : 0;
            // The summary may report fewer lost values than the log's value failures, never more.
            EXPECT_LE(n.lost, lost) << task.table << ": values lost are values the log told";
            // The origin count is compared only for a line that is purely numeric and a table that
            // never failed as a whole.
            if (line->second.words.empty() && !tableFailed) {
                EXPECT_EQ(n.origin, o) << task.table << ": the summary's origin rows";
            }
            // Refused rows, damage and failures are no differences: a table the
            // verification names no difference of has every destination row conferida.
            if (n.verified >= 0) {
                const Section* proof = log.Find("Conferência");
                int differences = 0;
                // A difference belongs to the table when its message starts with the table name
                // and a blank, so "PROD x" counts for PROD but "PRODUTO x" does not.
                for (const Failure& f : proof ? proof->failures : std::vector<Failure>{})
                    differences += f.cls == "EConferencia" && f.message.rfind(task.table + std::string(" "), 0) == 0;
                if (differences == 0) {
                    EXPECT_EQ(n.verified, n.destination) << task.table << ": conferidas against destino";
                } else {
                    EXPECT_LE(n.verified, n.destination) << task.table << ": conferidas with differences";
                }
            }
        }
        // Find returns a pointer into log.sections, so address equality picks out the last
        // section, which is the one that was cut off.
        if (cutLast && s == &log.sections.back()) {
            EXPECT_EQ(d, 0) << task.table << ": the copy was cut off before its commit";
        } else if (tableFailed) {
            EXPECT_LE(d + rejected, o) << task.table << ": destination " << d << " + rejected " << rejected;
        } else {
            // Example: 10 origin rows with 2 rejected must leave exactly 8 in the destination.
            EXPECT_EQ(d + rejected, o) << task.table << ": destination " << d << " + rejected " << rejected
                                       << " against the origin's " << o << " rows";
        }
    }
    return total;
}

void ExpectNoPassword(const std::string& text, const std::string& where) {
    EXPECT_EQ(text.find(kPassword), std::string::npos) << "the administrator password shows in " << where;
}

void ExpectEndedCleanly(const Outcome& o) {
    EXPECT_TRUE(o.finished) << "the program did not end within its time";
    EXPECT_FALSE(o.crashed) << "the program was ended by a signal (" << o.code << ")\n" << o.out << o.err;
}

void Report(const std::string& name, const std::string& keyLine, int code, const Accounting& a) {
    std::cout << "[ FAULT    ] " << name << " | " << keyLine << " | exit " << code << " | rows " << a.origin << "/"
              << a.destination << "/" << a.rejected << std::endl;
}

}  // namespace faults
