// The origin's check before a run, and the login of an origin on a server.
#include <QFile>

#include "run/OpenFailureText.h"
#include "run/ServerText.h"
#include "run/UdtmConv.h"
#include "run/Conversao.h"
#include "dbx/DatabaseName.h"
#include "dbx/OpenCheck.h"

bool TConversao::VerificarOrigem() {
    const QString papel = QString::fromUtf8("de origem");
    const QString origem = ArqOrigem;
    const std::string nome = QFile::encodeName(origem).toStdString();
    if (!dbx::IsRemoteDatabase(nome)) {
        const QString aviso = CheckDatabaseFile(papel, origem);
        if (aviso.isEmpty()) return true;
        FView.Warn(aviso);
        return false;
    }
    // On a server there is no file here to look at: the server opens it or
    // says why not. The login asked for lives in the origin connection's
    // settings, in memory, for this run only.
    TStringList& acesso = dtmConv->sqlConnOrigem.Params;
    for (;;) {
        const dbx::TOpenCheck check =
            dbx::CheckDatabaseOpens(nome, acesso.Values("User_Name"), acesso.Values("Password"));
        if (check.Problem == dbx::TOpenProblem::None) return true;
        const QString aviso = DatabaseWarning(papel, origem, check);
        if (check.Problem != dbx::TOpenProblem::LoginRefused) {
            FView.Warn(aviso);
            return false;
        }
        if (sair) {
            FView.Warn(aviso + LoginHintUnattended());
            return false;
        }
        QString usuario = QString::fromStdString(acesso.Values("User_Name")), senha;
        // Cancel ends the start: nothing was made, the window stays ready.
        const QString pedido = aviso + QString::fromUtf8("\n\nInforme o usuário e a senha do Firebird nesse servidor.");
        if (!FView.AskLogin(pedido, usuario, senha)) return false;
        acesso.SetValues("User_Name", usuario.toStdString());
        acesso.SetValues("Password", senha.toStdString());
    }
}
