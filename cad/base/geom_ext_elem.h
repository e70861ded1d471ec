#pragma once
// Geometric objects a program line uses, with the objects they were built from.
#include <cstdint>
#include <memory>
#include <vector>

namespace kv::cad {

// Reference codes of geometric elements; 99 is none.
enum : int32_t { kRefPoint = 101, kRefLine = 102, kRefCircle = 103, kRefContour = 120, kRefNone = 99 };

class tGeomExtElem {
 public:
  // Kind is kept as its magnitude; a negative kind (the element used the other way) sets
  // Sign -1.
  tGeomExtElem(int32_t kind, int32_t number);

  tGeomExtElem* SubAt(int i) const;
  int SubHigh() const { return static_cast<int>(SubElems.size()) - 1; }
  void DeleteSubAt(int i);
  bool IsEmpty() const { return Number == 0 && SubElems.empty(); }
  void Clear() { SubElems.clear(); }
  // The sub-object of that kind and number (its sign counting: a kind used the other way is
  // another object), appended when missing.
  tGeomExtElem* GetSub(int32_t kind, int32_t number);
  bool Matches(int32_t kind, int32_t number) const;
  // Whether a sub-object or any object below it is that one.
  bool HasSub(int32_t kind, int32_t number) const;
  // Removes every match; other sub-objects are cleaned first and go when then empty.
  void RemoveSub(int32_t kind, int32_t number);

  int32_t Kind;
  int32_t Number;
  int32_t Sign;
  std::vector<std::unique_ptr<tGeomExtElem>> SubElems;
};

// The same operations over a list of top-level objects.
tGeomExtElem* GetExtElemIn(std::vector<std::unique_ptr<tGeomExtElem>>& list, int32_t kind, int32_t number);
bool HasExtElemIn(const std::vector<std::unique_ptr<tGeomExtElem>>& list, int32_t kind, int32_t number);
void RemoveExtElemIn(std::vector<std::unique_ptr<tGeomExtElem>>& list, int32_t kind, int32_t number);

// Language element type to reference code: 1 -> 101, +-2 -> 102, +-3 -> 103, 12 -> 120, else 0.
int32_t ProgRefKindOfElemType(int32_t type);

// The line the editor last recorded an element for.
extern int32_t LastDefinedLine;

}  // namespace kv::cad
