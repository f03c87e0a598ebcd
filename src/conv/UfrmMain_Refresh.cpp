// The log view's throttled refresh: its redraw stays off during a run and the
// timer lets it catch up every 2000 ms.
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "conv/UfrmMain.h"

void DisableRefresh(QPlainTextEdit* Memo) {
    QMetaObject::invokeMethod(Memo, [Memo] { Memo->setUpdatesEnabled(false); }, Qt::QueuedConnection);
}

void EnableRefresh(QPlainTextEdit* Memo) {
    QMetaObject::invokeMethod(Memo, [Memo] { Memo->setUpdatesEnabled(true); }, Qt::QueuedConnection);
    Memo->viewport()->update();
    QTextCursor cursor = Memo->textCursor();
    cursor.setPosition(Memo->document()->characterCount() - 1);
    Memo->setTextCursor(cursor);
    QMetaObject::invokeMethod(
        Memo,
        [Memo] {
            Memo->ensureCursorVisible();
            // The repaint asked for above: done here, while the redraw is on,
            // since a redraw-off queued behind this one would swallow it.
            if (Memo->updatesEnabled()) Memo->viewport()->repaint();
        },
        Qt::QueuedConnection);
}

void TfrmMain::tmr1Timer() {
    tmr1->stop();
    try {
        FVista->Show();
        EnableRefresh(memoLog);
        DisableRefresh(memoLog);
        // The one step of message handling: the view's own queued calls, in
        // their order; it never waits and dispatches no user input.
        QCoreApplication::sendPostedEvents(memoLog, QEvent::MetaCall);
    } catch (...) {
        tmr1->start();
        throw;
    }
    tmr1->start();
}
