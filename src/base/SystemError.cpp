// The system's errors in words (see SystemError.h).
#include "base/SystemError.h"

#include <cerrno>
#include <cstring>

namespace base {

// Only five error numbers map to a failure; EACCES, ENOENT and any other give None. Corrupt and
// Unconfirmed are never returned here.
TStorageFailure StorageFailureOf(int err) {
    switch (err) {
        case ENOSPC: return TStorageFailure::NoSpace;
        case EDQUOT: return TStorageFailure::Quota;
        case EFBIG: return TStorageFailure::FileTooLarge;
        case EIO: return TStorageFailure::InputOutput;
        case EROFS: return TStorageFailure::ReadOnly;
        default: return TStorageFailure::None;
    }
}

// InputOutput and ReadOnly are not counted as no room: freeing space would not help them.
bool NoRoom(TStorageFailure kind) {
    return kind == TStorageFailure::NoSpace || kind == TStorageFailure::Quota || kind == TStorageFailure::FileTooLarge;
}

// Some errors share one clause: EACCES and EPERM, EMFILE and ENFILE, EBUSY and ETXTBSY. Any other
// number gives "erro N do sistema (…)", with the system's own text inside the parentheses.
std::string SystemErrorText(int err) {
    switch (err) {
        case ENOSPC: return "não há espaço livre no disco";
        case EDQUOT: return "a cota de disco do usuário acabou";
        case EFBIG: return "o arquivo ficou grande demais para o sistema de arquivos";
        case EIO: return "erro de leitura ou gravação no disco (o disco pode estar com defeito)";
        case EROFS: return "o disco está somente para leitura";
        case EACCES:
        case EPERM: return "o usuário não tem permissão";
        case ENOENT: return "o arquivo ou a pasta não existe";
        case ENOTDIR: return "parte do caminho não é uma pasta";
        case EISDIR: return "é uma pasta, não um arquivo";
        case EEXIST: return "o arquivo já existe";
        case ENAMETOOLONG: return "o nome é longo demais";
        case ELOOP: return "o caminho tem links simbólicos demais";
        case EMFILE:
        case ENFILE: return "arquivos abertos demais";
        case ENOMEM: return "memória insuficiente";
        case EBUSY:
        case ETXTBSY: return "o arquivo está em uso";
        case EXDEV: return "o destino fica em outro disco";
        default: return "erro " + std::to_string(err) + " do sistema (" + std::strerror(err) + ")";
    }
}

// Ten errors get clauses worded for a file in a folder. Every other error falls back to
// SystemErrorText, so EXDEV, for example, gives "o destino fica em outro disco".
std::string SystemReason(int err) {
    switch (err) {
        case ENOSPC: return "o disco está cheio";
        case EDQUOT: return "a cota de disco do usuário se esgotou";
        case EFBIG: return "o arquivo passou do tamanho máximo permitido";
        case EACCES:
        case EPERM: return "o usuário não tem permissão para gravar ali";
        case EROFS: return "o disco só permite leitura";
        case ENOENT: return "a pasta não existe";
        case ENOTDIR: return "um arquivo ocupa o lugar da pasta";
        case EISDIR: return "uma pasta ocupa o lugar do arquivo";
        case EIO: return "erro de leitura ou gravação no disco";
        case ELOOP: return "o nome é um link simbólico, que não é seguido";
        default: return SystemErrorText(err);
    }
}

}  // namespace base
