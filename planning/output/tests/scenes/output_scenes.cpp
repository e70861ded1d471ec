#include "planning/output/tests/scenes/output_scenes.h"

#include "planning/output/eskiz_import_prop.h"
#include "platform/ini_file.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> EskizImportScene() {
  auto w = std::make_unique<TfrmEskizImportProp>();
  const platform::IniFile ini("[Kompas]\r\nlineWidthThin=3\r\nlineColorPrimary=255\r\nlineColorThick=32768\r\n");
  w->Read(ini);
  w->ShowPanel(0);
  return w;
}

}  // namespace kv::planning::test
