// Style files and the sketch imports' settings from outside bytes (the first byte picks: even
// a style file, odd the settings). Every style the list shows reads, writes and reads back to
// the same section (when the ini format holds its values); settings that read write a file that reads back to the same file, and the
// boxes hold only numbers of their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "planning/output/eskiz_import_prop.h"
#include "planning/output/style_manager.h"
#include "platform/ini_file.h"

namespace {

void Styles(const kv::platform::IniFile& ini) {
  const std::vector<std::string> installed = {"Tahoma", "DejaVu Serif"};
  for (const std::string& name : kv::planning::StyleListOf(ini)) {
    kv::planning::TTPFontStyle once;
    once.Read(ini, name, installed);
    kv::platform::IniFile written;
    once.Write(written);
    // A value holding what no ini line can (a lone CR) is not written; the rest is checked.
    if (written.Values(once.Name).size() != 2 * static_cast<size_t>(kv::planning::kStyleAttrs)) continue;
    kv::planning::TTPFontStyle twice;
    twice.Read(written, once.Name, installed);
    kv::platform::IniFile again;
    twice.Write(again);
    if (again.Text() != written.Text()) std::abort();
  }
}

void Settings(const kv::platform::IniFile& ini) {
  kv::planning::TfrmEskizImportProp once;
  if (!once.Read(ini)) return;
  for (size_t k = 0; k < kv::planning::kEskizNumberKeys.size(); ++k) {
    const int p = once.Box(k).Position();
    if (p < kv::planning::kEskizNumberKeys[k].Min || p > kv::planning::kEskizNumberKeys[k].Max) std::abort();
  }
  kv::platform::IniFile written;
  once.Write(written);
  kv::planning::TfrmEskizImportProp twice;
  if (!twice.Read(written)) std::abort();
  kv::platform::IniFile again;
  twice.Write(again);
  if (again.Text() != written.Text()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const kv::platform::IniFile ini(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (data[0] % 2 == 0)
    Styles(ini);
  else
    Settings(ini);
  return 0;
}
