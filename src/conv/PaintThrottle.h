#pragma once
// Holds back the drawing of a window while a run copies: its widgets' texts and
// values change exactly as before, but the window is drawn at most once per
// interval, since drawing the record label and bar after every batch cost more
// than the batch's own bookkeeping. Installed for the length of a run.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

class PaintThrottle : public QObject {
public:
    // passWhile: while it holds, every drawing goes through at once (the log
    // view's own catch-up, which its redraw switched off again right after would lose).
    PaintThrottle(QWidget* window, int intervalMs, std::function<bool()> passWhile);
    // Anything held back is drawn at the next turn of the event loop.
    ~PaintThrottle() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PostUpdate();

    QWidget* FWindow;
    int FIntervalMs;
    std::function<bool()> FPassWhile;
    QElapsedTimer FLast;  // since the last drawing let through
    QTimer FHeld;         // due when a held-back drawing may go
};
