// The destination's file through a run: built under a working name, given the
// destination's name only when the run reaches its end, kept under a name that
// says it is incomplete otherwise (see base/WorkingFile.h).
#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include "run/DestinationFailure.h"
#include "run/Conversao.h"

namespace {
QString Nome(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
}  // namespace

QString TConversao::ArquivoDestinoAberto() const {
    return FTrabalho.Held() ? Nome(FTrabalho.Path()) : ArqDestino;
}

QString TConversao::PastaDestino() const { return QFileInfo(ArqDestino).absolutePath(); }

void TConversao::FalhaDoDestino(const Exception& E) const { RaiseIfDestinationFailed(E, PastaDestino()); }

QString TConversao::ReservarTrabalho() {
    const std::string destino = QFile::encodeName(ArqDestino).toStdString();
    // Nothing is built beside a destination that exists (a folder of that
    // name, say) or names a folder: the structure's copy fails on it.
    std::error_code ec;
    if (destino.empty() || destino.back() == '/' ||
        std::filesystem::symlink_status(destino, ec).type() != std::filesystem::file_type::not_found)
        return QString();
    std::string motivo;
    const base::TWorkingFile::TClaim claim = FTrabalho.Claim(destino, &motivo);
    FSobra = claim == base::TWorkingFile::TClaim::Leftover;
    if (claim == base::TWorkingFile::TClaim::New || FSobra) return QString();
    // Another live run's file is never touched; this run does not start.
    return QString::fromUtf8("O arquivo de trabalho \"%1\" do destino não pode ser usado: %2.")
        .arg(Nome(base::WorkingName(destino)), QString::fromStdString(motivo));
}

void TConversao::EntregarDestino(bool completo) {
    if (!FTrabalho.Held()) return;
    const QString trabalho = Nome(FTrabalho.Path());
    std::string motivo;
    if (!completo && base::NoRoom(FFalhaDestino)) {
        // It holds nothing the origin does not, and its bytes are what the disk lacks.
        FTrabalho.Discard();
        FApagado = trabalho;
        MsgErro(Exception(QString::fromUtf8("Conversão incompleta: o banco parcial \"%1\" foi apagado, para devolver o "
                                            "espaço ao disco (ele só tinha dados que a origem ainda tem); o destino "
                                            "\"%2\" não foi criado")
                              .arg(trabalho, ArqDestino)
                              .toStdString()),
                QString());
        return;
    }
    if (completo) {
        int pasta = 0;
        if (!FTrabalho.Finish(&motivo, &pasta))
            MsgErro(Exception(QString::fromUtf8("O banco convertido não recebeu o nome do destino \"%1\" (%2): "
                                                "ficou em \"%3\"")
                                  .arg(ArqDestino, QString::fromStdString(motivo), trabalho)
                                  .toStdString()),
                    QString());
        else if (pasta)
            MsgAviso(FolderUnconfirmed(pasta, PastaDestino(), ArqDestino), QString());
    } else if (FTrabalho.KeepIncomplete(&motivo)) {
        FIncompleto = Nome(FTrabalho.Path());
        // An error, whatever ended the run: a partial database is never a success.
        MsgErro(Exception(QString::fromUtf8("Conversão incompleta: o banco parcial ficou em \"%1\"; o destino \"%2\" "
                                            "não foi criado")
                              .arg(Nome(FTrabalho.Path()), ArqDestino)
                              .toStdString()),
                QString());
    } else {
        FIncompleto = trabalho;
        MsgErro(Exception(QString::fromUtf8("Conversão incompleta: o banco parcial ficou em \"%1\" (%2)")
                              .arg(trabalho, QString::fromStdString(motivo))
                              .toStdString()),
                QString());
    }
    FTrabalho.Release();
}
