// The destination's storage failing under a run, in words (see DestinationFailure.h).
#include "run/DestinationFailure.h"

#include <QDir>

#include "dbx/TDBXError.h"

QString DestinationFailureCause(base::TStorageFailure kind, const QString& folder) {
    const QString pasta = QDir::toNativeSeparators(folder);
    using K = base::TStorageFailure;
    switch (kind) {
        case K::NoSpace: return QString::fromUtf8("o disco de \"%1\" está cheio").arg(pasta);
        case K::Quota: return QString::fromUtf8("a cota de disco do usuário em \"%1\" acabou").arg(pasta);
        case K::FileTooLarge:
            return QString::fromUtf8("o arquivo ficou grande demais para o disco de \"%1\" (ou para o limite de tamanho "
                                     "de arquivo deste processo)")
                .arg(pasta);
        case K::InputOutput:
            return QString::fromUtf8("o disco de \"%1\" falhou ao ler ou gravar (erro de entrada e saída: o disco pode "
                                     "estar com defeito)")
                .arg(pasta);
        case K::ReadOnly: return QString::fromUtf8("o disco de \"%1\" passou a ser somente leitura").arg(pasta);
        case K::Corrupt: return QString::fromUtf8("o Firebird encontrou danificado o banco em \"%1\"").arg(pasta);
        case K::None: break;
    }
    return QString();
}

void RaiseIfDestinationFailed(const Exception& E, const QString& folder) {
    if (const auto* told = dynamic_cast<const EFalhaDestino*>(&E)) throw *told;
    const auto* engine = dynamic_cast<const dbx::TDBXError*>(&E);
    if (!engine || engine->Storage() == base::TStorageFailure::None) return;
    QString cause = DestinationFailureCause(engine->Storage(), folder);
    cause[0] = cause[0].toUpper();
    throw EFalhaDestino(engine->Storage(),
                        (cause + QString::fromUtf8(": o banco de destino não pode mais ser gravado, e a conversão parou."))
                            .toStdString());
}
