// A database on a server that cannot be used, told in words (see ServerText.h).
#include "run/ServerText.h"

#include "run/OpenFailureText.h"
#include "dbx/DatabaseName.h"

QString ServerFailureText(const dbx::TOpenCheck& check, const std::string& database) {
    using P = dbx::TOpenProblem;
    const dbx::TDatabaseName name = dbx::ParseDatabaseName(database);
    // The server named in the check takes precedence; when it is empty, the server is derived from
    // the parsed database name.
    const QString servidor = QString::fromStdString(check.Server.empty() ? dbx::ServerOf(name) : check.Server);
    const QString host = QString::fromStdString(name.Host);
    // The client library's default port, when the name gives none.
    const QString porta = name.Port.empty() ? QStringLiteral("3050") : QString::fromStdString(name.Port);
    // Only these six problems have server wording; any other problem falls back to the local-file
    // wording of OpenFailureText.
    switch (check.Problem) {
        case P::LoginRefused:
            return QString::fromUtf8("o servidor %1 recusou o usuário e a senha").arg(servidor);
        case P::ServerUnreachable:
            // The unreachable text names the bare host, not the server string, and gives the port
            // separately, so the default port appears even when the name has none.
            return QString::fromUtf8("o servidor %1 não responde nesse endereço e porta (porta %2). Confira se o "
                                     "serviço do Firebird está em execução nesse computador e se um firewall não "
                                     "bloqueia a porta")
                .arg(host, porta);
        case P::ServerUnknown:
            return QString::fromUtf8("o computador %1 não foi encontrado na rede. Confira o nome do servidor")
                .arg(host);
        case P::ServerTooOld:
            return QString::fromUtf8("o servidor %1 tem uma versão do Firebird antiga demais para este programa. "
                                     "Atualize o servidor para o Firebird 3, ou copie o banco de dados para este "
                                     "computador e converta a cópia")
                .arg(servidor);
        case P::Missing:
            // Missing and NoAccess quote only the path part of the parsed name, not the whole
            // database string.
            return QString::fromUtf8("o arquivo \"%1\" não existe no servidor %2")
                .arg(QString::fromStdString(name.Path), servidor);
        case P::NoAccess:
            return QString::fromUtf8("no servidor %1, o serviço do Firebird não tem permissão para abrir o arquivo "
                                     "\"%2\": ele precisa poder ler e gravar o arquivo")
                .arg(servidor, QString::fromStdString(name.Path));
        default: return OpenFailureText(check);
    }
}

// Unlike ServerFailureText's clause, this warning is a complete sentence with its own capital and
// period.
QString RemoteDestinationWarning(const QString& file) {
    return QString::fromUtf8("O arquivo de destino \"%1\" deve ser um arquivo deste computador, não de um servidor: "
                             "a estrutura é copiada para ele byte a byte.")
        .arg(file);
}

// Same form as the destination warning, with wording for the structure database that is copied
// into the destination.
QString RemoteStructureWarning(const QString& file) {
    return QString::fromUtf8("O banco de dados de estrutura \"%1\" deve ser um arquivo deste computador, não de um "
                             "servidor: ele é copiado byte a byte para o destino.")
        .arg(file);
}

// The server text is shown exactly as given, since nothing here parses it.
QString ConnectionLostText(const std::string& server) {
    return QString::fromUtf8("A conexão com o servidor %1 foi perdida: o servidor parou, ou a rede entre os dois "
                             "computadores caiu.")
        .arg(QString::fromStdString(server));
}

// Starts with a space because it is appended to the end of an existing warning sentence.
QString LoginHintUnattended() {
    return QString::fromUtf8(" Sem a janela, informe o usuário e a senha do servidor nas variáveis de ambiente "
                             "ISC_USER e ISC_PASSWORD.");
}
