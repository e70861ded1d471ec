#pragma once
// Dictionaries of the translator and the module list.
//
// TDic is a sorted array over one section of the built-in keyword table (key: the entry's
// name, exact bytes). It does not own its items: they stay in the table, so destroying a
// dictionary never frees them, and a later one finds the section already sorted.
//
// ModuleList holds one entry per module index of the module table; IsActive says whether the
// module's words are keywords of the text being translated. The list and its dictionaries are
// shared by every translator of the process (one translation at a time). The flag changes only
// through SetModuleActive, which counts the changes so a lexer knows when the list of active
// dictionaries it searches must be made again.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dma_sort.h"
#include "core/short_string.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/translator/keyword_tables.h"

namespace kv {

class TDic : public TDMASort {
 public:
  // Create: points at the section named `sectionName` and sorts it by name. A name without
  // a section gives an empty dictionary.
  explicit TDic(std::string_view sectionName);
  // Destroy: detaches the entries first.
  ~TDic() override;

  // The entry whose name is `key` (upper case, a ShortString of any declared length), or null.
  template <unsigned N>
  const TKeywordEntry* Lookup(const TShortStr<N>& key) const {
    return LookupKey(&key);
  }
  const TKeywordEntry* LookupKey(const void* shortStringKey) const {
    return LookupHashed(shortStringKey, Hash(static_cast<const uint8_t*>(shortStringKey)));
  }
  // The same with the key's Hash, for a key looked up in several dictionaries.
  const TKeywordEntry* LookupHashed(const void* shortStringKey, uint32_t hash) const;
  static uint32_t Hash(const uint8_t* shortString);
  const TKeywordEntry* Entry(int32_t index) const {
    return reinterpret_cast<const TKeywordEntry*>(Data) + index;
  }

 private:
  // Entry indexes by a hash of the name, each the entry the sorted search finds for that
  // name: the translator looks up every word it reads in several dictionaries.
  std::vector<int32_t> slots_;
};

inline constexpr int DicModuleCount = module::Count;

void SetModuleActive(int index, bool active);

struct TDicModule {
  std::string Name;
  std::unique_ptr<TDic> Dictionary;  // null until the first translator creates it
  bool IsActive() const { return active_ != 0; }

 private:
  friend void SetModuleActive(int index, bool active);
  uint8_t active_ = 0;
};

extern TDicModule ModuleList[DicModuleCount];
// Changes of the active flags and of the dictionaries made or freed since the start.
uint32_t ModuleListVersion();

// The module names, once, in module-index order: KAVRO (the core), KGR, KDB, TPS, KIMS, KIGI,
// VEZ, DOCUM, TBL, GM3, GPS, SETS, KGM, SHELL, KBDE, KVM, JEX, CAM, JEX3R, TREE.
void InitModuleListNames();
// Creates the module's dictionary when it has none. False when that failed.
bool EnsureModuleDictionary(int index);
void FreeModuleDictionaries();
void DeactivateAllModules();
// Index of the module named `name` ignoring letter case, or -1.
int FindDicModule(std::string_view name);

}  // namespace kv
