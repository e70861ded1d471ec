#include "platform/password_hash.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/client_library.h"

namespace kv::platform {

namespace {

#define KV_KDF_FUNCTIONS(X) X(PKCS5_PBKDF2_HMAC) X(EVP_sha256)
struct TKdfApi {
  KV_KDF_FUNCTIONS(KV_CLIENT_POINTER)
};

const TClientLibrary<TKdfApi>& Kdf() {
  static constexpr auto find = [](void* library, TKdfApi& api, std::string& failure) {
    return true KV_KDF_FUNCTIONS(KV_CLIENT_FIND);
  };
  return LoadClientLibrary<TKdfApi>("libcrypto.so.3", find);
}

}  // namespace

std::string Pbkdf2HmacSha256(std::string_view secret, std::string_view salt, uint32_t iterations, size_t length) {
  const auto& kdf = Kdf();
  if (!kdf.loaded || iterations == 0 || length == 0 || length > 1024) return {};
  std::string key(length, '\0');
  if (kdf.api.PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                                reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                static_cast<int>(iterations), kdf.api.EVP_sha256(), static_cast<int>(length),
                                reinterpret_cast<unsigned char*>(key.data())) != 1)
    return {};
  return key;
}

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t got = 0; got < count;) {
    const ssize_t n = getrandom(bytes.data() + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the random source cannot be read");
    }
    got += static_cast<size_t>(n);
  }
  return bytes;
}

std::string HexText(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

bool SameSecret(std::string_view a, std::string_view b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace kv::platform
