// Message boxes, answerable by tests and sent to standard error when unattended.
#include "lib/Dialogs.h"

#include <QMessageBox>

#include "lib/BoxText.h"

namespace Dialogs {
namespace {

// State shared by every box of the process: the test hook, the unattended flag and the caption
// that SetTitle sets.
THook hook;
bool unattended = false;
QString title;

bool Show(TMsgDlgType kind, const QString& text) {
    // Confirmations still reach the hook or a real box even when unattended, because their answer
    // changes what the caller does. Other kinds go to stderr and count as answered with true.
    if (unattended && kind != TMsgDlgType::Confirmation) {
        BoxToStdErr(text);
        return true;
    }
    // A set hook replaces the box completely, and its return value is the answer.
    if (hook) return hook(kind, text);
    QMessageBox box;
    box.setText(ForDisplay(text));
    switch (kind) {
    case TMsgDlgType::Message:
        box.setWindowTitle(title);
        break;
    case TMsgDlgType::Warning:
        box.setWindowTitle(QStringLiteral("Aviso"));
        box.setIcon(QMessageBox::Warning);
        break;
    case TMsgDlgType::Confirmation:
        box.setWindowTitle(QString::fromUtf8("Confirmação"));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TMsgDlgType::Error:
        box.setWindowTitle(title);
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // Any result but No counts as true, so OK and Yes both give true. Only MessageDlgConfirm
    // passes the answer on to its caller.
    return box.exec() != QMessageBox::No;
}

}  // namespace

void SetHook(THook value) { hook = std::move(value); }
void SetUnattended(bool value) { unattended = value; }
bool Unattended() { return unattended; }
void SetTitle(const QString& value) { title = value; }

void ShowMessage(const QString& Msg) { Show(TMsgDlgType::Message, Msg); }
void MessageDlgWarning(const QString& Msg) { Show(TMsgDlgType::Warning, Msg); }
bool MessageDlgConfirm(const QString& Msg) { return Show(TMsgDlgType::Confirmation, Msg); }

void ShowException(const std::exception& E) {
    Show(TMsgDlgType::Error, ErrorBoxText(E));
}

}  // namespace Dialogs
