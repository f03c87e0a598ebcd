// errno in Portuguese words (see SystemReason.h).
#include "base/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace base {

// Gives the same ten clauses as the SystemReason in SystemError.cpp. It differs only for other
// errors, which get the system's text after "erro do sistema: " with no number.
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
        default: return std::string("erro do sistema: ") + std::strerror(err);
    }
}

}  // namespace base
