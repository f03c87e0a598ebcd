// The server login dialog (see LoginDialog.h).
#include "lib/LoginDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace LoginDialog {

// The labels, fields and buttons are children of `dialog` on the stack, so they are destroyed when
// Ask returns; the pointers to them are only read before that.
bool Ask(QWidget* parent, const QString& why, QString& user, QString& password) {
    QDialog dialog(parent);
    dialog.setObjectName(kDialogName);
    dialog.setWindowTitle(QString::fromUtf8("Acesso ao servidor"));
    auto* texto = new QLabel(why, &dialog);
    texto->setWordWrap(true);
    auto* usuario = new QLineEdit(user, &dialog);
    usuario->setObjectName(kUserName);
    auto* senha = new QLineEdit(&dialog);
    senha->setObjectName(kPasswordName);
    senha->setEchoMode(QLineEdit::Password);
    auto* campos = new QFormLayout;
    campos->addRow(QString::fromUtf8("&Usuário:"), usuario);
    campos->addRow(QString::fromUtf8("S&enha:"), senha);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // No user, no login: OK waits for one.
    QPushButton* ok = botoes->button(QDialogButtonBox::Ok);
    // Each edit of the user field turns OK on or off. Blanks alone count as empty, so "  " keeps
    // OK disabled.
    QObject::connect(usuario, &QLineEdit::textChanged, ok,
                     [usuario, ok] { ok->setEnabled(!usuario->text().trimmed().isEmpty()); });
    // The connection above only reacts to later edits, so OK's first state is set here from the
    // `user` passed in.
    ok->setEnabled(!user.trimmed().isEmpty());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(texto);
    layout->addLayout(campos);
    layout->addWidget(botoes);
    // The user is usually right (the usual administrator): the password is what is missing.
    (user.isEmpty() ? usuario : senha)->setFocus();
    // Cancel, Escape or closing the window all return here, leaving `user` and `password` as the
    // caller gave them.
    if (dialog.exec() != QDialog::Accepted) return false;
    // The user comes back trimmed; the password comes back exactly as typed, blanks included.
    user = usuario->text().trimmed();
    password = senha->text();
    return true;
}

}  // namespace LoginDialog
