// Why a database cannot be opened, told in the user's words (see OpenFailureText.h).
#include "run/OpenFailureText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

#include "run/ServerText.h"
#include "dbx/DatabaseName.h"
#include "dbx/Login.h"
#include "dbx/TPageOrigin.h"

// DatabaseWarning passes here only checks that name no server, so the four server problems mean
// the client took a local path for a remote one.
QString OpenFailureText(const dbx::TOpenCheck& check) {
    using P = dbx::TOpenProblem;
    switch (check.Problem) {
        case P::None: return QString();
        case P::Missing: return QString::fromUtf8("o arquivo não existe");
        case P::NoAccess:
            return QString::fromUtf8("o usuário não tem permissão para abri-lo: o Firebird precisa poder ler e gravar o "
                                     "arquivo (copie-o para uma pasta sua e converta a cópia)");
        case P::NotADatabase:
            return QString::fromUtf8("o arquivo não é um banco de dados Firebird, ou está incompleto ou danificado");
        case P::OlderEngine:
            return QString::fromUtf8(
                       "o banco de dados foi criado por uma versão mais antiga do Firebird (estrutura em disco %1). "
                       "Faça uma cópia de segurança (backup) dele com a versão do Firebird que o criou, restaure-a com "
                       "o Firebird 3 e converta o banco de dados restaurado")
                .arg(check.FoundStructure);
        case P::NewerEngine:
            return QString::fromUtf8(
                       "o banco de dados foi criado por uma versão mais nova do Firebird (estrutura em disco %1), "
                       "que esta versão não lê")
                .arg(check.FoundStructure);
        case P::InUse:
            return QString::fromUtf8("o banco de dados está aberto por outro programa. Feche o outro programa e tente "
                                     "novamente");
        case P::Refused: return QString::fromStdString(check.Reason);
        case P::LoginRefused:
        case P::ServerUnreachable:
        case P::ServerUnknown:
        case P::ServerTooOld:
            // A local path holding ":" is sent to a server by the client library.
            return QString::fromUtf8("o Firebird lê um nome com \":\" como o de um banco de dados num servidor: "
                                     "tire o \":\" do nome da pasta ou do arquivo");
        // Other falls through to the engine's own message below.
        case P::Other: break;
    }
    // The engine's own words, on one line, without its SQL code.
    QStringList lines;
    // Blank lines, leading dashes and "SQL error code" lines are dropped. For example "Error while
    // opening\n-SQL error code = -902\n-file locked" becomes "Error while opening; file locked".
    for (QString line : QString::fromStdString(check.EngineMessage).split('\n')) {
        line = line.trimmed();
        if (line.startsWith('-')) line.remove(0, 1);
        if (!line.isEmpty() && !line.startsWith(QLatin1String("SQL error code"))) lines << line;
    }
    return QString::fromUtf8("o Firebird não conseguiu abri-lo (%1)").arg(lines.join(QLatin1String("; ")));
}

// An empty name asks for the file. A header-only remote name returns the remote warning without
// reading anything. Otherwise the check is chosen: header-only reads the header page; files read
// from pages are checked by the page reader; any other file is opened by the engine with the
// login's user and password.
QString CheckDatabaseFile(const QString& role, const QString& file, bool headerOnly) {
    if (file.trimmed().isEmpty()) return QString::fromUtf8("Indique o banco de dados %1.").arg(role);
    // The path is turned into the system's file-name bytes, the form every dbx check takes.
    const std::string name = QFile::encodeName(file).toStdString();
    if (headerOnly && dbx::IsRemoteDatabase(name)) return RemoteStructureWarning(file);
    // A file on this computer is read from its pages, by the reader alone.
    const dbx::TOpenCheck check = headerOnly                   ? dbx::CheckDatabaseHeader(name)
                                  : dbx::ReadFromPages(name) ? dbx::CheckPagesOpen(name)
                                                             : dbx::CheckDatabaseOpens(name, dbx::LoginUser(), dbx::LoginPassword());
    // A file that is only copied needs to be read, not written.
    if (headerOnly && check.Problem == dbx::TOpenProblem::NoAccess)
        return QString::fromUtf8("O banco de dados %1 \"%2\" não pode ser lido: o usuário não tem permissão para lê-lo.")
            .arg(role, QDir::toNativeSeparators(file));
    // DatabaseWarning returns empty when the check found no problem, so a usable file yields no
    // text.
    return DatabaseWarning(role, file, check);
}

QString DatabaseWarning(const QString& role, const QString& file, const dbx::TOpenCheck& check) {
    if (check.Problem == dbx::TOpenProblem::None) return QString();
    // A check that names a server is explained by the server's texts, which get the file's name as
    // bytes.
    const QString motivo = check.Server.empty()
                               ? OpenFailureText(check)
                               : ServerFailureText(check, QFile::encodeName(file).toStdString());
    return QString::fromUtf8("O banco de dados %1 \"%2\" não pode ser aberto: %3.")
        .arg(role, QDir::toNativeSeparators(file), motivo);
}

// The folder is the parent of the absolute path, so a relative name resolves against the current
// directory.
QString CheckDestinationFolder(const QString& file) {
    if (file.trimmed().isEmpty()) return QString::fromUtf8("Indique o arquivo de destino.");
    const QString folder = QFileInfo(file).absolutePath();
    const QFileInfo info(folder);
    // A path that exists but is not a directory is reported as missing, the same as an absent
    // folder.
    if (!info.exists() || !info.isDir())
        return QString::fromUtf8("A pasta do arquivo de destino \"%1\" não existe.").arg(QDir::toNativeSeparators(folder));
    // The account that runs the program must be able to create the file there.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QString::fromUtf8("Na pasta do arquivo de destino \"%1\" o usuário não tem permissão para criar arquivos.")
            .arg(QDir::toNativeSeparators(folder));
    // An empty text means the folder exists and the account can create files in it.
    return QString();
}
