// A fault case run through the real program, unattended, and every check it ends with.
#include "ProgramCase.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace faults {

namespace {
std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }
}  // namespace

// Takes a picture of the origin and destination, runs the program with the case's files, then
// checks the exit code, the absence of the password, the log, the origin and the destination as
// the case's Dest says, and last the case's own check. It returns the outcome so a caller can
// check more.
Outcome RunCase(const ProgramCase& c) {
    testdb::TempDir dir;
    // Until prepare changes them, the origin is "origem.fdb", the destination "destino.rv10db",
    // the program is the built one, HOME is a folder in the temporary directory and there is no
    // file limit.
    CaseFiles files{dir, dir.File("origem.fdb"), dir.File("destino.rv10db"), "", dir.File("home"), 0, {}, {}, {}};
    c.prepare(files);
    // A case may put HOME where no folder can be made.
    std::error_code ec;
    // The error code keeps a folder that cannot be made from throwing; the run goes on with the
    // HOME the case chose.
    fs::create_directories(files.home, ec);

    // The origin's picture: rows and metadata when it is a database, its bytes otherwise.
    const bool originExisted = Exists(files.origin);
    bool originIsDatabase = false;
    std::string originDump, originBytes;
    Counts originRows;
    if (originExisted) {
        originBytes = ReadBytes(files.origin);
        // RowCounts throwing marks the origin as no database (empty, random or truncated bytes),
        // so afterwards only its bytes are compared; Dump is taken only once the counts succeeded.
        try {
            originRows = RowCounts(files.origin);
            originIsDatabase = true;
        } catch (const std::exception&) {
        }
        if (originIsDatabase) originDump = Dump(files.origin);
    }
    const bool destinationExisted = Exists(files.destination);
    const std::string destinationBytes = destinationExisted ? ReadBytes(files.destination) : "";

    auto holder = c.holdOrigin ? std::make_unique<IsqlHolder>(files.origin) : nullptr;
    if (holder) {
        EXPECT_TRUE(holder->Holding()) << "the other process holds the origin";
    }

    ProgramRun run;
    run.program = files.program;
    run.args = {files.origin, files.destination};
    run.args.insert(run.args.end(), files.options.begin(), files.options.end());
    run.home = files.home;
    run.fileLimit = files.fileLimit;
    run.env = files.env;
    const Outcome o = RunUnattended(run);
    // The other process lets go of the origin right after the run, before the checks below read it
    // again.
    holder.reset();

    ExpectEndedCleanly(o);
    // On a wrong code both streams are printed to show why.
    EXPECT_EQ(o.code, c.code) << "--- out\n" << o.out << "--- err\n" << o.err;
    ExpectNoPassword(o.out, "standard output");
    ExpectNoPassword(o.err, "standard error");
    if (o.log) ExpectNoPassword(*o.log, "the log file");

    // The log: the failure that names what happened, the run's start and end,
    // and the same lines in the file as on standard output.
    const ParsedLog log = ParseLog(Lines(o.out));
    std::string keyLine;
    // A null keyText means the case expects no failure at all, so the error count must be zero.
    if (c.keyText) {
        const int n = log.Count(c.keyClass, c.keyText);
        if (c.keyCount < 0) {
            EXPECT_GE(n, 1) << c.keyText << "\n" << o.out;
        } else {
            EXPECT_EQ(n, c.keyCount) << c.keyText << "\n" << o.out;
        }
        // The report's key line is the first failure whose class matches (an empty keyClass
        // matches any) and whose message holds keyText, cut to its first line and opened with a
        // quote.
        for (const Section& s : log.sections)
            for (const Failure& f : s.failures)
                if (keyLine.empty() && (!*c.keyClass || f.cls == c.keyClass) && f.message.find(c.keyText) != std::string::npos)
                    keyLine = f.cls + ": \"" + FirstLine(f.message);
    } else {
        // Warnings pass: every run has one, for the table that is new in Calvorinde.
        EXPECT_EQ(log.Errors(), 0) << o.out;
    }
    // gtest streams the message only when the expectation fails, so front() is reached only when
    // stray has a line.
    EXPECT_TRUE(log.stray.empty()) << "a line that is no task, failure, start or end: " << log.stray.front();
    if (log.started) {
        EXPECT_TRUE(log.ended) << "the run reached its end lines";
        // Only codes 0 and 2 are tied to the log: 2 exactly when errors were counted, 0 when none
        // were.
        if (o.code == 0 || o.code == 2) {
            EXPECT_EQ(o.code == 2, log.Errors() > 0) << "errors counted decide the code";
        }
    }
    if (*c.errText) {
        EXPECT_NE(o.err.find(c.errText), std::string::npos) << o.err;
        if (keyLine.empty()) keyLine = "stderr: " + FirstLine(o.err.substr(o.err.find(c.errText)));
    }
    // A case that sets logSaved false expects no log file at all.
    if (c.logSaved) {
        EXPECT_TRUE(o.log.has_value()) << "the log file is saved";
        if (o.log) {
            EXPECT_EQ(*o.log, AsLogFile(o.out)) << "the log file holds the lines of standard output";
        }
    } else {
        EXPECT_FALSE(o.log.has_value());
    }

    // The origin: unchanged.
    if (originIsDatabase) {
        EXPECT_EQ(Dump(files.origin), originDump) << "the origin's rows and metadata are unchanged";
        ExpectValid(files.origin, false);
    } else if (originExisted) {
        EXPECT_TRUE(ReadBytes(files.origin) == originBytes) << "the origin file keeps its bytes";
    } else {
        EXPECT_FALSE(Exists(files.origin)) << "no origin file was created";
    }

    // The destination.
    Accounting rows;
    // The origin's total is summed here so the report has it even when the destination is not
    // converted.
    for (const auto& [t, n] : originRows) rows.origin += n;
    switch (c.dest) {
    case Dest::Converted: {
        if (!Exists(files.destination)) {
            ADD_FAILURE() << "no destination database";
            break;
        }
        ExpectValid(files.destination, false);
        // For a converted destination the accounting of every origin row replaces the plain total.
        rows = ExpectRowsAccounted(log, originRows, RowCounts(files.destination));
        break;
    }
    case Dest::Unchanged:
        EXPECT_TRUE(destinationExisted);
        EXPECT_TRUE(ReadBytes(files.destination) == destinationBytes) << "the destination keeps its bytes";
        EXPECT_FALSE(log.started) << "nothing ran";
        break;
    case Dest::Absent:
        // This passes when no file has that name, or when the name is a directory.
        EXPECT_FALSE(Exists(files.destination) && !fs::is_directory(files.destination)) << "no destination file";
        break;
    case Dest::Other:
        break;
    }
    // The case's check gets rows by reference and may fill them before the report.
    if (c.extra) c.extra(CaseResult{files, o, log, originRows, rows});
    Report(c.name, keyLine, o.code, rows);
    return o;
}

}  // namespace faults
