#pragma once
// Password digests kept for checking: PBKDF2-HMAC-SHA256 (RFC 8018) through the system's
// libcrypto, loaded when first used, with salts from the kernel's random source.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::platform {

// `length` bytes of the derived key; empty when libcrypto cannot be used.
std::string Pbkdf2HmacSha256(std::string_view secret, std::string_view salt, uint32_t iterations, size_t length);

// `count` bytes from the kernel's random source; throws std::runtime_error when it fails.
std::string RandomBytes(size_t count);

// Upper-case hexadecimal digits of the bytes.
std::string HexText(std::string_view bytes);

// Equal texts, in a time that does not depend on where they first differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace kv::platform
