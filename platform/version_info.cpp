/*
 * Writes a version block of fixed size and reads the file version back from one. Both sides rely
 * on the same offsets: the fixed information starts at byte 40 and the file version lies 8 bytes
 * into it.
 */
#include "platform/version_info.h"

#include <cstring>

namespace kv::platform {

// The total is 92 bytes: 6 of header, 32 of key, 2 of padding and 52 of fixed information.
std::string MakeVersionInfo(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  std::string out;
  const auto put16 = [&](uint16_t v) { out.push_back(static_cast<char>(v & 0xFF)), out.push_back(static_cast<char>(v >> 8)); };
  const auto put32 = [&](uint32_t v) { put16(static_cast<uint16_t>(v & 0xFFFF)), put16(static_cast<uint16_t>(v >> 16)); };
  constexpr uint16_t kFixedSize = 52, kTotal = 40 + kFixedSize;
  put16(kTotal);
  put16(kFixedSize);
  put16(0);  // binary data
  // The terminating zero is written before the loop ends, as it is part of the key.
  for (const char* k = "VS_VERSION_INFO"; ; ++k) {
    put16(static_cast<uint16_t>(*k));
    if (!*k) break;
  }
  while (out.size() % 4) out.push_back('\0');
  const uint32_t ms = static_cast<uint32_t>(a) << 16 | b, ls = static_cast<uint32_t>(c) << 16 | d;
  for (uint32_t v : {kVersionSignature, 0x00010000u, ms, ls, ms, ls, 0x3Fu, 0u, 0x40004u, 2u, 0u, 0u, 0u}) put32(v);
  return out;
}

std::optional<std::array<uint16_t, 4>> ReadFileVersion(const uint8_t* data, size_t size) {
  constexpr size_t kValue = (38 + 3) / 4 * 4;  // header and key, aligned up to 4 bytes
  // memcpy because the data may start at an unaligned address.
  const auto dword = [data](size_t at) {
    uint32_t v;
    std::memcpy(&v, data + at, 4);
    return v;
  };
  if (!data || size < kValue + 6 * 4 || dword(kValue) != kVersionSignature) return std::nullopt;
  // ReadFileVersion must use the same places as MakeVersionInfo, where signature and structure
  // version come first.
  const uint32_t ms = dword(kValue + 16), ls = dword(kValue + 20);
  return std::array<uint16_t, 4>{static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms & 0xFFFF),
                                 static_cast<uint16_t>(ls >> 16), static_cast<uint16_t>(ls & 0xFFFF)};
}

}  // namespace kv::platform
