// GETCODE: the record code of an element found by address, by number, by pick (confirmed
// with INTER), as a table cell or in the list of a hatching, with the model the element lies
// in. The base position is left as it was.
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "errors/vez.h"

namespace kv {
namespace {

using namespace vez;

constexpr int kMaxNumbers = 8;

TDogCodeSet QueryDefaultCodes() {
  return TDogCodeSet::Of({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 27, 29, 30, 34, 35, 36});
}

// The last numbered lookup: asking for the next number goes on from its element.
struct TNumberedLookup {
  int32_t Number = 0;
  TDogAddress At{-1, -1};
};
TNumberedLookup LastLookup;

struct TGetCodeOperands {
  bool HavePoint = false, HaveNumber = false, DogFind = false, TableCells = false;
  double X = 0, Y = 0;
  int32_t Number = 0;
  int ListFilter = 0;  // 18, 27 or 29
  int Numbers[kMaxNumbers] = {};
  int NumberCount = 0;
  int StringVar = 0;
  bool Inter = false;
};

bool QueryFail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

bool ReadQueryOperands(TGetCodeOperands& o) {
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand e;
      if (!ElementAt(i, e)) return QueryFail(err::vez::BadOperand);
      if (!e.Defined) return QueryFail(err::vez::PointUndefined);
      o.HavePoint = true;
      o.X = e.X;
      o.Y = e.Y;
      i += 4;
    } else if (t == kN) {
      o.HaveNumber = true;
      o.Number = static_cast<int32_t>(Vez.NumberAt(i));
      ++i;
    } else if (t == kGTablOut) {
      o.TableCells = true;
      ++i;
    } else if (t == kStroke || t == kFill || t == kStrokeU) {
      o.ListFilter = t == kStroke ? kDogStroke : t == kFill ? kDogFill : kDogStrokeU;
      ++i;
    } else if (t == kInter) {
      o.Inter = true;
      ++i;
    } else if (t == kGetBlock) {
      ++i;  // the block number takes no part in the code query
    } else if (t == kDogFind) {
      o.DogFind = true;
      ++i;
    } else if (IsNumberVariable(i)) {
      if (o.NumberCount == kMaxNumbers) return QueryFail(err::vez::BadOperand);
      o.Numbers[o.NumberCount++] = i;
      ++i;
    } else if (IsStringVariable(i) && o.StringVar == 0) {
      o.StringVar = i;
      ++i;
    } else {
      return QueryFail(err::vez::BadOperand);
    }
  }
  if ((o.HavePoint || o.HaveNumber) && o.NumberCount == 0) return QueryFail(err::vez::TooFewOperands);
  if (o.TableCells && o.NumberCount != 7 && o.NumberCount != 8) return QueryFail(err::vez::TooFewOperands);
  return true;
}

// The model around the record at `at`: the segment walked from its start, each model header
// on the way opening a model and each model end closing it.
void ModelAround(TDogAddress at, uint32_t& id, std::string& name) {
  id = 0;
  name.clear();
  if (!DogReadPage(Dog.Segment)) return;
  for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep()) {
    if (Dog.CurrentPage == at.Page && Dog.Offset == at.Offset) return;
    if (code == kDogModel) {
      id = TDogModelView(DogRecordPtr()).Id();
      name = TDogModelView(DogRecordPtr()).Name().Str();
    } else if (code == kDogModelEnd) {
      id = 0;
      name.clear();
    }
  }
}

bool BelongsToModel(uint8_t code, bool withBitmap) {
  const bool codeTakes =
      (code >= 4 && code <= 20) || code == 27 || code == 29 || code == 30 || (withBitmap && code == kDogBitmap);
  return codeTakes && (TDogElementHeadView(DogRecordPtr()).Flags() & 1) != 0;
}

// The model's identifier into `idVar` and its name into the string variable.
void StoreModel(const TGetCodeOperands& o, TDogAddress at, bool inModel, int idVar) {
  uint32_t id = 0;
  std::string name;
  if (inModel) ModelAround(at, id, name);
  if (idVar) SetNumberVariable(idVar, id);
  if (o.StringVar) SetStringVariable(o.StringVar, platform::OemToAnsi(name));
}

void ByAddress(const TGetCodeOperands& o) {
  if (o.NumberCount < 3) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  const double page = Vez.NumberAt(o.Numbers[0]), offset = Vez.NumberAt(o.Numbers[1]);
  // Offsets name a byte of a 4096-byte page: 4096 itself lies behind it.
  if (!(page >= 0 && page < DogPageCount() && offset >= 0 && offset <= kDogPageSize - 1) ||
      !DogSetPointer(static_cast<int32_t>(page), static_cast<int32_t>(offset))) {
    SetNumberVariable(o.Numbers[2], 0);
    ErrorByte = err::vez::WrongElementCode;
    return;
  }
  const uint8_t code = DogCode();
  const TDogAddress at{Dog.CurrentPage, Dog.Offset};
  SetNumberVariable(o.Numbers[2], code);
  if (o.NumberCount == 4) StoreModel(o, at, BelongsToModel(code, false), o.Numbers[3]);
}

void TableCell(const TGetCodeOperands& o) {
  DogFind.FindX = o.X;
  DogFind.FindY = o.Y;
  TDogTableCellHit hit;
  const bool found = o.HavePoint && DogFindTableCell(hit);
  const double values[8] = {found ? 9.0 : 0.0,
                            static_cast<double>(hit.Table),
                            static_cast<double>(found ? hit.Offset : 0),
                            static_cast<double>(found ? hit.Page : 0),
                            static_cast<double>(hit.Column),
                            static_cast<double>(hit.Row),
                            hit.Flag == 0 ? 1.0 : 0.0,
                            static_cast<double>(hit.TextId)};
  for (int k = 0; k < o.NumberCount; ++k) SetNumberVariable(o.Numbers[k], found || k == 0 ? values[k] : 0);
}

void ByNumber(const TGetCodeOperands& o) {
  // Layer records are no elements: their name would be read as a layer and every segment's
  // first numbers would name them.
  DogFind.FindCodes = QueryDefaultCodes();
  DogFind.FindCodes.Bits[kDogLayer >> 3] = static_cast<uint8_t>(DogFind.FindCodes.Bits[kDogLayer >> 3] & ~(1u << (kDogLayer & 7)));
  bool found;
  if (o.Number == LastLookup.Number + 1 && LastLookup.At.Page >= 0 && DogSetPointer(LastLookup.At.Page, LastLookup.At.Offset)) {
    found = DogFindNext(1, true, false);
  } else {
    DogReadPage(Dog.Segment);
    found = DogFindNext(o.Number, true, false);
  }
  uint8_t code = 0;
  TDogAddress at{-1, -1};
  if (found) {
    at = DogFind.FindedAdr;
    // The walk ended on the element found: that is where the next number goes on from.
    LastLookup = {o.Number, {Dog.CurrentPage, Dog.Offset}};
    if (DogSetPointer(at.Page, at.Offset)) code = DogCode();
  } else {
    LastLookup = {};
  }
  SetNumberVariable(o.Numbers[0], code);
  if (o.NumberCount == 2) StoreModel(o, at, code != 0 && BelongsToModel(code, true), o.Numbers[1]);
}

void ByPick(const TGetCodeOperands& o) {
  DogFind.FindCodes = QueryDefaultCodes();
  DogFind.FindX = o.X;
  DogFind.FindY = o.Y;
  double distance = 0;
  uint8_t code = 0;
  if (DogFindElement(distance, false) && DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset) &&
      (!o.Inter || VezConfirmElement())) {
    code = DogCode();
    if (code == kDogContourLast) code = kDogKont;
  }
  SetNumberVariable(o.Numbers[0], code);
}

// Element n of the list the record last found refers to (a stroke, fill or pattern hatching).
void ByListElement(const TGetCodeOperands& o) {
  if (!DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset) || DogCode() != o.ListFilter) {
    ErrorByte = err::vez::WrongElementCode;
    return;
  }
  if (const int error = VezListElement(o.Number, err::vez::ElementOutsideList)) {
    if (error == err::vez::ElementNotReached && o.NumberCount > 0) SetNumberVariable(o.Numbers[0], 0);
    ErrorByte = static_cast<uint8_t>(error);
    return;
  }
  const uint8_t code = DogCode();
  if (o.NumberCount > 0) SetNumberVariable(o.Numbers[0], code == kDogContourLast ? int{kDogKont} : int{code});
}

// The record range and kind of the element the editor found last for a program line.
void EditorLastFind(const TGetCodeOperands& o) {
  using TLastFindFn = void (*)(int32_t*, int32_t*, int32_t*);
  auto last = KcadFunction<TLastFindFn>(TKcadFn::GetLastFind);
  if (!last) return;
  int32_t values[3] = {-1, -1, -1};
  last(&values[0], &values[1], &values[2]);
  for (int k = 0; k < 3 && k < o.NumberCount; ++k) SetNumberVariable(o.Numbers[k], values[k]);
}

void GetCode() {
  const TVezOperandsConsumed consumed;
  TGetCodeOperands o;
  if (!ReadQueryOperands(o)) return;
  const TDogSavedPosition saved = DogSavePositionState();
  DogReadPage(Dog.Segment);
  if (o.DogFind)
    ByAddress(o);
  else if (o.TableCells)
    TableCell(o);
  else if (o.HavePoint && o.NumberCount > 0)
    ByPick(o);
  else if (o.ListFilter != 0 && o.HaveNumber)
    ByListElement(o);
  else if (o.HaveNumber && o.Number > 0)
    ByNumber(o);
  if (o.HaveNumber && o.Number == -1 && KcadAttached()) EditorLastFind(o);
  DogRestorePositionState(saved);
}

}  // namespace

void InstallVezElementQueryStatements() { VezSetHandler(kGetCode, GetCode); }

}  // namespace kv
