#pragma once
// The one dialog that asks for the user and password of a Firebird server
// (Portuguese). The password is masked, kept only in memory and handed back
// to the caller; nothing here writes it anywhere.
#include <QString>

class QWidget;

namespace LoginDialog {

// Object names of the dialog and its fields, by which tests find them.
inline constexpr const char* kDialogName = "LoginDialog";
inline constexpr const char* kUserName = "usuario";
inline constexpr const char* kPasswordName = "senha";

// Shows `why` above the two fields, the user field holding `user` and the
// password field empty; true on OK, with `user` and `password` filled in,
// false on Cancel (they are left as they were).
bool Ask(QWidget* parent, const QString& why, QString& user, QString& password);

}  // namespace LoginDialog
