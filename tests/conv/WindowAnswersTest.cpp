// The window answers while the run copies a large table, on a real display:
// clicks on "Parar" come as the user's would, through the event queue, every
// twentieth of a second, and each is answered (its confirmation asked) within a
// generous bound; the title and the bars move meanwhile.
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "ConvFixture.h"
#include "Shell.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST_F(ConvFixture, AClickOnPararIsAnsweredWhileALargeTableIsCopied) {
    // The benchmark (bench/parar.sh) names a larger origin of its own.
    const std::string given = qEnvironmentVariable("CONV_ANSWER_ORIGIN").toStdString();
    const std::string origin = given.empty() ? dir.File("grande.fdb") : given;
    if (given.empty()) {
        int status = -1;
        testdb::Run("ISQL_FB=" + testdb::ShellQuote(ISQL_FB) + " GFIX=" + testdb::ShellQuote(GFIX) + " " +
                        testdb::ShellQuote(CONV_GENERATE_ORIGIN) + " 0.05 " + testdb::ShellQuote(origin) +
                        " >/dev/null 2>&1",
                    &status);
        ASSERT_EQ(status, 0) << "generate_origin.sh";
    }
    TfrmMain& w = Window({QString::fromStdString(origin), QString::fromStdString(dir.File("novo.rv10db"))});
    w.edtEstr->SetFileName(QString::fromStdString(CopyOfStructure()));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString plainTitle = w.windowTitle();

    // The clicks: from a thread of their own, as the display server delivers
    // them, each once the one before was answered.
    std::atomic<bool> over{false}, waiting{false};
    std::atomic<long long> postedAt{0};
    std::vector<long long> answerMs;
    QStringList titles;
    std::vector<int> recordBar;
    bool inLargeTable = false;
    const QPointF local(5, 5);
    const QPointF global = w.btnParar->mapToGlobal(local);
    onConfirm = [&] {
        const long long now = Clock::now().time_since_epoch().count();
        answerMs.push_back((now - postedAt) / 1000000);
        titles << w.windowTitle();
        recordBar.push_back(w.pbReg->value());
        // "Não" until the large table is being copied, then "Sim": the run ends there.
        inLargeTable = w.lblTarefa->text().startsWith(QString::fromUtf8("5.1: Nutrientes do Alimento"));
        answerYes = inLargeTable;
        waiting = false;
    };
    answerYes = false;
    std::thread clicker([&] {
        while (!over) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (over || waiting || !w.Run().Convertendo) continue;
            waiting = true;
            postedAt = Clock::now().time_since_epoch().count();
            QCoreApplication::postEvent(w.btnParar, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(w.btnParar, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
    });
    w.btnConvClick();
    over = true;
    clicker.join();

    ASSERT_GE(answerMs.size(), 3u) << "clicks answered during the run";
    std::vector<long long> sorted = answerMs;
    std::sort(sorted.begin(), sorted.end());
    const long long slowest = sorted.back();
    std::printf("parar_answer_ms median %lld max %lld clicks %zu\n", sorted[sorted.size() / 2], slowest,
                sorted.size());
    EXPECT_LT(slowest, 1000) << "the window kept a click waiting";
    // The title told the progress, the record bar moved, and the last "Sim" stopped the run.
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(),
                            [](const QString& t) { return t.startsWith("ConvCalvorinde: ") && t.contains('%'); }));
    EXPECT_NE(*std::min_element(recordBar.begin(), recordBar.end()),
              *std::max_element(recordBar.begin(), recordBar.end()));
    EXPECT_TRUE(w.Run().Incompleto().size() > 0) << "stopped by the last answer";
    EXPECT_EQ(w.windowTitle(), plainTitle);
}

}  // namespace
