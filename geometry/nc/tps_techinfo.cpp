// TECHINFO: the module's technological state read back into the program's variables.
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "errors/tps.h"

namespace kv::tps {

namespace {

// Factor from radians to degrees, for the tool angle that the state keeps in radians.
constexpr double kDegreesPerRadian = 57.29577951308232;

// Both tests must hold: a numeric cell whose tag lies below LastErrorNumber is refused, so Store
// is not handed it as a target.
bool IsNumberVariable(const TTpsStatement& st, int i) {
  return st.HasAt(i) && st.Cell(i).Tag >= tag::LastErrorNumber && BusCellIsNumber(i);
}
bool IsStringVariable(const TTpsStatement& st, int i) { return st.HasAt(i) && tag::IsStringVariable(st.Cell(i).Tag); }

// Into the variable, and into the cell's payload for a caller that reads the bus.
void Store(const TTpsStatement& st, int i, double value) {
  st.Cell(i).SetNumber(value);
  QelStoreNumber(st.Cell(i).Tag, OperandBus.BusAddress[i], OperandBus.BusElementType[i], value);
}

// The texts going back: the string variables' cells moved to the front of the statement,
// from its word cell on, each with its text.
struct TReturnedTexts {
  int Out;
  int Count = 0;
  // Out starts at the word cell and moves on by one per text, while i lies beyond the first ";",
  // so a returned cell lands on one the scan has already passed.
  void Return(TTpsStatement& st, int i, const std::string& text) {
    TOperandBus& bus = OperandBus;
    TOperandCell cell = st.Cell(i);
    PHeapStr old = cell.HeapStr();
    HeapStrFree(old);
    cell.SetHeapStr(HeapStrNew(text));
    // The string now belongs to the copy that goes to Out. The source cell is emptied so that
    // freeing the rest of the statement later cannot release the same string.
    bus.Cells[i].SetHeapStr(nullptr);
    bus.Cells[i].Tag = 0;
    bus.Cells[Out] = cell;
    bus.BusAddress[Out] = bus.BusAddress[i];
    bus.BusElementType[Out] = bus.BusElementType[i];
    ++Out;
    ++Count;
  }
};

// The form without ";": the number variables, in statement order, take the leading entries of a
// fixed list, and other cells are passed over. Three variables, for example, receive the tool
// radius, X and Y.
void ShortForm(TTpsStatement& st) {
  const TTpsState& s = Tps();
  const double values[] = {s.ToolRadius.Get(), s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get(),
                           s.Feed.Get(),       s.MachiningTime,   s.ToolCornerRadius.Get()};
  std::vector<int> targets;
  for (int i = st.Pos; i <= st.Count; ++i)
    if (IsNumberVariable(st, i)) targets.push_back(i);
  // With no variable, or more than the seven values, the statement fails before anything is
  // stored.
  if (targets.empty() || targets.size() > std::size(values)) {
    ErrorByte = err::tps::WrongVariableCount;
    return;
  }
  for (size_t k = 0; k < targets.size(); ++k) Store(st, targets[k], values[k]);
}

// Any code other than 1, 3, 4 and 5 reads as XY.
const char* PlaneText(uint8_t plane) {
  if (plane == 1 || plane == 4) return "ZX";
  if (plane == 3 || plane == 5) return "YZ";
  return "XY";
}

// The texts and numbers of a group word; false for a word TECHINFO does not know.
bool GroupValues(int16_t word, std::vector<std::string>& texts, std::vector<double>& numbers) {
  const TTpsState& s = Tps();
  switch (word) {
    case 112:  // SAFPOS
      numbers = {s.SafePos.X.Get(), s.SafePos.Y.Get(), s.SafePos.Z.Get(), static_cast<double>(s.SafePosNumber)};
      return true;
    case 113:  // PARAMTL, CLEARP
      numbers = {static_cast<double>(s.ToolNumber), s.ToolRadius.Get(), s.ToolCornerRadius.Get(),
                 s.ToolLength.Get(), s.ToolWidth.Get(), s.ToolAngle.Get() * kDegreesPerRadian};
      return true;
    case 116:  // CUTCOM
      texts = {s.CompensationMode == 72 ? "OFF" : s.CompensationMode == 24 ? "RGT" : "ON"};
      numbers = {static_cast<double>(s.LengthOffset), static_cast<double>(s.RadiusOffset)};
      return true;
    case 119:  // TOOLPOS
      numbers = {s.Current.X.Get(), s.Current.Y.Get(), s.Current.Z.Get()};
      return true;
    case 122:  // SPINDL
      numbers = {s.SpindleSpeed, s.SpindleRange};
      return true;
    case 123:  // FEDRAT
      numbers = {s.Feed.Get(), static_cast<double>(s.FeedUnits), s.LastCuttingFeed.Get(), s.RapidThreshold.Get()};
      return true;
    case 136:  // ORIGIN
      numbers = {s.Origin.X.Get(), s.Origin.Y.Get(), s.Origin.Z.Get(), static_cast<double>(s.OriginNumber)};
      return true;
    case 138:  // FROM
      numbers = {s.Home.X.Get(), s.Home.Y.Get(), s.Home.Z.Get()};
      return true;
    case 180:  // TECH
      texts = {s.Absolute ? "ABS" : "INC", PlaneText(s.WorkingPlane)};
      numbers = {s.MachiningTime};
      return true;
    default:
      return false;
  }
}

// Handles the groups from left to right, each a word followed by its variables. Empty groups, as
// in ";;" or after a last ";", are skipped. A bad group stops the scan, but numbers stored for
// earlier groups stay.
void GroupForm(TTpsStatement& st, int firstSemicolon) {
  TReturnedTexts returned{st.Word};
  int i = firstSemicolon;
  while (i <= st.Count) {
    if (st.IsTagAt(i, kSemicolon)) {
      ++i;
      continue;
    }
    int end = i + 1;  // the group: its word, then the cells up to the next ";"
    while (end <= st.Count && !st.IsTagAt(end, kSemicolon)) ++end;
    std::vector<std::string> texts;
    std::vector<double> numbers;
    // The sign of the word's tag is ignored.
    if (!GroupValues(static_cast<int16_t>(std::abs(st.Cell(i).Tag)), texts, numbers)) {
      ErrorByte = err::tps::BadOperand;
      return;
    }
    int at = i + 1;
    // Texts are optional: one without a string variable at its place is dropped. TECH with a
    // single string variable gets "ABS" or "INC", and the next cell must then take the machining
    // time.
    for (const std::string& text : texts)
      if (at < end && IsStringVariable(st, at)) returned.Return(st, at++, text);
    // Types and count are checked before the first Store, so a group gets all its numbers or none.
    for (int k = at; k < end; ++k)
      if (!IsNumberVariable(st, k)) {
        ErrorByte = err::tps::NotNumberVariable;
        return;
      }
    // The count must match exactly: SAFPOS with three number variables fails, since it gives four
    // values.
    if (end - at != static_cast<int>(numbers.size())) {
      ErrorByte = err::tps::WrongVariableCount;
      return;
    }
    for (size_t k = 0; k < numbers.size(); ++k) Store(st, at + static_cast<int>(k), numbers[k]);
    i = end;
  }
  // Without returned texts the statement's cells and its end stay as they are.
  if (returned.Count == 0) return;
  // The frame marker follows the texts and carries their count. With two texts they sit at Word
  // and Word + 1, the marker at Word + 2 becomes the new argument end, and the cells after it are
  // released.
  BusFreeCells(returned.Out + 1, st.Count);
  TOperandCell mark{};
  mark.Tag = kFrameMarker;
  mark.SetWord(1, static_cast<int16_t>(returned.Count));
  OperandBus.Cells[returned.Out] = mark;
  OperandBus.SetArgEnd(returned.Out);
}

}  // namespace

// A single ";" anywhere among the operands selects the group form.
void TpsTechInfo(TTpsStatement& st) {
  for (int i = st.Pos; i <= st.Count; ++i)
    if (st.IsTagAt(i, kSemicolon)) return GroupForm(st, i);
  ShortForm(st);
}

}  // namespace kv::tps
