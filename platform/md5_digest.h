#pragma once
// MD5 (RFC 1321) and SHA-256 (FIPS 180-4) digests through the system's libcrypto, loaded when
// first used.
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {

// The digest of the bytes as 32 upper-case hexadecimal digits; empty when libcrypto is missing.
std::string Md5Hex(std::string_view bytes);
// The digest of a file's bytes (a path text, see paths.h); nothing when it cannot be read.
std::optional<std::string> FileMd5Hex(std::string_view pathText);
// The SHA-256 digest as 64 upper-case hexadecimal digits; empty when libcrypto is missing.
std::string Sha256Hex(std::string_view bytes);

}  // namespace kv::platform
