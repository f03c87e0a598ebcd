#pragma once
// Every message box of the program passes through here, so that a test can
// answer them and an unattended run can send their texts to standard error.
#include <QString>
#include <exception>
#include <functional>

namespace Dialogs {

enum class TMsgDlgType { Message, Warning, Confirmation, Error };

// Takes the kind of box and its text; returns the answer (true for Yes or OK).
using THook = std::function<bool(TMsgDlgType, const QString&)>;

// Replaces the boxes while set; an empty hook brings the boxes back.
void SetHook(THook hook);
// Unattended: the texts of every box but the confirmation go to standard
// error instead of waiting for a click.
void SetUnattended(bool value);
bool Unattended();

// Caption of plain boxes and of the error box: the application's title.
void SetTitle(const QString& title);

// A plain box with OK.
void ShowMessage(const QString& Msg);
// A warning with OK.
void MessageDlgWarning(const QString& Msg);
// A confirmation with Yes and No; true for Yes.
bool MessageDlgConfirm(const QString& Msg);
// The application's standard error box for a failure that reached the top of
// an event handler.
void ShowException(const std::exception& E);

// Runs an event handler, turning a failure that leaves it into the error box.
template <typename F>
void Guarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& E) {
        ShowException(E);
    }
}

}  // namespace Dialogs
