/*
 * Builds the keyword dictionaries and keeps the module list that the lexers share. A dictionary
 * sorts its table section in place through the base class, then indexes it by hash, and word
 * lookups use only that index. Modules get their dictionaries on demand, after InitModuleListNames
 * has set the names that also select the sections. Changes of flags or dictionaries raise a
 * version number, which a lexer compares with its own to know when its search order is out of
 * date.
 */
#include "runtime/translator/dictionary.h"

#include <cstring>

#include <exception>

#include "core/container_memory.h"
#include "platform/ansi_text.h"

namespace kv {

TDicModule ModuleList[DicModuleCount];

namespace {
// Starts at 1 and skips 0 on overflow, because a lexer sets its own copy to 0 to force a rebuild.
uint32_t gModuleListVersion = 1;
}  // namespace

uint32_t ModuleListVersion() { return gModuleListVersion; }

// An index out of range is ignored. The version rises even if the flag keeps its value, which
// costs a lexer no more than one rebuild.
void SetModuleActive(int index, bool active) {
  if (index < 0 || index >= DicModuleCount) return;
  ModuleList[index].active_ = active ? 1 : 0;
  if (++gModuleListVersion == 0) gModuleListVersion = 1;  // 0 stands for "never made"
}

namespace {

// The position is the module index, and each name is also the section name looked up in the
// keyword table, in exact letter case.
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
  // Without a section slots_ stays empty, and LookupHashed then answers null at once.
  if (!s) return;
  Data = reinterpret_cast<uint8_t*>(KeywordTable + s->First);
  Capacity = s->Count;
  CapacityBytes = s->Count * kEntrySize;
  Last = s->Count - 1;
  Sort();
  // The size is a power of two, so a mask can replace the division, and at least twice the entry
  // count, so a probe always reaches an empty slot. With 20 entries it goes 16, 32, 64.
  size_t size = 16;
  while (size < static_cast<size_t>(s->Count) * 2) size *= 2;
  slots_.assign(size, -1);
  // In the sorted table a key unlike both neighbours is found where it stands; only a run
  // of equal keys needs the search, whose answer the lookups must give.
  bool likePrevious = false;
  for (int32_t i = 0; i <= Last; ++i) {
    const auto* key = reinterpret_cast<const uint8_t*>(Entry(i));
    const bool likeNext = i < Last && Compare(key, Entry(i + 1)) == 0;
    const bool alone = !likePrevious && !likeNext;
    likePrevious = likeNext;
    int32_t found = i;
    if (!alone && !Find(key, found)) continue;
    for (size_t h = Hash(key) & (size - 1);; h = (h + 1) & (size - 1)) {
      if (slots_[h] < 0) {
        slots_[h] = found;
        break;
      }
      // The name already has its slot; further entries of an equal run add nothing.
      if (DmaCompareShortStr(Entry(slots_[h]), key) == 0) break;
    }
  }
}

// FNV-1a over the length byte and the characters. Bytes behind the text are left out, so keys of
// different declared lengths hash alike.
uint32_t TDic::Hash(const uint8_t* shortString) {
  uint32_t h = 2166136261u;
  for (unsigned i = 0; i <= shortString[0]; ++i) h = (h ^ shortString[i]) * 16777619u;
  return h;
}

// The base destructor runs after this body; with Data cleared it can't reach the static table.
TDic::~TDic() {
  Data = nullptr;
  Capacity = 0;
  CapacityBytes = 0;
  Last = -1;
}

// The hash must come from Hash for the same key. Probing starts at the slot the constructor
// started from and ends at the first empty one.
const TKeywordEntry* TDic::LookupHashed(const void* shortStringKey, uint32_t hash) const {
  if (slots_.empty()) return nullptr;
  const auto* key = static_cast<const uint8_t*>(shortStringKey);
  const size_t mask = slots_.size() - 1;
  for (size_t h = hash & mask; slots_[h] >= 0; h = (h + 1) & mask) {
    const auto* name = reinterpret_cast<const uint8_t*>(Entry(slots_[h]));
    if (name[0] == key[0] && std::memcmp(name + 1, key + 1, key[0]) == 0) return Entry(slots_[h]);
  }
  return nullptr;
}

void InitModuleListNames() {
  if (!ModuleList[0].Name.empty()) return;
  for (int i = 0; i < DicModuleCount; ++i) ModuleList[i].Name = kModuleNames[i];
}

// Creating a dictionary does not switch the module on. True can also mean an empty dictionary,
// when the table has no section of that name.
bool EnsureModuleDictionary(int index) {
  if (index < 0 || index >= DicModuleCount) return false;
  TDicModule& m = ModuleList[index];
  if (m.Dictionary) return true;
  try {
    m.Dictionary = std::make_unique<TDic>(m.Name);
  } catch (const std::exception&) {
    return false;
  }
  if (++gModuleListVersion == 0) gModuleListVersion = 1;
  return true;
}

// The flags go off together with the dictionaries, and the raised version makes a lexer drop its
// list before it would use a freed one.
void FreeModuleDictionaries() {
  for (int i = 0; i < DicModuleCount; ++i) {
    ModuleList[i].Dictionary.reset();
    SetModuleActive(i, false);
  }
}

void DeactivateAllModules() {
  for (int i = 0; i < DicModuleCount; ++i) SetModuleActive(i, false);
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
