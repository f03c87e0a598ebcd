// The checks before a run: every file it needs tried before anything is made.
#include <QFile>
#include <QFileInfo>

#include <functional>

#include "dbx/DatabaseName.h"
#include "run/Conversao.h"
#include "run/OpenFailureText.h"
#include "run/ServerText.h"
#include "run/SpaceCheck.h"

bool TConversao::Verificar() {
    // The structure is copied to the destination byte for byte: it is a file here.
    if (dbx::IsRemoteDatabase(QFile::encodeName(ArqDestino).toStdString())) {
        FView.Warn(RemoteDestinationWarning(ArqDestino));
        return false;
    }
    // A link counts by its target; a folder of that name is no file.
    const QFileInfo destino(ArqDestino);
    if (destino.exists() && !destino.isDir()) {
        FView.Warn(QString::fromUtf8("O arquivo de destino deve ser um arquivo novo."));
        return false;
    }
    // Every file the run needs is tried before anything is created: a folder
    // that cannot take the destination, a structure or origin that does not
    // open is told once, in words, and nothing is made.
    const std::function<QString()> checks[] = {
        [this] { return CheckDestinationFolder(ArqDestino); },
        [this] { return CheckDatabaseFile(QString::fromUtf8("de estrutura"), ArqEstrutura, true); },
    };
    for (const auto& check : checks) {
        const QString aviso = check();
        if (!aviso.isEmpty()) {
            FView.Warn(aviso);
            return false;
        }
    }
    if (!VerificarOrigem()) return false;
    // Last, with the origin known to open: the room its rows will take.
    const QString espaco = CheckDestinationSpace(ArqEstrutura, ArqOrigem, ArqDestino);
    if (!espaco.isEmpty()) {
        FView.Warn(espaco);
        return false;
    }
    const QString trabalho = ReservarTrabalho();
    if (!trabalho.isEmpty()) FView.Warn(trabalho);
    return trabalho.isEmpty();
}
