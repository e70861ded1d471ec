#pragma once
// TDogPanel: the editor's drawing panel. It hosts the run-time's drawing view, redraws it
// (the current drawing's graphics and the construction geometry in the order the settings
// ask, the grid, the base-point marks), draws the cross-hair cursor, and turns the view's
// mouse and wheel input into zooming, panning, construction steps, status coordinates,
// element-lock marks and hints over the records under the cursor.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/base/rubber_band.h"
#include "cad/editor/kcad_exports.h"
#include "cad/editor/kcad_smart_snap_link.h"
#include "cad/editor/kigi_panel.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::platform {
class THintWindow;
}

namespace kv::cad {

// A lock mark of an element on the drawing: slot free while Kind is 99.
struct TDogLockMark {
  int32_t Kind = 99;
  int32_t Element = 0;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

// What the panel asks of the run-time, the view panel and the debugger around it; each may
// stay unset.
struct TDogPanelHooks {
  // The current drawing's graphics onto the view, on one layer (-1 all visible ones).
  std::function<void(int32_t layer)> DrawGraphics;
  std::function<void()> DrawBasePointMarks;
  // A click the run-time takes (no construction active), and its release.
  std::function<void(platform::TMouseButton button, unsigned shift, double x, double y)> RunTimeMouseDown;
  std::function<void(platform::TMouseButton button, unsigned shift, double x, double y)> RunTimeMouseUp;
  // The status bar's panel n.
  std::function<void(int panel, const std::string& text)> StatusPanel;
  // The view panel's "GraphPopupMenu" at a client point.
  std::function<void(int x, int y)> Popup;
  // The records under the cursor highlighted; true when one was found (the hint arms).
  std::function<bool(double x, double y)> HighlightFound;
  // The information text of the record found last; empty for none.
  std::function<std::string()> HintText;
  // A lock mark clicked away: the locked element's program line updated and the mark freed.
  std::function<void(const TDogLockMark& mark)> RemoveLock;
  // A view-panel button set up or down ("ZoomButton" pops after a zoom).
  std::function<void(std::string_view button, bool down)> SetButton;
  // The current segment ended in the graphics base: the address of its end.
  std::function<std::pair<int32_t, int32_t>()> EndSegment;
  // The current segment's graphics up to an address; the run-time's active set.
  std::function<void(int32_t page, int32_t offset)> DrawGraphicsTill;
  std::function<void()> DrawActiveSet;
  // The run-time's pick took an element (the main form stops waiting for it).
  std::function<void()> PickTaken;
  // A click in one of the view panel's hatch or geometry modes, at a world point: true when
  // the mode took it (the run-time then hears nothing of it).
  std::function<bool(platform::TMouseButton button, double x, double y)> ModeMouseDown;
  // The block-selection band released: its world corners (equal for a click).
  std::function<void(double x1, double y1, double x2, double y2)> BlockSelected;
  // What the view panel's modes mark over the drawing (the hatch boundary, grip points).
  std::function<void()> DrawModeMarks;
};

class TDogPanel : public TKIGIPanel {
 public:
  static constexpr int kLockMarks = 20;
  static constexpr int kHintPauseMs = 500, kHintShowMs = 15000;
  static constexpr const char* kLockText =
      "Щелкните, что бы отменить связь редактируемого объекта с другими объектами...";

  TDogPanel();
  ~TDogPanel() override;

  bool FormCreate(const std::filesystem::path& libraryFolder, const std::filesystem::path& workFolder = {});
  void FormDestroy();
  // The view placed on the drawing area `host` (nullptr: the view stays where it is), its
  // colours from the settings, its events hooked.
  // The run-time bound to the editor library first, and told that the editor is present.
  void InitView(TKGRView* view, platform::TNativeWindow* host = nullptr);
  // That first step alone: again once the run-time the editor opened is there.
  static void AttachRunTime();
  void HookViewEvents();

  TDogPanelHooks Hooks;

  // --- redrawing ---
  // The run-time draws and measures on its current view: while `f` runs that is the panel's.
  void OnRunTimeView(const std::function<void()>& f);
  void RedrawBase(bool full);
  // The redraw without a walk from the base's start: the graphics up to the end of the current
  // segment (which is where a model insertion starts), the geometry, the grid; with
  // `drawActive` the run-time's active set over them. The picture is saved.
  void RedrawQuick(bool drawActive);
  std::pair<int32_t, int32_t> QuickEnd() const { return quickEnd_; }
  void DrawGrid();
  void DrawCrossCursor(int x, int y);

  // --- input (the view's events) ---
  void ViewMouseDown(platform::TMouseButton button, unsigned shift, int x, int y);
  void ViewMouseMove(unsigned shift, int x, int y);
  void ViewMouseUp(platform::TMouseButton button, unsigned shift, int x, int y);
  void ViewMouseLeave();
  void ViewWheelUp(int x, int y) { WheelZoom(1.25, x, y); }
  void ViewWheelDown(int x, int y) { WheelZoom(0.8, x, y); }
  // The view's size changed: a new viewport, redrawn.
  void ViewResize();
  void RubberBandDone(const platform::TRect& rect);
  void PanView(int x, int y);
  void ScaleByDrag(int y);

  // --- the run-time's work on the drawing (its commands 4 and 7) ---
  // The run-time shows its own geometry: the project's own editing is off meanwhile.
  void SetRunTimeDisplay(bool on);
  bool RunTimeDisplay() const { return runTimeDisplay_; }
  // A pick of element kind 7..10 for the run-time: the next click takes the nearest element
  // of that kind; 0 ends the pick mode.
  void StartRunTimePick(int32_t kind);
  int32_t RunTimePickKind() const { return pickKind_; }
  int32_t PickedNumber() const { return pickedNumber_; }
  void PickGeometryForRunTime();

  // --- hints ---
  void HintTimerTimer();
  bool HintArmed() const { return hintArmed_; }
  platform::THintWindow* Hint() { return hint_.get(); }

  // --- element locks ---
  std::array<TDogLockMark, kLockMarks + 1>& LockMarks() { return locks_; }  // slots 1..20
  void UpdateLocksShown();
  int LockUnderCursor() const { return lockUnder_; }

  // --- smart snapping (the client registered in kcad_smart_snap_link.h) ---
  // The element caught under the cursor, for the smart-snap timer; unset: none.
  std::function<bool(double x, double y, TSnapCaught& caught)> CatchAt;
  // The point under the cursor: the run-time's snap search over the shown graphics (stopping at
  // `LockContext`, a model insertion's start), or the nearest geometric element's point while
  // only the geometry is shown and dynamic snapping is on; false when there is none.
  bool FindHighlightPoint(double x, double y, TSnapCaught& caught);
  std::pair<int32_t, int32_t> LockContext{-1, 0};
  void SmartSnapTimerTimer();
  void SmartSnapLeaveTimerTimer();
  bool SnapTimerRunning() const;
  bool LeaveTimerRunning() const;
  int FadeStep() const { return fadeStep_; }

  // --- the view panel's modes ---
  // A tool program runs: redraws are quick ones over the saved segment end.
  bool ToolRunning = false;
  bool ShowAllMark = false, MenuShownMark = false;
  // Pan mode leaves the drag of the left button to the view.
  bool DragEnabled = true;
  // Pan, zoom and zoom-window modes end (a drag under way is dropped).
  void EndViewModes();
  // The view's cursor by the run-time's cursor number (-2 the default one).
  void SetPanelCursor(int cursor);
  int PanelCursor() const { return panelCursor_; }
  // The construction cancelled and the inspector's construction buttons popped.
  void ResetConstructionState();

  // --- the run-time's work on the panel ---
  // Highlight modes: of models (1 after a mouse-up, 2 after a click during an insertion), of
  // the caught point (0 off, 1 marked after a restore, 2 and 3 on every move; above 0 caught
  // circles are lit again after redraws) and of records under the cursor (0 off).
  int32_t ModelHLMode = 1, CatchHLMode = 0, ElemsHLMode = 1;
  void SetCatchHLMode(int32_t mode);
  void SetElemsHLMode(int32_t mode);
  // The caught point (1E308 when none) and the record found under the cursor.
  double CatchX = 1e308, CatchY = 1e308;
  bool PointCaught = false, RecordFound = false;
  // KCADScreenShot: the picture redrawn quickly and saved. KCADScreenShotPut: the saved picture
  // back and what the state shows drawn over it.
  void ScreenShot();
  void ScreenShotPut(bool withFound, bool drawActive);
  // Caught circles: a 32-byte record of the run-time's table (used, 7 spare bytes, x, y, time)
  // marked in slot 1..5 for 5000 ms.
  static constexpr int kBlinkMs = 5000;
  using TCaughtCircle = TKcadCaughtCircle;
  void ShineCaughtCircle(const TCaughtCircle& circle, int32_t slot);
  void DimDownCaughtCircle(int32_t slot);
  void StopBlinkTimer(int32_t slot);
  bool BlinkTimerRunning(int32_t slot) const;
  void BlinkTimerTimer(int32_t slot);
  // Model events: MOUSEMOVE 1, MOUSEUP 2, RESIZE 3, drop-output-on-confirm 4, ENDWORK 5,
  // CHANGEPAR 6, and the active areas (kind 7).
  struct TActiveArea {
    std::string Name;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  };
  std::array<bool, 7> Events{};  // by kind 1..6
  std::vector<TActiveArea> Areas;
  void SetKcadEvent(int32_t kind, const TActiveArea& area);
  void ResetModelEvents();
  // The subscribed event delivered to the inserted model; false when it is not subscribed.
  bool DeliverEvent(int32_t kind);
  int32_t ClickCounter = -1;
  // The last mouse-down (kind 8 replays it to the run-time).
  int32_t LastDownButton = 0, LastDownShift = 0, LastDownX = 0, LastDownY = 0;
  // The pending screen restores of CallDoKcadScreenCopy.
  int32_t PendingScreenRestores = 0;

  double WorldX() const { return worldX_; }
  double WorldY() const { return worldY_; }
  const platform::TBitmap& SavedPicture() const { return saved_; }

  void SaveScreenBitmap() override;
  void RestoreScreenBitmap() override;

 protected:

 private:
  void WheelZoom(double factor, int x, int y);
  // Graphics and geometry in the settings' order, then the grid when it is on.
  void DrawInOrder(const std::function<void()>& graphics);
  void ToWorld(int x, int y, double& wx, double& wy);
  void ShowPosition();
  void StopHint();
  bool ButtonIsDown(std::string_view name) const { return ButtonDown && ButtonDown(name); }
  // A move's caught point highlighted (catch highlight modes 1..3 with the highlight setting on),
  // then handed to smart snapping.
  void HighlightPointUnderCursor(unsigned shift, bool caught, const TSnapCaught& found);
  void MarkCatchPoint();
  void SmartSnapMove(unsigned shift, bool caught, const TSnapCaught& found);
  // The middle button: true when the snapped point is taken as a click.
  bool SmartSnapMiddleDown();
  void SmartSnapMiddleUp();
  void SmartSnapLeave();
  void StopSnapTimers();
  void StartSnapTimer(int ms);

  platform::TBitmap saved_;
  std::unique_ptr<platform::THintWindow> hint_;
  std::unique_ptr<TRubberBand> band_;
  bool hintArmed_ = false, pressed_ = false, panning_ = false, zooming_ = false, scaling_ = false,
       rightDrag_ = false, twoButtons_ = false, locksShown_ = false, blockBand_ = false, modeTook_ = false;
  int pressX_ = 0, pressY_ = 0, rightX_ = 0, rightY_ = 0, cursorPx_ = -1, cursorPy_ = -1;
  double worldX_ = 0, worldY_ = 0, scaleFactor_ = 1;
  int lockUnder_ = 0;
  bool runTimeDisplay_ = false;
  std::pair<int32_t, int32_t> quickEnd_{-1, -1};
  int32_t pickKind_ = 0, pickedNumber_ = 0;
  TSnapCaught caught_;
  bool snapCaught_ = false;
  int fadeStep_ = 0;
  int panelCursor_ = -2;
  uint8_t takeState_ = 1;  // what the middle button took: 0 pan, 1 nothing, 2 a point, 3 an anchored point
  std::array<TDogLockMark, kLockMarks + 1> locks_{};
};

}  // namespace kv::cad
