// A model's declaration set from outside bytes: whatever the set holds, the inspector loads a
// declaration whose every value lies inside the 4096-byte buffer, at most 101 rows and lists
// of at most 1025 items, or clears itself; writing the values back stays inside the set.
//
// Input: a count of texts, each a length byte and its characters (the run-time's text store),
// then 10-byte set cells (int16 tag, 8-byte payload).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/inspector/tfinspect.h"
#include "core/short_string.h"

namespace {

std::vector<kv::ShortString> gTexts;
std::vector<kv::cad::TInspSetCell> gCells;

void InstallSets() {
  kv::cad::TInspRunTime& rt = kv::cad::KcadInspRunTime();
  rt = {};
  rt.GetSetSize = [](int32_t set) -> int32_t { return set == 1 ? static_cast<int32_t>(gCells.size()) : 0; };
  rt.GetSetEl = [](int32_t set, int32_t index, void* dest) -> int32_t {
    if (set == -1) {
      if (index < 0 || index >= static_cast<int32_t>(gTexts.size())) return 0;
      std::memcpy(dest, &gTexts[static_cast<size_t>(index)], sizeof(kv::ShortString));
      return 1;
    }
    if (set != 1 || index < 1 || index > static_cast<int32_t>(gCells.size())) return 0;
    std::memcpy(dest, &gCells[static_cast<size_t>(index - 1)], sizeof(kv::cad::TInspSetCell));
    return 1;
  };
  rt.PutSetEl = [](int32_t set, int32_t index, const void* src) -> int32_t {
    if (set == -1) {
      if (index < 0 || index >= static_cast<int32_t>(gTexts.size())) return 0;
      std::memcpy(&gTexts[static_cast<size_t>(index)], src, sizeof(kv::ShortString));
      return index;
    }
    if (set != 1 || index < 1 || index > 65535) return 0;
    if (index > static_cast<int32_t>(gCells.size())) gCells.resize(static_cast<size_t>(index));
    std::memcpy(&gCells[static_cast<size_t>(index - 1)], src, sizeof(kv::cad::TInspSetCell));
    return index;
  };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Made once and kept to the end: its windows must not outlive the application at exit.
  static kv::cad::TFInspect* form = nullptr;
  if (!form) {
    form = new kv::cad::TFInspect();
    form->Link.ModelRunning = [] { return true; };
  }
  InstallSets();
  gTexts.assign(1, kv::ShortString{});
  gCells.clear();
  size_t at = 0;
  const size_t texts = size ? data[at++] : 0;
  for (size_t i = 0; i < texts && at < size; ++i) {
    const size_t length = data[at++];
    const size_t n = std::min(length, size - at);
    gTexts.emplace_back(std::string_view(reinterpret_cast<const char*>(data + at), n));
    at += n;
  }
  for (; at + sizeof(kv::cad::TInspSetCell) <= size; at += sizeof(kv::cad::TInspSetCell)) {
    kv::cad::TInspSetCell c;
    std::memcpy(&c, data + at, sizeof c);
    gCells.push_back(c);
  }
  form->PutInsp(1, "");
  if (form->Loaded) {
    if (form->RowCount() > kv::cad::kInspMaxRows) std::abort();
    for (int i = 0; i < form->RowCount(); ++i) {
      const int width = kv::cad::InspValueSize(form->Rows.Type[i]);
      if (width <= 0 || form->Rows.Offset[i] < 0 || form->Rows.Offset[i] + width > kv::cad::kInspBufferSize) std::abort();
      const int list = form->Rows.List[i];
      if (list != kv::cad::kInspNoList && (list < 2 || list >= static_cast<int>(form->Lists.size()))) std::abort();
      (void)form->FormatRowValue(i);
    }
    for (const auto& l : form->Lists)
      if (l.Count < 0 || l.Count > kv::cad::kInspMaxItems) std::abort();
    form->GetInsp(1);
    if (gCells.size() > 65535) std::abort();
    form->ApplyProgramChange(form->RowCount() ? form->VariableName(0) : "", "1", 0, 0, nullptr);
  }
  return 0;
}
