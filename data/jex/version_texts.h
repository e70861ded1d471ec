#pragma once
// The run-time's own version, read from its version resource "#1".
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::jex {

struct TVersionTexts {
  std::string Major = "0", MinorRelease = "0.0", Build = "0";
  std::string Text() const { return Major + "." + MinorRelease + "." + Build; }
};

// The product version of a VS_VERSIONINFO block; the defaults when the block is too short or
// its fixed information lacks the signature.
TVersionTexts ReadVersionResource(const uint8_t* data, size_t size);

// The library whose version resource is the run-time's, by an address inside it: libQel3.so
// names itself as it loads. Without one, the library that holds this code.
void SetRunTimeLibrary(const void* address);
// The run-time's texts, read from that library's resource on the first call.
const TVersionTexts& RunTimeVersion();

}  // namespace kv::jex
