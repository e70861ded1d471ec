// FILL, STROKE and STROKEU: a fill or hatching record followed by the reference list (24)
// of its boundary elements, named by their numbers. The operands are all read and the
// boundaries found before anything is written: a statement that fails leaves the base as it
// was.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_base_start.h"
#include "runtime/vm/console.h"

namespace kv {
namespace {

using namespace vez;

constexpr int kMaxBoundaries = 291;

// The boundary operands read into entries, with their recorded text.
struct TBoundary {
  std::vector<TDogRefEntry> Entries;
  std::string Text;
};

// A boundary operand at i: CUT, CRK, ARC, BOX n or a contour K; false (the error set) for any
// other operand, a number not found or too many.
bool ReadBoundary(int& i, TBoundary& b) {
  const int16_t t = Vez.Cell(i).Tag;
  TDogRefEntry e{};
  int width = 1;
  switch (t) {
    case kCut: e.Code = kDogCut; b.Text += ", cut "; break;
    case kCrk: e.Code = kDogCrk; b.Text += ", crk "; break;
    case kArc: e.Code = kDogArc; b.Text += ", arc "; break;
    case kBox: e.Code = kDogBox; b.Text += ", box "; break;
    case kK:
      e.Code = kDogKont;
      b.Text += ", k.";
      width = 4;
      break;
    default:
      ErrorByte = err::vez::BaseIoError;
      return false;
  }
  if (b.Entries.size() == kMaxBoundaries) {
    ErrorByte = err::vez::BaseIoError;
    return false;
  }
  e.Number = ElementNumber(Vez.NumberAt(i));
  b.Text += std::to_string(e.Number);
  if (!DogCacheFind(e)) return false;  // error 3
  b.Entries.push_back(e);
  i += width;
  return true;
}

// The list behind the record just appended; the position is on the list after it.
void WriteRefList(const TDogSavedPosition& record, const TBoundary& b) {
  const int n = static_cast<int>(b.Entries.size());
  const int length = static_cast<int>(sizeof(TDogRefEntry)) * n + static_cast<int>(sizeof(TDogRefListHead));
  kDogRecordSize[kDogRefList] = static_cast<int16_t>(length);
  DogRestorePositionState(record);
  if (DogAddRecord(kDogRefList, length)) {
    uint8_t* r = DogRecordPtr();
    TDogRefListHeadEdit(r).SetLength(static_cast<uint16_t>(length));
    TDogRefListHeadEdit(r).SetCount(static_cast<int16_t>(n));
    std::memcpy(r + sizeof(TDogRefListHead), b.Entries.data(), sizeof(TDogRefEntry) * static_cast<size_t>(n));
    Dog.Dirty = 1;
  }
}

// After the list: drawn on the record unless drawing is off, and recorded. The position ends
// on the list, so the end mark the segment gets when the base closes goes behind it.
void FinishFill(const TDogSavedPosition& record, const std::string& text) {
  const TDogSavedPosition list = DogSavePositionState();
  if (ApIDisplayState != 1 && ApIDisplayState != 3) {
    DogWritePage();
    DogRestorePositionState(record);
    if (CurrentLayerUsable()) DrawCurrentRecord();
  }
  DogRestorePositionState(list);
  DogRecordText(text);
  Dog.Dirty = 1;
}

void FillStatement() {
  if (DogRecordingBlocked()) return;
  TBoundary b;
  for (int i = Vez.Word + 1; i <= Vez.Count;)
    if (!ReadBoundary(i, b)) return;
  if (!NewElementRecord(kDogFill)) return;
  const TDogSavedPosition at = DogSavePositionState();
  WriteRefList(at, b);
  FinishFill(at, "fill " + (b.Text.size() > 2 ? b.Text.substr(2) : std::string()));
}

void Stroke() {
  if (DogRecordingBlocked()) return;
  double angle = 0.7853981634, step = 6;
  TBoundary b;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kA) {
      angle = Vez.NumberAt(i) * M_PI / 180;
      ++i;
    } else if (t == kStep) {
      step = std::max(Vez.NumberAt(i), 0.1);
      ++i;
    } else if (!ReadBoundary(i, b)) {
      return;
    }
  }
  uint8_t* r = NewElementRecord(kDogStroke);
  if (!r) return;
  TDogStrokeEdit(r).SetAngleRaw(R48(angle));
  TDogStrokeEdit(r).SetStepRaw(R48(step));
  const TDogSavedPosition at = DogSavePositionState();
  WriteRefList(at, b);
  FinishFill(at, "stroke a(" + XbAngleToText(angle) + "), step " + XbFloatToText(step) + b.Text);
}

void StrokeU() {
  if (DogRecordingBlocked()) return;
  int i = Vez.Word + 1;
  if (i > Vez.Count || Vez.Cell(i).Tag != kA) {
    ErrorByte = err::vez::BaseIoError;
    return;
  }
  const double angle = Vez.NumberAt(i++) * M_PI / 180;
  if (i > Vez.Count || !Vez.IsNumberAt(i) || !(Vez.NumberAt(i) > 0.1)) {
    ErrorByte = err::vez::BaseIoError;
    return;
  }
  const double scale = Vez.NumberAt(i++);
  if (i > Vez.Count || !Vez.IsStringAt(i)) {
    ErrorByte = err::vez::BaseIoError;
    return;
  }
  std::string name = TakeStringAt(i++);
  if (name.size() > 8) {
    ErrorByte = err::vez::BaseIoError;
    return;
  }
  for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  TBoundary b;
  while (i <= Vez.Count)
    if (!ReadBoundary(i, b)) return;
  uint8_t* r = NewElementRecord(kDogStrokeU);
  if (!r) return;
  TDogStrokeU u;
  std::memcpy(&u, r, sizeof u);
  u.Angle = R48(angle);
  u.Scale = R48(scale);
  u.Pattern = name;
  std::memcpy(r, &u, sizeof u);
  const TDogSavedPosition at = DogSavePositionState();
  WriteRefList(at, b);
  FinishFill(at, "strokeU a(" + XbAngleToText(angle) + "), " + XbFloatToText(scale) + ", " + DogProgramLiteral(name) +
                 b.Text);
}

}  // namespace

void InstallVezFillStatements() {
  VezSetHandler(kFill, FillStatement);
  VezSetHandler(kStroke, Stroke);
  VezSetHandler(kStrokeU, StrokeU);
}

}  // namespace kv
