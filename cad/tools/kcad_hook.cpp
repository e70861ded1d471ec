/*
 * Turns raw application messages into editor actions. Messages arrive through the events object or
 * through RunTimeMessage, and both paths end in ApplicationEventsMessage, which sorts them in a
 * fixed order: progress window, main form active, wheel, Alt keys, plain Delete, then the shortcut
 * tables in KeyDown. The handlers reach the editor through global accessors such as Main() and
 * Panel(), which can return null, so ApplicationEventsMessage tests both before it calls the
 * private handlers. F1 takes a further step: HelpContext works out a number from focus, pressed
 * buttons and the selected library node, and ShowHelp opens it.
 */
#include "cad/tools/kcad_hook.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "cad/tools/panels_progress.h"
#include "cad/views/kigi_debugger_exports.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tfviewpanel.h"
#include "core/string_helpers.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "platform/codepage.h"
#include "platform/html_help.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

// Not an owner: the first hook built enters itself here and its destructor clears the entry again.
TKcadHook* gActiveHook = nullptr;

// Function keys have consecutive virtual codes, so F4 is VK_F1 + 3 (0x70 + 3 = 0x73).
constexpr uint16_t kVkF4 = platform::VK_F1 + 3, kVkF5 = platform::VK_F1 + 4, kVkF9 = platform::VK_F1 + 8,
                   kVkF11 = platform::VK_F1 + 10;

TFViewPanel* Panel() { return KcadViewPanel(); }

// Null while there is no editor or it has no main form yet, so a caller must test the result or
// run behind a caller that did.
TFMod2D* Main() {
  TKcadEditor* e = KcadEditor();
  return e ? e->Main.get() : nullptr;
}

// The five attribute combos of the view panel.
std::array<platform::TComboBoxControl*, 5> AttributeCombos(TFViewPanel& p) {
  return {&p.CB_LineStyle, &p.CB_Color, &p.CB_FontName, &p.CB_FontSize, &p.CB_Layer};
}

// An unset callback counts as "no", so a query that nobody has registered needs no test of its
// own.
bool Call(const std::function<bool()>& f) { return f && f(); }

bool ProgramEditorFocused() { return Call(KcadDebuggerState().EditorFocused); }

bool GeometryMode() {
  TKcadEditor* e = KcadEditor();
  return e && e->Dog && e->Dog->Active();
}

// An edit may be known from the main form's flag or from the layer tree itself; either one makes
// KeyDown leave Enter and Esc to the tree.
bool TreeEditing() {
  const TFMod2D* m = Main();
  const TFLayer* layers = KcadLayers();
  return (m && m->TreeEditing) || (layers && layers->layersTree.Editing());
}

// The index is checked against the tab list before it is used, so a page of -1 answers false
// instead of reading outside the vector.
bool ProjectPage() {
  const auto& tabs = KcadTabs();
  const int page = KcadCurrentPage();
  return page >= 0 && page < static_cast<int>(tabs.size()) && tabs[static_cast<size_t>(page)].Kind == 3;
}

// A redraw after a page switch or Esc when the cursor is the cross-hair.
void RedrawForCrossHair() {
  if (KcadSetUp().CursType == 0)
    if (TFViewPanel* p = Panel()) p->ButtonRefreshClick();
}

// The element type texts of the inspector and their contexts.
struct TTextContext {
  const char* Text;
  int32_t Context;
};
// Compared as they stand with the inspector's text, without changing case; a text that is not
// spelt exactly like this falls back to 201000.
constexpr TTextContext kElementTypes[] = {
    {"отрезок", 201001},          {"окружность", 201002},        {"дуга", 201003},
    {"прямоугольник", 201004},    {"размер линейный", 201005},   {"размер радиальный", 201006},
    {"размер угловой", 201007},   {"формат", 201008},            {"таблица", 201009},
    {"запись таблицы", 201010},   {"позиция", 201011},           {"траектория сечения", 201012},
    {"шероховатость", 201013},    {"текст", 201014},             {"штриховка", 201015},
    {"растр", 201016},
};
// Written in capitals because HelpContext raises the parent's name before the lookup. An entry in
// small letters would not match.
constexpr TTextContext kLibraryParents[] = {
    {"КОНСТРУКТИВНЫЕ ЭЛЕМЕНТЫ", 401100}, {"КОНСТРУКТОРСКО-ТЕХНОЛОГИЧЕСКИЕ ЭЛЕМЕНТЫ", 401200},
    {"СТАЛЬ, ПРОКАТ", 401300},           {"БОЛТЫ", 401401},
    {"ВИНТЫ", 401402},                   {"ВИНТЫ ДЛЯ ПРУЖИН", 401403},
    {"ГАЙКИ", 401404},                   {"ЗАГЛУШКИ", 401405},
    {"КОНЦЫ ВАЛОВ", 401406},             {"ОСИ", 401407},
    {"ПРОБКИ", 401408},                  {"ПРУЖИНЫ", 401409},
    {"РУКОЯТКИ", 401410},                {"СОЕДИНЕНИЯ", 401411},
    {"ШАЙБЫ", 401412},                   {"ШПИЛЬКИ", 401413},
    {"ШТИФТЫ", 401414},
};
// Under these parents the chosen node decides the context, through kLibraryNodes; under any other
// parent the parent itself does, through kLibraryParents.
constexpr const char* kNodeParents[] = {"АТРИБУТЫ ЧЕРТЕЖА", "ГРАФИКИ", "ТЕХНОЛОГИЧЕСКИЕ ОБОЗНАЧЕНИЯ"};
constexpr TTextContext kLibraryNodes[] = {
    {"ВЫНОСКА", 402101},
    {"ДОПУСК ФОРМЫ И РАСПОЛОЖЕНИЯ ПОВЕРХНОСТЕЙ", 402102},
    {"ЛИНИЯ-ВЫНОСКА", 402103},
    {"МАРКИРОВКА", 402104},
    {"ОТКЛОНЕНИЯ ФОРМЫ И РАСПОЛОЖЕНИЯ ДОПУСКОВ", 402105},
    {"ОТКЛОНЕНИЯ ФОРМЫ И РАСПОЛОЖЕНИЯ ДОПУСКОВ - ВЫНОСКА", 402106},
    {"ПОЗИЦИЯ", 402107},
    {"СПЕЦИФИКАЦИЯ", 402108},
    {"ФОРМАТ", 402109},
    {"ФОРМАТ-ТЕХНИЧЕСКИЕ ТРЕБОВАНИЯ", 402110},
    {"ФУНКЦИЯ Y(X)", 402201},
    {"ЭЛЛИПС", 402202},
    {"ЗАЖИМНЫЕ УСТРОЙСТВА", 402301},
    {"ОПОРЫ", 402302},
    {"ОПРАВКИ", 402303},
    {"ЦЕНТРА", 402304},
};
// The geometry inspector's buttons and their contexts.
constexpr TTextContext kGeometryButtons[] = {
    {"BPoint_D", 301001},      {"BLine_D", 301001},       {"BCircle_D", 301001},      {"SBContBuild", 304000},
    {"SBContFree", 304000},    {"SBContByPoint", 304000}, {"SB_KontInDraw", 304000},  {"SBContEcv", 305001},
    {"SBContMove", 305002},    {"SBContRot", 305003},     {"SBContMirror", 305004},   {"SBContAdd", 305005},
    {"SBContConvert", 305006}, {"SBContScale", 305007},   {"SBContRound", 305008},    {"SBContMoveConnect", 305009},
    {"SBContRotConnect", 305010}, {"SBContExt2", 305011},
};

// Linear search, first match wins. The tables hold UTF-8, so each entry goes through FromUtf8
// before it is compared with the editor's text; comparing the raw literals would miss Cyrillic
// names in another code page. Without a match the caller's own fallback comes back.
int32_t ContextOfText(const std::string& text, const TTextContext* table, size_t count, int32_t otherwise) {
  for (size_t i = 0; i < count; ++i)
    if (text == FromUtf8(table[i].Text)) return table[i].Context;
  return otherwise;
}

std::string UpperAnsi(const std::string& s) { return StrUpper(s); }

}  // namespace

TKcadHook* KcadHook() { return gActiveHook; }

const std::vector<int32_t>& KcadHelpContexts() {
  // Built on the first call and kept, so the returned reference stays valid. A context newly
  // returned by HelpContext or BaseHelpContext has to be added here as well, unless it comes from
  // one of the three tables looped over below.
  static const std::vector<int32_t> all = [] {
    std::vector<int32_t> v;
    for (int32_t c = 10000; c <= 10013; ++c) v.push_back(c);
    for (int32_t c = 201000; c <= 201016; ++c) v.push_back(c);
    for (int32_t c = 202000; c <= 202011; ++c) v.push_back(c);
    for (int32_t c = 203000; c <= 203008; ++c) v.push_back(c);
    v.push_back(204000);
    for (const TTextContext& g : kGeometryButtons) v.push_back(g.Context);
    for (const TTextContext& l : kLibraryParents) v.push_back(l.Context);
    for (const TTextContext& l : kLibraryNodes) v.push_back(l.Context);
    // Several buttons share a context (301001 stands for three of them, 304000 for four), and
    // unique drops only neighbouring repeats, so the sort must come first.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  }();
  return all;
}

TKcadHook::TKcadHook() {
  events_ = std::make_unique<platform::TApplicationEvents>();
  // The message's address and contents are noted before it is handled, so that RunTimeMessage can
  // recognise the same message when it comes round again.
  events_->OnMessage = [this](platform::TMsg& msg, bool& handled) {
    last_ = &msg;
    lastCopy_ = msg;
    ApplicationEventsMessage(msg, handled);
  };
  // ShowHelp and ProgramRunning are public and get their defaults here; a caller may replace
  // either one after construction. LastHelpContext is set by this default only, so a replacement
  // has to keep it itself if it is still wanted.
  ShowHelp = [this](int32_t context) {
    LastHelpContext = context;
    const TFMod2D* m = Main();
    const std::string file = platform::NativePath(m ? m->HelpFile : KcadFolders().LibraryDir + "KavroCAD.chm");
    platform::HtmlHelpA(nullptr, file.c_str(), platform::HH_HELP_CONTEXT, static_cast<uintptr_t>(context));
  };
  ProgramRunning = [] {
    const TFViewPanel* p = Panel();
    return p && p->Running();
  };
  // A second hook made while one is active still works on its own messages, but KcadHook() keeps
  // returning the first.
  if (!gActiveHook) gActiveHook = this;
}

TKcadHook::~TKcadHook() {
  if (gActiveHook == this) gActiveHook = nullptr;
}

void TKcadHook::RunTimeMessage(platform::TMsg& msg, bool& handled) {
  // Both address and contents must match: a message loop may reuse one TMsg for every message, so
  // an equal address alone would swallow a new message.
  const bool seen = &msg == last_ && std::memcmp(&msg, &lastCopy_, sizeof msg) == 0;
  // Forgotten after one comparison, so a later message with the same address and contents is
  // handled as a new one.
  last_ = nullptr;
  if (!seen) ApplicationEventsMessage(msg, handled);
}

void TKcadHook::ApplicationEventsMessage(platform::TMsg& msg, bool& handled) {
  TFMod2D* m = Main();
  TFViewPanel* p = Panel();
  // Wheel, NextPage, KeyDown and DeleteKey use Main() and Panel() without testing them and rely on
  // this check.
  if (!m || !p) return;
  // 1. A progress window starts its job on the first message after it is shown and closes
  // on the next one.
  if (TFProgres* w = KcadProgressWindow(); w && p->Down(w->TriggerButton)) {
    // Esc must be tested before the lines below, which look only at StartPending and would treat
    // the key like any other message instead of cancelling the job.
    if (w->Running && msg.Message == platform::WM_KEYDOWN && msg.WParam == platform::VK_ESCAPE) {
      w->CancelJob();
      handled = true;
      return;
    }
    if (w->StartPending) w->Run();
    else w->ModalResult = 1;
    // While the progress window is up nothing below runs, so no shortcut reaches the editor.
    // Handled stays as it came, and the message goes on to its window.
    return;
  }
  // 2. The rest only for the main form.
  if (!m->Window.Active()) return;
  if (msg.Message == platform::WM_MOUSEWHEEL) {
    handled = Wheel(msg);
    return;
  }
  if (msg.Message != platform::WM_KEYDOWN) return;
  const uint16_t key = static_cast<uint16_t>(msg.WParam);
  // Alt is sorted out first, so Alt with Ctrl or Shift also goes to FormKeyDown and never to the
  // shortcut tables.
  if (msg.Shift & platform::ssAlt) {
    handled = FormKeyDown(key, msg.Shift);
    return;
  }
  // Only the bare key deletes an element. Delete with Ctrl or Shift goes on to KeyDown, where
  // Ctrl+Shift+Delete clears the drawing.
  if (key == platform::VK_DELETE && !(msg.Shift & (platform::ssCtrl | platform::ssShift))) {
    DeleteKey(handled);
    return;
  }
  handled = KeyDown(key, msg.Shift);
}

// Returns true when the drawing view took the wheel. The message is left alone while an attribute
// combo is dropped down, so its list can scroll, and when the cursor is outside the view.
bool TKcadHook::Wheel(const platform::TMsg& msg) {
  TFMod2D* m = Main();
  TFViewPanel* p = Panel();
  for (platform::TComboBoxControl* c : AttributeCombos(*p))
    if (c->DroppedDown()) return false;
  platform::TCanvasControl* view = m->DrawingView;
  if (!view) return false;
  // The message carries screen coordinates and the view wants its own: with the view's corner at
  // (200, 100), a cursor at (250, 140) becomes (50, 40).
  const platform::TPoint origin = view->ScreenPoint(0, 0);
  const int x = msg.PtX - origin.x, y = msg.PtY - origin.y;
  if (x < 0 || y < 0 || x >= view->Width() || y >= view->Height()) return false;
  platform::FocusWindow(m->TabCL.NativeWindow());
  // The high word of WParam is a signed distance, so it must pass through int16_t: 0xFF88 is -120,
  // one notch back, while unsigned it would read as 65416. A distance below 120 gives 0 steps;
  // nothing is dispatched then, yet the message still counts as taken.
  const int16_t delta = static_cast<int16_t>(static_cast<uint16_t>(msg.WParam >> 16));
  // Whole notches only, as the view counts them itself.
  if (const int steps = delta / 120) view->DispatchMouseWheel(steps, msg.Shift, x, y);
  // On a project page the new view is also stored in the current segment. Mind the argument order:
  // GetWorldWindow fills x1, x2, y1, y2, but SetCurrentView takes x1, y1, x2, y2.
  if (ProjectPage())
    if (tXBSegmentData* seg = XbCurrentSegment(); seg && KcadEditor()->View) {
      double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
      KcadEditor()->View->GetWorldWindow(x1, x2, y1, y2);
      seg->SetCurrentView(x1, y1, x2, y2);
    }
  return true;
}

// Moves by tabs and wraps at both ends. It raises OnChanging and OnChange itself around
// SetTabIndex, so the listeners can refuse the change and get to know of it.
void TKcadHook::NextPage(int by) {
  TFMod2D* m = Main();
  const int count = static_cast<int>(m->TabCL.Tabs.size());
  if (count == 0) return;
  // The count is added because % keeps the sign in C++: from tab 0 of 3 with by = -1, -1 % 3 is
  // -1, and (-1 + 3) % 3 gives 2, the last tab.
  const int next = ((m->TabCL.TabIndex() + by) % count + count) % count;
  m->BeginScreenUpdate();
  bool allow = true;
  if (m->TabCL.OnChanging) m->TabCL.OnChanging(m->TabCL, allow);
  // A refused change leaves the index alone, but the screen update must still be ended below, or
  // the form would stay inside it.
  if (allow) {
    m->TabCL.SetTabIndex(next);
    if (m->TabCL.OnChange) m->TabCL.OnChange(m->TabCL);
  }
  m->EndScreenUpdate(true);
  RedrawForCrossHair();
}

// Returns true when the key is used up and false when it should go on to the focused control. The
// modifiers split the work into Ctrl, Ctrl+Shift and no modifier; Shift alone is never taken. Alt
// does not get here.
bool TKcadHook::KeyDown(uint16_t key, unsigned shift) {
  TFMod2D* m = Main();
  TFViewPanel* p = Panel();
  const bool ctrl = shift & platform::ssCtrl, sh = shift & platform::ssShift;
  if (ctrl && !sh) {
    switch (key) {
      case platform::VK_TAB:
        if (m->Window.DockTabsFocused()) return false;
        NextPage(1);
        return true;
      // The function is looked up at run time, so when it is not found nothing is called. The key
      // is taken either way. The cast must agree with the export: no arguments and no result.
      case platform::VK_SPACE:
        if (const auto f = reinterpret_cast<void (*)()>(
                platform::GetProcAddress(platform::GetModuleHandle("Qel3.dll"), "kcadSetCtrlSpace")))
          f();
        return true;
      case 'E':
        if (KcadProjectTree().ExportSegment) KcadProjectTree().ExportSegment();
        return true;
      case 'F':
        // With the program editor focused the key is left to the editor.
        if (ProgramEditorFocused()) return false;
        p->filterToolButtonClick();
        return true;
      case 'N': p->Click("NewBtn"); return true;
      case 'O': p->Click("OpenBtn"); return true;
      case 'P': p->Click("PrintBtn"); return true;
      case 'Q': p->MenuExitClick(); return true;
      case 'S':
        if (TViewMenuItem* i = p->MenuItem("miSaveProject"); i && i->OnClick) i->OnClick();
        return true;
      case 'Z': p->UndoStepClick(true); return true;
      case kVkF4:
        if (p->OtherCommand) p->OtherCommand("ClosePageBtn");
        return true;
      default: return false;
    }
  }
  if (ctrl && sh) {
    switch (key) {
      case platform::VK_TAB:
        if (m->Window.DockTabsFocused()) return false;
        NextPage(-1);
        return true;
      case 'C': {
        int32_t page = -1, offset = -1;
        // The click handler takes no arguments, so the record found is passed through PopupPage
        // and PopupOffset, which must be set before the call. With no record found the key is
        // still taken.
        if (!GeometryMode() && p->FoundRecord && p->FoundRecord(page, offset)) {
          p->PopupPage = page;
          p->PopupOffset = offset;
          p->copyCurrentMIClick();
        }
        return true;
      }
      case platform::VK_DELETE:
        // Skipped while a program runs. The false that follows lets the key go on to the focused
        // control even after the drawing was cleared.
        if (!(ProgramRunning && ProgramRunning()) && KcadDebuggerState().ClearDrawing) KcadDebuggerState().ClearDrawing();
        return false;
      case 'S':
        // miSaveAllClick: whatever the menu item's state.
        if (p->OtherCommand) p->OtherCommand("saveAllToolButton");
        return true;
      case 'Z': p->UndoStepClick(false); return true;
      default: return false;
    }
  }
  if (sh) return false;
  switch (key) {
    case platform::VK_RETURN:
      // Enter means something of its own in geometry construction, in the program editor and in a
      // tree edit, so confirmation gives way to all three.
      if (GeometryMode() || ProgramEditorFocused() || TreeEditing()) return false;
      p->confirmationButtonClick();
      return true;
    case platform::VK_ESCAPE:
      if (TreeEditing()) {
        // The tree's own edit takes the key; the editing state only ends here.
        m->TreeEditing = false;
        return false;
      }
      p->AbortButtonClick();
      RedrawForCrossHair();
      return true;
    case platform::VK_F1:
      // The context is worked out before the help opens, while focus and pressed buttons are still
      // those the user saw.
      ShowHelp(HelpContext());
      return false;
    case kVkF5: p->ButtonRefreshClick(); return true;
    case kVkF9:
      if (!ProgramEditorFocused()) return false;
      if (KcadDebuggerState().RunProgram) KcadDebuggerState().RunProgram();
      return true;
    case kVkF11: p->SetUpBtnClick(); return true;
    default: return false;
  }
}

// Tries its targets in order: a value or program text being edited keeps the key, then the record
// found by FoundRecord goes, and only without one the highlighted geometry. Handled becomes true
// only for a record.
void TKcadHook::DeleteKey(bool& handled) {
  TFViewPanel* p = Panel();
  if (Call(KcadInspector().EditingValue) || ProgramEditorFocused()) return;
  int32_t page = -1, offset = -1;
  if (!GeometryMode() && p->FoundRecord && p->FoundRecord(page, offset)) {
    handled = true;
    const auto code = KcadRuntime().getElemCode;
    int32_t line = -1;
    // The deletion works on the program line, not on the record, so it needs both the element code
    // and a line number; if either fails, the record is deleted the ordinary way below.
    if (code && code(page, offset) == 31 && kcadGetLineNumber(page, offset, &line)) {
      // A model call: its program line goes and the program runs again.
      kcadDeleteXModel(line);
      if (KcadDebuggerState().RunProgram) KcadDebuggerState().RunProgram();
      return;
    }
    p->PopupPage = page;
    p->PopupOffset = offset;
    p->delCurrentMIClick();
    return;
  }
  if (p->GeometryHighlighted && p->GeometryHighlighted() && p->DeleteGeometryUnderCursor) p->DeleteGeometryUnderCursor();
}

bool TKcadHook::FormKeyDown(uint16_t key, unsigned shift) {
  if (!(shift & platform::ssAlt)) return false;
  TFMod2D* m = Main();
  // Tested here again because this method is public and may be called without passing through
  // ApplicationEventsMessage.
  if (!m || !m->InspectG) return false;
  // CB_X CB_Y CB_A CB_R CB_N CB_M
  int box = -1;
  switch (key) {
    case 'X':
      // Only while the geometry inspector is docked in the main form.
      if (m->Window.DockFloating(m->ToolForms[dwGeometry]->Dock)) return false;
      box = 0;
      break;
    case 'Y': box = 1; break;
    case 'A': box = 2; break;
    case 'R': box = 3; break;
    case 'N': box = 4; break;
    case 'M': box = 5; break;
    default: return false;
  }
  // The box number is a position in InspectG->Boxes, so the cases above depend on that array
  // keeping the order X, Y, A, R, N, M.
  m->InspectG->Boxes[static_cast<size_t>(box)].SetFocus();
  return true;
}

// The first focused place wins; without one, the pressed base-point button gives 10013 and
// everything else 10000. Unlike the key handlers it copes with a missing view panel, since
// HelpContext calls it before testing for one.
int32_t TKcadHook::BaseHelpContext() const {
  TFViewPanel* p = Panel();
  if (Call(KcadProjectTree().Focused)) return 10001;
  if (Call(KcadModelLibrary().Focused)) return 10002;
  if (p)
    for (platform::TComboBoxControl* c : AttributeCombos(*p))
      if (c->Focused()) return 10004;
  if (const TFLayer* l = KcadLayers(); l && platform::WindowHoldsFocus(const_cast<TLayerTree&>(l->layersTree).NativeWindow()))
    return 10005;
  return p && p->Down("SB_BasePoint") ? 10013 : 10000;
}

// Refines the base context by the editor's present mode. The modes are tried in order and the
// first that applies ends the search, so while a program runs, hatch, geometry and library are not
// looked at. A mode without a better match mostly falls back to the base context.
int32_t TKcadHook::HelpContext() const {
  const int32_t base = BaseHelpContext();
  TFMod2D* m = Main();
  TFViewPanel* p = Panel();
  if (!m || !p) return base;
  // 1. A program of the drawing panel runs: its tool bars' pressed buttons.
  if (ProgramRunning && ProgramRunning()) {
    // A result above 0 is the number of the pressed button on the named bar. The three bars are
    // asked in turn and the first with a pressed button decides.
    const int32_t drawing = m->ButtonState(FromUtf8("Черчение"), 0, 0, nullptr);
    if (drawing > 0) {
      // Buttons 3 to 18 map straight on to 201001 to 201016: button 5 gives 200998 + 5 = 201003.
      // Button 1 depends on the inspector's element type instead, and any other number gives the
      // general 201000.
      if (drawing >= 3 && drawing <= 18) return 200998 + drawing;
      if (drawing == 1) {
        const std::string type = KcadInspector().ElementTypeText ? KcadInspector().ElementTypeText() : std::string();
        return ContextOfText(type, kElementTypes, std::size(kElementTypes), 201000);
      }
      return 201000;
    }
    const int32_t more = m->ButtonState(FromUtf8("Дополнительные функции"), 0, 0, nullptr);
    // Button 5 gives 202005, while button 12 lies beyond the numbered contexts and gives the
    // general 202000. The next bar follows the same scheme with a limit of 8.
    if (more > 0) return more <= 11 ? 202000 + more : 202000;
    const int32_t blocks = m->ButtonState(FromUtf8("Блоки"), 0, 0, nullptr);
    if (blocks > 0) return blocks <= 8 ? 203000 + blocks : 203000;
    return base;
  }
  // 2. Hatch editing.
  for (const char* b : {"SB_SelBlock", "SB_EditStroke", "SB_EraseStroke"})
    if (p->Down(b)) return 204000;
  // 3. Geometry construction.
  if (GeometryMode()) {
    if (m->InspectG)
      for (const TTextContext& g : kGeometryButtons)
        if (const TKtToolButton* b = m->InspectG->Button(g.Text); b && b->Down) return g.Context;
    return base;
  }
  // 4. The library chooses or runs a model.
  const TKcadModelLibrary& lib = KcadModelLibrary();
  std::string parent, node;
  // The library counts only while it offers a choice or runs a model; a node merely left selected
  // must not change the help.
  if ((lib.ChoiceMode || lib.Running) && lib.SelectedNode && lib.SelectedNode(parent, node) && !parent.empty()) {
    parent = UpperAnsi(parent);
    for (const char* n : kNodeParents)
      if (parent == FromUtf8(n)) return ContextOfText(UpperAnsi(node), kLibraryNodes, std::size(kLibraryNodes), base);
    return ContextOfText(parent, kLibraryParents, std::size(kLibraryParents), base);
  }
  return base;
}

}  // namespace kv::cad
