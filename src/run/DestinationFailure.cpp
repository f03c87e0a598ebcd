// The destination's storage failing under a run, in words (see DestinationFailure.h).
#include "run/DestinationFailure.h"

#include <QDir>

#include "dbx/TDBXError.h"
#include "dbx/WriteMode.h"

namespace {

// Only the first character is raised to upper case, so a cause clause written to sit inside a
// sentence can open one; an empty text comes back empty.
QString Capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Any failure of the disk but the unconfirmed writes, which say more.
EFalhaDestino DiskFailed(base::TStorageFailure kind, const QString& folder) {
    // The message is the cause turned into a sentence plus a fixed ending. For example, NoSpace on
    // folder "/dados" gives "O disco de "/dados" está cheio: o banco de destino não pode mais ser
    // gravado, e a conversão parou." The callers here reach this only with a kind other than None.
    return EFalhaDestino(kind, (Capitalised(DestinationFailureCause(kind, folder)) +
                                QString::fromUtf8(": o banco de destino não pode mais ser gravado, e a conversão parou."))
                                   .toStdString());
}

}  // namespace

// Returns a lower-case clause that names the folder with the platform's separators. None, and any
// kind the switch does not list, yields an empty string, so callers must test for it before using
// the text.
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
        case K::Unconfirmed:
            return QString::fromUtf8("o disco de \"%1\" não confirmou as gravações do banco de destino").arg(pasta);
        case K::None: break;
    }
    return QString();
}

// A failure already put into words is thrown again as an EFalhaDestino, keeping its kind and
// message. An engine error that carries a storage kind becomes DiskFailed. Any other exception
// returns here, and the caller handles it as an ordinary failure.
void RaiseIfDestinationFailed(const Exception& E, const QString& folder) {
    if (const auto* told = dynamic_cast<const EFalhaDestino*>(&E)) throw *told;
    const auto* engine = dynamic_cast<const dbx::TDBXError*>(&E);
    if (!engine || engine->Storage() == base::TStorageFailure::None) return;
    throw DiskFailed(engine->Storage(), folder);
}

// The flush point names the step that was confirming writes, so the user can tell when the disk
// stopped confirming. The system's error text comes from err.
EFalhaDestino UnconfirmedWrites(int err, TFlushPoint where, const QString& folder) {
    QString what;
    switch (where) {
        case TFlushPoint::StructureCopy: what = QString::fromUtf8("a cópia do arquivo de estrutura"); break;
        case TFlushPoint::CopyEnd: what = QString::fromUtf8("o banco ao fim da cópia das tabelas"); break;
        case TFlushPoint::UsualWrites:
            what = QString::fromUtf8("o banco na volta às configurações usuais de gravação");
            break;
    }
    return EFalhaDestino(base::TStorageFailure::Unconfirmed,
                         QString::fromUtf8("O disco de \"%1\" falhou ao gravar: %2, ao confirmar %3. Sem essa "
                                           "confirmação, o banco de destino não é confiável, e a conversão parou.")
                             .arg(QDir::toNativeSeparators(folder), QString::fromStdString(base::SystemErrorText(err)),
                                  what)
                             .toStdString());
}

// Flush returns zero when the disk confirmed the writes; any other value is a system error code
// and stops the run.
void ConfirmWrites(base::TWorkingFile& file, TFlushPoint where, const QString& folder) {
    if (const int err = file.Flush()) throw UnconfirmedWrites(err, where, folder);
}

// Returns an empty string when the engine's usual settings were restored. Otherwise it returns the
// engine's reason for refusing, which the caller reports as a warning instead of a failure.
std::string ReturnToUsualWrites(base::TWorkingFile& file, const std::string& user, const std::string& password,
                                const QString& folder) {
    std::string reason;
    base::TStorageFailure storage = base::TStorageFailure::None;
    int flushError = 0;
    const bool done =
        dbx::SetWriteMode(file.Path(), user, password, dbx::WriteMode::Normal, &reason, &storage, &flushError);
    // Unconfirmed is checked before the other storage kinds because only it carries a flush error
    // code to put into words.
    if (storage == base::TStorageFailure::Unconfirmed) throw UnconfirmedWrites(flushError, TFlushPoint::UsualWrites, folder);
    if (storage != base::TStorageFailure::None) throw DiskFailed(storage, folder);
    // Whatever the engine wrote and flushed there, the descriptor held since the start still hears of.
    ConfirmWrites(file, TFlushPoint::UsualWrites, folder);
    // This point is reached only when the engine reported no storage failure and this process's
    // own flush succeeded.
    return done ? std::string() : reason;
}

// Returns a sentence that tells the user what to do next. InputOutput, ReadOnly and Corrupt share
// one piece of advice. FileTooLarge names no folder, since the limit may belong to the process.
// None gives an empty string.
QString DestinationFailureAdvice(base::TStorageFailure kind, const QString& folder) {
    const QString pasta = QDir::toNativeSeparators(folder);
    using K = base::TStorageFailure;
    switch (kind) {
        case K::NoSpace: return QString::fromUtf8("Libere espaço no disco de \"%1\" e converta de novo.").arg(pasta);
        case K::Quota:
            return QString::fromUtf8("Libere espaço na sua cota de disco em \"%1\" (ou peça uma cota maior) e converta "
                                     "de novo.")
                .arg(pasta);
        case K::FileTooLarge:
            return QString::fromUtf8("Converta de novo, para um disco que aceite arquivos maiores.");
        case K::InputOutput:
        case K::ReadOnly:
        case K::Corrupt:
            return QString::fromUtf8("Confira o disco de \"%1\" e converta de novo, de preferência para outro disco.")
                .arg(pasta);
        case K::Unconfirmed:
            return QString::fromUtf8("O disco de \"%1\" não confirmou as gravações: o banco parcial não é confiável. "
                                     "Converta de novo, para outro disco.")
                .arg(pasta);
        case K::None: break;
    }
    return QString();
}

// The exception is built here and returned, not thrown. Its text says the conversion is complete
// but that the new name may not survive a power loss, because the folder did not confirm the
// rename.
ENomeNaoConfirmado FolderUnconfirmed(int err, const QString& folder, const QString& destination) {
    return ENomeNaoConfirmado(QString::fromUtf8("A pasta \"%1\" não confirmou o novo nome do banco \"%2\": %3. A conversão está "
                             "completa, mas uma queda de energia ou um travamento logo agora poderia desfazer a troca "
                             "de nome.")
        .arg(QDir::toNativeSeparators(folder), destination, QString::fromStdString(base::SystemErrorText(err)))
        .toStdString());
}
