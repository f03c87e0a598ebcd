// The program started with "-sair": its boxes go to standard error, the window
// closes by itself, and the exit code tells what happened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Program.h"
#include "TempDir.h"

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
    bool finished = false;
};

// Runs the program with a home of its own: dir.
Outcome RunProgram(const testdb::TempDir& dir, const QStringList& args) {
    testdb::ProgramRun run;
    for (const QString& a : args) run.args.push_back(a.toStdString());
    run.home = dir.Path().string();
    run.timeoutMs = 60000;
    const testdb::Outcome o = testdb::RunProgram(run);
    return {o.code, QString::fromStdString(o.out), QString::fromStdString(o.err), o.finished};
}

QString LogName(const testdb::TempDir& dir) { return QString::fromStdString(testdb::LogFileName(dir.Path().string())); }

TEST(WindowUnattended, RefusedStartsEndWithCode2) {
    testdb::TempDir dir;
    const QString existe = dir.QPath() + "/existe.rv10db";
    QFile(existe).open(QIODevice::WriteOnly);
    const struct {
        const char* name;
        QStringList args;
        QStringList errors;  // in this order on standard error
    } cases[] = {
        {"an origin the field refuses", {"-?", "x", "-auto", "-sair"}, {"Invalid file name - -?."}},
        {"usage text, then the destination that exists",
         {"o.fdb", existe, "-?", "-AUTO", "-Sair"},
         {"ConvCalvorinde [<arquivo de origem>] [<arquivo destino>] [opções]\n  opções: \n    -?\t\tAjuda\n",
          "O arquivo de destino deve ser um arquivo novo.\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(QFileInfo(LogName(dir)).path());
        QFile old(LogName(dir));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("log antigo\r\n");
        old.close();
        const Outcome o = RunProgram(dir, c.args);
        ASSERT_TRUE(o.finished) << "the window closed by itself";
        EXPECT_EQ(o.code, 2) << o.err.toStdString();
        qsizetype at = 0;
        for (const QString& e : c.errors) {
            at = o.err.indexOf(e, at);
            EXPECT_GE(at, 0) << e.toStdString() << " in " << o.err.toStdString();
        }
        EXPECT_TRUE(o.out.isEmpty()) << "nothing was logged";
        QFile kept(LogName(dir));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("log antigo\r\n")) << "nothing converted: the last run's log stays";
    }
}

// A refused start converts nothing and saves no log, so a temporary folder that
// cannot take one is no failure; the save after a run that fails is in the fault suite.
TEST(WindowUnattended, ARefusedStartDoesNotTryToSaveTheLog) {
    testdb::TempDir dir;
    const QString existe = dir.QPath() + "/existe.rv10db";
    QFile(existe).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.QPath() + "/Documents/Calvorinde");
    QFile(dir.QPath() + "/Documents/Calvorinde/temp").open(QIODevice::WriteOnly);

    const Outcome o = RunProgram(dir, {"o.fdb", existe, "-auto", "-sair"});
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.code, 2) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains("Cannot create file")) << o.err.toStdString();
}

}  // namespace
