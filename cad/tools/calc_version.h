#pragma once
// The editor library's version strings, read once from its own version resource (resource 1
// of the version type, put in by the build from the project's version).
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::cad {

struct TKcadVersionStrings {
  std::string Major = "0", MinorRelease = "0.0", Build = "0";
  bool PreRelease = false;
};

// The strings of a version block; the defaults when it has no fixed block.
TKcadVersionStrings KcadParseVersionBlock(const uint8_t* data, size_t size);
// The library's own, read at its first use.
const TKcadVersionStrings& KcadVersionStrings();
// Major "." minor.release "." build: "3.1.0.7" for file version 3.1.0.7.
std::string KcadVersionText();

}  // namespace kv::cad
