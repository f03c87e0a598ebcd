#pragma once
// The user's stop request as a failure, and its message.
#include "base/Misc.h"

// The user's confirmed stop request; it ends the run after the current row.
CONV_DECLARE_EXCEPTION(EParar, EUserException);

inline constexpr const char* kMsgParar = "Conversão interrompida pelo usuário.";
// A table copied beside another whose end ended the run: it stops too, and the
// run tells the other's cause.
inline constexpr const char* kMsgOutraMesa = "Cópia interrompida: a conversão parou em outra tabela.";
