#include "shell/console/console_setup.h"

#include <algorithm>
#include <memory>

#include "core/view3d_services.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/text_grid.h"
#include "graphics/text_panel.h"
#include "platform/application.h"
#include "platform/library.h"
#include "platform/popup_menu.h"
#include "platform/qt_dialog.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/statement_end.h"
#include "shell/console/cad_cursors.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"
#include "shell/console/display_form.h"
#include "shell/console/grid_hooks.h"
#include "shell/console/keyboard.h"
#include "shell/console/run_time_console.h"

namespace kv {
namespace {

std::unique_ptr<TDisp> gDisp;
// The display form waits for its first need; the console's text is on PendingGrid meanwhile.
bool gPending = false;

bool gPendingGridReached = false;  // whether PendingGrid has been made and handed out

TTextGrid& PendingGrid() {
  static TTextGrid grid;
  gPendingGridReached = true;
  return grid;
}

// The surfaces' mouse goes to the console mouse.
void HookMouse(platform::TCanvasControl& c) {
  c.MouseDownHandler = [](platform::TMouseButton b, unsigned s, int x, int y) { Mouse().MouseDown(b, s, x, y); };
  c.MouseUpHandler = [](platform::TMouseButton b, unsigned s, int x, int y) { Mouse().MouseUp(b, s, x, y); };
  c.MouseMoveHandler = [](unsigned s, int x, int y) { Mouse().MouseMove(s, x, y); };
}

// The console's colours of every set-up.
void DefaultColours() {
  ApITextColour = 14;
  ApIBackColour = 0;
}

void TakeCells(const TTextGrid& grid, int cellWidth, int cellHeight) {
  ApIRows = static_cast<std::uint8_t>(grid.MaxY());
  ApIColumns = static_cast<std::uint16_t>(grid.MaxX());
  ApICellHeight = static_cast<std::uint8_t>(cellHeight);
  ApICellWidth = static_cast<std::uint8_t>(cellWidth);
}

void TakeCells(const TTextPanel& panel) { TakeCells(panel, panel.SymPixW, panel.SymPixH); }

// What a new console's text starts from: no input waiting, the default colours.
void ResetConsoleText(TTextGrid& grid) {
  ResetConsoleInput();
  Mouse().Moved = false;
  DefaultColours();
  grid.ColorChr = ApIPalette(14);
  grid.SetBackColor(ApIPalette(0));
}

// The cells a new text panel of the console size shows.
void FitPendingGrid(int width, int height) {
  TTextGrid& grid = PendingGrid();
  grid.SetRowCount(height / TTextPanel::kCellHeight);
  grid.SetColumnCount(width / TTextPanel::kCellWidth);
  TakeCells(grid, TTextPanel::kCellWidth, TTextPanel::kCellHeight);
}

void SetViewRects(TKGRView& view, int width, int height) {
  view.SetViewportRect(0, 0, width - 1, height - 1);
  view.viewportLimit = {0, 0, width - 1, height - 1};
}

// The end of the work (message -2, the API's breaks) ends the console's waits.
void HookEventQueue() {
  TEventCallServices services = EventCallServices();
  services.ReleaseWaits = &ReleaseConsoleWaits;
  SetEventCallServices(services);
}

// A saved place of the display form puts the form there (inside the CAD editor and for
// printing the saved sizes too).
void PlaceAtSaved(bool sizesAlways) {
  if (!gDisp || ApISavedLeft < 0 || ApISavedTop < 0) return;
  platform::TForm& f = gDisp->Form();
  int w = f.Width(), h = f.Height();
  if (sizesAlways) {
    w = ApISavedWidth;
    h = ApISavedHeight;
  } else {
    if (ApISavedWidth > 0 && ApISavedWidth < w) w = ApISavedWidth;
    if (ApISavedHeight > 0 && ApISavedHeight < h) h = ApISavedHeight;
  }
  f.SetBounds(ApISavedLeft, ApISavedTop, w, h);
  if (TKGRView* v = ApICurrentView()) v->SetBounds(0, 0, v->Width(), v->Height());
}

void OwnFormSetup() {
  TDisp& disp = *gDisp;
  platform::TForm& form = disp.Form();
  ApIDisplayClosed = 0;
  TKGRView& view = *ApIView(2);
  TTextPanel& panel = *ApITextPanel(2);
  SetApICurrentView(&view);
  ApICurrentTextPanel = &panel;
  view.SetAlign(platform::alNone);
  panel.SetAlign(platform::alNone);
  view.SetParentWindow(disp.MainScrollBox());
  panel.SetParentWindow(disp.MainScrollBox());
  view.ReinitBuffers();
  // The host executable names the application.
  using TTitle = const char* (*)();
  if (auto title = reinterpret_cast<TTitle>(platform::GetProcAddress(platform::ExecutableModule(), "KV_GetApplicationTitle")))
    if (const char* text = title(); text && *text) form.SetCaption(text);
  PlaceAtSaved(false);
  ResetConsoleText(panel);
  view.SetColor(panel.GetBackColor());
  if (ApIWindowWidth > 0) {
    panel.SetBounds(0, 0, ApIWindowWidth, ApIWindowHeight);
    panel.UpdateGrid();
    TakeCells(panel);
    view.SetBounds(0, 0, ApIWindowWidth, ApIWindowHeight);
    SetViewRects(view, ApIWindowWidth, ApIWindowHeight);
  }
  view.Loaded();
  view.SetViewport(0, 0, 1, 1);
  HookMouse(panel);
  HookMouse(view);
  ShowTextScreen();
  form.Events.KeyDown = [](std::uint16_t& key, unsigned shift) { Keyboard().KeyDown(key, shift); };
  form.Events.KeyUp = [](std::uint16_t& key, unsigned shift) { Keyboard().KeyUp(key, shift); };
  form.Events.KeyPress = [](char& c) { Keyboard().KeyPress(c); };
  LineOutputProc = &ApIDrawSegment;
  HookEventQueue();
  ApIPlaceWindow(form.Left(), form.Top());
  view.ClearView();
  panel.Clear();
  if (ApIWindowWidth != 0) form.Show();
  SetOwnGridHooks();
}

// OwnFormSetup as far as the program sees it, on the grid: the form, its surfaces and their
// windows wait for EnsureDisplay.
void PendingOwnFormSetup() {
  ApIDisplayClosed = 0;
  gPending = true;
  SetViewMaker(&EnsureDisplay);
  // A fresh grid, made in place: it is large, and a copy would touch its memory twice. The
  // first set-up of a run finds it just made.
  const bool reached = gPendingGridReached;
  TTextGrid& grid = PendingGrid();
  if (reached) {
    std::destroy_at(&grid);
    std::construct_at(&grid);
  }
  ResetConsoleText(grid);
  if (ApIWindowWidth > 0) FitPendingGrid(ApIWindowWidth, ApIWindowHeight);
  ShowTextScreen();
  LineOutputProc = &ApIDrawSegment;
  HookEventQueue();
  grid.Clear();
  SetOwnGridHooks();
}

void DropPending() {
  gPending = false;
  SetViewMaker(nullptr);
}

void MakeDisp() {
  if (gDisp) return;
  gDisp = std::make_unique<TDisp>();
  // Where the form first appears: the middle of the screen.
  platform::TForm& f = gDisp->Form();
  const platform::TPoint screen = platform::ScreenSize();
  f.SetBounds(std::max(0, (screen.x - f.Width()) / 2), std::max(0, (screen.y - f.Height()) / 2), f.Width(),
              f.Height());
}

void HostPanelSetup() {
  TKGRView& view = *ApIView(2);
  if (!view.ParentWindow()) return;
  SetApICurrentView(&view);
  ApICurrentTextPanel = ApITextPanel(2);
  view.ResetDevice();
  SetWindSize(view.ClientWidth(), view.ClientHeight());
  DefaultColours();
  LineOutputProc = &ApIDrawSegment;
  GraphOutputMode = 2;
  ShowGraphicScreen();
  view.SetPenColorIndex(15);
  view.SetBackColorIndex(1);
  HookMouse(*ApITextPanel(2));
  HookMouse(view);
  HookEventQueue();
  switch (ApIHostKind) {
    case hkLauncher: SetLauncherGridHooks(); break;
    case hkJex: SetDocumentGridHooks(false); break;
    case hkJex3r: SetDocumentGridHooks(true); break;
    default: break;
  }
}

// The CAD editor's and the printing set-ups share their start.
void SurfacePairSetup(int pair) {
  TKGRView& view = *ApIView(pair);
  SetApICurrentView(&view);
  ApICurrentTextPanel = ApITextPanel(pair);
  SetWindSize(view.ClientWidth(), view.ClientHeight());
  DefaultColours();
  LineOutputProc = &ApIDrawSegment;
  GraphOutputMode = 2;
  ShowGraphicScreen();
}

}  // namespace

TDisp* ApIDisp() {
  EnsureDisplay();
  return gDisp.get();
}

TDisp* ApIDispIfMade() { return gDisp.get(); }

bool DisplayPending() { return gPending; }

TTextGrid* ConsoleText() {
  if (ApICurrentTextPanel) return ApICurrentTextPanel;
  return gPending ? &PendingGrid() : nullptr;
}

void EnsureDisplay() {
  if (!gPending) return;
  DropPending();
  // The set-up starts the console afresh; what the program has done to it since is put back.
  const TTextGrid& grid = PendingGrid();
  const std::uint8_t textColour = ApITextColour, backColour = ApIBackColour;
  const TKeyboard keyboard = Keyboard();
  const TMouse mouse = Mouse();
  const std::uint8_t keyKind = ApIKeyKind, keyCode = ApIKeyCode, buttons = ApIMouseButtons;
  ConsoleUnitInit();
  ApIDisplayClosed = 0;
  MakeDisp();
  ConsolePumpIdle = 0;  // the form may be on screen: the pump looks again
  OwnFormSetup();
  platform::SetMainForm(&gDisp->Form());
  TTextPanel& panel = *ApICurrentTextPanel;
  panel.SetBackColor(grid.GetBackColor());
  panel.TakeContents(grid);
  if (panel.Written()) panel.Repaint();
  ApITextColour = textColour;
  ApIBackColour = backColour;
  Keyboard() = keyboard;
  Mouse() = mouse;
  ApIKeyKind = keyKind;
  ApIKeyCode = keyCode;
  ApIMouseButtons = buttons;
}

void ApIInit() {
  if (gPending && ApIHostKind == hkOwnForm) {
    PendingOwnFormSetup();
    return;
  }
  // Another host kind takes over a waiting form as it would the made one.
  EnsureDisplay();
  if (ConsoleRunner().DeferDisplay && !gDisp && !ConsoleUnitReady()) {
    ConsoleUnitStart();
    if (ApIHostKind == hkOwnForm) {
      PendingOwnFormSetup();
      return;
    }
  }
  ConsoleUnitInit();
  ApIDisplayClosed = 0;
  MakeDisp();
  switch (ApIHostKind) {
    case hkOwnForm:
      OwnFormSetup();
      platform::SetMainForm(&gDisp->Form());
      break;
    case hkCadEditor: ApIInit_KCAD(); break;
    case hkLauncher:
    case hkJex:
    case hkUnused:
    case hkJex3r: HostPanelSetup(); break;
    default: break;
  }
}

void ApIClose() {
  if (ApIInsideCad == 1 || ApIDisplayClosed == 1) return;
  ApIDisplayClosed = 1;
  // A form that never came is not made to be closed.
  DropPending();
  if (gDisp) {
    const platform::TForm& f = gDisp->Form();
    ApISavedLeft = f.Left();
    ApISavedTop = f.Top();
    ApISavedWidth = f.Width();
    ApISavedHeight = f.Height();
  }
  // The surfaces outlive the form.
  for (int pair : {1, 2}) {
    if (TKGRView* v = ApIView(pair)) v->SetParentWindow(nullptr);
    if (TTextPanel* p = ApITextPanel(pair)) p->SetParentWindow(nullptr);
  }
  if (gDisp) {
    gDisp->Form().Hide();
    if (platform::MainForm() == &gDisp->Form()) platform::SetMainForm(nullptr);
    gDisp.reset();
  }
  ApIHostKind = hkOwnForm;
}

void SetKGRView(std::int32_t kind) {
  if (kind == ApIHostKind) return;
  ApIHostKind = kind;
  ApIInit();
}

void SetQelHost(void* window, std::int32_t kind) {
  HostWindow = window;
  ApIHostKind = kind;
}

void ApIUseViewPair(int pair) {
  if (pair != 1 && pair != 2) return;
  EnsureDisplay();
  TKGRView* view = ApIView(pair);
  TTextPanel* panel = ApITextPanel(pair);
  if (!view || !panel) return;
  SetApICurrentView(view);
  ApICurrentTextPanel = panel;
  if (gDisp) gDisp->Form().Hide();
  SetWindSize(view->ClientWidth(), view->ClientHeight());
}

void SetWindSize(std::int32_t width, std::int32_t height) {
  ApIWindowWidth = static_cast<std::uint16_t>(width);
  ApIWindowHeight = static_cast<std::uint16_t>(height);
  if (width <= 0) return;
  if (gPending) {
    FitPendingGrid(width, height);
    return;
  }
  if (TTextPanel* panel = ApICurrentTextPanel) {
    panel->SetSize(width, height);
    panel->UpdateGrid();
    TakeCells(*panel);
  }
  if (TKGRView* view = ApICurrentView()) {
    view->SetSize(width, height);
    SetViewRects(*view, width, height);
  }
}

void ApIPlaceWindow(std::int32_t left, std::int32_t top) {
  EnsureDisplay();
  if (!gDisp) return;
  platform::TForm& form = gDisp->Form();
  form.SetBounds(left, top, form.Width(), form.Height());
  if (ApIWindowWidth == 0) {
    form.Hide();
    return;
  }
  FitFormToConsole(form);
  form.SetScrollBarsVisible(false, false);
  TTextPanel* panel = ApICurrentTextPanel;
  TKGRView* view = ApICurrentView();
  if (panel) panel->SetSize(ApIWindowWidth, ApIWindowHeight);
  if (view) view->SetSize(ApIWindowWidth, ApIWindowHeight);
  form.SetScrollBarsVisible(true, true);
  if (panel) {
    TakeCells(*panel);
    if (view) view->SetSize(panel->Width(), panel->Height());
  }
  if (view) SetViewRects(*view, ApIWindowWidth, ApIWindowHeight);
}

void ApIFocusWindow() {
  EnsureDisplay();
  if (gDisp && gDisp->Visible()) gDisp->Form().Focus();
}

void ApIDrawSegment(double x1, double y1, double x2, double y2) {
  if (TKGRView* view = ApICurrentView()) view->DrawSegment(x1, y1, x2, y2);
}

void GetKavroPanel(TKGRView*& view, TTextPanel*& panel, platform::TPopupMenu*& menu) {
  EnsureDisplay();
  ConsoleUnitInit();
  view = ApIView(2);
  panel = ApITextPanel(2);
  menu = new platform::TPopupMenu;
  if (view) view->SetPopupMenu(menu);
}

void ApIInit_KCAD() {
  EnsureDisplay();
  ConsoleUnitInit();
  ApIDisplayClosed = 0;
  LoadCadCursors();
  SurfacePairSetup(1);
  PlaceAtSaved(false);
  ClearGridHooks();
}

void ApIInit_Print() {
  EnsureDisplay();
  ConsoleUnitInit();
  SurfacePairSetup(3);
  PlaceAtSaved(true);
}

}  // namespace kv
