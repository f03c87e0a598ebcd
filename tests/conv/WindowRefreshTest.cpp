// The log view's throttled refresh: queued redraw switches and the timer.
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "conv/PaintThrottle.h"

namespace {

class WindowRefresh : public WindowFixture {
protected:
    TfrmMain& Shown() {
        TfrmMain& w = Window();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }
    static void Fill(TfrmMain& w, int n) {
        for (int i = 0; i < n; ++i) w.Run().AddLine(QString("linha %1").arg(i));
    }
    static bool CaretAtEnd(const QPlainTextEdit* m) {
        return m->textCursor().position() == m->document()->characterCount() - 1 && !m->textCursor().hasSelection();
    }
    // The end of the text lies inside the visible part of the view.
    static bool LastLineInView(const QPlainTextEdit* m) {
        QTextCursor end(m->document());
        end.movePosition(QTextCursor::End);
        return m->viewport()->rect().contains(m->cursorRect(end));
    }
};

// Counts the paints of the view's visible part.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(WindowRefresh, SwitchesAreQueued) {
    TfrmMain& w = Shown();
    DisableRefresh(w.memoLog);
    EXPECT_TRUE(w.memoLog->updatesEnabled()) << "posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.memoLog->updatesEnabled());

    Fill(w, 200);
    EXPECT_FALSE(LastLineInView(w.memoLog));
    EnableRefresh(w.memoLog);
    EXPECT_FALSE(w.memoLog->updatesEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.memoLog->updatesEnabled());
    EXPECT_TRUE(CaretAtEnd(w.memoLog));
    EXPECT_TRUE(LastLineInView(w.memoLog));
}

// Inside a run: the timer's event lets the view catch up (a paint, the caret
// and the last line in view), leaves the redraw off and the timer running.
TEST_F(WindowRefresh, TimerEventCatchesUpAndSwitchesOffAgain) {
    TfrmMain& w = Shown();
    PaintCounter counter;
    w.memoLog->viewport()->installEventFilter(&counter);
    DisableRefresh(w.memoLog);
    QCoreApplication::processEvents();
    w.tmr1->start();
    Fill(w, 200);
    QCoreApplication::processEvents();
    const int before = counter.paints;

    w.tmr1Timer();
    EXPECT_GT(counter.paints, before);
    EXPECT_FALSE(w.memoLog->updatesEnabled());
    EXPECT_TRUE(CaretAtEnd(w.memoLog));
    EXPECT_TRUE(LastLineInView(w.memoLog));
    EXPECT_TRUE(w.tmr1->isActive());
    EXPECT_EQ(w.tmr1->interval(), 2000);

    // More lines, no timer event yet: nothing is painted for them.
    const int after = counter.paints;
    Fill(w, 50);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, after);
    EXPECT_FALSE(LastLineInView(w.memoLog));
}

TEST_F(WindowRefresh, TimerFiresWhileEventsAreProcessed) {
    TfrmMain& w = Shown();
    DisableRefresh(w.memoLog);
    QCoreApplication::processEvents();
    Fill(w, 200);
    w.tmr1->start(20);
    QTRY_VERIFY(LastLineInView(w.memoLog));
    EXPECT_FALSE(w.memoLog->updatesEnabled());
    w.tmr1->stop();
}

// While a run copies, the window is drawn at most once per interval: the record
// label and bar take every value at once, their drawing waits, the last values
// are drawn when the interval is over or the run ends; the log view's own
// catch-up is never held back.
TEST_F(WindowRefresh, RunDrawsTheWindowAtMostOncePerInterval) {
    TfrmMain& w = Shown();
    DisableRefresh(w.memoLog);
    QCoreApplication::processEvents();
    PaintCounter label, log;
    w.lblReg->installEventFilter(&label);
    w.memoLog->viewport()->installEventFilter(&log);
    // Long enough that the batches below fit in one interval on a busy machine.
    const int interval = 3000;
    auto throttle = std::make_unique<PaintThrottle>(&w, interval, [&w] { return w.memoLog->updatesEnabled(); });

    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= 40; ++i) {
        w.lblReg->setText(QString("Registro: %1/40").arg(i));
        w.pbReg->setValue(i);
        QCoreApplication::processEvents();
    }
    ASSERT_LT(clock.elapsed(), interval) << "the batches took longer than the interval";
    EXPECT_LE(label.paints, 1) << "the first drawing goes, the next ones wait";
    EXPECT_EQ(w.lblReg->text(), "Registro: 40/40") << "the texts themselves change at once";

    // The log view's catch-up draws at once, inside the interval.
    Fill(w, 200);
    const int logBefore = log.paints;
    w.tmr1Timer();
    EXPECT_GT(log.paints, logBefore);
    EXPECT_FALSE(w.memoLog->updatesEnabled());

    // The held drawing comes when the interval is over, with the last text.
    w.lblReg->setText("Registro: 41/41");
    const int held = label.paints;
    QTRY_VERIFY_WITH_TIMEOUT(label.paints > held, 3 * interval);

    // At the end of the run, whatever was held back is drawn at the next turn.
    w.lblReg->setText("Registro: 42/42");
    QCoreApplication::processEvents();
    const int atEnd = label.paints;
    throttle.reset();
    QCoreApplication::processEvents();
    EXPECT_GT(label.paints, atEnd);
}

}  // namespace

