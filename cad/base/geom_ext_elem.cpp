/*
 * Keeps trees of geometric references, where an element owns the elements it was built from.
 * Member functions on sub-elements hand over to the list functions, which call back into the
 * members to go deeper, so top-level lists and nested ones obey the same rules. Lookup with
 * creation stays on one level, while the presence test and removal walk the whole tree.
 */
#include "cad/base/geom_ext_elem.h"

#include <cstdlib>

namespace kv::cad {

int32_t LastDefinedLine = 0;

// Kind 0 gets Sign -1, and Matches applies the same rule, so the two must change together.
tGeomExtElem::tGeomExtElem(int32_t kind, int32_t number)
    : Kind(std::abs(kind)), Number(number), Sign(kind > 0 ? 1 : -1) {}

// The pointer is borrowed; the element remains owned by SubElems.
tGeomExtElem* tGeomExtElem::SubAt(int i) const {
  return i >= 0 && i < static_cast<int>(SubElems.size()) ? SubElems[i].get() : nullptr;
}

void tGeomExtElem::DeleteSubAt(int i) {
  if (i >= 0 && i < static_cast<int>(SubElems.size())) SubElems.erase(SubElems.begin() + i);
}

bool tGeomExtElem::Matches(int32_t kind, int32_t number) const {
  // By magnitude and sign: the stored kind is the magnitude, the sign is kept apart.
  return Kind == std::abs(kind) && Sign == (kind > 0 ? 1 : -1) && Number == number;
}

tGeomExtElem* tGeomExtElem::GetSub(int32_t kind, int32_t number) { return GetExtElemIn(SubElems, kind, number); }

bool tGeomExtElem::HasSub(int32_t kind, int32_t number) const { return HasExtElemIn(SubElems, kind, number); }

void tGeomExtElem::RemoveSub(int32_t kind, int32_t number) { RemoveExtElemIn(SubElems, kind, number); }

tGeomExtElem* GetExtElemIn(std::vector<std::unique_ptr<tGeomExtElem>>& list, int32_t kind, int32_t number) {
  for (auto& e : list)
    if (e->Matches(kind, number)) return e.get();
  // The list owns the new element. Growth of the vector moves the unique_ptr, not the element, so
  // pointers handed out earlier stay valid until that element is removed.
  list.push_back(std::make_unique<tGeomExtElem>(kind, number));
  return list.back().get();
}

bool HasExtElemIn(const std::vector<std::unique_ptr<tGeomExtElem>>& list, int32_t kind, int32_t number) {
  for (const auto& e : list)
    if (e->Matches(kind, number) || e->HasSub(kind, number)) return true;
  return false;
}

void RemoveExtElemIn(std::vector<std::unique_ptr<tGeomExtElem>>& list, int32_t kind, int32_t number) {
  // The index advances only when nothing was erased, since an erase shifts the next element into
  // slot i.
  for (size_t i = 0; i < list.size();) {
    if (list[i]->Matches(kind, number)) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    list[i]->RemoveSub(kind, number);
    // An element with a nonzero Number stays even after losing its last sub-element; one with
    // Number 0 goes.
    if (list[i]->IsEmpty()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
}

int32_t ProgRefKindOfElemType(int32_t type) {
  switch (type) {
    case 1: return kRefPoint;
    case 2:
    case -2: return kRefLine;
    case 3:
    case -3: return kRefCircle;
    case 12: return kRefContour;
    default: return 0;
  }
}

}  // namespace kv::cad
