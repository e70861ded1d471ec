/*
 * Runs the editor's main window: page tabs, the drawing panel, dockable tool forms and tool bars.
 * A page is known by its index in several places at once: the captions in TabCL, the table of
 * KcadTabs(), the current page number and the opened bases and models. Adding, deleting and moving
 * pages therefore has to keep these in step. The saved desktop enters through ApplyDeskFile, which
 * must come before RestoreDesktop when that restores from the desk file, and SaveDesktop writes it
 * back. Work outside the window is reached through callbacks such as ActivatePage and
 * UserToolClick.
 */
#include "cad/editor/fmod2d.h"

#include <algorithm>

#include "cad/base/xb_opened_bases.h"

#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_icons.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "platform/ini_file.h"
#include "platform/codepage.h"
#include "platform/message_loop.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// The constructor copies row i into ToolForms[i], so the rows must stand in the order of the dw
// indices used elsewhere. The tag also decides which sides the form may dock to.
struct TToolFormSpec {
  const char* name;
  const char* caption;
  const char* button;
  int tag;
};

// Captions as the view panel's buttons name them.
const TToolFormSpec kToolForms[dwCount] = {
    {"TFKigiDeb", "Отладчик", "SBDebug", 51},     {"TFDogTree", "Проект", "SBTree", 52},
    {"TFParam", "Параметры", "SBParam", 53},      {"TFInspect", "Инспектор", "SB_Inspect", 54},
    {"TFLayer", "Слои", "SB_Layer", 57},          {"TFModels", "Библиотеки", "SB_Models", 56},
    {"TFInspectG", "Геометрия", "SB_InspectG", 57},
};

// The top area's bars in the default order, in two rows: the menu bar and the drawing
// attributes, then the command bars; the five named below start hidden.
const char* const kTopBars[] = {"MenuToolBar", "TB_DogSetUp", "ToolBarV1", "ToolBarV2", "TBTools",  "TB_Catch",
                                "ToolBarV4",   "TB_Orto",     "ToolBarV6", "ToolBarV5", "TB_Block", "ToolBarV7"};
// DefaultLayout compares these with the bars' names, so each must be spelled exactly as in
// kTopBars.
const char* const kHiddenByDefault[] = {"ToolBarV5", "ToolBarV7", "TBTools", "TB_Block", "TB_Orto"};

// The furthest right edge of any button plus a margin of 5: an edge at 60 gives 65. A bar without
// buttons gives 0, and the caller has to set a minimum.
int ToolBarWidth(const TKtToolBar& bar) {
  int right = 0;
  for (const auto& b : bar.Buttons) right = std::max(right, b.Bounds.right);
  return right ? right + 5 : 0;
}

}  // namespace

TFMod2D::TFMod2D() {
  Window.SetCaption("KavroCAD");
  Window.SetBounds(0, 0, 1024, 740);
  Window.OnClientResize = [this] { LayoutClient(); };
  Window.SetStatusPanels({90, 90, 80, 50});
  TabCL.SetParentWindow(Window.Client());
  TabCL.DraggableTabs = true;
  // The index at the start of the drag is kept because the end event reports the new position
  // alone.
  TabCL.OnStartDragTab = [this](TKtTabControl& t) { DraggedTab = t.TabIndex(); };
  // Moves the page entry but not the caption, unlike MoveTab, which moves both. Resetting
  // DraggedTab to -1 keeps a later end event without a start from moving anything.
  TabCL.OnEndDragTab = [this](TKtTabControl& t) {
    if (DraggedTab >= 0 && t.TabIndex() >= 0 && DraggedTab != t.TabIndex()) MovePageEntry(DraggedTab, t.TabIndex());
    DraggedTab = -1;
  };
  TabCL.OnChange = [this](TKtTabControl&) { TabCLChange(); };
  TabCL.OnGetTabHint = [](TKtTabControl&, int index, std::string& hint, bool& canShow) {
    // The index is checked against the page table, not the captions, because the hint is read from
    // the table.
    canShow = index >= 0 && index < static_cast<int>(KcadTabs().size());
    if (canShow) hint = KcadTabs()[index].FileName;
  };
  Panel1.SetParentWindow(Window.Client());
  for (int i = 0; i < dwCount; ++i) {
    const TToolFormSpec& s = kToolForms[i];
    auto f = std::make_unique<TKcadToolForm>();
    f->Name = s.name;
    f->Caption = platform::FromUtf8(s.caption);
    f->Button = s.button;
    f->Tag = s.tag;
    f->Dock = Window.AddDock(f->Name, f->Caption, KcadDockSidesOfTag(s.tag),
                             i == dwDebugger || i == dwParameters ? platform::dsBottom : platform::dsLeft);
    f->Content.SetParentWindow(Window.DockContent(f->Dock));
    // As large as a dock gets: the dock shows what fits.
    f->Content.SetBounds(0, 0, 800, 1200);
    f->Content.SetColor(platform::clWindow);
    ToolForms[i] = std::move(f);
  }
  // Built after the loop because it lives inside the geometry form's content, which has to exist
  // first.
  InspectG = std::make_unique<TFInspectG>(ToolForms[dwGeometry]->Content.NativeWindow());
  // "ToolBarV1" opens the second row; the bars before it share the first.
  for (const char* name : kTopBars) AddBuiltInBar(name, 1, std::string_view(name) == "ToolBarV1");
  LayoutClient();
}

TFMod2D::~TFMod2D() {
  // The controls leave their windows before the windows go.
  InspectG.reset();
  TabCL.SetParentWindow(nullptr);
  Panel1.SetParentWindow(nullptr);
  // InspectG is already gone at this point; it sat inside one of these contents.
  for (auto& f : ToolForms) f->Content.SetParentWindow(nullptr);
  for (auto& b : ToolBars) b->Control.SetParentWindow(nullptr);
  for (auto& b : UserBars) b->Control.SetParentWindow(nullptr);
}

// The size of 8 by 30 is a starting value for a bar without buttons. The returned reference stays
// good when more bars are added, because the vector holds pointers and the bar itself does not
// move.
TKcadToolBar& TFMod2D::AddBuiltInBar(const std::string& name, int tag, bool breakBefore) {
  auto b = std::make_unique<TKcadToolBar>();
  b->Name = b->Caption = name;
  b->Tag = tag;
  b->Bar = Window.AddToolBar(name, name, platform::dsTop, platform::dsTop, breakBefore);
  b->Control.SetTag(tag);
  b->Control.SetParentWindow(Window.ToolBarContent(b->Bar));
  b->Control.SetBounds(0, 0, 8, 30);
  Window.SetToolBarSize(b->Bar, 8, 30);
  ToolBars.push_back(std::move(b));
  return *ToolBars.back();
}

void TFMod2D::LayoutClient() {
  // The tab control is sized first because the panel's rectangle is computed from it.
  TabCL.SetBounds(0, 0, Window.ClientWidth(), Window.ClientHeight());
  const platform::TRect r = TabCL.AdjustedClientRect();
  // The clamp to zero covers a window smaller than the tab strip, where the difference would be
  // negative.
  Panel1.SetBounds(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
  Panel1.SetColor(static_cast<platform::TColor>(KcadSetUp().FieldCol));
  Panel1.BringToFront();
  // The view fills the panel, so it starts at 0, 0 and not at r.left, r.top. It may not exist yet
  // when the constructor lays out the window.
  if (DrawingView) DrawingView->SetBounds(0, 0, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
  Panel1.Invalidate();
  TabCL.Invalidate();
}

void TFMod2D::AddPageTab(bool select, bool newEntry, const std::string& caption) {
  if (!Standalone && !ModelMode) return;
  TabCL.Tabs.push_back(caption);
  // With newEntry false the page table is left alone, for a caller whose entry is already there
  // and lacks a caption.
  if (newEntry) KcadTabs().push_back({});
  if (select) {
    TabCL.SetTabIndex(static_cast<int>(TabCL.Tabs.size()) - 1);
    KcadCurrentPage() = TabCL.TabIndex();
  }
  TabCL.Invalidate();
}

int TFMod2D::FindPageByFile(const std::string& file) const {
  const auto& tabs = KcadTabs();
  for (size_t i = 0; i < tabs.size(); ++i)
    if (platform::SameTextAnsi(tabs[i].FileName, file)) return static_cast<int>(i);
  return -1;
}

bool TFMod2D::ClosePageByFile(const std::string& file) {
  const int i = FindPageByFile(file);
  // The current page is refused here, and false does not tell that case from a file that is not
  // open. RemoveCurrentPageTab is the way to drop the current page.
  if (i < 0 || i == KcadCurrentPage()) return false;
  DeletePage(i);
  return true;
}

void TFMod2D::DeletePage(int index) {
  auto& tabs = KcadTabs();
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  // The opened bases and models number their pages as the table does.
  int32_t segment = -1;
  // All of this runs before the erase below, while index still points at the page being deleted. A
  // loaded base page known to the opened bases is closed there; for any other page the bases get a
  // table of new numbers.
  if (XbOpenedBases) {
    if (tabs[index].Kind == kPageBase && tabs[index].Loaded && XbOpenedBases->FindPage(index, segment) >= 0) {
      XbOpenedBases->ClosePage(index);
    } else {
      std::vector<int32_t> to(tabs.size());
      // Maps old numbers to new ones, with -1 for the deleted page: deleting page 1 of four gives
      // 0, -1, 1, 2.
      for (int i = 0; i < static_cast<int>(to.size()); ++i) to[i] = i < index ? i : i > index ? i - 1 : -1;
      XbOpenedBases->RenumberPages(to);
    }
  }
  if (XbOpenedModels) XbOpenedModels->ClosePage(index);
  tabs.erase(tabs.begin() + index);
  if (index < static_cast<int>(TabCL.Tabs.size())) TabCL.Tabs.erase(TabCL.Tabs.begin() + index);
  // Pages behind the deleted one move down by one, so with page 2 current, deleting page 0 makes
  // it 1. If the current page itself is deleted the number stays and the next page slides into it;
  // the tab index is limited to the last tab.
  if (KcadCurrentPage() > index) --KcadCurrentPage();
  TabCL.SetTabIndex(std::min(KcadCurrentPage(), static_cast<int>(TabCL.Tabs.size()) - 1));
  TabCL.Invalidate();
}

void TFMod2D::RemoveCurrentPageTab() {
  const int old = TabCL.TabIndex();
  // The last remaining tab is not removed, since there would be no page to switch to.
  if (old < 0 || TabCL.Tabs.size() < 2) return;
  BeginScreenUpdate();
  const int next = KcadTabAfterRemoval(old);
  // The neighbour is selected and activated first and the old page deleted afterwards, so the
  // editor is not left on a page that no longer exists.
  TabCL.SetTabIndex(next);
  const size_t before = TabCL.Tabs.size();
  TabCLChange();
  KcadCurrentPage() = TabCL.TabIndex();
  // The page switched to may have gone itself (its file missing), moving the old one down.
  int gone = old;
  // Example: four tabs, old 3 and next 2. If page 2 disappears while being activated, three tabs
  // are left and the old page is now 2, which is what gets deleted. A page lost behind the old one
  // would not shift it, hence the test on next.
  if (TabCL.Tabs.size() < before && next < old) gone -= static_cast<int>(before - TabCL.Tabs.size());
  DeletePage(gone);
  EndScreenUpdate(true);
}

void TFMod2D::ClearPageTabs() {
  // Keeps the first tab and drops the other captions. The page table and the current page number
  // are not touched here.
  if (TabCL.Tabs.size() > 1) TabCL.Tabs.resize(1);
  TabCL.SetTabIndex(TabCL.Tabs.empty() ? -1 : 0);
}

bool TFMod2D::ActivateCurrentPage() {
  // When the callback is set it takes over completely, including the current page number and the
  // result. Without it the number simply follows the selected tab and the answer is false.
  if (ActivatePage) return ActivatePage();
  KcadCurrentPage() = TabCL.TabIndex();
  return false;
}

void TFMod2D::StoreCurrentPage() {
  if (StorePage) StorePage();
}

void TFMod2D::TabCLChange() {
  if (!Standalone && !ModelMode) return;
  TKcadEditor* e = KcadEditor();
  // The switch is left as a request and the running program is asked to break, if the runtime
  // offers that call. Nothing is activated on this path, so the selected tab and the current page
  // can differ until the request is served.
  if (e && e->Dog && e->Dog->ToolRunning) {
    // The program may not lose its page under it: the switch waits for its end.
    KcadDebuggerState().PageSwitchRequest = true;
    if (const auto brk = KcadRuntime().KV_BreakQEL) brk();
    return;
  }
  ActivateCurrentPage();
}

void TFMod2D::MoveTab(int from, int to) {
  const int n = static_cast<int>(TabCL.Tabs.size());
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  // The caption is copied before the erase. The target is the index after removal, so one insert
  // serves both directions: moving 0 to 2 in A, B, C gives B, C, A.
  std::string caption = TabCL.Tabs[from];
  TabCL.Tabs.erase(TabCL.Tabs.begin() + from);
  TabCL.Tabs.insert(TabCL.Tabs.begin() + to, caption);
  MovePageEntry(from, to);
  TabCL.SetTabIndex(to);
}

void TFMod2D::MovePageEntry(int from, int to) {
  auto& tabs = KcadTabs();
  const int n = static_cast<int>(tabs.size());
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  // Where each page goes: the pages of the opened bases and models and the current one follow.
  std::vector<int32_t> order(static_cast<size_t>(n)), moved(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[i] = i;
  KcadMoveTabEntry(tabs, from, to);
  // The same move is repeated on a list of old numbers, so that order[i] tells which page now
  // stands at i. For four pages moved from 0 to 2 it becomes 1, 2, 0, 3.
  if (from < to) std::rotate(order.begin() + from, order.begin() + from + 1, order.begin() + to + 1);
  else std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
  // Inverts the list, because renumbering asks where an old page went: 1, 2, 0, 3 turns into 2, 0,
  // 1, 3, so a current page 1 becomes 0.
  for (int i = 0; i < n; ++i) moved[static_cast<size_t>(order[i])] = i;
  if (XbOpenedBases) XbOpenedBases->RenumberPages(moved);
  if (XbOpenedModels) XbOpenedModels->RenumberPages(moved);
  if (KcadCurrentPage() >= 0 && KcadCurrentPage() < n) KcadCurrentPage() = moved[static_cast<size_t>(KcadCurrentPage())];
}

void TFMod2D::ApplyDeskFile(const TDeskFile& desk) {
  // The whole record is kept because SaveDesktop starts from it, and fields it does not set are
  // written back unchanged.
  DeskRest = desk;
  Placement = desk.WindowRect;
  ToolBarTable = desk.ToolBars;
}

void TFMod2D::DefaultLayout() {
  for (auto& b : ToolBars) {
    bool hidden = false;
    for (const char* h : kHiddenByDefault) hidden = hidden || b->Name == h;
    Window.SetToolBarVisible(b->Bar, !hidden);
  }
  Window.SetDockSide(ToolForms[dwDebugger]->Dock, platform::dsBottom);
  Window.SetDockSide(ToolForms[dwParameters]->Dock, platform::dsBottom);
  // Sides are set before tabbing, so the forms to be joined already share one. On the left the
  // inspector is the anchor that the other four are tabbed with.
  Window.TabifyDock(ToolForms[dwDebugger]->Dock, ToolForms[dwParameters]->Dock);
  const int leftOrder[] = {dwInspector, dwProjectTree, dwLayers, dwModels, dwGeometry};
  for (int i : leftOrder) Window.SetDockSide(ToolForms[i]->Dock, platform::dsLeft);
  for (size_t k = 1; k < std::size(leftOrder); ++k) Window.TabifyDock(ToolForms[leftOrder[0]]->Dock, ToolForms[leftOrder[k]]->Dock);
  for (int i = 0; i < dwCount; ++i)
    Window.SetDockVisible(ToolForms[i]->Dock, i == dwInspector || i == dwGeometry);
  // Raised after the tabbing and visibility calls, so that the inspector ends up in front of the
  // geometry form.
  Window.RaiseDock(ToolForms[dwInspector]->Dock);
  Window.ResizeDockSide(platform::dsLeft, 190);
}

bool TFMod2D::RestoreDesktop(bool fromDesk, const TDesktopRecord& desktop) {
  if (!fromDesk) {
    DefaultLayout();
    return true;
  }
  // If the window state does not restore, nothing further is applied and the caller gets false.
  // Otherwise the visibility flags of the desktop record and the bar table are set on top of it
  // and take precedence.
  if (!Window.RestoreState(DeskRest.FormState)) return false;
  for (int i = 0; i < dwCount; ++i) Window.SetDockVisible(ToolForms[i]->Dock, desktop.Windows[i].WVisible);
  for (const TToolBarEntry& e : ToolBarTable) {
    const std::string name = ToolBarEntryName(e);
    for (auto& b : ToolBars)
      if (b->Name == name) Window.SetToolBarVisible(b->Bar, e.Visible != 0);
  }
  return true;
}

bool TFMod2D::SaveDesktop(TDesktopRecord& desktop) {
  desktop.PageLeft = Window.FrontDockCaption(platform::dsLeft);
  desktop.PageRight = Window.FrontDockCaption(platform::dsRight);
  desktop.PageBottom = Window.FrontDockCaption(platform::dsBottom);
  for (int i = 0; i < dwCount; ++i) {
    TDeskWindow& w = desktop.Windows[i];
    const int dock = ToolForms[i]->Dock;
    const platform::TDockSide side = Window.DockSide(dock);
    // The stored place is 0 for a floating form, 1 for left, 2 for right and 3 for any other side.
    w.WPlace = side == platform::dsNone ? 0 : side == platform::dsLeft ? 1 : side == platform::dsRight ? 2 : 3;
    w.WWidth = Window.DockContentWidth(dock);
    w.WHeight = Window.DockContentHeight(dock);
    Window.DockPosition(dock, w.WLeft, w.WTop);
    w.WVisible = Window.DockVisible(dock);
  }
  const auto& names = KcadDeskToolBarNames();
  for (size_t k = 0; k < names.size(); ++k) {
    // Entry k belongs to name k, so the table must be at least as long as the list of names. A
    // name without a matching bar keeps its earlier visibility and position.
    TToolBarEntry& e = ToolBarTable[k];
    SetToolBarEntryName(e, names[k]);
    for (auto& b : ToolBars)
      if (b->Name == names[k]) {
        e.Visible = Window.ToolBarVisible(b->Bar) ? 1 : 0;
        // The call returns a width as well, which the entry does not take.
        int width = 0;
        Window.ToolBarPlace(b->Bar, e.Left, e.Top, width);
      }
  }
  TDeskFile desk = DeskRest;
  desk.FormState = Window.SaveState();
  // The size alone is recorded; the corner is stored as 0, 0.
  desk.WindowRect = {0, 0, Window.Width(), Window.Height()};
  desk.ToolBars = ToolBarTable;
  const std::string bytes = KcadWriteDeskFile(desk);
  std::FILE* f = std::fopen(platform::NativePath(DeskFile).c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

void TFMod2D::BuildUserToolBars(const std::vector<tUserPanels>& panels) {
  // The old controls leave their windows before they are destroyed by the clear below.
  for (auto& b : UserBars) {
    b->Control.SetParentWindow(nullptr);
    Window.SetToolBarVisible(b->Bar, false);
  }
  UserBars.clear();
  // All user bars share these three lists. Starting them afresh restarts the image numbers at
  // zero, in step with the buttons built below.
  funcImageList = platform::TImageList(22, 22);
  funcDizImageList = platform::TImageList(22, 22);
  funcHotImageList = platform::TImageList(22, 22);
  // Bands in the order of their stored positions; floating panels after them.
  std::vector<const tUserPanels*> order;
  for (const tUserPanels& p : panels) order.push_back(&p);
  // Panels with coolBar 1 or 2 come first, then each group goes by bandIndex. The stable sort
  // keeps panels with equal positions in the order given.
  std::stable_sort(order.begin(), order.end(), [](const tUserPanels* a, const tUserPanels* b) {
    const bool da = a->coolBar == 1 || a->coolBar == 2, db = b->coolBar == 1 || b->coolBar == 2;
    if (da != db) return da;
    return a->bandIndex < b->bandIndex;
  });
  bool first = true;
  for (const tUserPanels* p : order) {
    // A negative band index also makes a panel float, even if coolBar is 1 or 2.
    const bool docked = (p->coolBar == 1 || p->coolBar == 2) && p->bandIndex >= 0;
    auto b = std::make_unique<TKcadToolBar>();
    b->Name = "UserPanel" + std::to_string(p->tag);
    b->Caption = p->name;
    b->Tag = p->tag;
    b->Bar = Window.AddToolBar(b->Name, p->name, platform::dsBottom, platform::dsBottom, docked && p->brk && !first);
    first = false;
    TKtToolBar& bar = b->Control;
    bar.SetTag(p->tag);
    bar.ButtonWidth = 31;
    bar.ButtonHeight = 28;
    bar.Wrapable = false;
    for (const tFuncBtn& f : p->buttons) {
      platform::TToolButton t;
      // A hint of "|" marks a divider, which gets no tag, click handler or icon.
      if (f.hint == "|") {
        t.Style = platform::tbsDivider;
        t.Width = 10;
      } else {
        t.Style = platform::tbsCheck;
        t.Grouped = true;
        t.AllowAllUp = true;
        t.Hint = f.hint;
        t.Tag = f.buttonID;
        // The tag is copied into the handler because f belongs to the caller's list and may be
        // gone at the time of the click. UserToolClick is looked up then too, so it can be
        // assigned after the bars are built.
        t.OnClick = [this, tag = f.buttonID] {
          if (UserToolClick) UserToolClick(tag);
        };
        // The three lists grow together, so one image index fits the normal, disabled and hot
        // pictures. If the icon does not load, nothing is added and the button keeps its default
        // index.
        if (TKcadToolIcon icon; KcadLoadToolIcon(f.icon, icon)) {
          funcImageList.AddMasked(icon.Normal, icon.Mask);
          funcDizImageList.AddMasked(icon.Disabled, icon.Mask);
          funcHotImageList.AddMasked(icon.Hot, icon.Mask);
          t.ImageIndex = funcImageList.Count() - 1;
        }
      }
      bar.Buttons.push_back(std::move(t));
    }
    bar.SetImages(&funcImageList);
    bar.SetDisabledImages(&funcDizImageList);
    bar.SetHotImages(&funcHotImageList);
    bar.SetParentWindow(Window.ToolBarContent(b->Bar));
    // The width of 400 is provisional: the buttons are laid out in it, their real extent is
    // measured, and the bar is then cut to that. A last edge at 103 gives 108, and an empty bar
    // gets 8.
    bar.SetBounds(0, 0, 400, 30);
    bar.LayoutButtons();
    const int width = std::max(ToolBarWidth(bar), 8);
    bar.SetBounds(0, 0, width, 30);
    Window.SetToolBarSize(b->Bar, width, 30);
    if (!docked) Window.FloatToolBar(b->Bar, p->left, p->top);
    Window.SetToolBarVisible(b->Bar, p->panelIsVisible);
    UserBars.push_back(std::move(b));
  }
}

// Searches the user bars alone; the built-in ones all share tag 1 and could not be told apart.
TKcadToolBar* TFMod2D::FindToolBarByTag(int tag) {
  for (auto& b : UserBars)
    if (b->Tag == tag) return b.get();
  return nullptr;
}

// Mode 0 counts buttons: a positive number asks for the state of that button, and 0 asks which one
// is pressed first in the row. Mode 2 clicks the button whose tag is the number, and any other
// mode returns the state of that button. States are 1 for down and 0 for up; -1 means a hidden bar
// or nothing found.
int32_t TFMod2D::ButtonState(const std::string& caption, int32_t number, uint8_t mode, platform::TToolButton** button) {
  const auto inBar = [&](TKcadToolBar& b) -> int32_t {
    if (!Window.ToolBarVisible(b.Bar)) return -1;
    int n = 0;
    for (platform::TToolButton& t : b.Control.Buttons) {
      // Dividers do not count, so in a row of button, divider, button the last one is number 2.
      if (t.Style == platform::tbsDivider) continue;
      ++n;
      if (mode == 0 && number > 0 && n == number) return t.Down ? 1 : 0;
      if (mode == 0 && number == 0 && t.Down) return n;
      if (mode == 2 && t.Tag == number) {
        b.Control.ClickButton(static_cast<int>(&t - b.Control.Buttons.data()));
        // A click reports its success through this pointer, since the result stays -1.
        if (button) *button = &t;
        return -1;
      }
      if (mode != 0 && mode != 2 && t.Tag == number) return t.Down ? 1 : 0;
    }
    return -1;
  };
  if (button) *button = nullptr;
  int32_t result = -1;
  // Docked bars are tried first and need the exact caption. Floating bars follow if that gave -1,
  // with captions compared by SameTextAnsi.
  for (auto* list : {&ToolBars, &UserBars})
    for (auto& b : *list)
      if (result == -1 && Window.ToolBarSide(b->Bar) != platform::dsNone && b->Caption == caption) result = inBar(*b);
  if (result == -1)
    for (auto* list : {&ToolBars, &UserBars})
      for (auto& b : *list)
        if (Window.ToolBarSide(b->Bar) == platform::dsNone && platform::SameTextAnsi(b->Caption, caption)) result = inBar(*b);
  return result;
}

std::optional<TToolBarPlace> TFMod2D::UserBarPlace(const tUserPanels& panel) const {
  for (const auto& b : UserBars)
    if (b->Tag == panel.tag) {
      TToolBarPlace at;
      Window.ToolBarPlace(b->Bar, at.left, at.top, at.width);
      at.floating = Window.ToolBarSide(b->Bar) == platform::dsNone;
      // The band and row break are filled in for a docked bar; a floating one keeps their
      // defaults.
      if (!at.floating) {
        bool row = false;
        at.bandIndex = Window.ToolBarBand(b->Bar, &row);
        at.brk = row;
      }
      return at;
    }
  return std::nullopt;
}

void TFMod2D::WaitForUser() {
  // Waits can nest: the inner one restores the outer one's flag when it ends, so the outer loop
  // goes on waiting instead of ending with it.
  const bool previous = Waiting;
  Waiting = true;
  KcadMessageLoop([this] { return Waiting; });
  Waiting = previous;
}

void TFMod2D::HideFloatingToolForms() {
  for (auto& f : ToolForms)
    if (Window.DockSide(f->Dock) == platform::dsNone && Window.DockVisible(f->Dock)) Window.SetDockVisible(f->Dock, false);
}

void TFMod2D::SetStatusText(const std::string& text) { Window.SetStatusText(4, text); }

// The first match wins, in the order built-in bars, user bars, geometry inspector, then the
// PressOther callback. Hidden bars are searched too, unlike in ButtonState. Without a match or a
// callback the answer is false.
bool TFMod2D::PressButtonByHint(const std::string& hint) {
  for (auto* list : {&ToolBars, &UserBars})
    for (auto& b : *list)
      for (size_t i = 0; i < b->Control.Buttons.size(); ++i)
        if (b->Control.Buttons[i].Hint == hint && b->Control.Buttons[i].Style != platform::tbsDivider) {
          b->Control.ClickButton(static_cast<int>(i));
          return true;
        }
  if (InspectG)
    for (auto& bar : InspectG->Bars)
      for (size_t i = 0; i < bar.Buttons.size(); ++i)
        if (bar.Buttons[i].Hint == hint) {
          bar.ClickButton(static_cast<int>(i));
          return true;
        }
  return PressOther && PressOther(hint);
}

void TFMod2D::EndScreenUpdate(bool repaint) {
  RedrawOff = false;
  if (repaint) {
    TabCL.Invalidate();
    Panel1.Invalidate();
  }
}

// Translates the window's dock number back to the dw index, or -1 for a dock that is not a tool
// form.
int TFMod2D::ToolFormIndex(int dock) const {
  for (int i = 0; i < dwCount; ++i)
    if (ToolForms[i]->Dock == dock) return i;
  return -1;
}

void KcadSetStatusText(const std::string& text) {
  // The text is dropped silently while there is no editor or it has no main window.
  if (TKcadEditor* e = KcadEditor(); e && e->Main) e->Main->SetStatusText(text);
}

}  // namespace kv::cad
