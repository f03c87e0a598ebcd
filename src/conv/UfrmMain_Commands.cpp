// The commands that start and stop a conversion.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include "conv/DestinationFailure.h"
#include "conv/OpenFailureText.h"
#include "conv/ServerText.h"
#include "conv/SpaceCheck.h"
#include "conv/SummaryText.h"
#include "conv/UfrmMain.h"
#include "dbx/DatabaseName.h"
#include "lib/Dialogs.h"
#include "lib/FilenameEdit.h"

namespace {
const char* const kSupportAddress = "suporte@calvorinde.com.br";
}

bool TfrmMain::Verificar() {
    // The structure is copied to the destination byte for byte: it is a file here.
    if (dbx::IsRemoteDatabase(QFile::encodeName(edtDestino->FileName()).toStdString())) {
        Dialogs::MessageDlgWarning(RemoteDestinationWarning(edtDestino->FileName()));
        return false;
    }
    // A link counts by its target; a folder of that name is no file.
    const QFileInfo destino(edtDestino->FileName());
    if (destino.exists() && !destino.isDir()) {
        Dialogs::MessageDlgWarning(QString::fromUtf8("O arquivo de destino deve ser um arquivo novo."));
        return false;
    }
    // Every file the run needs is tried before anything is created: a folder
    // that cannot take the destination, a structure or origin that does not
    // open is told once, in words, and the window stays ready.
    const std::function<QString()> checks[] = {
        [this] { return CheckDestinationFolder(edtDestino->FileName()); },
        [this] { return CheckDatabaseFile(QString::fromUtf8("de estrutura"), edtEstr->FileName(), true); },
    };
    for (const auto& check : checks) {
        const QString aviso = check();
        if (!aviso.isEmpty()) {
            Dialogs::MessageDlgWarning(aviso);
            return false;
        }
    }
    if (!VerificarOrigem()) return false;
    // Last, with the origin known to open: the room its rows will take.
    const QString espaco = CheckDestinationSpace(edtEstr->FileName(), edtOrigem->FileName(), edtDestino->FileName());
    if (!espaco.isEmpty()) {
        Dialogs::MessageDlgWarning(espaco);
        return false;
    }
    const QString trabalho = ReservarTrabalho();
    if (!trabalho.isEmpty()) Dialogs::MessageDlgWarning(trabalho);
    return trabalho.isEmpty();
}

void TfrmMain::btnConvClick() {
    try {
        // A signal that came before the click asked the program to end, not to convert.
        FDestinoRecusado = FSinal != 0 || !Verificar();
        if (!FDestinoRecusado) Converter();
    } catch (...) {
        btnParar->setEnabled(false);
        throw;
    }
    btnParar->setEnabled(false);
    // Ended by a signal: the window closes, with nothing left to click.
    if (FSinal != 0 && !sair) return;
    if (fErro > 0)
        Dialogs::MessageDlgWarning(QString::fromUtf8("Ocorreram erros durante a conversão. \rEnvie o relatório de erros "
                                                     "para o suporte: ") +
                                   kSupportAddress + " .\rArquivo: " +
                                   (!GetLogFileName().isEmpty() ? GetLogFileName()
                                    : log ? QString::fromUtf8("nenhum (o log não pôde ser gravado)")
                                          : QString::fromUtf8("nenhum (\"Gerar Log\" desmarcado)")) +
                                   (Conta.RefusedFile().Written()
                                        ? QString::fromUtf8("\rLinhas rejeitadas: ") + Conta.RefusedFile().FileName()
                                        : QString()) +
                                   (Diferencas() == 0
                                        ? QString()
                                        : QString::fromUtf8("\rConferência: %1 linhas diferem entre a origem e o "
                                                            "destino (ver o log)")
                                              .arg(GroupThousands(Diferencas()))) +
                                   (FIncompleto.isEmpty() ? QString()
                                                          : QString::fromUtf8("\rBanco incompleto: ") + FIncompleto) +
                                   (FApagado.isEmpty()
                                        ? QString()
                                        : QString::fromUtf8("\rBanco incompleto apagado, para devolver o espaço ao "
                                                            "disco: ") +
                                              FApagado) +
                                   DestinationFailureNote(FFalhaDestino, PastaDestino()));
}

void TfrmMain::btnPararClick() {
    btnParar->setEnabled(false);
    try {
        if (Dialogs::MessageDlgConfirm(QString::fromUtf8("Deseja interromper a conversão?"))) Parar = true;
    } catch (...) {
        btnParar->setEnabled(true);
        throw;
    }
    btnParar->setEnabled(true);
}
