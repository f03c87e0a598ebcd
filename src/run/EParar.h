#pragma once
// The user's stop request as a failure, and its message.
#include "base/Misc.h"

// The user's confirmed stop request; it ends the run after the current row.
CONV_DECLARE_EXCEPTION(EParar, EUserException);

inline constexpr const char* kMsgParar = "Conversão interrompida pelo usuário.";
