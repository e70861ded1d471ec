/*
 * Turns drawn lines into stored records by swapping the global line output procedure for one that
 * writes them to the graphics database or to the element file. A Begin call installs the writer
 * and the matching End puts the earlier procedure back, so whatever is drawn between the two is
 * captured. One shared state serves both kinds, and only one capture can be active at a time. 3D
 * segments bypass the swap and are written to the database directly.
 */
#include "geometry/nc/tps_capture.h"

#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "core/view3d_services.h"
#include "errors/tps.h"
#include "geometry/nc/tps_state.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/module_table.h"

namespace kv {

namespace {

constexpr double kCaptureJoin = 1e-5;

enum class TCapture { None, Base, Line };

struct TCaptureState {
  TCapture Active = TCapture::None;
  TLineOutputProc Saved = nullptr;
  bool First = true;
  double LastX = 0, LastY = 0;
};

TCaptureState gCapture;

// The record the store has just made (code and length set), filled in place.
template <class TRecord, class TFill>
void FillNewRecord(uint8_t code, TFill fill) {
  if (!DogNewRecord(code)) return;
  TRecord r;
  std::memcpy(&r, DogRecordPtr(), sizeof r);
  r.Head.Layer = DogBase.CurrentLayer;
  // Without a current view, colour and line type stay as the store made them.
  if (TKGRView* view = GR()) {
    r.Head.Color = view->penColorIndex;
    r.Head.LineType = static_cast<uint8_t>(view->lineType);
  }
  fill(r);
  std::memcpy(DogRecordPtr(), &r, sizeof r);
}

void BaseSegment(double x1, double y1, double x2, double y2) {
  FillNewRecord<TDogCut>(kDogCut, [&](TDogCut& r) {
    r.X1 = Real48Encode(x1);
    r.X2 = Real48Encode(x2);
    r.Y1 = Real48Encode(y1);
    r.Y2 = Real48Encode(y2);
  });
}

void WriteElement(int16_t kind, double x, double y) {
  TGpsElement e{};
  e.Kind = kind;
  e.X = x;
  e.Y = y;
  GpsWriteElement(e, GpsWritePos);
}

// Only start points are written, as kind 2; a run's end follows as kind 1 once a gap shows.
// (0,0)-(10,0), (10,0)-(10,5), (20,0)-(30,0) give 2 at (0,0), 2 at (10,0), 1 at (10,5) and 2 at
// (20,0). The last end, (30,0), is left to TpsLineCaptureEnd.
void LineSegment(double x1, double y1, double x2, double y2) {
  TCaptureState& c = gCapture;
  if (c.First) {
    c.LastX = x1;
    c.LastY = y1;
    c.First = false;
  }
  if (std::abs(c.LastX - x1) > kCaptureJoin || std::abs(c.LastY - y1) > kCaptureJoin) WriteElement(1, c.LastX, c.LastY);
  WriteElement(2, x1, y1);
  c.LastX = x2;
  c.LastY = y2;
}

bool Install(TCapture kind, TLineOutputProc proc) {
  // A second capture would save the first one's writer as the procedure to restore, and the real
  // one would be lost.
  if (gCapture.Active != TCapture::None) {
    ErrorByte = err::tps::BadOperand;
    return false;
  }
  gCapture.Active = kind;
  gCapture.Saved = LineOutputProc;
  gCapture.First = true;
  LineOutputProc = proc;
  return true;
}

void Remove() {
  // Restored first, since the reset below clears Saved.
  LineOutputProc = gCapture.Saved;
  gCapture = {};
}

}  // namespace

bool TpsBaseCaptureBegin() {
  if (!ModuleTable[module::Vez].Running) {
    ErrorByte = err::tps::BadOperand;
    return false;
  }
  return Install(TCapture::Base, BaseSegment);
}

void TpsBaseCaptureEnd() {
  if (gCapture.Active != TCapture::Base) return;
  DogEndSegment();
  Remove();
}

bool TpsLineCaptureBegin() {
  if (!Install(TCapture::Line, LineSegment)) return false;
  // Changed only once the capture is installed, so a refused Begin leaves the drawing mode alone.
  if (TKGRView* view = GR()) view->SetCopyMode();
  return true;
}

void TpsLineCaptureEnd() {
  if (gCapture.Active != TCapture::Line) return;
  // Closes the last run; if nothing was drawn, no element is written.
  if (!gCapture.First) WriteElement(1, gCapture.LastX, gCapture.LastY);
  Remove();
  if (Tps().XorTool)
    if (TKGRView* view = GR()) view->SetXorMode();
}

void TpsBaseSegment3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  FillNewRecord<TDogSegment3D>(kDogSegment3D, [&](TDogSegment3D& r) {
    r.X1 = Real48Encode(x1);
    r.Y1 = Real48Encode(y1);
    r.Z1 = Real48Encode(z1);
    r.X2 = Real48Encode(x2);
    r.Y2 = Real48Encode(y2);
    r.Z2 = Real48Encode(z2);
  });
  // The shell takes both ends in x and y only.
  if (DogOut.ShellFlag) {
    DogPointShell(x1, y1);
    DogPointShell(x2, y2);
  }
}

}  // namespace kv
