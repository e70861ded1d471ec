/*
 * Computes digests through libcrypto functions found at run time, and writes them as hexadecimal
 * text. Both kinds share one routine, which gives an empty text on failure.
 */
#include "platform/md5_digest.h"

#include <openssl/evp.h>

#include "platform/client_library.h"
#include "platform/paths.h"

namespace kv::platform {

namespace {

// One list makes both the pointer fields and their lookups, so a function added here gets both.
#define KV_CRYPTO_FUNCTIONS(X) X(EVP_Digest) X(EVP_md5) X(EVP_sha256)
struct TCryptoApi {
  KV_CRYPTO_FUNCTIONS(KV_CLIENT_POINTER)
};

const TClientLibrary<TCryptoApi>& Crypto() {
  static constexpr auto find = [](void* library, TCryptoApi& api, std::string& failure) {
    return true KV_CRYPTO_FUNCTIONS(KV_CLIENT_FIND);
  };
  return LoadClientLibrary<TCryptoApi>("libcrypto.so.3", find);
}

std::string DigestHex(std::string_view bytes, bool sha256) {
  const auto& crypto = Crypto();
  if (!crypto.loaded) return {};
  // Sized for SHA-256, the longer of the two; MD5 fills only the first 16 bytes.
  unsigned char digest[32];
  unsigned int size = 0;
  const unsigned int want = sha256 ? 32 : 16;
  if (!crypto.api.EVP_Digest(bytes.data(), bytes.size(), digest, &size,
                             sha256 ? crypto.api.EVP_sha256() : crypto.api.EVP_md5(), nullptr) ||
      size != want)
    return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    // The high half comes first: byte 0xAF becomes "AF".
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace

std::string Md5Hex(std::string_view bytes) { return DigestHex(bytes, false); }
std::string Sha256Hex(std::string_view bytes) { return DigestHex(bytes, true); }

// An unreadable file gives no value, while a missing libcrypto gives a value that is an empty
// text.
std::optional<std::string> FileMd5Hex(std::string_view pathText) {
  std::string bytes;
  if (!ReadNativeFile(NativePath(pathText), bytes)) return std::nullopt;
  return Md5Hex(bytes);
}

}  // namespace kv::platform
