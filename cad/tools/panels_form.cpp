/*
 * Shows two lists of tool bars, the built-in ones and the user's, and switches bars on and off as
 * lines are ticked. FormShow rebuilds SystemBars and UserBars together with the lists, so a line's
 * index is also the index of its bar, and for user bars of its entry in e_.Panels. Clicks come
 * from TPanelsCheckList through OnClick and OnClickCheck: the first marks a bar, the second
 * toggles it and reads the real state back. FormClose then keeps or drops the user panels'
 * settings, depending on how the set-up form closes.
 */
#include "cad/tools/panels_form.h"

#include "cad/base/kt_tool_bar.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "cad/tools/kcad_hook.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/help_system.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/paths.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

TFPanels* gPanels = nullptr;
constexpr int kPanelsWidth = 464, kPanelsHeight = 409;

struct TSystemBarDef {
  const char* Name;
  const char* Caption;
  int Flex;  // index in the geometry inspector's bars, -1 for the view panel's
};
// The order is the order of the lines on the form. Flex has to match the place of the bar in
// InspectG->Bars, whereas the main form's bars are found by Name.
constexpr TSystemBarDef kSystemBars[] = {
    {"ToolBarV1", "Проект", -1},
    {"ToolBarV2", "Визуализация", -1},
    {"ToolBarV4", "Отмена", -1},
    {"ToolBarV5", "Графика, геометрия", -1},
    {"ToolBarV6", "Установки, печать", -1},
    {"TBTools", "Инструментальные окна", -1},
    {"TB_Block", "Штриховка", -1},
    {"TB_Catch", "Привязка", -1},
    {"TB_Orto", "Перемещение курсора", -1},
    {"TB_DogSetUp", "Установки чертежа", -1},
    {"TBEnable", "Доступность геометрии", 0},
    {"TBElements", "Геометрические элементы", 1},
    {"TBKontType1", "Контур-способ построения", 2},
    {"TBModes", "Режимы геометрии", 3},
    {"TBEnd", "Завершение контура ", 4},
    {"TBKontPnt", "Точка контура", 5},
    {"TBKontType2", "Контур по точкам", 6},
    {"TBKontOp1", "Контурные операции 1", 7},
    {"TBKontOp2", "Контурные операции 2", 8},
    {"TBKontOp3", "Контурные операции 3", 9},
};

}  // namespace

TFPanels* KcadPanels() { return gPanels; }

// Draws whole rows only and does not scroll: the loop stops at the first row that would cross the
// lower edge. The 2-pixel top margin and RowHeight must agree with MouseDown, or clicks would land
// on the wrong line.
void TPanelsCheckList::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor white = platform::RGB(255, 255, 255);
  c.Brush() = {white, platform::TBrushStyle::bsSolid};
  c.Pen() = {platform::RGB(128, 128, 128), 1};
  c.Rectangle(0, 0, ClientWidth(), ClientHeight());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  for (size_t i = 0; i < Items.size(); ++i) {
    const TItem& item = Items[i];
    const int top = 2 + static_cast<int>(i) * RowHeight;
    if (top + RowHeight > ClientHeight()) break;
    const bool selected = static_cast<int>(i) == ItemIndex;
    if (selected) {
      c.Brush() = {platform::RGB(0, 0, 128), platform::TBrushStyle::bsSolid};
      // Starts at 21, right of the tick box, so the box stays white on a selected line.
      c.FillRect({21, top, ClientWidth() - 2, top + RowHeight});
    }
    const platform::TColor ink = item.Enabled ? platform::RGB(0, 0, 0) : platform::RGB(160, 160, 160);
    c.Brush() = {white, platform::TBrushStyle::bsSolid};
    c.Pen() = {ink, 1};
    c.Rectangle(4, top + 3, 17, top + 16);
    if (item.Checked) {
      c.Pen() = {ink, 2};
      c.MoveTo(7, top + 9);
      c.LineTo(10, top + 12);
      c.LineTo(15, top + 5);
    }
    // A clear brush lets the text stand on the highlight instead of on a white block; the next row
    // sets its own brush again.
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = selected ? white : ink;
    c.TextOut(24, top + 2, item.Text);
  }
}

void TPanelsCheckList::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  const int row = (y - 2) / RowHeight;
  // The test of y < 2 is needed because integer division rounds towards zero: y = 1 gives -1 /
  // RowHeight = 0, which would pass as the first row.
  if (button != platform::mbLeft || y < 2 || row >= static_cast<int>(Items.size())) return;
  TItem& item = Items[static_cast<size_t>(row)];
  // A line without a bar can be neither selected nor ticked.
  if (!item.Enabled) return;
  ItemIndex = row;
  if (x < 20) {
    // The tick is turned before OnClickCheck, so the handler has the last word and can put back
    // what the bar really shows.
    item.Checked = !item.Checked;
    Invalidate();
    if (OnClickCheck) OnClickCheck(row);
    return;
  }
  Invalidate();
  if (OnClick) OnClick(row);
}

TFPanels::TFPanels(TKcadEditor& editor) : e_(editor) {
  Form.SetCaption(FromUtf8("Инструментальные панели"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetStayOnTop(true);
  Form.SetScreenCentred(true);
  Form.SetBounds(0, 0, kPanelsWidth, kPanelsHeight);
  platform::TNativeWindow* const parent = Form.ScrollBox();
  backPanel.SetParentWindow(parent);
  backPanel.SetBounds(0, 0, kPanelsWidth, kPanelsHeight);
  const auto label = [&](platform::TLabelControl& l, const char* text, int x) {
    l.SetParentWindow(parent);
    l.SetCaption(FromUtf8(text));
    l.SetTransparent(true);
    l.Font() = {"DejaVu Sans", -11, platform::fsBold, platform::RGB(32, 48, 96)};
    l.FontChanged();
    l.SetBounds(x, 8, 200, 16);
  };
  label(Label1, "Системные панели", 8);
  label(Label2, "Пользовательские панели", 236);
  CLB_System.SetParentWindow(parent);
  CLB_System.SetBounds(8, 28, 220, 364);
  CLB_User.SetParentWindow(parent);
  CLB_User.SetBounds(236, 28, 220, 330);
  CLB_System.OnClick = [this](int i) { CLB_SystemClick(i); };
  CLB_User.OnClick = [this](int i) { CLB_UserClick(i); };
  CLB_System.OnClickCheck = [this](int i) { CLB_SystemClickCheck(i); };
  CLB_User.OnClickCheck = [this](int i) { CLB_UserClickCheck(i); };
  const auto button = [&](platform::TButtonControl& b, const char* caption, int x, std::function<void()> click) {
    b.SetParentWindow(parent);
    b.SetCaption(FromUtf8(caption));
    b.SetBounds(x, 367, 106, 25);
    b.OnClick = std::move(click);
  };
  button(BitBtn1, "Закрыть", 236, [this] { ModalResult = 1; });
  button(helpBtn, "Справка", 350, [this] { helpBtnClick(); });
  FormCreate();
  // Only the first form made is returned by KcadPanels(), and only that one clears the entry
  // again.
  if (!gPanels) gPanels = this;
}

TFPanels::~TFPanels() {
  if (gPanels == this) gPanels = nullptr;
  // The controls are taken off the form's scroll box here, while the form and all the controls are
  // still alive.
  for (platform::TCanvasControl* c :
       std::initializer_list<platform::TCanvasControl*>{&Label1, &Label2, &CLB_System, &CLB_User, &backPanel})
    c->SetParentWindow(nullptr);
  BitBtn1.SetParentWindow(nullptr);
  helpBtn.SetParentWindow(nullptr);
}

void TFPanels::FormCreate() {
  backPanel.BeginColor = platform::RGB(244, 246, 250);
  SystemBars.assign(20, TBar{});
}

// Each table entry gets its TBar even if no bar is found; the empty Control then greys the line
// and the indexes stay in step. The pointers lead into the main form and its inspector, so they
// are looked up again at each showing.
void TFPanels::FillSystemBars() {
  SystemBars.clear();
  TFMod2D* m = e_.Main.get();
  for (const TSystemBarDef& d : kSystemBars) {
    TBar bar;
    bar.Caption = FromUtf8(d.Caption);
    if (m && d.Flex < 0) {
      for (auto& b : m->ToolBars)
        if (b->Name == d.Name) {
          bar.Control = &b->Control;
          bar.MainBar = b->Bar;
        }
    } else if (m && m->InspectG) {
      bar.Control = &m->InspectG->Bars[static_cast<size_t>(d.Flex)];
      bar.InFlexBar = true;
    }
    SystemBars.push_back(bar);
  }
}

// Keeps one entry per panel in the order of e_.Panels, with or without a bar; ApplyUserPanels,
// FormShow and CLB_UserClickCheck index both by the same number.
void TFPanels::FillUserBars() {
  UserBars.clear();
  for (const tUserPanels& p : e_.Panels) {
    TBar bar;
    bar.Caption = p.name;
    if (TKcadToolBar* b = e_.Main ? e_.Main->FindToolBarByTag(p.tag) : nullptr) {
      bar.Control = &b->Control;
      bar.MainBar = b->Bar;
    }
    UserBars.push_back(bar);
  }
}

// A bar with a MainBar number belongs to the main window, which holds its visibility; any other
// bar is asked through its own control. SetBarVisible makes the same choice, and the two must stay
// alike.
bool TFPanels::BarVisible(const TBar& bar) const {
  if (!bar.Control) return false;
  if (bar.MainBar >= 0) return e_.Main && e_.Main->Window.ToolBarVisible(bar.MainBar);
  return bar.Control->Visible();
}

void TFPanels::SetBarVisible(TBar& bar, bool visible) {
  if (!bar.Control) return;
  if (bar.MainBar >= 0) {
    if (e_.Main) e_.Main->Window.SetToolBarVisible(bar.MainBar, visible);
    return;
  }
  bar.Control->SetVisible(visible);
  // The inspector's bars share one flexible strip, so after one appears or goes the rest have to
  // be sorted and aligned anew.
  if (bar.InFlexBar && e_.Main && e_.Main->InspectG) {
    e_.Main->InspectG->geomFlexBar.ResortControls();
    e_.Main->InspectG->geomFlexBar.AlignControls();
  }
}

// Brings the bars in line with the stored settings without showing the form; it is called once
// when the tools are made.
void TFPanels::ApplyUserPanels() {
  FillUserBars();
  for (size_t i = 0; i < UserBars.size(); ++i) SetBarVisible(UserBars[i], e_.Panels[i].panelIsVisible);
}

// The two lists are filled in opposite ways: a system line shows the bar's present state, while
// for a user line the stored setting is applied to the bar first and then shown.
void TFPanels::FormShow() {
  FillSystemBars();
  CLB_System.Items.clear();
  for (const TBar& b : SystemBars) CLB_System.Items.push_back({b.Caption, BarVisible(b), b.Control != nullptr});
  CLB_System.ItemIndex = -1;
  FillUserBars();
  CLB_User.Items.clear();
  for (size_t i = 0; i < UserBars.size(); ++i) {
    const bool shown = e_.Panels[i].panelIsVisible;
    SetBarVisible(UserBars[i], shown);
    // A panel without its bar keeps its line, greyed, ticked as stored.
    CLB_User.Items.push_back({UserBars[i].Caption, shown, UserBars[i].Control != nullptr});
  }
  CLB_User.ItemIndex = -1;
  CLB_System.Invalidate();
  CLB_User.Invalidate();
}

// At most one main-form or user bar carries the mark, so all marks are cleared before the new one
// is set. Bars in the inspector's strip are never marked, and choosing one just clears the others.
// Null clears everything, which FormClose uses.
void TFPanels::MarkBar(TBar* chosen) {
  TFMod2D* m = e_.Main.get();
  if (m) m->BeginScreenUpdate();
  for (TBar& b : SystemBars)
    if (b.Control && !b.InFlexBar) b.Control->EdgeLeftRight = false;
  for (TBar& b : UserBars)
    if (b.Control) b.Control->EdgeLeftRight = false;
  if (chosen && chosen->Control && !chosen->InFlexBar) chosen->Control->EdgeLeftRight = true;
  if (m) m->EndScreenUpdate(false);
  for (TBar& b : SystemBars)
    if (b.Control) b.Control->Invalidate();
  for (TBar& b : UserBars)
    if (b.Control) b.Control->Invalidate();
}

// Turns the bar to the opposite of its real state, not of the tick. A bar just shown is also
// marked so that it can be found; one just hidden leaves the mark as it was.
void TFPanels::ToggleBar(TBar& bar) {
  if (!bar.Control) return;
  TFMod2D* m = e_.Main.get();
  if (m) m->BeginScreenUpdate();
  const bool visible = !BarVisible(bar);
  SetBarVisible(bar, visible);
  if (visible) MarkBar(&bar);
  if (m) m->EndScreenUpdate(true);
  // Lets pending messages be handled now, before the callers read the visibility back.
  platform::ProcessMessages();
}

void TFPanels::CLB_SystemClick(int index) {
  // Clearing the other list's selection leaves one selected line across both lists; the three
  // handlers below do the same.
  CLB_User.ItemIndex = -1;
  CLB_User.Invalidate();
  if (index >= 0 && index < static_cast<int>(SystemBars.size())) MarkBar(&SystemBars[static_cast<size_t>(index)]);
}

void TFPanels::CLB_UserClick(int index) {
  CLB_System.ItemIndex = -1;
  CLB_System.Invalidate();
  if (index >= 0 && index < static_cast<int>(UserBars.size()) && UserBars[static_cast<size_t>(index)].Control)
    MarkBar(&UserBars[static_cast<size_t>(index)]);
}

void TFPanels::CLB_SystemClickCheck(int index) {
  CLB_User.ItemIndex = -1;
  CLB_User.Invalidate();
  if (index < 0 || index >= static_cast<int>(SystemBars.size())) return;
  TBar& bar = SystemBars[static_cast<size_t>(index)];
  ToggleBar(bar);
  // Taken from the bar and not from the click, so the tick stays true if the bar did not change.
  CLB_System.Items[static_cast<size_t>(index)].Checked = BarVisible(bar);
}

void TFPanels::CLB_UserClickCheck(int index) {
  CLB_System.ItemIndex = -1;
  CLB_System.Invalidate();
  if (index < 0 || index >= static_cast<int>(UserBars.size())) return;
  TBar& bar = UserBars[static_cast<size_t>(index)];
  if (!bar.Control) return;
  ToggleBar(bar);
  platform::ProcessMessages();
  // The state read back goes to three places: the line, e_.Panels by index, and WorkingPanels,
  // which is matched by tag and so need not have the same order.
  const bool shown = BarVisible(bar);
  CLB_User.Items[static_cast<size_t>(index)].Checked = shown;
  if (static_cast<size_t>(index) < e_.Panels.size()) {
    e_.Panels[static_cast<size_t>(index)].panelIsVisible = shown;
    const int32_t tag = e_.Panels[static_cast<size_t>(index)].tag;
    for (tUserPanels& w : e_.WorkingPanels)
      if (w.tag == tag) w.panelIsVisible = shown;
  }
}

// Without a hook, or with its ShowHelp unset, the platform's help system is asked for the same
// context.
void TFPanels::helpBtnClick() { if (TKcadHook* h = KcadHook(); h && h->ShowHelp) h->ShowHelp(10003);
  else platform::HelpSystem().ShowContext(10003, ""); }

// The set-up form's answer decides: on IDOK the panels are written to the tool file; otherwise, if
// that file exists, both lists are read back from it and the ticks made here are dropped from
// them. Without a set-up form nothing is written or read, and the changes last only in memory.
void TFPanels::FormClose() {
  if (e_.SetUpForm) {
    // Must run before ModalResult is read below, as the choice rests on its value after the query.
    e_.SetUpForm->FormCloseQuery();
    const std::string file = platform::NativePath(KcadFolders().ConfDir + "kcad33tool.ini");
    if (e_.SetUpForm->ModalResult == platform::IDOK) {
      // The user panels' visibility is stored with the settings.
      if (e_.Main)
        KcadSaveToolFileWithPlaces(file, e_.Panels, [m = e_.Main.get()](const tUserPanels& p) { return m->UserBarPlace(p); });
    } else if (platform::FileExists(KcadFolders().ConfDir + "kcad33tool.ini")) {
      e_.Panels = KcadReadToolFile(file);
      e_.WorkingPanels = e_.Panels;
    }
  }
  MarkBar(nullptr);
}

int TFPanels::Execute() {
  // The same form object is shown again and again, so the 1 left by the close button last time has
  // to be cleared before the modal loop starts.
  ModalResult = 0;
  FormShow();
  platform::ShowModalForm(Form, ModalResult);
  FormClose();
  return ModalResult;
}

}  // namespace kv::cad
