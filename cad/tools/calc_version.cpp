/*
 * Finds the file version in the raw bytes of the library's own version resource and turns it into
 * strings. The resource is read once, and later calls share the parsed result.
 */
#include "cad/tools/calc_version.h"

#include <cstring>

#include "platform/library.h"
#include "platform/resource_bundle.h"
#include "platform/version_info.h"

namespace kv::cad {

namespace {

uint32_t U32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

TKcadVersionStrings KcadParseVersionBlock(const uint8_t* data, size_t size) {
  TKcadVersionStrings v;
  if (!data) return v;
  // The fixed block: signature, structure version, file version MS and LS, product version
  // MS and LS, flags mask, flags.
  constexpr size_t kFixed = 52;
  // The block is sought by its signature in 4-byte steps. The test adds to `at`, because size -
  // kFixed would wrap round for a size under 52.
  for (size_t at = 0; at + kFixed <= size; at += 4) {
    if (U32At(data + at) != platform::kVersionSignature) continue;
    const uint32_t ms = U32At(data + at + 8), ls = U32At(data + at + 12), flags = U32At(data + at + 28);
    v.Major = std::to_string(ms >> 16);
    v.MinorRelease = std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16);
    v.Build = std::to_string(ls & 0xFFFF);
    v.PreRelease = (flags & 0x2) != 0;
    return v;
  }
  return v;
}

const TKcadVersionStrings& KcadVersionStrings() {
  static const TKcadVersionStrings strings = [] {
    platform::TResourceBundle own;
    // The address of a function in this library picks the library's file rather than that of the
    // program using it.
    own.Open(platform::ModuleFileOf(reinterpret_cast<const void*>(&KcadParseVersionBlock)));
    const platform::HRSRC r = own.FindResource(platform::RT_VERSION, "#1");
    const void* data = own.LoadResource(r);
    return KcadParseVersionBlock(static_cast<const uint8_t*>(data), platform::TResourceBundle::SizeofResource(r));
  }();
  return strings;
}

std::string KcadVersionText() {
  const TKcadVersionStrings& v = KcadVersionStrings();
  return v.Major + "." + v.MinorRelease + "." + v.Build;
}

}  // namespace kv::cad
