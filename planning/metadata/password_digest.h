#pragma once
// How Tavik keeps a password: the caller hands over the MD5 digest of the password (32
// hexadecimal digits), and PASSHASH holds PBKDF2-HMAC-SHA256 over that digest
// with a random salt of the user's own:
//   PBKDF2-SHA256$<iterations>$<salt, 32 hexadecimal digits>$<key, 64 hexadecimal digits>
// A bare 32-digit digest of an older database still verifies, and is salted when the user is
// next stored.
#include <string>
#include <string_view>

namespace kv::planning {

inline constexpr unsigned kPasswordIterations = 100000;

bool IsSaltedDigest(std::string_view stored);
bool IsLegacyDigest(std::string_view stored);
// The form to store for what a caller set: a salted text stays, anything else non-empty is
// salted (hexadecimal digits upper-cased first); empty stays empty.
std::string StoredDigest(std::string_view given);
// Whether the password matches what PASSHASH holds.
bool VerifyPassword(std::string_view stored, std::string_view password);

}  // namespace kv::planning
