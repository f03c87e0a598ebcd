// The application's folders (see Dados.h).
#include "lib/Dados.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString dirApp;
QString dirDB_Estr;
QString dirHelp;
QString dirTemp;
QString dirUsr;
QString dirDB;
QString dirCfg;
QString arqCfg;

namespace {

QString IncludeTrailingPathDelimiter(const QString& s) {
    return s.endsWith('/') ? s : s + '/';
}

// The executable's folder, known before the application object exists.
QString ExecutableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.symLinkTarget();
    return target.isEmpty() ? QDir::currentPath() : QFileInfo(target).path();
}

// An unknown folder gives "", so the folders under it start at the root.
QString GetSpecialFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

}  // namespace

void InitializeDados() {
    dirApp = IncludeTrailingPathDelimiter(ExecutableFolder());
    dirDB_Estr = dirApp + "../DB/";
    dirHelp = dirApp + "../Help/";

    const QString dirPessoal =
        IncludeTrailingPathDelimiter(GetSpecialFolder(QStandardPaths::DocumentsLocation)) + "Calvorinde/";
    dirTemp = dirPessoal + "temp/";
    dirUsr = dirPessoal + QString::fromUtf8("usuário/");
    dirDB = dirPessoal + "DB/";

    dirCfg = IncludeTrailingPathDelimiter(GetSpecialFolder(QStandardPaths::GenericDataLocation)) + "Calvorinde/";
    arqCfg = dirCfg + "calvorinde.ini";

    QDir().mkpath(dirTemp);
    QDir().mkpath(dirUsr);
    QDir().mkpath(dirCfg);
}
