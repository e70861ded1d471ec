// The settings file kcad33.ini from outside bytes: the lists stay within their limits, and the
// text the writer makes reads back into the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cad/editor/kcad_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::cad::tKcadIni ini{std::filesystem::path(), {}};
  ini.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (ini.ModelAliases.size() > 255 || ini.TabArray.size() > 256 || ini.Count < 0 || ini.Count > 255) std::abort();
  const std::string text = ini.Text();
  kv::cad::tKcadIni again{std::filesystem::path(), {}};
  again.LoadText(text);
  if (again.Text() != text) std::abort();
  return 0;
}
