#pragma once
// Which geometric objects a statement read before it assigned its result, kept while the
// CAD editor runs a program so that it can link a built object to what it was built from.
#include <cstdint>
#include <memory>
#include <vector>

namespace kv {

class tGeomExtElem {
 public:
  // A kind of 0 or below gives sign -1; the kind is kept as its absolute value.
  tGeomExtElem(int32_t kind, int32_t number);
  ~tGeomExtElem() { Clear(); }
  tGeomExtElem(const tGeomExtElem&) = delete;
  tGeomExtElem& operator=(const tGeomExtElem&) = delete;

  void Clear() { SubElems.clear(); }
  // The first sub-element with that kind and number, appended when there is none.
  tGeomExtElem* GetSubElem(int32_t kind, int32_t number);
  bool FirstIs(int32_t kind, int32_t number) const;

  int32_t ElemKind;
  int32_t ElemNumber;
  int32_t ElemSign;
  std::vector<std::unique_ptr<tGeomExtElem>> SubElems;
};

}  // namespace kv
