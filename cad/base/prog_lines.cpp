/*
 * Builds the lines of the map and repairs their numbers and dependents as it is edited. CreateLine
 * parses a statement, stores a copy of Current in the line and links it to the statements in
 * LastAttrLine; Insert, Delete and Move then renumber the lines that shift. Lookups for references
 * walk backwards, as a line takes its elements from lines before it. Several searches share
 * LastLine as a first guess, so whatever deletes a line must clear it. The erase helpers near the
 * end collect line numbers and leave the deleting to the caller.
 */
#include "cad/base/prog_lines.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace kv::cad {

int AttrSlot(int code) {
  switch (code) {
    case 0: return kSlotLayer;
    case 1: return kSlotColour;
    case 2: return kSlotLineType;
    case 3: return kSlotFont;
    case 4:
    case 5: return kSlotFontSize;
    default: return -1;
  }
}

// ---------------------------------------------------------------- tProgLine

tProgLine::tProgLine(int32_t number, uint8_t kind, std::string text)
    : Number(number), Kind(kind), Text(std::move(text)) {}

// Keeps the first range only: a line at records 5 to 9 moved to 20 to 24 and then to 30 to 34
// still has 5 and 9 as its originals. A line without records, at -1, leaves the originals open for
// a later move.
void tProgLine::MoveToRecords(int32_t from, int32_t to) {
  if (OrigRecFrom < 0) {
    OrigRecFrom = RecFrom;
    OrigRecTo = RecTo;
  }
  RecFrom = from;
  RecTo = to;
}

void tProgLine::SetElement(int32_t code, int32_t from, int32_t to) {
  ElemCode = code;
  if ((code >= 4 && code <= 20) || code == 27 || (code >= 29 && code <= 31) || code == 35) {
    Kind = kLineDrawing;
    RecFrom = from;
    RecTo = to;
  }
}

void tProgLine::SetGeomElem(int32_t type, int32_t number) {
  const int32_t code = ProgRefKindOfElemType(type);
  if (code && type > 0) ElemCode = code;
  ElemNumber = number;
}

bool tProgLine::GetRef(int i, TProgLineRef& ref) const {
  if (i < 0 || i > RefHigh()) {
    ref.Code = kRefNone;
    ref.Number = 0;
    return false;
  }
  ref = Refs[i];
  return true;
}

void tProgLine::DeleteRef(int i) {
  if (i >= 0 && i <= RefHigh()) Refs.erase(Refs.begin() + i);
}

int tProgLine::FindRefByOrdinal(int32_t ordinal, TProgLineRef& ref) const {
  ref.Code = kRefNone;
  ref.Number = 0;
  for (int i = 0; i <= RefHigh(); ++i)
    if (Refs[i].Ordinal == ordinal) {
      ref = Refs[i];
      return i;
    }
  return -1;
}

void tProgLine::AddRefs(int32_t code1, int32_t number1, double x1, double y1, int32_t code2,
                        int32_t number2, double x2, double y2, int32_t ordinal) {
  auto append = [this](int32_t ord, int32_t code, int32_t number, double x, double y) {
    TProgLineRef r;
    r.Ordinal = ord;
    r.Code = code;
    r.Number = number;
    r.X = x;
    r.Y = y;
    Refs.push_back(r);
    // A arc's references count in the order they come.
    if (ElemCode == 16) Refs.back().Ordinal = static_cast<int32_t>(Refs.size());
  };
  // The element code decides whether both operands count, the first or none. A number of 0 or less
  // adds nothing, yet the second operand keeps its own ordinal: with ordinal 1 and only number2
  // given, the reference gets 2, except under code 16.
  switch (ElemCode) {
    case 4:
    case 6:
    case 10:
    case 11:
    case 14:
    case 16:
      if (number1 > 0) append(ordinal, code1, number1, x1, y1);
      if (number2 > 0) append(ordinal + 1, code2, number2, x2, y2);
      break;
    case 5:
    case 7:
    case 8:
    case 13:
    case 15:
    case 17:
    case 19:
    case 20:
    case 30:
    case 103:
      if (number1 > 0) append(ordinal, code1, number1, x1, y1);
      break;
    default:
      break;
  }
}

tGeomExtElem* tProgLine::GetExtElemAt(int i) const {
  return i >= 0 && i <= ExtElemHigh() ? ExtElems[i].get() : nullptr;
}

void tProgLine::DeleteExtElemAt(int i) {
  if (i >= 0 && i <= ExtElemHigh()) ExtElems.erase(ExtElems.begin() + i);
}

void tProgLine::RemoveExtElem(int32_t kind, int32_t number) {
  DeleteRef(0);
  RemoveExtElemIn(ExtElems, kind, number);
}

int32_t tProgLine::GetDependent(int i) const { return i >= 0 && i <= DependentHigh() ? Dependents[i] : -1; }

void tProgLine::SetDependent(int i, int32_t value) {
  if (i >= 0 && i <= DependentHigh()) Dependents[i] = value;
}

void tProgLine::AddDependent(int32_t n) {
  if (std::find(Dependents.begin(), Dependents.end(), n) == Dependents.end()) Dependents.push_back(n);
}

void tProgLine::RemoveDependent(int32_t n) {
  const auto it = std::find(Dependents.begin(), Dependents.end(), n);
  if (it != Dependents.end()) Dependents.erase(it);
}

// An entry equal to n is left alone, so Delete takes the line out of its defining lines' lists
// before it calls this.
void tProgLine::ShiftDependentsDown(int32_t n) {
  for (int32_t& d : Dependents)
    if (d > n) --d;
}

bool tProgLine::UsesAttr(int attr) const {
  const int slot = AttrSlot(attr);
  if (slot < 0) return false;
  if (Kind <= kLineFontSizeReal && AttrSlot(Kind) == slot) return true;
  return Kind == kLineDrawing && CodeTakesAttribute(attr, ElemCode);
}

bool tProgLine::AttrValueEquals(int attr, const TAttributeValues& v) const {
  switch (attr) {
    case 0: return Values.Layer == v.Layer;
    case 1: return Values.Colour == v.Colour;
    case 2: return Values.LineType == v.LineType;
    case 3: return Values.FontName == v.FontName;
    case 4:
    case 5: return Values.FontSize == v.FontSize;
    default: return false;
  }
}

// ---------------------------------------------------------------- tProgLines

tProgLines::tProgLines() : Lines(sizeof(tProgLine*), 32, 32, false) {}

tProgLines::~tProgLines() { Clear(); }

tProgLine* tProgLines::At(int32_t i) const {
  if (i < 0 || i > Lines.Last) return nullptr;
  tProgLine* line;
  // Lines stores the pointers as plain bytes, so the pointer is copied out rather than read
  // through a cast. Callers rely on the null for numbers off either end, such as the -1 of a
  // failed search.
  std::memcpy(&line, Lines.Data + static_cast<size_t>(i) * sizeof line, sizeof line);
  return line;
}

void tProgLines::Put(int32_t i, tProgLine* line) { Lines.PutItem(i, &line); }

void tProgLines::Clear() {
  for (int32_t i = 0; i <= Lines.Last; ++i) delete At(i);
  Lines.Last = -1;
  LastLine = nullptr;
  std::fill(std::begin(LastAttrLine), std::end(LastAttrLine), -1);
}

void tProgLines::SetAttributes(uint8_t lineType, int32_t colour, const std::string& fontName,
                               double fontAngle, double fontSize, int32_t layer) {
  Current = {lineType, colour, fontName, fontAngle, fontSize, layer};
}

tProgLine* tProgLines::GetLine(int32_t i) { return LastLine = At(i); }

tProgLine* tProgLines::CreateLine(int32_t index, std::string_view text) {
  if (index < 0 || index > High() + 1) return nullptr;
  const uint8_t kind = ParseAttributeStatement(text, Current);
  const int slot = kind <= kLineFontSizeReal ? AttrSlot(kind) : -1;
  const bool atEnd = index == High() + 1;
  if (slot >= 0 && atEnd) LastAttrLine[slot] = index;
  auto* line = new tProgLine(index, kind, std::string(text));
  line->Values = Current;
  std::copy(std::begin(LastAttrLine), std::end(LastAttrLine), line->Links);
  if (slot >= 0) line->Links[slot] = index;
  if (atEnd)
    Put(index, line);
  else
    Lines.InsertItem(index, &line);
  return line;
}

tProgLine* tProgLines::Add(std::string_view text) { return LastLine = CreateLine(High() + 1, text); }

tProgLine* tProgLines::Insert(int32_t index, std::string_view text, bool handOver) {
  tProgLine* added = CreateLine(index, text);
  if (!added) return nullptr;
  LastLine = added;
  const int ownSlot = added->Kind <= kLineFontSizeReal ? AttrSlot(added->Kind) : -1;
  bool takeOver[kAttrSlots] = {};
  if (handOver && ownSlot >= 0) takeOver[ownSlot] = true;
  for (int32_t i = 0; i < index; ++i)
    for (int32_t& d : At(i)->Dependents)
      if (d >= index) ++d;
  for (int32_t i = index + 1; i <= High(); ++i) {
    tProgLine& l = *At(i);
    ++l.Number;
    for (int32_t& d : l.Dependents) ++d;
    // With a hand-over, lines after the new statement link to it until the next statement of that
    // attribute. Take statements at 0 and 2 with drawings at 1 and 3, and insert a statement at 1:
    // the drawing now at 2 changes its link from 0 to 1, the statement now at 3 goes from 2 to 3,
    // and the drawing now at 4 follows with 3.
    for (int s = 0; s < kAttrSlots; ++s) {
      int32_t& link = l.Links[s];
      if (takeOver[s]) {
        if (l.Kind <= kLineFontSizeReal && AttrSlot(l.Kind) == s) {
          takeOver[s] = false;
          ++link;
        } else if (link >= 0) {
          link = index;
        }
      } else if (link >= index) {
        ++link;
      }
    }
  }
  return added;
}

// An existing line gets the new text only: it is not parsed again, so Kind, Values and the links
// stay. A number one past the end appends a line.
void tProgLines::SetText(int32_t index, std::string_view text) {
  if (tProgLine* line = At(index)) {
    line->SetText(std::string(text));
    return;
  }
  LastLine = CreateLine(index, text);
}

void tProgLines::SetLineTextElem(int32_t index, std::string_view text, int32_t code, int32_t number) {
  SetText(index, text);
  if (tProgLine* line = At(index)) {
    line->ElemCode = code;
    line->ElemNumber = number;
  }
}

void tProgLines::Delete(int32_t index, int32_t from) {
  tProgLine* line = At(index);
  if (!line) return;
  int32_t replacement[kAttrSlots];
  bool replace[kAttrSlots] = {};
  // The line is taken off its defining lines while the numbers still hold, since FindDefiningLine
  // searches back from the old index.
  for (const TProgLineRef& r : line->Refs) {
    if (r.Code < kRefPoint || r.Code > kRefContour) continue;
    if (tProgLine* d = At(FindDefiningLine(index, r))) d->RemoveDependent(index);
  }
  const int slot = line->Kind <= kLineFontSizeReal ? AttrSlot(line->Kind) : -1;
  if (from >= 0 && slot >= 0)
    if (tProgLine* f = At(from)) {
      replace[slot] = true;
      replacement[slot] = f->Links[slot];
    }
  // Cleared before the delete, or the next search would read a freed line as its first guess.
  if (LastLine == line) LastLine = nullptr;
  delete line;
  Lines.DeleteItem(index);
  for (int32_t i = 0; i < index; ++i) At(i)->ShiftDependentsDown(index);
  for (int32_t i = index; i <= High(); ++i) {
    tProgLine& l = *At(i);
    --l.Number;
    l.ShiftDependentsDown(index);
    for (int s = 0; s < kAttrSlots; ++s) {
      int32_t& link = l.Links[s];
      if (replace[s] && link == index)
        link = replacement[s];
      else if (link > index)
        --link;
    }
  }
}

void tProgLines::Move(int32_t from, int32_t to) {
  tProgLine* line = At(from);
  if (!line || to < 0 || to > High() || from == to) return;
  Lines.DeleteItem(from);
  Lines.InsertItem(to, &line);
  // Only the lines between the two places change their number, but lines anywhere may list them as
  // dependents. Moving 5 to 2 turns dependent 5 into 2, and 2 to 4 into 3 to 5; moving 2 to 5
  // turns 2 into 5, and 3 to 5 into 2 to 4.
  const int32_t lo = std::min(from, to), hi = std::max(from, to);
  for (int32_t i = lo; i <= hi; ++i) At(i)->Number = i;
  for (int32_t i = 0; i <= High(); ++i)
    for (int32_t& d : At(i)->Dependents) {
      if (d == from)
        d = to;
      else if (to < from && d >= to && d < from)
        ++d;
      else if (to > from && d > from && d <= to)
        --d;
    }
}

void tProgLines::TrimEmptyTail() {
  while (High() >= 0) {
    tProgLine* line = At(High());
    if (!line || !line->Text.empty()) return;
    if (LastLine == line) LastLine = nullptr;
    delete line;
    --Lines.Last;
  }
}

void tProgLines::SetLineElement(int32_t index, int32_t code, int32_t from, int32_t to) {
  if (tProgLine* line = At(index)) line->SetElement(code, from, to);
}

tProgLine* tProgLines::SetLineGeomElem(int32_t index, int32_t type, int32_t number) {
  tProgLine* line = At(index);
  if (line) line->SetGeomElem(type, number);
  return line;
}

void tProgLines::AddDependent(int32_t index, int32_t n) {
  if (tProgLine* line = At(index)) line->AddDependent(n);
}

void tProgLines::RemoveDependent(int32_t index, int32_t n) {
  if (tProgLine* line = At(index)) line->RemoveDependent(n);
}

bool tProgLines::HasSharedDependents(int32_t index) {
  const tProgLine* line = At(index);
  if (!line) return false;
  return std::count_if(line->Dependents.begin(), line->Dependents.end(), [](int32_t d) { return d >= 0; }) > 1;
}

// Repeated calls for the same records are answered from LastLine. Otherwise method 1 goes from the
// remembered line to the end and then back to the start, while other methods go from the end back,
// so the latest match wins.
tProgLine* tProgLines::FindByRecords(int32_t from, int32_t to) {
  if (LastLine && LastLine->RecFrom == from && LastLine->RecTo == to) return LastLine;
  auto match = [&](int32_t i) {
    tProgLine* l = At(i);
    return l && l->RecFrom == from && l->RecTo == to ? l : nullptr;
  };
  if (SearchMethod == 1) {
    const int32_t s = LastLine ? LastLine->Number : 0;
    for (int32_t i = s; i <= High(); ++i)
      if (tProgLine* l = match(i)) return LastLine = l;
    for (int32_t i = s; i >= 0; --i)
      if (tProgLine* l = match(i)) return LastLine = l;
    return nullptr;
  }
  for (int32_t i = High(); i >= 0; --i)
    if (tProgLine* l = match(i)) return LastLine = l;
  return nullptr;
}

tProgLine* tProgLines::FindElementLine(int32_t code, int32_t number, int32_t start) {
  if (LastLine && LastLine->ElemCode == code && LastLine->ElemNumber == number) return LastLine;
  for (int32_t i = std::min(start, High()); i >= 0; --i) {
    tProgLine* l = At(i);
    if (l->ElemCode == code && l->ElemNumber == number) return LastLine = l;
  }
  return nullptr;
}

int32_t tProgLines::FindDefiningLine(int32_t n, const TProgLineRef& ref) {
  for (int32_t i = std::min(n - 1, High()); i >= 0; --i) {
    const tProgLine* l = At(i);
    if (l->ElemCode == ref.Code && l->ElemNumber == ref.Number) return l->Number;
  }
  return -1;
}

int32_t tProgLines::FindExtElemLine(int32_t n, const tGeomExtElem* elem) {
  if (!elem) return -1;
  TProgLineRef r;
  r.Code = elem->Kind;
  r.Number = elem->Number;
  return FindDefiningLine(n, r);
}

tProgLine* tProgLines::FindAttrLineBack(int32_t n, int attr) {
  if (LastLine && LastLine->Number == n && LastLine->UsesAttr(attr)) return LastLine;
  for (int32_t i = std::min(n, High()); i >= 0; --i)
    if (At(i)->UsesAttr(attr)) return LastLine = At(i);
  return nullptr;
}

tProgLine* tProgLines::FindAttrLineFwd(int32_t n, int attr) {
  for (int32_t i = std::max(n + 1, 0); i <= High(); ++i)
    if (At(i)->UsesAttr(attr)) return At(i);
  return nullptr;
}

tProgLine* tProgLines::GetAttrSourceLine(int attr, tProgLine* line) {
  const int slot = AttrSlot(attr);
  if (!line || slot < 0) return nullptr;
  const int32_t link = line->Links[slot];
  if (link < 0) return nullptr;
  for (int32_t i = line->Number - 1; i >= link; --i) {
    tProgLine* l = At(i);
    if (l && (i == link || (l->Kind == kLineDrawing && l->UsesAttr(attr)))) return l;
  }
  return nullptr;
}

namespace {

// The value of an attribute of a line.
template <typename V>
V ValueOf(const tProgLine& l, int attr);
template <> uint8_t ValueOf(const tProgLine& l, int) { return l.Values.LineType; }
template <> int32_t ValueOf(const tProgLine& l, int attr) { return attr == 0 ? l.Values.Layer : l.Values.Colour; }
template <> std::string ValueOf(const tProgLine& l, int) { return l.Values.FontName; }
template <> double ValueOf(const tProgLine& l, int) { return l.Values.FontSize; }

}  // namespace

#define KV_ATTR_AT(Name, Type, attr, none)                                     \
  Type tProgLines::Name(int32_t n, int32_t& link, tProgLine*& source) {          \
    tProgLine* a = FindAttrLineBack(n, attr);                                  \
    if (!a) {                                                                  \
      link = -1;                                                               \
      source = nullptr;                                                        \
      return none;                                                             \
    }                                                                          \
    link = a->Links[AttrSlot(attr)];                                           \
    source = GetAttrSourceLine(attr, a);                                       \
    return ValueOf<Type>(*a, attr);                                            \
  }
KV_ATTR_AT(GetLineTypeAt, uint8_t, 2, 0)
KV_ATTR_AT(GetColourAt, int32_t, 1, -1)
KV_ATTR_AT(GetFontAt, std::string, 3, std::string())
KV_ATTR_AT(GetFontSizeAt, double, 4, 0.0)
KV_ATTR_AT(GetLayerAt, int32_t, 0, -1)
#undef KV_ATTR_AT

#define KV_ATTR_NEXT(Name, Type, attr, none)              \
  Type tProgLines::Name(int32_t n, tProgLine*& line) {     \
    line = FindAttrLineFwd(n, attr);                      \
    return line ? ValueOf<Type>(*line, attr) : none;      \
  }
KV_ATTR_NEXT(NextLineType, uint8_t, 2, 0)
KV_ATTR_NEXT(NextColour, int32_t, 1, -1)
KV_ATTR_NEXT(NextFont, std::string, 3, std::string())
KV_ATTR_NEXT(NextFontSize, double, 4, 0.0)
KV_ATTR_NEXT(NextLayer, int32_t, 0, -1)
#undef KV_ATTR_NEXT

double tProgLines::GetFontSizeAtRecords(int32_t from, int32_t to, int32_t& found, int32_t& link,
                                        tProgLine*& source) {
  found = -1;
  // Takes the last drawing that neither starts nor ends after the wanted range. With drawings at 0
  // to 4, 5 to 9 and 10 to 12, asking for 5 to 9 passes over the third and finds the second.
  for (int32_t i = High(); i >= 0; --i) {
    const tProgLine* l = At(i);
    if (l->Kind == kLineDrawing && l->RecFrom <= from && l->RecTo <= to) {
      found = l->Number;
      break;
    }
  }
  if (found < 0) {
    link = -1;
    return 0.0;
  }
  tProgLine* a = FindAttrLineBack(found, 5);
  if (!a) {
    link = -1;
    source = nullptr;
    return 0.0;
  }
  link = a->Links[kSlotFontSize];
  source = GetAttrSourceLine(5, a);
  return a->Values.FontSize;
}

namespace {

// Delete renumbers the lines after the one removed, so going from the largest number down keeps
// the rest of a list valid: removing 4 before 9 would turn 9 into 8.
void SortDescending(tLinesToDelete& list) { std::sort(list.begin(), list.end(), std::greater<int32_t>()); }

}  // namespace

void tProgLines::FindRedundantAttrLines(int attr, tProgLine& line, int32_t& a, int32_t& b) {
  const int slot = AttrSlot(attr);
  const int32_t k = line.Links[slot];
  for (int32_t i = line.Number - 1; i >= k; --i) {
    if (i == k) {
      a = k;
      break;
    }
    if (At(i)->UsesAttr(attr)) break;
  }
  if (a < 0) return;
  tProgLine* p = &line;
  for (int32_t i = a - 1; i >= 0; --i)
    if (At(i)->UsesAttr(attr)) {
      p = At(i);
      break;
    }
  const TAttributeValues v = p->Values;
  const int32_t r = p->Links[slot];
  // The next statement of the attribute (font size as kind 4).
  const uint8_t kind = static_cast<uint8_t>(attr);
  for (int32_t i = line.Number + 1; i <= High(); ++i) {
    tProgLine& l = *At(i);
    if (l.Kind == kind) {
      if (l.AttrValueEquals(attr, v)) b = i;
      break;
    }
    // Another drawing before the next statement still needs the one at a, so neither can go.
    if (l.UsesAttr(attr)) {
      a = -1;
      break;
    }
  }
  if (b < 0) return;
  for (int32_t i = b + 1; i <= High() && At(i)->Kind != kind; ++i)
    if (At(i)->UsesAttr(attr)) At(i)->Links[slot] = r;
}

void tProgLines::RedundantAttrLines(int32_t n, tLinesToDelete& list) {
  tProgLine* line = At(n);
  if (!line) return;
  for (int attr : {2, 1, 3, 4, 0}) {
    if (!line->UsesAttr(attr)) continue;
    int32_t a = -1, b = -1;
    FindRedundantAttrLines(attr, *line, a, b);
    if (a >= 0 && b >= 0) {
      list.push_back(a);
      list.push_back(b);
    }
  }
  SortDescending(list);
}

void tProgLines::SoleUseDefiningLines(int32_t n, tLinesToDelete& list) {
  tProgLine* line = At(n);
  if (!line) return;
  const std::vector<TProgLineRef> refs = line->Refs;
  for (const TProgLineRef& r : refs) {
    if (r.Code < kRefPoint || r.Code > kRefContour) continue;
    const int32_t d = FindDefiningLine(n, r);
    if (HasSharedDependents(d)) continue;
    list.push_back(d);
    if (r.Code > kRefPoint && d >= 0) SoleUseDefiningLines(d, list);
  }
  SortDescending(list);
}

void tProgLines::TableRowLines(int32_t n, tLinesToDelete& list) {
  const tProgLine* line = At(n);
  if (!line || line->ElemCode != 8) return;
  for (int32_t i = n + 1; i <= High() && At(i)->ElemCode != 8; ++i)
    if (At(i)->ElemCode == 9) list.push_back(i);
  SortDescending(list);
}

bool tProgLines::WriteLockRef(const TProgLineRef& ref, std::span<TProgLineRef> slots, size_t& used) {
  if (used >= slots.size()) return false;
  slots[used++] = ref;
  return true;
}

// Gathers the shared points the line depends on: its own point references and, one level down,
// those of the elements it refers to. Once the slots are full, further points are dropped without
// changing the result.
bool tProgLines::GetLockRefs(int32_t n, std::span<TProgLineRef> slots) {
  tProgLine* line = At(n);
  if (!line) return false;
  size_t used = 0;
  for (const TProgLineRef& r : line->Refs) {
    if (r.Code < kRefPoint || r.Code > kRefContour) continue;
    const int32_t d = FindDefiningLine(line->Number, r);
    if (r.Code == kRefPoint) {
      if (HasSharedDependents(d)) WriteLockRef(r, slots, used);
      continue;
    }
    const tProgLine* def = At(d);
    if (!def) continue;
    for (const TProgLineRef& pr : def->Refs)
      if (pr.Code == kRefPoint && HasSharedDependents(FindDefiningLine(d, pr))) WriteLockRef(pr, slots, used);
  }
  return used > 0;
}

// The reference is picked by the ordinal of slot alone. A point reference is removed directly; for
// another element, the first point reference of its defining line goes instead.
void tProgLines::DropPointRef(int32_t from, int32_t to, const TProgLineRef& slot) {
  tProgLine* l = FindByRecords(from, to);
  if (!l) return;
  for (int i = 0; i <= l->RefHigh(); ++i) {
    const TProgLineRef r = l->Refs[i];
    if (r.Ordinal != slot.Ordinal) continue;
    const int32_t d = FindDefiningLine(l->Number, r);
    tProgLine* def = At(d);
    if (!def) return;
    if (r.Code == kRefPoint) {
      // Both ends of the relation go together; if the dependent stayed, HasSharedDependents would
      // still count this line for the point.
      def->RemoveDependent(l->Number);
      l->DeleteRef(i);
      return;
    }
    for (int k = 0; k <= def->RefHigh(); ++k) {
      const TProgLineRef pr = def->Refs[k];
      if (pr.Code != kRefPoint) continue;
      if (tProgLine* pd = At(FindDefiningLine(d, pr))) pd->RemoveDependent(def->Number);
      def->DeleteRef(k);
      return;
    }
    return;
  }
}

}  // namespace kv::cad
