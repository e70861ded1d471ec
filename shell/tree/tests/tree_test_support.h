#pragma once
// Trees for the tests: a list whose errors are recorded, and record types made in one line.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/model/rec.h"
#include "shell/tree/kv_tree_list.h"

namespace kv::treetest {

struct TReported {
  int32_t Code;
  std::string Text;
};

inline std::vector<TReported>& Reported() {
  static std::vector<TReported> r;
  return r;
}
inline void Record(int32_t code, std::string_view text) { Reported().push_back({code, std::string(text)}); }
inline int32_t LastCode() { return Reported().empty() ? 0 : Reported().back().Code; }

inline TKvTreeDataType Plain(int32_t type) { return TKvTreeDataType{type, 0, 0, nullptr, nullptr}; }

// A record type PERSON with NAME (string), AGE (integer) and WEIGHT (real).
inline TKvTreeDataType PersonType() {
  auto* rec = new TRec;
  const int32_t number = rec->AddField("PERSON", 1);
  rec->AddRecordField("PERSON", "NAME", kRecString, 1);
  rec->AddRecordField("PERSON", "AGE", kRecInteger, 1);
  rec->AddRecordField("PERSON", "WEIGHT", kRecReal, 1);
  rec->Rebuild();
  return TKvTreeDataType{kTreeRecord, number, 0, rec->FindField("PERSON"), rec};
}

// The PERSON block as the record type lays it out.
struct TPerson {
  PHeapStr Name;
  int32_t Age;
  double Weight;
} __attribute__((packed));
static_assert(sizeof(TPerson) == 20);
inline void FreeName(TPerson& p) {
  PHeapStr s = p.Name;
  HeapStrFree(s);
  p.Name = nullptr;
}
inline void SetName(TPerson& p, std::string_view text) {
  PHeapStr s = p.Name;
  HeapStrAssign(s, text);
  p.Name = s;
}
inline std::string_view NameOf(const TPerson& p) { return HeapStrView(p.Name); }

}  // namespace kv::treetest
