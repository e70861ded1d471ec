#include "platform/md5_digest.h"

#include <openssl/evp.h>

#include "platform/client_library.h"
#include "platform/paths.h"

namespace kv::platform {

namespace {

#define KV_CRYPTO_FUNCTIONS(X) X(EVP_Digest) X(EVP_md5)
struct TCryptoApi {
  KV_CRYPTO_FUNCTIONS(KV_CLIENT_POINTER)
};

const TClientLibrary<TCryptoApi>& Crypto() {
  static constexpr auto find = [](void* library, TCryptoApi& api, std::string& failure) {
    return true KV_CRYPTO_FUNCTIONS(KV_CLIENT_FIND);
  };
  return LoadClientLibrary<TCryptoApi>("libcrypto.so.3", find);
}

}  // namespace

std::string Md5Hex(std::string_view bytes) {
  const auto& crypto = Crypto();
  if (!crypto.loaded) return {};
  unsigned char digest[16];
  unsigned int size = 0;
  if (!crypto.api.EVP_Digest(bytes.data(), bytes.size(), digest, &size, crypto.api.EVP_md5(), nullptr) ||
      size != sizeof digest)
    return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

std::optional<std::string> FileMd5Hex(std::string_view pathText) {
  std::string bytes;
  if (!ReadNativeFile(NativePath(pathText), bytes)) return std::nullopt;
  return Md5Hex(bytes);
}

}  // namespace kv::platform
