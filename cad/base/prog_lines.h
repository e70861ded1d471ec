#pragma once
// The program-line map of the CAD editor: one tProgLine per line of the edited program, with
// what the line drew (a range of graphics records), the geometric element it defines, the
// elements it refers to, the later lines that depend on it and the attribute statements in
// effect for it; kept consistent while lines are inserted, deleted and moved.
//
// Invariants: a line's Number is its index; Dependents hold numbers of later lines; every
// attribute link is -1 or the index of an earlier line (or the line itself); LastLine is null
// or a line of the map.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad/base/attribute_statement.h"
#include "cad/base/geom_ext_elem.h"
#include "core/dma.h"

namespace kv::cad {

// A reference of a statement to an element, copied whole to callers and into the editor's 20
// lock slots.
//
//   offset size
//     0     4   Ordinal   position among the statement's operands, from 1
//     4     4   Code      101 point, 102 line, 103 circle, 120 contour; 99 none
//     8     4   Number    the element's number
//    12     4   reserved
//    16     8   X, Y      where the statement refers to the element
//    32    16   reserved
struct TProgLineRef {
  int32_t Ordinal = 0;
  int32_t Code = kRefNone;
  int32_t Number = 0;
  int32_t Reserved1 = 0;
  double X = 0;
  double Y = 0;
  uint8_t Reserved2[16] = {};
};
static_assert(sizeof(TProgLineRef) == 48 && offsetof(TProgLineRef, X) == 16);

// Attribute slots of the links; attribute codes 4 and 5 (font size) share one.
enum TAttrSlot { kSlotLayer = 0, kSlotColour = 1, kSlotLineType = 2, kSlotFont = 3, kSlotFontSize = 4 };
constexpr int kAttrSlots = 5;
// Attribute code (0 .. 5) or line kind to its slot; -1 for none.
int AttrSlot(int code);

using tLinesToDelete = std::vector<int32_t>;

class tProgLine {
 public:
  tProgLine(int32_t number, uint8_t kind, std::string text);

  void SetText(std::string text) { Text = std::move(text); }
  void MoveToRecords(int32_t from, int32_t to);
  void SetElement(int32_t code, int32_t from, int32_t to);
  void SetGeomElem(int32_t type, int32_t number);

  bool GetRef(int i, TProgLineRef& ref) const;
  int RefHigh() const { return static_cast<int>(Refs.size()) - 1; }
  void DeleteRef(int i);
  int FindRefByOrdinal(int32_t ordinal, TProgLineRef& ref) const;
  void AddRefs(int32_t code1, int32_t number1, double x1, double y1, int32_t code2, int32_t number2,
               double x2, double y2, int32_t ordinal);

  tGeomExtElem* GetExtElem(int32_t kind, int32_t number) { return GetExtElemIn(ExtElems, kind, number); }
  bool HasExtElem(int32_t kind, int32_t number) const { return HasExtElemIn(ExtElems, kind, number); }
  int ExtElemHigh() const { return static_cast<int>(ExtElems.size()) - 1; }
  tGeomExtElem* GetExtElemAt(int i) const;
  void DeleteExtElemAt(int i);
  void RemoveExtElem(int32_t kind, int32_t number);

  int32_t GetDependent(int i) const;
  void SetDependent(int i, int32_t value);
  int DependentHigh() const { return static_cast<int>(Dependents.size()) - 1; }
  void AddDependent(int32_t n);
  void RemoveDependent(int32_t n);
  void ShiftDependentsDown(int32_t n);

  int32_t& Link(int slot) { return Links[slot]; }
  int32_t Link(int slot) const { return Links[slot]; }
  int32_t& LayerLine() { return Links[kSlotLayer]; }
  int32_t& ColourLine() { return Links[kSlotColour]; }
  int32_t& SetlineLine() { return Links[kSlotLineType]; }
  int32_t& FontLine() { return Links[kSlotFont]; }
  int32_t& FontSizeLine() { return Links[kSlotFontSize]; }
  bool HasLink(int attr) const { return Links[AttrSlot(attr)] >= 0; }

  // Whether the line is the attribute's statement or draws an element that takes it.
  bool UsesAttr(int attr) const;
  bool UsesLayer() const { return UsesAttr(0); }
  bool UsesColour() const { return UsesAttr(1); }
  bool UsesLineType() const { return UsesAttr(2); }
  bool UsesFont() const { return UsesAttr(3); }
  bool UsesFontSize() const { return UsesAttr(4); }
  bool AttrValueEquals(int attr, const TAttributeValues& v) const;

  int32_t Number;
  uint8_t Kind;
  std::string Text;
  int32_t ElemCode = kRefNone;
  int32_t RecFrom = -1, RecTo = -1;
  int32_t OrigRecFrom = -1, OrigRecTo = -1;
  int32_t ElemNumber = 0;
  std::vector<TProgLineRef> Refs;
  std::vector<std::unique_ptr<tGeomExtElem>> ExtElems;
  std::vector<int32_t> Dependents;
  TAttributeValues Values;  // line type, colour, font name and angle, font size, layer
  int32_t Links[kAttrSlots] = {-1, -1, -1, -1, -1};
  double GeomData[12] = {};
};

class tProgLines {
 public:
  tProgLines();
  ~tProgLines();
  tProgLines(const tProgLines&) = delete;
  tProgLines& operator=(const tProgLines&) = delete;

  void Clear();
  void SetAttributes(uint8_t lineType, int32_t colour, const std::string& fontName, double fontAngle,
                     double fontSize, int32_t layer);
  void SetSearchMethod(uint8_t method) { SearchMethod = method; }

  tProgLine* GetLine(int32_t i);
  int32_t High() const { return Lines.Last; }

  tProgLine* CreateLine(int32_t index, std::string_view text);
  tProgLine* Add(std::string_view text);
  tProgLine* Insert(int32_t index, std::string_view text, bool handOver);
  void SetText(int32_t index, std::string_view text);
  void SetLineTextElem(int32_t index, std::string_view text, int32_t code, int32_t number);
  void Delete(int32_t index, int32_t from = -1);
  void Move(int32_t from, int32_t to);
  void TrimEmptyTail();

  void SetLineElement(int32_t index, int32_t code, int32_t from, int32_t to);
  tProgLine* SetLineGeomElem(int32_t index, int32_t type, int32_t number);
  void AddDependent(int32_t index, int32_t n);
  void RemoveDependent(int32_t index, int32_t n);
  bool HasSharedDependents(int32_t index);

  tProgLine* FindByRecords(int32_t from, int32_t to);
  tProgLine* FindElementLine(int32_t code, int32_t number, int32_t start);
  int32_t FindDefiningLine(int32_t n, const TProgLineRef& ref);
  int32_t FindExtElemLine(int32_t n, const tGeomExtElem* elem);
  tProgLine* FindAttrLineBack(int32_t n, int attr);
  tProgLine* FindAttrLineFwd(int32_t n, int attr);
  tProgLine* GetAttrSourceLine(int attr, tProgLine* line);

  // Value of an attribute in effect at line n, the link of the line that sets it and the line
  // it came from; the defaults (0, -1, empty, 0.0, -1) when none.
  uint8_t GetLineTypeAt(int32_t n, int32_t& link, tProgLine*& source);
  int32_t GetColourAt(int32_t n, int32_t& link, tProgLine*& source);
  std::string GetFontAt(int32_t n, int32_t& link, tProgLine*& source);
  double GetFontSizeAt(int32_t n, int32_t& link, tProgLine*& source);
  int32_t GetLayerAt(int32_t n, int32_t& link, tProgLine*& source);
  double GetFontSizeAtRecords(int32_t from, int32_t to, int32_t& found, int32_t& link, tProgLine*& source);
  uint8_t NextLineType(int32_t n, tProgLine*& line);
  int32_t NextColour(int32_t n, tProgLine*& line);
  std::string NextFont(int32_t n, tProgLine*& line);
  double NextFontSize(int32_t n, tProgLine*& line);
  int32_t NextLayer(int32_t n, tProgLine*& line);

  // Erase support; each list ends sorted largest first.
  void RedundantAttrLines(int32_t n, tLinesToDelete& list);
  void FindRedundantAttrLines(int attr, tProgLine& line, int32_t& a, int32_t& b);
  void SoleUseDefiningLines(int32_t n, tLinesToDelete& list);
  void TableRowLines(int32_t n, tLinesToDelete& list);
  // Writes at most slots.size() references; true when it wrote one.
  bool GetLockRefs(int32_t n, std::span<TProgLineRef> slots);
  void DropPointRef(int32_t from, int32_t to, const TProgLineRef& slot);

  TDMA Lines;  // tProgLine pointers, owned
  tProgLine* LastLine = nullptr;
  TAttributeValues Current;
  int32_t LastAttrLine[kAttrSlots] = {-1, -1, -1, -1, -1};
  uint8_t SearchMethod = 0;

 private:
  tProgLine* At(int32_t i) const;
  void Put(int32_t i, tProgLine* line);
  int32_t FindRedundantLater(int attr, tProgLine& line, int32_t& a, const TAttributeValues& v);
  bool WriteLockRef(const TProgLineRef& ref, std::span<TProgLineRef> slots, size_t& used);
};

}  // namespace kv::cad
