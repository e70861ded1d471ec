/*
 * Presents a run of structure elements as a list of text lines, with positions counted from 1
 * outside and lines from 0 inside. Bind fixes the run and the string field, and Top marks the last
 * line in use within it. Reordering reads and writes whole elements, whereas new text goes into
 * the string field alone. The structure is looked up again at each access, so one that has
 * disappeared gives empty reads and skipped writes.
 */
#include "shell/controls/struct_strings.h"

#include <algorithm>
#include <memory>

#include "core/error_byte.h"
#include "runtime/sets/sets_stores.h"
#include "shell/controls/control_params.h"
#include "shell/controls/drop_list.h"
#include "shell/toolkit/named_operands.h"

namespace kv {
namespace {

constexpr std::uint8_t kNoStringField = 18;

TStructDesc* Descriptor(std::int32_t id) {
  TSetsStores* stores = SetsStores();
  return stores && stores->Structs && id >= 0 ? stores->Structs->FindStruct(id) : nullptr;
}

}  // namespace

void TKhiStructStrings::Bind(std::int32_t structure, std::int32_t first, std::int32_t last) {
  // The source counts as unbound until all checks have passed, and Structure is set again near the
  // end. A failed Bind therefore leaves Count at 0.
  Structure = -1;
  TStructDesc* d = Descriptor(structure);
  if (!d) return;
  const int field = StructFindField(d->Fields.data(), d->FieldCount, kFieldString, "");
  if (field == 0) {
    ErrorByte = kNoStringField;
    return;
  }
  StringField = static_cast<std::uint16_t>(field);
  // Element 0 does not exist: a list starts at element 1 at the lowest.
  FirstElement = static_cast<std::uint16_t>(std::clamp(first, 1, 0xFFFF));
  LastElement = static_cast<std::uint16_t>(std::clamp(last, 0, 0xFFFF));
  Structure = structure;
  Top = 0;
}

void TKhiStructStrings::Rebind(std::int32_t structure, std::int32_t first, std::int32_t last) {
  // The count is taken before Bind resets Top. Ten lines rebound to elements 1 to 5 are cut to
  // five, so Top becomes 4; three lines stay three.
  const std::int32_t lines = Top + 1;
  Bind(structure, first, last);
  if (Structure >= 0) Top = std::clamp(std::min(lines, Capacity()), 0, 0xFFFF) - 1;
}

std::int32_t TKhiStructStrings::Construct(const TStatementArgs& params) {
  double numbers[4] = {-1, 0, -1, 0};
  std::int32_t found[4];
  const char* names[4] = {"NUMSTRCT", "STARTS", "STOPS", "TOPS"};
  for (int i = 0; i < 4; ++i) {
    found[i] = ReadNumberParam(params, names[i], numbers[i]);
    if (found[i] == kParamWrongForm) return -1;
  }
  const std::int32_t structure = BusNumberToInt16(numbers[0]), start = BusNumberToInt16(numbers[1]),
                     stop = BusNumberToInt16(numbers[2]);
  // STOPS must be given, and a missing NUMSTRCT fails too because its default is -1. A missing
  // TOPS means 0 lines, so Top becomes -1.
  if (found[2] != kParamFound || structure < 0 || start < 0 || stop < 0) return -1;
  Bind(structure, start, stop);
  if (Structure >= 0) Top = std::clamp<std::int32_t>(std::min<std::int32_t>(BusNumberToInt16(numbers[3]), Capacity()), 0, 0xFFFF) - 1;
  return 0;
}

// Returns a copy of the whole element, which lets callers hold a line while others are moved over
// it. The result is empty when the structure cannot be found.
std::vector<std::uint8_t> TKhiStructStrings::ReadLine(std::int32_t line) const {
  TStructDesc* d = Descriptor(Structure);
  if (!d) return {};
  std::vector<std::uint8_t> element(d->RecSize);
  // An element the structure does not hold yet reads as empty.
  if (FirstElement + line <= d->Count) SetsStores()->Structs->GetElement(Structure, FirstElement + line, element.data());
  return element;
}

void TKhiStructStrings::WriteLine(std::int32_t line, const std::vector<std::uint8_t>& element) {
  if (Descriptor(Structure) && !element.empty())
    SetsStores()->Structs->PutElement(Structure, FirstElement + line, element.data());
}

// Writes in place and touches the string field alone; the element's other fields stay as they are.
// The page is marked as modified because PutElement is not involved.
void TKhiStructStrings::WriteText(std::int32_t line, std::string_view text) {
  TStructDesc* d = Descriptor(Structure);
  if (!d || StringField == 0) return;
  TVMAPageEntry* entry = nullptr;
  std::uint8_t* element = SetsStores()->Structs->ElementAddress(Structure, FirstElement + line, &entry);
  if (!element) return;
  const TStructField& f = d->Fields[StringField - 1];
  SetsPutItemText(element + f.Offset, f.Length, text);
  if (entry) entry->State = TVMA::kPageModified;
}

std::string TKhiStructStrings::GetAt(std::int32_t position) const {
  if (position < 1 || position - 1 > Top || Structure < 0) return {};
  TStructDesc* d = Descriptor(Structure);
  if (!d || StringField == 0) return {};
  const std::vector<std::uint8_t> element = ReadLine(position - 1);
  if (element.empty()) return {};
  const TStructField& f = d->Fields[StringField - 1];
  // The stored length byte is held to the field's size: a byte of 200 in a field of 30 gives 30
  // characters.
  const std::uint8_t length = std::min<std::uint8_t>(element[f.Offset], static_cast<std::uint8_t>(std::min<int>(f.Length, 255)));
  return std::string(reinterpret_cast<const char*>(element.data() + f.Offset + 1), length);
}

// Compares exactly and gives the 0-based line of the first match, or -1.
std::int32_t TKhiStructStrings::Find(std::string_view text) const {
  for (std::int32_t j = 0; j <= Top; ++j)
    if (GetAt(j + 1) == text) return j;
  return -1;
}

void TKhiStructStrings::MoveLines(std::int32_t from, std::int32_t to, std::int32_t step) {
  // Each line of from..to goes `step` places: copied in the order that keeps the others.
  if (step < 0)
    for (std::int32_t k = from; k <= to; ++k) WriteLine(k - 1, ReadLine(k));
  else
    for (std::int32_t k = to; k >= from; --k) WriteLine(k + 1, ReadLine(k));
}

void TKhiStructStrings::InsertAt(std::string_view text, std::int32_t position) {
  if (Structure < 0 || Capacity() <= 0) return;
  std::int32_t i = position - 1;
  // A position may be at most one past the last line, so no gap can arise.
  if (i > Top + 1 || IsBlankText(text)) return;
  i = std::max(i, 0);
  if (const std::int32_t j = Find(text); j >= 0) {
    if (j == i) return;
    // The line must be read before the move overwrites it. With A B C D, inserting A at position 3
    // shifts B and C down and gives B C A D; inserting D at position 2 shifts B and C up and gives
    // A D B C.
    const std::vector<std::uint8_t> found = ReadLine(j);
    if (j < i) {
      i = std::min(i, Top);
      MoveLines(j + 1, i, -1);
    } else {
      MoveLines(i, j - 1, 1);
    }
    WriteLine(i, found);
    return;
  }
  // A full list gives up its last line: with room for three, inserting X at position 1 of A B C
  // gives X A B.
  if (Top == Capacity() - 1) --Top;
  if (Top < i) {
    WriteText(Top + 1, text);
  } else {
    MoveLines(i, Top, 1);
    WriteText(i, text);
  }
  ++Top;
}

// The newest text goes to the end. A text already present is moved there with its whole element,
// so A B C becomes B C A when A is used again. In a full list a new text takes the place of the
// last line.
void TKhiStructStrings::AddRecent(std::string_view text) {
  if (Structure < 0 || Capacity() <= 0) return;
  if (const std::int32_t j = Find(text); j >= 0) {
    if (j == Top) return;
    const std::vector<std::uint8_t> found = ReadLine(j);
    MoveLines(j + 1, Top, -1);
    WriteLine(Top, found);
    return;
  }
  if (Top == Capacity() - 1) --Top;
  WriteText(Top + 1, text);
  ++Top;
}

void TKhiStructStrings::DeleteAt(std::int32_t position) {
  if (Structure < 0 || position < 1 || position - 1 > Top) return;
  MoveLines(position, Top, -1);
  --Top;
}

std::int32_t TKhiStructStrings::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "NUMSTRCT") return Answer(value, Structure);
  if (name == "STARTS") return Answer(value, FirstElement);
  if (name == "STOPS") return Answer(value, LastElement);
  if (name == "TOPS") return Answer(value, Top + 1);
  if (name == "STR") return Answer(value, GetAt(1));
  if (name == "CURS") return Answer(value, 1);
  return kPropUnknown;
}

// Changing the structure or its bounds rebinds and keeps as many lines as fit, while TOPS sets the
// count within the present capacity. STR adds its text through AddRecent, and an empty one is
// accepted without effect.
std::int32_t TKhiStructStrings::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const bool numeric = name == "NUMSTRCT" || name == "STARTS" || name == "STOPS" || name == "TOPS";
  if (!numeric && name != "STR") return kPropUnknown;
  if (numeric != value.IsNumber()) return kPropWrongType;
  redraw = true;
  if (name == "STR") {
    if (!value.Text.empty()) AddRecent(value.Text);
    return kPropDone;
  }
  const std::int32_t n = BusNumberToInt16(value.Number);
  if (name == "NUMSTRCT")
    Rebind(n, FirstElement, LastElement);
  else if (name == "STARTS")
    Rebind(Structure, n, LastElement);
  else if (name == "STOPS")
    Rebind(Structure, FirstElement, n);
  else
    Top = std::clamp(std::min(n, Capacity()), 0, 0xFFFF) - 1;
  return kPropDone;
}

void ReadStructSource(TKhiDropList& list, const TStatementArgs& params) {
  auto source = std::make_unique<TKhiStructStrings>();
  // On failure the unique_ptr deletes the source. Construct also returns 0 when Bind found no
  // usable structure, so the list may receive an unbound source that shows no lines.
  if (source->Construct(params) != 0) return;
  list.SetSource(source.release(), false, true);
}

}  // namespace kv
