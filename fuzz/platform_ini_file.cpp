// Ini texts from outside bytes. Whatever the bytes, the reader must list and find what it
// holds, keep every line on a write, and read back what was written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kv::platform::IniFile ini(text);
  // Reading its own output gives the same file.
  if (kv::platform::IniFile(ini.Text()).Text() != ini.Text()) std::abort();
  for (const auto& section : ini.Sections()) {
    if (!ini.SectionExists(section)) std::abort();
    for (const auto& [key, value] : ini.Values(section)) {
      const auto found = ini.Find(section, key);
      if (!found) std::abort();
    }
  }
  const auto sections = ini.Sections();
  const std::string section = sections.empty() ? std::string("S") : sections.front();
  if (!ini.WriteString(section, "FuzzKey", "value")) {
    // Only a name the file could not give back is refused.
    if (section.find_first_of("]\r\n") == std::string::npos) std::abort();
    return 0;
  }
  if (ini.ReadString(section, "fuzzkey", "") != "value") std::abort();
  ini.DeleteKey(section, "FUZZKEY");
  if (ini.ValueExists(section, "FuzzKey")) std::abort();
  ini.EraseSection(section);
  if (ini.SectionExists(section)) std::abort();
  return 0;
}
