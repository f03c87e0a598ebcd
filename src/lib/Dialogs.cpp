// Message boxes, answerable by tests and sent to standard error when unattended.
#include "lib/Dialogs.h"

#include <QMessageBox>
#include <cstdio>


namespace Dialogs {
namespace {

THook hook;
bool unattended = false;
QString title;

// Message texts break lines with a lone carriage return, which a box does not show.
QString ForDisplay(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace('\r', '\n');
    return text;
}

void ToStdErr(const QString& text) {
    std::fputs(ForDisplay(text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

bool Show(TMsgDlgType kind, const QString& text) {
    if (unattended && kind != TMsgDlgType::Confirmation) {
        ToStdErr(text);
        return true;
    }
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
    // As the platform's error box: the message, with a period added after a
    // last character that is neither a period nor a control character.
    QString Msg = QString::fromUtf8(E.what());
    if (!Msg.isEmpty() && Msg.back() > '.') Msg += '.';
    Show(TMsgDlgType::Error, Msg);
}

}  // namespace Dialogs
