#pragma once
// The version resource of a module as Windows lays it out (VS_VERSIONINFO): a 38-byte header
// and key ("VS_VERSION_INFO" in UTF-16), padding to a 4-byte boundary, then the 52-byte fixed
// information (signature 0xFEEF04BD, structure version, file version MS/LS, product version
// MS/LS, flags, OS, type, dates), each version as MS = a << 16 | b, LS = c << 16 | d.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kv::platform {

inline constexpr char RT_VERSION[] = "VERSION";
inline constexpr uint32_t kVersionSignature = 0xFEEF04BD;

// The block for version a.b.c.d (file and product version alike), without string tables.
std::string MakeVersionInfo(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
// The file version a.b.c.d of such a block; none when it is too short or has no signature.
std::optional<std::array<uint16_t, 4>> ReadFileVersion(const uint8_t* data, size_t size);

}  // namespace kv::platform
