/*
 * Turns a password digest into a salted record and checks a password against a stored value. A
 * record is the prefix, the iteration count, the salt and the derived key, parted by `$`;
 * StoredDigest writes it and Parse reads it back. VerifyPassword takes the password's MD5 digest
 * first, then either derives a key from it with the record's salt or compares it with a bare
 * 32-digit digest.
 */
#include "planning/metadata/password_digest.h"

#include <charconv>
#include <stdexcept>

#include "platform/ansi_text.h"
#include "platform/md5_digest.h"
#include "platform/password_hash.h"

namespace kv::planning {

namespace {

constexpr std::string_view kPrefix = "PBKDF2-SHA256$";

bool Hex(std::string_view t) {
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string FromHex(std::string_view t) {
  std::string out;
  for (size_t i = 0; i + 1 < t.size(); i += 2) {
    unsigned v = 0;
    std::from_chars(t.data() + i, t.data() + i + 2, v, 16);
    out += static_cast<char>(v);
  }
  return out;
}

struct TParts {
  unsigned iterations = 0;
  std::string salt, key;
};

bool Parse(std::string_view stored, TParts& parts) {
  if (stored.substr(0, kPrefix.size()) != kPrefix) return false;
  stored.remove_prefix(kPrefix.size());
  const size_t a = stored.find('$');
  if (a == std::string_view::npos) return false;
  const size_t b = stored.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  const std::string_view iter = stored.substr(0, a), salt = stored.substr(a + 1, b - a - 1), key = stored.substr(b + 1);
  auto [end, ec] = std::from_chars(iter.data(), iter.data() + iter.size(), parts.iterations);
  // The count is bounded because VerifyPassword runs that many rounds. Zero, a sign or trailing
  // characters are refused.
  if (ec != std::errc() || end != iter.data() + iter.size() || parts.iterations == 0 || parts.iterations > 10'000'000)
    return false;
  // 32 hex digits make the 16 salt bytes and 64 the 32 key bytes. A further `$` would land in the
  // key and fail Hex.
  if (salt.size() != 32 || key.size() != 64 || !Hex(salt) || !Hex(key)) return false;
  parts.salt = FromHex(salt);
  parts.key = FromHex(key);
  return true;
}

std::string Derive(std::string_view digest, std::string_view salt, unsigned iterations) {
  return platform::Pbkdf2HmacSha256(digest, salt, iterations, 32);
}

}  // namespace

bool IsSaltedDigest(std::string_view stored) {
  TParts parts;
  return Parse(stored, parts);
}

bool IsLegacyDigest(std::string_view stored) { return stored.size() == 32 && Hex(stored); }

std::string StoredDigest(std::string_view given) {
  // A finished record is not wrapped again, so a second call changes nothing.
  if (given.empty() || IsSaltedDigest(given)) return std::string(given);
  // The derived key depends on letter case, so a lower-case digest is raised to the form
  // VerifyPassword works with.
  const std::string digest = IsLegacyDigest(given) ? platform::AnsiUpperCase(given) : std::string(given);
  const std::string salt = platform::RandomBytes(16);
  const std::string key = Derive(digest, salt, kPasswordIterations);
  if (key.empty()) throw std::runtime_error("the password digest cannot be made: libcrypto is missing");
  return std::string(kPrefix) + std::to_string(kPasswordIterations) + "$" + platform::HexText(salt) + "$" +
         platform::HexText(key);
}

bool VerifyPassword(std::string_view stored, std::string_view password) {
  const std::string digest = platform::Md5Hex(password);
  if (digest.empty()) return false;
  TParts parts;
  if (Parse(stored, parts)) {
    // Uses the count in the record, so records made with another kPasswordIterations still match.
    const std::string key = Derive(digest, parts.salt, parts.iterations);
    return !key.empty() && platform::SameSecret(key, parts.key);
  }
  if (IsLegacyDigest(stored)) return platform::SameSecret(platform::AnsiUpperCase(stored), digest);
  return false;
}

}  // namespace kv::planning
