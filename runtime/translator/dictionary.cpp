#include "runtime/translator/dictionary.h"

#include <exception>

#include "core/container_memory.h"
#include "platform/ansi_text.h"

namespace kv {

TDicModule ModuleList[DicModuleCount];

namespace {

constexpr const char* kModuleNames[DicModuleCount] = {
    "KAVRO", "KGR",  "KDB", "TPS",  "KIMS", "KIGI", "VEZ", "DOCUM", "TBL", "GM3",
    "GPS",   "SETS", "KGM", "SHELL", "KBDE", "KVM", "JEX", "CAM",   "JEX3R", "TREE"};

constexpr uint16_t kEntrySize = sizeof(TKeywordEntry);

}  // namespace

const TKeywordSection* FindKeywordSection(std::string_view name) {
  for (const TKeywordSection& s : KeywordSections)
    if (name == s.Name) return &s;
  return nullptr;
}

TDic::TDic(std::string_view sectionName) : TDMASort(kEntrySize, 0, 1, 24, 0) {
  // The base made a block of its own; the items live in the table instead.
  ContainerFree(Data);
  Data = nullptr;
  Capacity = 0;
  CapacityBytes = 0;
  Last = -1;
  const TKeywordSection* s = FindKeywordSection(sectionName);
  if (!s) return;
  Data = reinterpret_cast<uint8_t*>(KeywordTable + s->First);
  Capacity = s->Count;
  CapacityBytes = s->Count * kEntrySize;
  Last = s->Count - 1;
  Sort();
}

TDic::~TDic() {
  Data = nullptr;
  Capacity = 0;
  CapacityBytes = 0;
  Last = -1;
}

const TKeywordEntry* TDic::LookupKey(const void* shortStringKey) const {
  int32_t index = 0;
  if (!Find(shortStringKey, index)) return nullptr;
  return Entry(index);
}

void InitModuleListNames() {
  if (!ModuleList[0].Name.empty()) return;
  for (int i = 0; i < DicModuleCount; ++i) ModuleList[i].Name = kModuleNames[i];
}

bool EnsureModuleDictionary(int index) {
  if (index < 0 || index >= DicModuleCount) return false;
  TDicModule& m = ModuleList[index];
  if (m.Dictionary) return true;
  try {
    m.Dictionary = std::make_unique<TDic>(m.Name);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void FreeModuleDictionaries() {
  for (TDicModule& m : ModuleList) {
    m.Dictionary.reset();
    m.Active = 0;
  }
}

void DeactivateAllModules() {
  for (TDicModule& m : ModuleList) m.Active = 0;
}

int FindDicModule(std::string_view name) {
  InitModuleListNames();
  if (name.empty()) return -1;
  // The graphics base's programs start the VEZ module under its other name.
  if (platform::AnsiSameText(name, "DOG")) name = "VEZ";
  for (int i = 0; i < DicModuleCount; ++i)
    if (platform::AnsiSameText(ModuleList[i].Name, name)) return i;
  return -1;
}

}  // namespace kv
