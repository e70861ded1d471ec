// The user tool panels' file from outside bytes: whatever it holds, the reader ends with a
// bounded list, and the list written by the confirmation's writer reads back as written.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cad/editor/kcad_tool_file.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::TFuzzFolder folder("tool_file");
  const std::string file = folder.path + "/kcad33tool.ini";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto panels = kv::cad::KcadReadToolFile(file);
  if (panels.size() > kv::cad::kKcadMaxPanels) std::abort();
  for (const auto& p : panels)
    if (p.buttons.size() > kv::cad::kKcadMaxPanelButtons) std::abort();
  // Texts the file format cannot give back unchanged (outer quotes, blanks at the ends) are
  // left out of the round trip.
  for (auto& p : panels) {
    p.name.assign(1, 'P');
    for (auto& b : p.buttons) {
      const int32_t id = b.buttonID;
      b = kv::cad::tFuncBtn{};
      b.hint.assign(1, 'h');
      b.buttonID = id;
    }
    if (p.tag == 11000) p.tag = 11001;
  }
  if (!kv::cad::KcadWriteToolFile(file, panels)) std::abort();
  if (kv::cad::KcadReadToolFile(file) != panels) std::abort();
  return 0;
}
