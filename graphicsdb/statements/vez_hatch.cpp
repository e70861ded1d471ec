// HATCH: a seed hatch (record 30) by its point, step and angle, generated at once. The record
// is appended before the operands are read, so a failing statement leaves it with the
// success byte 0 and no walk regenerates it.
#include <cmath>
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/hatch/dog_hatch.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "runtime/vm/console.h"

namespace kv {
namespace {

using namespace vez;

// Stores a hatch record with a default angle and step, reads the operands into that same record,
// and then tries to draw the hatch within the same call. The stages share the record h, rewritten
// with Store as values arrive, and the drawing stage rereads it from the base at h.At. The outcome
// of the drawing goes into the record's generated mark, and into the error byte when it failed.
constexpr double kDefaultAngle = M_PI / 4, kDefaultStep = 6.0;

void Hatch() {
  if (DogRecordingBlocked()) return;
  TNewRecord<TDogHatch> h(kDogHatch);
  if (!h.Made) return;
  h.Rec.Head.Length = sizeof(TDogHatch);
  h.Rec.Angle = R48(kDefaultAngle);
  h.Rec.Step = R48(kDefaultStep);
  h.Rec.One = R48(1.0);
  h.Store();
  double x = 0, y = 0, angle = kDefaultAngle, step = kDefaultStep;
  bool point = false;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand e;
      if (!ElementAt(i, e)) {
        ErrorByte = err::vez::BaseIoError;
        return;
      }
      x = e.X;
      y = e.Y;
      point = true;
      h.Rec.X = R48(x);
      h.Rec.Y = R48(y);
      h.Store();
      ReportFirstObject(kDogHatch, TDefiningObject{101, e.Number, x, y});
      i += 4;
    } else if (t == kA) {
      angle = Vez.NumberAt(i) * M_PI / 180;
      h.Rec.Angle = R48(angle);
      ++i;
    } else if (t == kStep) {
      // A smaller step is raised to 0.1, so an operand of 0 is stored as 0.1.
      step = std::max(Vez.NumberAt(i), 0.1);
      h.Rec.Step = R48(step);
      ++i;
    } else {
      h.Store();
      ErrorByte = err::vez::BaseIoError;
      return;
    }
  }
  h.Store();
  // Without a point the record stays in the base, but nothing is recorded or drawn and no error is
  // set.
  if (!point) return;
  std::string text = "hatch " + PointText(x, y);
  if (step != kDefaultStep) text += ", step " + XbFloatToText(step);
  if (angle != kDefaultAngle) text += ", a(" + XbAngleToText(angle) + ")";
  DogRecordText(text);
  if (!DogWalk.HatchRunning || ApIDisplayState == 1 || ApIDisplayState == 3) return;
  DogWalk.HatchGeneration = 1;
  bool ok = true;
  // On an unusable layer nothing is drawn, yet ok stays true and the record is marked as
  // generated.
  if (CurrentLayerUsable()) {
    DogRestorePositionState(h.At);
    TDogHatch record;
    std::memcpy(&record, DogRecordPtr(), sizeof record);
    ok = DogDrawHatch(record, 0, record.Head.Color);
  }
  // Drawing may have moved the position, so it is set again and the code checked before the mark
  // is written.
  DogRestorePositionState(h.At);
  if (DogCode() == kDogHatch) {
    TDogHatchEdit(DogRecordPtr()).SetGenerated(ok ? 1 : 0);
    Dog.Dirty = 1;
  }
  if (ok) DogSegmEnd();
  else ErrorByte = err::vez::HatchFailed;
  DogWalk.HatchGeneration = 0;
}

}  // namespace

void InstallVezHatchStatement() { VezSetHandler(kHatch, Hatch); }

}  // namespace kv
