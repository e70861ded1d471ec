#pragma once
// KV_GetWin and KV_Message: a host's look into the SHELL windows and the current message,
// answered as Short strings (length byte first, Windows-1251) in the caller's 256 bytes;
// failures are answered as texts between asterisks.
#include <cstdint>

#include "platform/export.h"

KV_EXPORT void KV_GetWin(std::uint8_t result[256], std::int32_t window, std::int32_t object, const std::uint8_t* name);
KV_EXPORT void KV_Message(std::uint8_t result[256], const std::uint8_t* name);
