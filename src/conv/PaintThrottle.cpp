// The window drawn at most once per interval during a run (see PaintThrottle.h).
#include "conv/PaintThrottle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

PaintThrottle::PaintThrottle(QWidget* window, int intervalMs, std::function<bool()> passWhile)
    : FWindow(window), FIntervalMs(intervalMs), FPassWhile(std::move(passWhile)) {
    FHeld.setSingleShot(true);
    QObject::connect(&FHeld, &QTimer::timeout, this, [this] { PostUpdate(); });
    FWindow->installEventFilter(this);
}

PaintThrottle::~PaintThrottle() {
    FWindow->removeEventFilter(this);
    if (FHeld.isActive()) PostUpdate();
}

// The window's widgets stay marked for drawing while a request is held back; a
// new request draws all of them.
void PaintThrottle::PostUpdate() {
    QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool PaintThrottle::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FWindow || event->type() != QEvent::UpdateRequest) return false;
    if ((FPassWhile && FPassWhile()) || !FLast.isValid() || FLast.elapsed() >= FIntervalMs) {
        FHeld.stop();
        FLast.restart();
        return false;
    }
    if (!FHeld.isActive()) FHeld.start(static_cast<int>(FIntervalMs - FLast.elapsed()));
    return true;
}
