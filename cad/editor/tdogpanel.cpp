/*
 * Drives the drawing view: it attaches the run-time, redraws the picture, and sorts mouse input
 * between view modes, constructions, model insertion and the run-time. A press picks the mode and
 * records its start, moves feed that mode, and the release ends it, all through member flags that
 * the three handlers share. Redrawing goes through DrawInOrder into the view's buffer, and a saved
 * copy of the screen lets temporary marks be wiped without drawing again. InitView must run before
 * input or drawing has any effect, and most links to the layers above are optional hooks tested
 * before use.
 */
#include "cad/editor/tdogpanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/colors.h"
#include "platform/hint_window.h"
#include "platform/library.h"
#include "platform/timer.h"

namespace kv::cad {

namespace {

// One timer serves both the wait before a hint and the time it stays up, so the two never run side
// by side.
constexpr std::uintptr_t kHintTimer = 1;

// The buttons that show the drawing's parts are down unless the view panel says otherwise.
bool ShownByDefault(std::string_view name) { return name == "SBShowGraph" || name == "SBShowGeom"; }

// Halves go away from zero, so 0.125 gives 0.13 and -0.125 gives -0.13; formatting alone could
// turn an exact half to the even digit.
std::string Coordinate(const char* axis, double v) {
  char b[48];
  // Rounded half up at two decimals, as the status bar always showed them.
  std::snprintf(b, sizeof b, " %s %.2f", axis, std::round(v * 100) / 100);
  return b;
}

}  // namespace

TDogPanel::TDogPanel() = default;

// The timer callbacks hold this, so they must be gone before the object is.
TDogPanel::~TDogPanel() { platform::KillTimers(this); }

// The panel's own state is reset even when the base class reports failure; the result only passes
// that report on.
bool TDogPanel::FormCreate(const std::filesystem::path& libraryFolder, const std::filesystem::path& workFolder) {
  const bool opened = TKIGIPanel::FormCreate(libraryFolder, workFolder);
  ResetModelEvents();
  Geo2dCurrentLayer = 1;
  hintArmed_ = false;
  for (auto& m : locks_) m = {};
  lockUnder_ = 0;
  locksShown_ = false;
  return opened;
}

// Timers stop first, because a late hint callback would create the hint window again.
void TDogPanel::FormDestroy() {
  platform::KillTimers(this);
  hint_.reset();
  band_.reset();
  TKIGIPanel::FormDestroy();
}

// Every exception is swallowed, so the view can still be set up when the run-time cannot be
// reached.
void TDogPanel::AttachRunTime() {
  try {
    const TKcadRuntime& rt = KcadRuntime();
    // The run-time binds the editor library by its file. An editor linked into a program of
    // its own is not that library: the binding would load a second editor that answers for it
    // and goes away again under the run-time's feet.
    const std::filesystem::path own = platform::ModuleFileOf(reinterpret_cast<const void*>(&KcadRuntime));
    // An unknown module path counts as not being the library, and the two binding calls are
    // skipped. The flag below is set in either case.
    if (!own.empty() && own != platform::ExecutableFile()) {
      if (rt.KcadToolsIni) rt.KcadToolsIni();
      if (rt.kcadToolsOnGPS) rt.kcadToolsOnGPS();
    }
    if (rt.SetKCADFlag) rt.SetKCADFlag(1);
  } catch (...) {
  }
}

// The run-time is attached even when view is null; the rest then stays undone, and the drawing and
// mouse handlers return at once.
void TDogPanel::InitView(TKGRView* view, platform::TNativeWindow* host) {
  AttachRunTime();
  View = view;
  if (!view) return;
  const tSetUpRec& s = KcadSetUp();
  if (host) view->SetParentWindow(host);
  view->SetColor(static_cast<platform::TColor>(s.FieldCol));
  view->SetBackColorRGB(static_cast<platform::TColor>(s.FieldCol));
  view->ReinitBuffers();
  view->SetCopyMode();
  HookViewEvents();
  // The snap client gets a way to wipe its marks: the last saved picture is put back.
  if (TSmartSnapClient* snap = KcadSmartSnapClient()) snap->Attach(view, [this] { RestoreScreenBitmap(); });
  band_ = std::make_unique<TRubberBand>(view);
  band_->SetControl(view);
  // The cross-hair of the settings is drawn by the panel, the arrow is the system's.
  if (s.CursType == 0) view->OnDrawCursor = [this](TKGRView&, int32_t x, int32_t y) { DrawCrossCursor(x, y); };
  else view->OnDrawCursor = nullptr;
}

void TDogPanel::HookViewEvents() {
  if (!View) return;
  View->MouseDownHandler = [this](platform::TMouseButton b, unsigned shift, int x, int y) { ViewMouseDown(b, shift, x, y); };
  View->MouseMoveHandler = [this](unsigned shift, int x, int y) { ViewMouseMove(shift, x, y); };
  View->MouseUpHandler = [this](platform::TMouseButton b, unsigned shift, int x, int y) { ViewMouseUp(b, shift, x, y); };
  View->MouseWheelHandler = [this](int steps, unsigned, int x, int y) {
    // Each wheel step becomes one call, so -3 runs ViewWheelDown three times.
    for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? ViewWheelUp(x, y) : ViewWheelDown(x, y);
  };
  View->MouseLeaveHandler = [this] { ViewMouseLeave(); };
}

// --- redrawing ---

void TDogPanel::OnRunTimeView(const std::function<void()>& f) {
  // The destructor puts the previous view back even if f throws. Without a View the current one is
  // simply set again.
  struct TCurrent {
    TKGRView* previous;
    ~TCurrent() { SetGR(previous); }
  } current{View ? SetGR(View) : GR()};
  f();
}

// Draws the whole picture into the locked buffer. Only a full redraw refreshes the saved copy;
// after the other kind, RestoreScreenBitmap still brings back the picture saved earlier.
void TDogPanel::RedrawBase(bool full) {
  if (!View) return;
  double xMin, xMax, yMin, yMax;
  View->GetWorldWindow(xMin, xMax, yMin, yMax);
  if (xMin == 0 && xMax == 0) return;  // no window yet
  const bool cursor = View->ShowCursor();
  // The cursor is hidden so that it does not end up in the picture, and its former state is
  // restored at the end.
  View->SetShowCursor(false);
  View->LockScreen();
  View->ClearViewportBack();
  DrawInOrder([this] {
    if (Hooks.DrawGraphics) Hooks.DrawGraphics(-1);
  });
  if (Hooks.DrawModeMarks) Hooks.DrawModeMarks();
  if (Hooks.DrawBasePointMarks) Hooks.DrawBasePointMarks();
  View->UnlockScreen();
  View->Invalidate();
  // The catch zone is a world length, so it has to follow any change of scale that led to this
  // redraw.
  UpdateCatchTolerance();
  if (full) SaveScreenBitmap();
  View->SetShowCursor(cursor);
}

// What is drawn later lies on top, so OutOrder decides whether geometry covers graphics or the
// reverse. Without the ButtonDown hook both are shown and the grid is not.
void TDogPanel::DrawInOrder(const std::function<void()>& graphics) {
  const auto shown = [&](std::string_view b) { return ButtonDown ? ButtonDown(b) : ShownByDefault(b); };
  const auto drawGraphics = [&] {
    if (shown("SBShowGraph")) graphics();
  };
  const auto geometry = [&] {
    if (shown("SBShowGeom")) DrawGeometry();
  };
  if (KcadSetUp().OutOrder) {
    drawGraphics();
    geometry();
  } else {
    geometry();
    drawGraphics();
  }
  if (shown("SB_Catch4")) DrawGrid();
}

void TDogPanel::RedrawQuick(bool drawActive) {
  if (!View) return;
  const bool cursor = View->ShowCursor();
  View->SetShowCursor(false);
  View->LockScreen();
  View->ClearViewportBack();
  // Without the hook, the end from the last call is used again.
  if (Hooks.EndSegment) quickEnd_ = Hooks.EndSegment();
  DrawInOrder([this] {
    if (Hooks.DrawGraphicsTill) Hooks.DrawGraphicsTill(quickEnd_.first, quickEnd_.second);
  });
  View->UnlockScreen();
  View->Invalidate();
  // Saved before the active set and base point marks are drawn, so restoring the picture removes
  // them.
  SaveScreenBitmap();
  if (drawActive && Hooks.DrawActiveSet) Hooks.DrawActiveSet();
  if (Hooks.DrawBasePointMarks) Hooks.DrawBasePointMarks();
  View->SetShowCursor(cursor);
}

void TDogPanel::DrawGrid() {
  if (!View) return;
  const double step = KcadSetUp().GridStep;
  // A grid of 4 pixels or less is left out: step 5 at scale 0.5 is 2.5 pixels. The negated test
  // also refuses a step that is not a number.
  if (!(step > 0) || step * std::fabs(View->scaleX) <= 4) return;
  double xMin, xMax, yMin, yMax;
  View->GetWorldWindow(xMin, xMax, yMin, yMax);
  const platform::TColor color = static_cast<platform::TColor>(KcadSetUp().GridCol);
  platform::TCanvas& canvas = View->BufferCanvas();
  // Truncation goes towards zero, so one more step back is needed for negative edges: with step 5,
  // -12 gives -10 and then -15, which lies outside the window.
  const double x0 = std::trunc(std::min(xMin, xMax) / step) * step - step;
  const double y0 = std::trunc(std::min(yMin, yMax) / step) * step - step;
  for (double x = x0; x <= std::max(xMin, xMax); x += step)
    for (double y = y0; y <= std::max(yMin, yMax); y += step) {
      int32_t px, py;
      View->WorldToPixel(px, py, x, y);
      canvas.SetPixel(px, py, color);
    }
}

void TDogPanel::DrawCrossCursor(int x, int y) {
  if (!View) return;
  const int r = KcadSetUp().R1;
  const int w = View->ClientWidth(), h = View->ClientHeight();
  View->SetXorMode();
  // Colour 0 is replaced by white, because XOR with zero would change nothing on the screen.
  View->SetPenColorRGB(static_cast<platform::TColor>(KcadSetUp().XorCursorColor ? KcadSetUp().XorCursorColor : 0xFFFFFF));
  View->SetBrushClear();
  if (x - r > 0) View->PixelLine(0, y, x - r, y);
  View->PixelLine(x + r + 1, y, w, y);
  View->PixelLine(x, h, x, y + r);
  View->PixelLine(x, y - r - 1, x, 0);
  View->PixelCircle(x, y, r);
  // Later drawing expects copy mode, so XOR must not outlast this method.
  View->SetCopyMode();
}

void TDogPanel::SaveScreenBitmap() {
  if (!View) return;
  const bool cursor = View->ShowCursor();
  View->SetShowCursor(false);
  // Height comes before width here and in RestoreScreenBitmap; the two calls must keep the same
  // order.
  View->SaveRectToBitmap(&saved_, 0, 0, View->ClientHeight(), View->ClientWidth());
  View->SetShowCursor(cursor);
}

void TDogPanel::RestoreScreenBitmap() {
  // A width of zero means that no picture has been saved yet.
  if (!View || saved_.Width() == 0) return;
  View->RestoreRectFromBitmap(&saved_, 0, 0, saved_.Height(), saved_.Width());
}

// --- input ---

void TDogPanel::ToWorld(int x, int y, double& wx, double& wy) { View->PixelToWorld(x, y, wx, wy); }

// Only the display is relative to the base point; worldX_ and worldY_ stay absolute.
void TDogPanel::ShowPosition() {
  if (!Hooks.StatusPanel) return;
  Hooks.StatusPanel(0, Coordinate("X", worldX_ - BaseX));
  Hooks.StatusPanel(1, Coordinate("Y", worldY_ - BaseY));
}

void TDogPanel::StopHint() {
  platform::KillTimer(this, kHintTimer);
  hintArmed_ = false;
  if (hint_) hint_->ReleaseHandle();
}

// Offers the press to its possible takers in a fixed order, and the first that accepts ends the
// method. View buttons come before the current mode, lock marks after it, and a run-time pick goes
// ahead of a construction.
void TDogPanel::ViewMouseDown(platform::TMouseButton button, unsigned shift, int x, int y) {
  if (!View) return;
  pressed_ = true;
  pressX_ = x, pressY_ = y;
  StopHint();
  StopSnapTimers();
  ToWorld(x, y, worldX_, worldY_);
  LastDownButton = static_cast<int32_t>(button), LastDownShift = static_cast<int32_t>(shift);
  LastDownX = x, LastDownY = y;
  // The press is not used up here: after the inspector has its position, the ordinary handling
  // below still runs.
  if (TKcadModelLibrary& lib = KcadModelLibrary(); lib.Inserting && button == platform::mbLeft) {
    // A click during a model insertion: counted and handed to the inspector.
    ++ClickCounter;
    ModelHLMode = 2;
    if (KcadInspector().TakePosition) KcadInspector().TakePosition(worldX_, worldY_);
  }
  if ((shift & (platform::ssLeft | platform::ssRight)) == (platform::ssLeft | platform::ssRight)) {
    // From here moves are ignored until ViewMouseUp sees that no button is down.
    twoButtons_ = true;
    return;
  }
  if (button == platform::mbRight) {
    rightX_ = x, rightY_ = y;
    if (Hooks.ModeMouseDown && Hooks.ModeMouseDown(button, worldX_, worldY_)) {
      // Remembered so that the matching release does not open the popup menu.
      modeTook_ = true;
      return;
    }
    rightDrag_ = true;
    if (ButtonIsDown("ZoomButton")) {
      band_->BeginDrag(x, y);
      zooming_ = true;
    }
    return;
  }
  if (button == platform::mbMiddle && !SmartSnapMiddleDown()) return;
  if (button != platform::mbLeft && button != platform::mbMiddle) return;
  if (ButtonIsDown("ZoomButton")) {
    band_->BeginDrag(x, y);
    zooming_ = true;
    return;
  }
  if (ButtonIsDown("MoveButton")) {
    // Panning is a toggle: one click starts it, the view then follows the mouse with no button
    // held, and the next click ends it.
    panning_ = !panning_;
    return;
  }
  if (ButtonIsDown("IncDecButton")) {
    scaling_ = true;
    scaleFactor_ = 1;
    return;
  }
  if (ButtonIsDown("SB_Catch4")) {
    const double step = KcadSetUp().GridStep;
    // With step 5, 12.6 becomes 15. The rounded point is what the mode hook, Click and the
    // run-time receive below; the inspector above got the exact one.
    if (step > 0) worldX_ = std::round(worldX_ / step) * step, worldY_ = std::round(worldY_ / step) * step;
  }
  if (button == platform::mbLeft && ButtonIsDown("SB_SelBlock") && Hooks.BlockSelected) {
    band_->BeginDrag(x, y);
    blockBand_ = true;
    return;
  }
  if (Hooks.ModeMouseDown && Hooks.ModeMouseDown(button, worldX_, worldY_)) return;
  lockUnder_ = 0;
  // There is no break, so the highest numbered mark wins where marks overlap.
  for (int i = 1; i <= kLockMarks; ++i)
    if (locks_[i].Kind != 99 && locks_[i].Contains(x, y)) lockUnder_ = i;
  if (lockUnder_) {
    // The hook must see the mark before the next line resets it.
    if (Hooks.RemoveLock) Hooks.RemoveLock(locks_[lockUnder_]);
    locks_[lockUnder_] = {};
    lockUnder_ = 0;
    RestoreScreenBitmap();
    UpdateLocksShown();
    return;
  }
  if (pickKind_) {
    // The run-time hears of the press before the pick is made, so PickTaken comes after it.
    if (Hooks.RunTimeMouseDown) Hooks.RunTimeMouseDown(button, shift, worldX_, worldY_);
    PickGeometryForRunTime();
  } else if (Active()) Click(worldX_, worldY_);
  else if (Hooks.RunTimeMouseDown) Hooks.RunTimeMouseDown(button, shift, worldX_, worldY_);
}

void TDogPanel::ViewMouseMove(unsigned shift, int x, int y) {
  if (!View) return;
  // Repeated reports of the same pixel are dropped; ViewMouseLeave sets the position to -1 so that
  // a return to that pixel counts.
  if (x == cursorPx_ && y == cursorPy_) return;
  cursorPx_ = x, cursorPy_ = y;
  if (twoButtons_) return;
  ToWorld(x, y, worldX_, worldY_);
  ShowPosition();
  if ((shift & platform::ssRight) && rightDrag_) {
    // A right drag zooms without the button having been pressed: the first move presses it and
    // starts the band at the point where the right button went down.
    if (!zooming_) {
      if (Hooks.SetButton) Hooks.SetButton("ZoomButton", true);
      band_->BeginDrag(rightX_, rightY_);
      zooming_ = true;
    }
    band_->DragTo(x, y);
    return;
  }
  if (scaling_) return ScaleByDrag(y);
  if (panning_) return PanView(x, y);
  if (zooming_ || blockBand_) {
    band_->DragTo(x, y);
    return;
  }
  // A point taken with the middle button is held while the mouse moves on.
  if (takeState_ == 2) {
    if (TSmartSnapClient* snap = KcadSmartSnapClient()) snap->HoldTaken();
    return;
  }
  if (!(shift & (platform::ssLeft | platform::ssRight | platform::ssMiddle)) && KcadModelLibrary().Inserting) DeliverEvent(1);
  if (Active()) CursorMoved(worldX_, worldY_);
  if ((Active()) && !Choosing() && Hooks.HighlightFound && Hooks.HighlightFound(worldX_, worldY_)) {
    hintArmed_ = true;
    // Set again on each move over a found element, so the hint waits until the mouse rests.
    platform::SetTimer(this, kHintTimer, kHintPauseMs, [this] { HintTimerTimer(); });
  }
  if (locksShown_ && !(shift & (platform::ssLeft | platform::ssRight | platform::ssMiddle))) {
    int under = 0;
    for (int i = 1; i <= kLockMarks; ++i)
      if (locks_[i].Kind != 99 && locks_[i].Contains(x, y)) under = i;
    // The status text is touched only when the mark under the cursor changes.
    if (under != lockUnder_) {
      lockUnder_ = under;
      if (ShowStatus) ShowStatus(under ? kLockText : "");
    }
  }
  const bool highlight = CatchHLMode >= 1 && KcadSetUp().highlightPoints;
  TSmartSnapClient* snap = KcadSmartSnapClient();
  // The search is skipped when neither highlighting nor snapping would use its result.
  if (!highlight && !(snap && snap->On())) return;
  TSnapCaught found;
  const bool caught = CatchAt ? CatchAt(worldX_, worldY_, found) : FindHighlightPoint(worldX_, worldY_, found);
  if (highlight) HighlightPointUnderCursor(shift, caught, found);
  SmartSnapMove(shift, caught, found);
}

void TDogPanel::ViewMouseUp(platform::TMouseButton button, unsigned shift, int x, int y) {
  if (!View) return;
  pressed_ = false;
  if (twoButtons_) {
    // The pair ends only when all three buttons are up, so the first release of the two does
    // nothing else.
    if (!(shift & (platform::ssLeft | platform::ssRight | platform::ssMiddle))) twoButtons_ = false;
    return;
  }
  // In state 1 the middle button goes on through the ordinary release path below.
  if (button == platform::mbMiddle && takeState_ != 1) return SmartSnapMiddleUp();
  if (button == platform::mbRight) {
    rightDrag_ = false;
    if (modeTook_) {
      modeTook_ = false;
      return;
    }
    // The popup needs a release on the very pixel of the press and no band under way.
    if (x == rightX_ && y == rightY_ && !zooming_) {
      if (Hooks.Popup) Hooks.Popup(x, y);
      return;
    }
    if (zooming_) {
      zooming_ = false;
      band_->EndDrag(x, y);
      RubberBandDone({std::min(rightX_, x), std::min(rightY_, y), std::max(rightX_, x), std::max(rightY_, y)});
    }
    return;
  }
  if (zooming_) {
    zooming_ = false;
    band_->EndDrag(x, y);
    RubberBandDone({std::min(pressX_, x), std::min(pressY_, y), std::max(pressX_, x), std::max(pressY_, y)});
    return;
  }
  if (scaling_) {
    scaling_ = false;
    return;
  }
  if (blockBand_) {
    blockBand_ = false;
    band_->EndDrag(x, y);
    double x1, y1, x2, y2;
    // Pixel rows normally grow downwards, so the larger y gives the lower world corner; the swaps
    // below keep the bounds ordered if an axis runs the other way.
    ToWorld(std::min(pressX_, x), std::max(pressY_, y), x1, y1);
    ToWorld(std::max(pressX_, x), std::min(pressY_, y), x2, y2);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (Hooks.BlockSelected) Hooks.BlockSelected(x1, y1, x2, y2);
    return;
  }
  // Releases that belong to a view mode are not passed to the run-time.
  if (panning_ || ButtonIsDown("MoveButton") || ButtonIsDown("IncDecButton")) return;
  double wx, wy;
  // Taken afresh from the pixel, so unlike the press it is not rounded to the grid.
  ToWorld(x, y, wx, wy);
  if (KcadModelLibrary().Inserting) {
    // TDogPanel.SendMouseUpEvent.
    ModelHLMode = 1;
    if (KcadInspector().TakeReleasePosition) KcadInspector().TakeReleasePosition(wx, wy);
    DeliverEvent(2);
  }
  if (Hooks.RunTimeMouseUp) Hooks.RunTimeMouseUp(button, shift, wx, wy);
}

void TDogPanel::ViewMouseLeave() {
  StopHint();
  SmartSnapLeave();
  cursorPx_ = cursorPy_ = -1;
}

void TDogPanel::ViewResize() {
  if (!View) return;
  // The viewport has to match the new size before the picture is drawn and saved.
  View->ResetViewport();
  RedrawBase(true);
  if (KcadModelLibrary().Inserting) DeliverEvent(3);
}

void TDogPanel::RubberBandDone(const platform::TRect& rect) {
  double x1, y1, x2, y2;
  ToWorld(rect.left, rect.bottom, x1, y1);
  ToWorld(rect.right, rect.top, x2, y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // A band of one world unit or less in either direction, such as 0.8 by 5, leaves the window as
  // it was. The picture is redrawn and the button released all the same.
  if (x2 - x1 > 1 && y2 - y1 > 1) View->SetWindowKeepAspect(x1, y1, x2, y2);
  RedrawBase(false);
  if (Hooks.SetButton) Hooks.SetButton("ZoomButton", false);
}

void TDogPanel::WheelZoom(double factor, int x, int y) {
  if (!View) return;
  StopHint();
  if (View->ClientWidth() <= 0 || View->ClientHeight() <= 0) return;
  double cx, cy, xMin, xMax, yMin, yMax;
  ToWorld(x, y, cx, cy);
  View->GetWorldWindow(xMin, xMax, yMin, yMax);
  // Both edges move towards the cursor by the same ratio, so the point under it stays put. With
  // the cursor at 10 in a window of 0 to 100, factor 2 gives 5 to 55, and 10 is still a tenth of
  // the way across.
  View->SetWindowKeepAspect(cx + (xMin - cx) / factor, cy + (yMin - cy) / factor, cx + (xMax - cx) / factor,
                            cy + (yMax - cy) / factor);
  RedrawBase(true);
}

void TDogPanel::PanView(int x, int y) {
  double x0, y0, x1, y1;
  ToWorld(pressX_, pressY_, x0, y0);
  ToWorld(x, y, x1, y1);
  View->ShiftWindow(x0 - x1, y0 - y1);
  // The press point moves along, so each move shifts the window only by the distance since the
  // last one.
  pressX_ = x, pressY_ = y;
  RedrawBase(true);
}

void TDogPanel::ScaleByDrag(int y) {
  const int h = std::max(1, View->ClientHeight());
  // The factor counts from the press and grows with upward movement: 300 pixels up in a view 600
  // high gives e, about 2.72.
  const double f = std::exp(2.0 * (pressY_ - y) / h);
  // The window already carries the factor of the last move, so only the ratio to it is applied.
  // Without this the zoom would be multiplied again on every move.
  const double b = f / scaleFactor_;
  if (b > 0) {
    double xMin, xMax, yMin, yMax;
    View->GetWorldWindow(xMin, xMax, yMin, yMax);
    const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
    const double hw = (xMax - xMin) / 2 / b, hh = (yMax - yMin) / 2 / b;
    View->SetWindowKeepAspect(cx - hw, cy - hh, cx + hw, cy + hh);
  }
  scaleFactor_ = f;
  RedrawBase(true);
}

// --- hints ---

void TDogPanel::HintTimerTimer() {
  // The same callback runs at both stages. Armed, it shows the hint, disarms and sets the timer
  // for the display time; not armed, it takes the hint down.
  if (!hintArmed_) {
    if (hint_) hint_->ReleaseHandle();
    return;
  }
  if (hint_) hint_->ReleaseHandle();
  const std::string text = Hooks.HintText ? Hooks.HintText() : std::string();
  if (!text.empty()) {
    if (!hint_) {
      hint_ = std::make_unique<platform::THintWindow>();
      hint_->SetColor(platform::clInfoBk);
    }
    const platform::TPoint at = View ? View->ScreenPoint(cursorPx_, cursorPy_ + 22) : platform::TPoint{0, 22};
    // Eight pixels for each byte and eight to spare, at most 500: ten bytes give 88.
    const int width = std::min<int>(500, 8 * static_cast<int>(text.size()) + 8);
    hint_->ActivateHint({at.x, at.y, at.x + width, at.y + 18}, text);
    platform::SetTimer(this, kHintTimer, kHintShowMs, [this] { HintTimerTimer(); });
  }
  hintArmed_ = false;
}

void TDogPanel::UpdateLocksShown() {
  locksShown_ = false;
  // Kind 99 is an empty place. Places count from 1, which leaves 0 free to mean no mark in
  // lockUnder_.
  for (int i = 1; i <= kLockMarks; ++i) locksShown_ |= locks_[i].Kind != 99;
}

void TDogPanel::EndViewModes() {
  // The band is closed without RubberBandDone, so the window does not change.
  if (zooming_ && band_) band_->EndDrag(pressX_, pressY_);
  panning_ = zooming_ = scaling_ = rightDrag_ = false;
}

void TDogPanel::SetPanelCursor(int cursor) {
  // Stored even without a view, which then simply gets no cursor set.
  panelCursor_ = cursor;
  if (View) View->SetCursor(static_cast<platform::TCursor>(cursor));
}

void TDogPanel::ResetConstructionState() {
  AbortConstruction();
  ReleaseGeometryButtons();
}

void TDogPanel::SetRunTimeDisplay(bool on) {
  runTimeDisplay_ = on;
  RedrawBase(false);
}

void TDogPanel::StartRunTimePick(int32_t kind) {
  // A kind outside point to contour switches picking off.
  pickKind_ = kind >= kInputPoint && kind <= kInputContour ? kind : 0;
  pickedNumber_ = 0;
}

void TDogPanel::PickGeometryForRunTime() {
  if (!pickKind_) return;
  TKigiNearest found;
  const TKigiPickKinds only{pickKind_ == kInputPoint, pickKind_ == kInputLine, pickKind_ == kInputCircle,
                            pickKind_ == kInputContour};
  // A miss leaves the previous number and keeps the pick waiting. A hit does not clear pickKind_
  // here either, so the kind stays set after PickTaken unless something else changes it.
  if (!KigiFindNearestGeometry(found, true, worldX_, worldY_, only)) return;
  pickedNumber_ = found.Number;
  if (Hooks.PickTaken) Hooks.PickTaken();
}

}  // namespace kv::cad
