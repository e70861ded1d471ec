/*
 * Runs the main window of a program: the constructor creates the fixed panels, and
 * BuildFromProgram then fills them with the menu row, tool pages, main panel and standard windows
 * described in the program's structures. AttachRunTimeControls borrows the drawing view and text
 * panel from the run-time library, whose entry points reach the form as the callbacks of
 * TMainFormRunTime. BeginProgramAction and EndProgramAction move clicks and keys between the
 * window and a running routine, and panel1Enabled_ tells who has the clicks. Sizes flow from
 * LayOut, so code changes a visibility or a stored width first and lays out after it. Later
 * changes of the program's data arrive through OnMessage and OnPropertyChanged.
 */
#include "launcher/main_form.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/file_names.h"
#include "core/long_string.h"
#include "graphics/kgr_view.h"
#include "launcher/kx_main_panel_controls.h"
#include "launcher/binding/qel_binding.h"
#include "launcher/root_class.h"
#include "launcher/std_grid_form.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/form_activation.h"
#include "platform/help_system.h"
#include "platform/html_help.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/popup_menu.h"
#include "platform/process.h"

namespace kv::launcher {

namespace {

constexpr int kStatusHeight = 19;
constexpr char kMainFormMessageLabel[] = "Message";
constexpr char kMainFormWinLabel[] = "Win";
// "Контроль", "Модель", "Записать", "Востановить"
constexpr char kControlPage[] = "\xCA\xEE\xED\xF2\xF0\xEE\xEB\xFC";
// Captions are written as escaped single bytes, one for each letter, so they do not depend on the
// encoding of the source file.
constexpr char kModelPage[] = "\xCC\xEE\xE4\xE5\xEB\xFC";
constexpr char kSaveCaption[] = "\xC7\xE0\xEF\xE8\xF1\xE0\xF2\xFC";
constexpr char kRestoreCaption[] = "\xC2\xEE\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC";
// "Содержание", "Учебник", "О программе"
constexpr char kHelpContents[] = "\xD1\xEE\xE4\xE5\xF0\xE6\xE0\xED\xE8\xE5";
constexpr char kHelpManual[] = "\xD3\xF7\xE5\xE1\xED\xE8\xEA";
constexpr char kHelpAbout[] = "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5";
// The smallest graphic panel the view is shown in, and mode panel kept in the control bar.
constexpr int kSmallestView = 11, kSmallestModePanel = 6;
// The strip under the menu row: its height and the margin above it.
constexpr int kPanel1Height = 66, kPanel1Margin = 2;
constexpr int kSplitterWidth = 3;
// The left bar's fixed height in the control bar.
constexpr int kLeftBarHeight = 60;

std::string Upper(std::string_view s) {
  std::string out(s);
  // The character goes through unsigned char because toupper is undefined for negative values,
  // which letters above 127 have where char is signed.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A caption as a press names it: without the blanks around it.
std::string TrimBlanks(const std::string& text) {
  const size_t from = text.find_first_not_of(' ');
  // Text of blanks alone becomes empty. For "  Run " the first letter is at 2 and the last at 4,
  // so 4 - 2 + 1 = 3 characters are kept; blanks inside the caption stay.
  return from == std::string::npos ? std::string() : text.substr(from, text.find_last_not_of(' ') - from + 1);
}

}  // namespace

// A named type rather than a lambda, so that target<TGraphMouse>() can tell whether the view
// already has this handler. It holds a bare pointer to the form, which is why
// ReleaseRunTimeControls puts the run-time's handler back.
struct TfrmKavroX::TGraphMouse {
  TfrmKavroX* form;
  void operator()(platform::TMouseButton b, unsigned s, int x, int y) const {
    // With panel1Enabled_ off a routine is waiting for the click, so it goes straight to the
    // run-time. Otherwise the window object sees it first and passes it on through the handler
    // given to it in BuildFromProgram.
    if (form->win_ && form->panel1Enabled_) {
      form->win_->GraphMouseDown(b, s, x, y);
    } else if (form->runTimeMouseDown_) {
      form->runTimeMouseDown_(b, s, x, y);
    }
  }
};

// The status line: one simple text over the bottom of the window.
class TfrmKavroX::TStatusBar : public platform::TCanvasControl {
 public:
  // Assigning the text does not redraw it; the SetStatusText callback in BuildFromProgram repaints
  // after the assignment.
  std::string text;

 protected:
  void Paint() override {
    platform::TCanvas& c = Canvas();
    c.Brush().color = 0xF0F0F0;
    c.Brush().style = platform::TBrushStyle::bsSolid;
    // The whole line is filled first, so a short text leaves nothing of a longer one behind it.
    c.FillRect(ClientRect());
    c.Font() = platform::TFont{};
    c.TextOut(3, 2, text);
  }
};

// The graphic panel: its resize is the form's Panel2Resize while that is switched on.
class TfrmKavroX::TGraphicPanel : public platform::TCanvasControl {
 public:
  // The strip, the side panel and the model page use this class as well, each with a layout
  // callback of its own; with none set a resize does nothing more.
  std::function<void()> OnResize;

 protected:
  void Resize() override {
    if (OnResize) OnResize();
  }
};

// The splitter between the control bar and the tool pages: dragging it sizes the control bar
// as it goes.
class TfrmKavroX::TSplitter : public platform::TCanvasControl {
 public:
  explicit TSplitter(TfrmKavroX& form) : form_(form) { SetCursor(platform::crSizeWE); }

 protected:
  void MouseDown(platform::TMouseButton button, unsigned, int x, int) override {
    if (button != platform::mbLeft) return;
    // Where the pointer holds the splitter, in the strip's coordinates.
    grip_ = Left() + x - form_.controlBarWidth_;
    // The splitter is 3 pixels wide, so the pointer leaves it at once; capture keeps the moves
    // coming and also serves as the mark that a drag is on.
    SetCapture();
  }
  void MouseMove(unsigned, int x, int) override {
    if (!MouseCaptured()) return;
    // With the bar and the splitter at 200 and the press at x = 1, the grip is 1; a move to x = 51
    // gives 200 + 51 - 1 = 250. The layout then moves the splitter itself, but the sum stays right
    // because Left() is part of it. The upper bound is applied in LayOutControlBar, not to the
    // stored width.
    form_.controlBarWidth_ = std::max(0, Left() + x - grip_);
    form_.LayOutControlBar();
  }
  void MouseUp(platform::TMouseButton, unsigned, int, int) override { ReleaseCapture(); }

 private:
  TfrmKavroX& form_;
  int grip_ = 0;
};

// The window object of this form: the model page's captions and the inspector's buttons come
// first from the window structure.
class TfrmKavroX::TKavroXParentWin : public TParentWin {
 public:
  TKavroXParentWin(TfrmKavroX& form, TStructAccess& access, TEventMethod eventMethod, TMouseHandler saved,
                   TWinHost host)
      : TParentWin(form, access, std::move(eventMethod), std::move(saved), std::move(host)), form_(form) {}

  // The captions and buttons must be in place before LayOut, which copies pageCaptions_ to the
  // tabs and measures the button panel. The base class loads the remaining properties last, and
  // its result is the result of the whole load.
  bool LoadWinProps() override {
    std::string text;
    // A property that is missing or empty leaves the caption as it was, which at first is the
    // default from the constructor.
    if (access_.GetStr(WinStruct(), 1, "MainPanelCaption", text, 1) && !text.empty()) form_.pageCaptions_[0] = text;
    text.clear();
    if (access_.GetStr(WinStruct(), 1, "IPCaption", text, 1) && !text.empty()) form_.pageCaptions_[1] = text;
    std::string save, restore;
    // A failed read and an empty text are treated alike, so the button gets its default caption
    // rather than a blank face.
    if (!access_.GetStr(WinStruct(), 1, "IPBtnSaveCaption", save, 1) || save.empty()) save = kSaveCaption;
    if (!access_.GetStr(WinStruct(), 1, "IPBtnRestoreCaption", restore, 1) || restore.empty()) restore = kRestoreCaption;
    CreateButtonRow(form_.inspectorButtons_, *form_.panel5_, {save, restore}, 0, form_.FormFont());
    // Number 1 from the button row means save, and another number means restore.
    form_.inspectorButtons_.OnClick = [f = &form_](int k) { f->InspectorButton(k == 1); };
    form_.LayOut();
    return TParentWin::LoadWinProps();
  }

 private:
  TfrmKavroX& form_;
};

// Looks up each entry point once and wraps it in a callback that does nothing when the entry was
// not found. Callers may therefore call without a test, but out parameters then keep their values
// and have to be initialised beforehand. The addresses are kept in the callbacks, so these are
// good for as long as the library stays loaded.
TRunTimeHost LoadedRunTimeHost() {
  using FPanel = void (*)(void**, void**, void**);
  using FWindow = void (*)(void*);
  const auto panel = QelBinding().EntryAs<FPanel>("GetKavroPanel");
  const auto window = QelBinding().EntryAs<FWindow>("SetQelForKavroX");
  using FKey = void (*)(uint16_t*, uint8_t);
  using FChar = void (*)(char*);
  using FPsevdo = void (*)(uint8_t, uint8_t, uint8_t);
  using FReset = void (*)();
  const auto down = QelBinding().EntryAs<FKey>("QELKeyDown");
  const auto up = QelBinding().EntryAs<FKey>("QELKeyUp");
  const auto press = QelBinding().EntryAs<FChar>("QELKeyPress");
  const auto psevdo = QelBinding().EntryAs<FPsevdo>("QELKeyPsevdoDown");
  const auto reset = QelBinding().EntryAs<FReset>("ResetKey");
  using FEvents = void (*)(void**);
  const auto events = QelBinding().EntryAs<FEvents>("CreateAppEvents");
  TRunTimeHost h;
  h.GetKavroPanel = [panel](void** v, void** p, void** m) {
    if (panel) panel(v, p, m);
  };
  h.SetQelForKavroX = [window](void* w) {
    if (window) window(w);
  };
  h.QELKeyDown = [down](uint16_t& key, unsigned shift) {
    // The key goes by address so that the run-time can change it, while the shift state is cut to
    // its low 8 bits: 0x104 would arrive as 0x04.
    if (down) down(&key, static_cast<uint8_t>(shift));
  };
  h.QELKeyUp = [up](uint16_t& key, unsigned shift) {
    if (up) up(&key, static_cast<uint8_t>(shift));
  };
  h.QELKeyPress = [press](char& c) {
    if (press) press(&c);
  };
  h.QELKeyPsevdoDown = [psevdo](uint8_t k, uint8_t s, uint8_t w) {
    if (psevdo) psevdo(k, s, w);
  };
  h.ResetKey = [reset] {
    if (reset) reset();
  };
  h.CreateAppEvents = [events](void** out) {
    if (events) events(out);
  };
  // The view the run-time lends is its drawing surface.
  h.ViewOp = [](void* view, TViewOp op) {
    // The pointer was a TCanvasControl* when it became void*, so it has to return to that type
    // before the step down to TKGRView*. A direct cast would skip the address adjustment that a
    // base class away from the start of the object needs.
    auto* v = static_cast<TKGRView*>(static_cast<platform::TCanvasControl*>(view));
    switch (op) {
      case TViewOp::ResetViewport: v->ResetViewport(); break;
      case TViewOp::SetCopyMode: v->SetCopyMode(); break;
      case TViewOp::LockScreen: v->LockScreen(); break;
      case TViewOp::UnlockScreen: v->UnlockScreen(); break;
      case TViewOp::Paint: v->Repaint(); break;
      case TViewOp::ClearView: v->ClearView(); break;
    }
  };
  return h;
}

TMainFormRunTime LoadedMainFormRunTime() {
  // The values go in by position, so their order has to follow the fields of TMainFormRunTime; the
  // picture opener is assigned separately below.
  TMainFormRunTime rt{LoadedStructFields(), LoadedEventMethod(), LoadedBuildRunTime(), LoadedRunTimeHost(), {},
                      LoadedInspectorRunTime(), LoadedDBGridLookup()};
  using FOpen = void (*)(PLongStr, void*);
  const auto open = QelBinding().EntryAs<FOpen>("KV_OpenBMP");
  // The entry returns nothing, so success is read from the bitmap: a width above 0 after the call
  // counts as opened. Without the entry the answer is false and the bitmap is not touched.
  rt.OpenPicture = [open](const std::string& name, platform::TBitmap& out) {
    if (!open) return false;
    LongString n(name);
    open(n.get(), &out);
    return out.Width() > 0;
  };
  return rt;
}

// Bases are built before members: TAccessHolder takes the field access out of rt, TFormX then
// reads the event method, and rt_ receives the remainder at the end. rt_.Fields is therefore
// already moved from, and the form's code goes through Access instead.
TfrmKavroX::TfrmKavroX(TMainFormRunTime rt)
    : TAccessHolder(std::move(rt.Fields)),
      TFormX(Access, rt.EventMethod),
      rt_(std::move(rt)),
      grPanel_(std::make_unique<TGraphicPanel>()),
      inspectorPanel_(std::make_unique<platform::TCanvasControl>()),
      panel5_(std::make_unique<TKtPanel>()),
      exitGridButton_(std::make_unique<platform::TButtonControl>()),
      status_(std::make_unique<TStatusBar>()) {
  pageCaptions_[0] = kControlPage;
  pageCaptions_[1] = kModelPage;
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, 789, 400);
  // The host executable's icon, when it has one.
  using TIcon = platform::HICON (*)();
  // The function is looked up by name in the running executable itself; when it is not exported
  // the pointer is null and the form keeps its icon.
  if (auto icon = reinterpret_cast<TIcon>(platform::GetProcAddress(platform::ExecutableModule(), "KV_GetApplicationIcon")))
    form_.SetIcon(icon());
  grPanel_->SetColor(0x808080);
  grPanel_->SetParentWindow(form_.ScrollBox());
  // While panelResize_ is off a resize does not make the program paint; LayOut still fits the view
  // to the panel in that state.
  grPanel_->OnResize = [this] {
    if (panelResize_) Panel2Resize();
  };
  exitGridButton_->SetParentWindow(grPanel_->NativeWindow());
  exitGridButton_->SetCaption("ButtonForExitDBGrid");
  exitGridButton_->SetVisible(false);
  exitGridButton_->OnEnter = [this] { ButtonForExitDBGridEnter(); };
  appEvents_ = std::make_unique<platform::TApplicationEvents>();
  status_->SetParentWindow(form_.ScrollBox());
  menuBar_.SetVisible(false);
  menuBar_.SetParentWindow(form_.ScrollBox());
  // The strip under the menu row: the control bar on its left, the splitter, the tool pages.
  panel1_ = std::make_unique<TGraphicPanel>();
  splitter_ = std::make_unique<TSplitter>(*this);
  panel1_->SetVisible(false);
  panel1_->SetParentWindow(form_.ScrollBox());
  // Without visual themes the strip is 2 pixels lower.
  panel1Height_ = kPanel1Height - (platform::ThemesEnabled() ? 0 : 2);
  // LayOut sets the bounds of this strip, so its resize runs just the inner layout; calling LayOut
  // from here would enter it again from within.
  panel1_->OnResize = [this] { LayOutControlBar(); };
  // The control bar: a vertical gradient from the highlight to the button face, 2006 grabbers.
  controlBar_.SetStartColor(platform::clBtnHighlight);
  controlBar_.SetEndColor(platform::clBtnFace);
  controlBar_.SetGradStyle(gdVertical);
  controlBar_.SetGradient(true);
  controlBar_.SetGrabberStyle(gsKC2006);
  controlBar_.SetParentWindow(panel1_->NativeWindow());
  splitter_->SetParentWindow(panel1_->NativeWindow());
  pages_.SetVisible(false);
  pages_.SetParentWindow(panel1_->NativeWindow());
  // The bars start hidden and are shown when the program turns out to describe them. LayOut shows
  // the strip as soon as one of the left bar, the mode panel and the pages is visible.
  leftBar_.SetVisible(false);
  leftBar_.Wrapable = true;
  leftBar_.SetParentWindow(controlBar_.NativeWindow());
  modeBox_.SetVisible(false);
  modeBox_.SetParentWindow(controlBar_.NativeWindow());
  modeBox_.SetBounds(0, 0, 201, 58);
  // LayOutControlBar reads these bands by index, 0 for the left bar and 1 for the mode panel, so
  // the order here must stay.
  controlBar_.Bands = {{&leftBar_, true}, {&modeBox_, true}};
  controlBar_.RowSize = kLeftBarHeight;
  // A band that opened or left a row changes the strip's height, and so the whole window.
  controlBar_.OnBandChanged = [this] {
    // A drag within the existing rows leaves the height alone and needs just the inner layout. A
    // new or emptied row moves everything below the strip.
    if (panel1_->Visible() && panel1_->Height() != StripHeight())
      LayOut();
    else
      LayOutControlBar();
  };
  // The side panel: the page control with the pages "Контроль" and "Модель", the main panel
  // on the first (or straight on the side panel), the inspector's host and buttons on the second.
  subMainPanel_ = std::make_unique<TGraphicPanel>();
  subMainPanel_->SetVisible(false);
  subMainPanel_->SetParentWindow(form_.ScrollBox());
  subMainPanel_->OnResize = [this] { LayOutSubMainPanel(); };
  pcMainPanel_.SetParentWindow(subMainPanel_->NativeWindow());
  pcMainPanel_.SetVisible(false);
  tsMainPanelElements_.SetCaption(kControlPage);
  tsMainPanelInspector_.SetCaption(kModelPage);
  tsMainPanelElements_.SetPageControl(&pcMainPanel_);
  tsMainPanelInspector_.SetPageControl(&pcMainPanel_);
  // Chosen after both sheets have joined the page control, as an index needs its page to exist.
  pcMainPanel_.SetActivePageIndex(0);
  modelPage_ = std::make_unique<TGraphicPanel>();
  modelPage_->SetParentWindow(tsMainPanelInspector_.NativeWindow());
  tsMainPanelInspector_.ClientControl = modelPage_.get();
  // The button panel keeps its height at the bottom and the inspector gets the remainder. On a
  // page 300 high with 31 for the buttons they start at 269 and the inspector is 269 high; on one
  // 20 high the buttons start at 0 and the inspector has no height.
  modelPage_->OnResize = [this] {
    const int w = modelPage_->Width(), h = modelPage_->Height(), buttons = panel5_->Height();
    panel5_->SetBounds(0, std::max(0, h - buttons), w, buttons);
    inspectorPanel_->SetBounds(0, 0, w, std::max(0, h - buttons));
  };
  // The cast gives both list elements the same type, which the compiler needs to deduce the list.
  for (platform::TCanvasControl* c : {inspectorPanel_.get(), static_cast<platform::TCanvasControl*>(panel5_.get())})
    c->SetParentWindow(modelPage_->NativeWindow());
  panel5_->SetGradStyle(gdVertical);
  panel5_->SetGradient(true);
  // The height of 31 is the value that counts here; the page's resize reads it back and sets the
  // position and width.
  panel5_->SetBounds(0, 0, 0, 31);
  // The main panel is nested three deep: the box draws the border, the rows' panel sits inside it,
  // and the scroll box fills that. LayOutSubMainPanel moves the box alone and the other two go
  // with it.
  mainPanelBox_.SetParentWindow(subMainPanel_->NativeWindow());
  mainPanelRows_.SetParentWindow(mainPanelBox_.NativeWindow());
  mainScrollBox_.SetParentWindow(mainPanelRows_.NativeWindow());
  for (TLabelControl* l : {&modeEditLabel_, &modeComboLabel_}) {
    l->SetParentWindow(modeBox_.NativeWindow());
    l->SetBounds(4, 0, 60, 13);
  }
  modeEdit_.SetParentWindow(modeBox_.NativeWindow());
  modeEdit_.SetBounds(70, 7, 120, 21);
  modeCombo_.SetParentWindow(modeBox_.NativeWindow());
  modeCombo_.SetBounds(70, 33, 120, 21);
  // The help menu the window's command 70 shows.
  const std::pair<const char*, int32_t> helpItems[] = {{kHelpContents, 71}, {kHelpManual, 74}, {kHelpAbout, 73}};
  for (auto [caption, command] : helpItems) {
    platform::TMenuItem item;
    item.Caption = caption;
    // The command is captured under its own initialiser because a structured binding cannot be
    // captured by plain name in C++17.
    item.OnClick = [this, command = command] {
      int32_t code = command;
      DoCommand(&helpMenu_, code);
    };
    helpMenu_.Items.push_back(std::move(item));
  }
  // The menu is not left to open by itself; PopupHelpMenu places it under the button that asked
  // for it.
  helpMenu_.AutoPopup = false;
  ShowHelpMenu = [this](void* control) { PopupHelpMenu(control); };
  pages_.OnPageChange = [this] {
    if (rightPanel_) rightPanel_->PageChange();
  };
  // OnMessage collects the main panel rows whose controls were reloaded, and here each is
  // refreshed once however many of its controls changed. The list holds bare pointers, so it is
  // emptied as soon as it has been used.
  OnBatchEnd = [this] {
    if (reloadedRows_.empty()) return;
    for (TKX_ToolBar* bar : reloadedRows_) bar->ReVisible();
    if (mainPanel_) mainPanel_->LayoutRows();
    reloadedRows_.clear();
  };
  // The form's Resize event is connected just after this, so the first layout is run by hand.
  LayOut();
  form_.Events.Resize = [this] { LayOut(); };
  platform::SetFormActivateHandler(form_, [this] { FormActivate(); });
  // The form's own check comes first and may already refuse. panel1Enabled_ is also off during the
  // paint event in Panel2Resize, so a close by the user is refused at that time too.
  form_.Events.CloseQuery = [this](bool& canClose) {
    FormCloseQuery(canClose);
    // Inside a program routine only the form's own closing ends the run.
    if (canClose && !panel1Enabled_ && !Closing()) canClose = false;
  };
  form_.Events.Close = [this] { Running = false; };
  OnBuilderMessage = [this](int32_t a, int32_t o, int32_t i, int32_t t) { OnMessage(a, o, i, t); };
  OnPropertyChanged = [this](std::string_view name) {
    // The menu is rebuilt when its count or its first item changes, and it needs the present
    // window structure before Build reads from it.
    if ((name == "NumPopUpMenu" || name == "TopPopUpMenu") && popUp_) {
      popUp_->WinStruct = WinStruct;
      popUp_->Build(Root);
    }
    // The program counts pages from 1, and 1 is also the fallback when the property cannot be
    // read.
    if (name == "ActivPages" && rightPanel_ && Root) rightPanel_->SetActivePage(Root->GetIntegerByName("ActivPages", 1));
    // The two width names match in any letter case, unlike the exact comparisons above.
    const std::string upper = Upper(name);
    if (upper == "MAINPANELWITH" || upper == "MPANELWITH") MainPanelWidthChanged();
  };
  ShowAbout = [this] { ShowAboutBox(); };
  OpenManual = [this] {
    // The manual is a document: its opener gets the path as one argument, no shell between.
    if (win_ && !win_->ManualFile().empty())
      platform::StartProcess({platform::DocumentOpener(), platform::NativePath(win_->ManualFile())});
  };
  ShowHelpContents = [this] {
    // Without a loaded window or a help file the command does nothing, and the application's help
    // file keeps its earlier value.
    if (!win_ || win_->HelpFile().empty()) return;
    platform::ApplicationHelpFile() = win_->HelpFile();
    platform::HtmlHelpA(&form_, win_->HelpFile().c_str(), platform::HH_DISPLAY_TOC, 0);
  };
}

// Takes things down in the reverse of their dependence: first the activation callback, so that it
// cannot reach a form half gone, then the borrowed run-time controls, then the builders that point
// at the panels, and the panels at the end.
TfrmKavroX::~TfrmKavroX() {
  platform::SetFormActivateHandler(form_, nullptr);
  ReleaseRunTimeControls();
  win_.reset();
  mainMenu_.reset();
  leftPanel_.reset();
  mainPanel_.reset();
  rightPanel_.reset();
  modePanel_.reset();
  stdWindows_.reset();
  // The menu belongs to runTimePopup_ or ownPopup_ and outlives its builder, so the entries the
  // builder made are removed while the builder still exists.
  if (popUp_) popUp_->Menu().Items.clear();
  popUp_.reset();
  inspectorButtons_.Buttons.clear();
  appEvents_.reset();
  runTimeAppEvents_.reset();
  // Children leave their parents' windows before the parents go.
  for (platform::TCanvasControl* c : std::initializer_list<platform::TCanvasControl*>{
           &modeCombo_, &mainScrollBox_,
        &mainPanelRows_, &mainPanelBox_, inspectorPanel_.get(), static_cast<platform::TCanvasControl*>(panel5_.get()),
        modelPage_.get(), static_cast<platform::TCanvasControl*>(&leftBar_), &modeBox_,
        static_cast<platform::TCanvasControl*>(&pages_), splitter_.get(), static_cast<platform::TCanvasControl*>(&controlBar_),
        static_cast<platform::TCanvasControl*>(&pcMainPanel_), static_cast<platform::TCanvasControl*>(&menuBar_),
        status_.get(), panel1_.get(), subMainPanel_.get()})
    c->SetParentWindow(nullptr);
  modeEdit_.SetParentWindow(nullptr);
  tsMainPanelElements_.SetPageControl(nullptr);
  tsMainPanelInspector_.SetPageControl(nullptr);
  // This button is a child of the graphic panel, so it leaves before that panel does.
  exitGridButton_->SetParentWindow(nullptr);
  grPanel_->SetParentWindow(nullptr);
}

platform::TCanvasControl& TfrmKavroX::GraphicPanel() { return *grPanel_; }
platform::TCanvasControl& TfrmKavroX::Panel1() { return *panel1_; }
platform::TCanvasControl& TfrmKavroX::Splitter() { return *splitter_; }
platform::TCanvasControl& TfrmKavroX::SubMainPanel() { return *subMainPanel_; }
const std::string& TfrmKavroX::StatusText() const { return status_->text; }

// Fits the view to the graphic panel and has the program paint its picture again. If either side
// is below 11 pixels, as with 10 by 300, the view is switched off and nothing is painted; the next
// resize that is large enough switches it on again. Before the run-time controls are attached it
// does nothing.
void TfrmKavroX::Panel2Resize() {
  if (!view_) return;
  if (grPanel_->Width() < kSmallestView || grPanel_->Height() < kSmallestView) {
    viewEnabled_ = false;
    return;
  }
  viewEnabled_ = true;
  view_->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
  auto op = [this](TViewOp o) {
    if (rt_.Host.ViewOp) rt_.Host.ViewOp(view_, o);
  };
  // The view already has its new size when the viewport is reset. The screen is locked before the
  // program paints and unlocked after it, and the repaint then shows the finished picture in one
  // go.
  op(TViewOp::ResetViewport);
  op(TViewOp::SetCopyMode);
  op(TViewOp::LockScreen);
  // While the program paints, clicks on the view go to the run-time, as they do during a routine.
  panel1Enabled_ = mainPanelEnabled_ = false;
  ++BusyCount();
  // Whatever the routine throws stops here, so the busy count, the flags and the screen lock are
  // restored on this path as well.
  try {
    if (rt_.EventMethod) rt_.EventMethod("Paint");
  } catch (...) {
    // The routine's failure was the run-time's to report; the window stays usable.
  }
  --BusyCount();
  panel1Enabled_ = mainPanelEnabled_ = true;
  op(TViewOp::UnlockScreen);
  op(TViewOp::Paint);
}

// The long property name is tried before its short alias, and if neither is found the missing
// property is reported. The width is not forced, so writing the same value again causes no new
// layout.
void TfrmKavroX::MainPanelWidthChanged() {
  if (!Root) return;
  int32_t width = 0;
  const TRootPropertyLookup lookup = RootPropertyLookup(Root);
  if (lookup("MainPanelWith", width) || lookup("MPanelWith", width)) {
    SetSubMainPanelWidth(width, false);
  } else {
    ReportMissingProperty("MainPanelWith");
  }
}

// Place 1 puts the main panel on a tab beside the inspector; another place puts it straight on the
// side panel. The box must move first, because the tab frame changes how much of the side panel it
// gets. The width is then applied by force: the number is the same but the frame around it is not.
// At the end the picture is painted for the new size.
void TfrmKavroX::ShowMainPanelPage(int32_t place) {
  pagesShown_ = place == 1;
  LayOutSubMainPanel();
  SetSubMainPanelWidth(storedWidth_, true);
  Panel2Resize();
}

// Focus reaching this button is passed to the run-time as a pseudo key press, so that the run-time
// can react to it.
void TfrmKavroX::ButtonForExitDBGridEnter() {
  if (rt_.Host.QELKeyPsevdoDown) rt_.Host.QELKeyPsevdoDown(9, 0, 1);
}

// Saves or restores the edits, then records the button in RetButton, 1 for save and 2 for restore,
// and writes the inspector's values to the structure. The event comes last, so that the program's
// handler finds all of this in place. An inspector without a handler name is updated without an
// event.
void TfrmKavroX::InspectorButton(bool save) {
  TStdInspector* inspector = stdWindows_ ? stdWindows_->Inspector() : nullptr;
  if (!inspector) return;
  if (save) inspector->SaveEdits();
  else inspector->RestoreEdits();
  const int32_t st = stdWindows_->Kind(swInspector).Struct, el = stdWindows_->InspectorElement();
  Access.PutInt(st, el, "RetButton", save ? 1 : 2, 1);
  inspector->SaveToStructure(st, el, 0, 0);
  std::string handler;
  if (Access.GetStr(st, el, "Handler", handler, 1) && !handler.empty())
    stdWindows_->SendProgramEvent(save ? actInspectorSave : actInspectorRestore, 1, ownGraphWindow, handler, true, false);
}

// Sees messages before they reach their window while a routine runs, because BeginProgramAction
// installs it. Keys go to the form's handlers whichever of its controls has the focus; messages of
// windows the form does not own pass by.
void TfrmKavroX::ApplicationEvents1Message(platform::TMsg& m, bool& handled) {
  if (!form_.OwnsWindow(m.Hwnd)) return;
  switch (m.Message) {
    case platform::WM_KEYDOWN:
    case platform::WM_SYSKEYDOWN:
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYUP: {
      uint16_t key = static_cast<uint16_t>(m.WParam);
      const bool down = m.Message == platform::WM_KEYDOWN || m.Message == platform::WM_SYSKEYDOWN;
      const auto& handler = down ? form_.Events.KeyDown : form_.Events.KeyUp;
      if (handler) handler(key, m.Shift);
      // Marked as handled even when no handler is set, so the focused control does not act on the
      // key as well.
      handled = true;
      break;
    }
    case platform::WM_CHAR:
    case platform::WM_SYSCHAR: {
      char c = static_cast<char>(m.WParam);
      if (form_.Events.KeyPress) form_.Events.KeyPress(c);
      handled = true;
      break;
    }
    default:
      break;  // dead characters and everything else go on
  }
}

platform::TFont TfrmKavroX::FormFont() {
  platform::TFont f;
  f.name = "Tahoma";
  // By the usual Windows convention a negative height is that of the characters without the
  // leading; 11 pixels correspond to 8 points at 96 dots per inch, since 8 * 96 / 72 is 10.7.
  f.height = -11;
  return f;
}

// Null while there are no standard windows or no inspector, and also when the inspector is of
// another class than TuMinspect.
TInspectorTree* TfrmKavroX::GetInspectorTree() {
  auto* inspector = stdWindows_ ? dynamic_cast<TuMinspect*>(stdWindows_->Inspector()) : nullptr;
  return inspector ? &inspector->Tree() : nullptr;
}

// Null when the current main form is not of this class, so callers have to test the result.
TfrmKavroX* TfrmKavroX::Current() { return dynamic_cast<TfrmKavroX*>(CurrentMainForm()); }

// Shows the view in place of the text panel. The stored width is applied by force because the
// value itself has not changed, and only when a width was ever set.
void TfrmKavroX::FormActivate() {
  if (!view_) return;
  if (textPanel_) textPanel_->SetVisible(false);
  view_->SetVisible(true);
  if (widthSet_) SetSubMainPanelWidth(storedWidth_, true);
  // Cleared before the program paints it, so that its picture stands when the window is up.
  if (rt_.Host.ViewOp) rt_.Host.ViewOp(view_, TViewOp::ClearView);
  Panel2Resize();
}

// Makes the main panel's client area the given width by correcting the side panel around it. A
// width of 0 or less hides the side panel. Without force an unchanged width is ignored; callers
// force it when the surroundings changed but the number did not.
void TfrmKavroX::SetSubMainPanelWidth(int32_t width, bool forced) {
  if (!forced && width == storedWidth_) return;
  storedWidth_ = width;
  widthSet_ = true;
  if (width > 0) {
    // The main panel's client area (inside its border of 1) becomes exactly `width` wide.
    subWidth_ = std::max(0, subWidth_ + width - (mainPanelBox_.Width() - 2));
    subMainPanel_->SetVisible(true);
    LayOut();
    // The first layout of a hidden side panel tells how wide its main panel really is.
    if (mainPanelBox_.Width() - 2 != width) {
      // Say subWidth_ and the box are both 0 and 250 is wanted: the first step gives 0 + 250 + 2 =
      // 252. If a tab frame takes 8 of that, the client area comes out at 242, and the second step
      // gives 252 + 250 - 242 = 260.
      subWidth_ = std::max(0, subWidth_ + width - (mainPanelBox_.Width() - 2));
      LayOut();
    }
  } else {
    // subWidth_ keeps its value while the panel is hidden, and the next positive width is worked
    // out from it.
    subMainPanel_->SetVisible(false);
    LayOut();
  }
}

// Puts the mode panel on the control bar or takes it off, depending on its width: 5 is hidden, 6
// is shown. It runs after each load of the panel, since the program may have set another width.
void TfrmKavroX::Panel7Resize() {
  // Too narrow to show anything: off the control bar and out of sight.
  if (modeBox_.Width() < kSmallestModePanel) {
    // Hidden before it changes parent, and in the other branch shown after it, so that it does not
    // appear for a moment in the wrong place.
    modeBox_.SetVisible(false);
    modeBox_.SetParentWindow(form_.ScrollBox());
  } else {
    modeBox_.SetParentWindow(controlBar_.NativeWindow());
    modeBox_.SetVisible(true);
  }
  LayOut();
}

// The pointer must be the TKX_ToolButton that gave the command; the cast does not check it.
void TfrmKavroX::PopupHelpMenu(void* control) {
  // Under the tool button that gave the command: its left, and its bottom less one pixel.
  auto* button = static_cast<TKX_ToolButton*>(control);
  const platform::TRect r = button->Button().Bounds;
  const platform::TPoint at = button->Bar().ScreenPoint(r.left, r.bottom - 1);
  helpMenu_.Popup(at.x, at.y);
}

// Places the parts from the outside in, from the visibility flags and stored widths, so callers
// set those first. With a menu row of 22 the top is 24; the strip starts at 26 and is 66 high, so
// the panels start at 92. In a client area 400 high they get 400 - 19 - 92 = 289.
void TfrmKavroX::LayOut() {
  const int w = form_.ClientWidth(), h = form_.ClientHeight();
  status_->SetBounds(0, h - kStatusHeight, w, kStatusHeight);
  // The menu row on top, the strip under it, the side panel on the left, the graphic panel
  // in what is left.
  int top = menuBar_.Visible() ? menuBar_.ButtonHeight + 2 : 0;
  menuBar_.SetBounds(0, 0, w, top);
  panel1_->SetVisible(leftBar_.Visible() || modeBox_.Visible() || pages_.Visible());
  // Must come before the heights below, because StripHeight counts the rows.
  controlBar_.CloseEmptyRows();
  if (panel1_->Visible()) {
    panel1_->SetBounds(0, top + kPanel1Margin, w, StripHeight());
    top += kPanel1Margin + StripHeight();
  }
  const int height = std::max(0, h - kStatusHeight - top);
  // A hidden side panel takes no width, and a visible one at most that of the window; subWidth_
  // itself is not cut.
  const int left = subMainPanel_->Visible() ? std::min(subWidth_, w) : 0;
  subMainPanel_->SetBounds(0, top, left, height);
  grPanel_->SetBounds(left, top, std::max(0, w - left), height);
  // Both are called here rather than left to the resize callbacks, so that a changed caption or
  // band shows up even when the panels keep their size.
  LayOutControlBar();
  LayOutSubMainPanel();
  // The run-time's view and text panel fill the graphic panel; the view not while it is off.
  if (textPanel_) textPanel_->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
  if (view_ && viewEnabled_) view_->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
}

// One row gives the base height, 66 with themes; each further row adds 60, so two rows give 126.
int TfrmKavroX::StripHeight() const {
  return panel1Height_ + (controlBar_.RowCount() - 1) * controlBar_.RowSize;
}

// Divides the strip between the control bar and the tool pages, then places the two bands. It
// needs the strip's bounds to be set already.
void TfrmKavroX::LayOutControlBar() {
  const int w = panel1_->Width(), h = panel1_->Height();
  // The control bar on the left; the tool pages take the rest beyond the splitter.
  const int bar = pages_.Visible() ? std::min(controlBarWidth_, std::max(0, w - kSplitterWidth)) : w;
  // Without pages the bar takes the whole strip. With them, a strip of 800 and a stored width of
  // 300 put the splitter at 300 and the pages at 303, 497 wide. Just the local width is limited to
  // the strip, so a bar squeezed by a narrow window gets its width back later.
  controlBar_.SetBounds(0, 0, bar, h);
  splitter_->SetVisible(pages_.Visible());
  splitter_->SetBounds(bar, 0, kSplitterWidth, h);
  pages_.SetBounds(bar + kSplitterWidth, 0, std::max(0, w - bar - kSplitterWidth), h);
  // The bands in their rows, each after its grabber and as far on as the user dragged it: the
  // left bar, as wide as its buttons unless the user sized its band, then the mode panel (a
  // size the user gives it is its own width, which the program reads and may set again).
  std::vector<int> rowEnd(static_cast<size_t>(controlBar_.RowCount()), 0);
  // A band starts where the last one in its row ended, plus the grabber and its own offset. The
  // row is clamped because it indexes rowEnd, and a band may name a row that no longer exists.
  const auto start = [&](const TKtControlBar::TBand& b) {
    return rowEnd[static_cast<size_t>(std::clamp(b.Row, 0, controlBar_.RowCount() - 1))] +
           TKtControlBar::kGrabberWidth + b.Offset;
  };
  const auto rowTop = [&](const TKtControlBar::TBand& b) {
    return std::clamp(b.Row, 0, controlBar_.RowCount() - 1) * controlBar_.RowSize;
  };
  // Reads the bounds the control has now, so it must be called after SetBounds; the next band in
  // the row starts 2 pixels on.
  const auto ended = [&](const TKtControlBar::TBand& b) {
    rowEnd[static_cast<size_t>(std::clamp(b.Row, 0, controlBar_.RowCount() - 1))] =
        b.Control->Left() + b.Control->Width() + 2;
  };
  if (leftBar_.Visible()) {
    const TKtControlBar::TBand& band = controlBar_.Bands[0];
    // A size the user gave the band wins, then the extent worked out by the left panel's builder,
    // and before that builder exists the present width.
    const int extent = band.Size > 0 ? band.Size : leftPanel_ ? leftPanel_->PanelExtent : leftBar_.Width();
    leftBar_.SetBounds(start(band), rowTop(band), std::max(0, extent), kLeftBarHeight);
    ended(band);
  }
  if (modeBox_.Visible()) {
    // Each edit right of its caption, as wide as the panel leaves it.
    const int editWidth = std::max(5, modeBox_.Width() - modeEditLabel_.Width() - 10);
    // A panel of 201 with a label of 60 leaves 201 - 60 - 10 = 131. Placed at 4 + 60 + 3 = 67, the
    // control ends at 198, 3 pixels short of the edge. The minimum of 5 keeps the width positive
    // in a narrow panel.
    const int comboWidth = std::max(5, modeBox_.Width() - modeComboLabel_.Width() - 10);
    modeEdit_.SetBounds(modeEditLabel_.Left() + modeEditLabel_.Width() + 3, modeEdit_.Top(), editWidth,
                        modeEdit_.Height());
    modeCombo_.SetBounds(modeComboLabel_.Left() + modeComboLabel_.Width() + 3, modeCombo_.Top(), comboWidth,
                         modeCombo_.Height());
    const TKtControlBar::TBand& band = controlBar_.Bands[1];
    // With a height of 58 set 1 pixel down, the panel has an equal margin above and below in its
    // row of 60.
    modeBox_.SetBounds(start(band), rowTop(band) + 1, modeBox_.Width(), 58);
    ended(band);
  }
  // The bar is drawn anew because the places after which its grabbers stand may have moved.
  controlBar_.Invalidate();
}

// Places the main panel's box on its tab or straight on the side panel and fits its contents. It
// can run repeatedly and in either mode, as it sets the parent and the client control afresh each
// time.
void TfrmKavroX::LayOutSubMainPanel() {
  const int w = subMainPanel_->Width(), h = subMainPanel_->Height();
  // Place 1: the main panel on the page "Контроль" beside the inspector's "Модель"; else the
  // main panel straight on the side panel.
  tsMainPanelElements_.SetCaption(pageCaptions_[0]);
  tsMainPanelInspector_.SetCaption(pageCaptions_[1]);
  pcMainPanel_.SetVisible(pagesShown_);
  if (pagesShown_) {
    pcMainPanel_.SetBounds(0, 0, w, h);
    mainPanelBox_.SetParentWindow(tsMainPanelElements_.NativeWindow());
    tsMainPanelElements_.ClientControl = &mainPanelBox_;
    // The page control got its bounds above, so the sheet's size read here is already the new one.
    mainPanelBox_.SetBounds(0, 0, tsMainPanelElements_.Width(), tsMainPanelElements_.Height());
  } else {
    // The sheet lets go of the box before the box moves out, so that it no longer treats it as its
    // client.
    tsMainPanelElements_.ClientControl = nullptr;
    mainPanelBox_.SetParentWindow(subMainPanel_->NativeWindow());
    mainPanelBox_.SetBounds(0, 0, w, h);
  }
  // The border of 1 around the rows' panel, which holds the scroll box.
  mainPanelRows_.SetBounds(1, 1, std::max(0, mainPanelBox_.Width() - 2), std::max(0, mainPanelBox_.Height() - 2));
  mainScrollBox_.SetBounds(0, 0, mainPanelRows_.Width(), mainPanelRows_.Height());
  if (mainPanel_) mainPanel_->LayoutRows();
}

// Fetches the controls from the run-time on the first call and uses them again until
// ReleaseRunTimeControls forgets them. The view and text panel are borrowed, while the pop-up menu
// and the event object become the form's own. Without a view the result is false, though the form
// has already been made the main form and announced to the run-time.
bool TfrmKavroX::AttachRunTimeControls() {
  void *v = nullptr, *p = nullptr, *m = nullptr;
  if (!view_) {
    rt_.Host.GetKavroPanel(&v, &p, &m);
    view_ = static_cast<platform::TCanvasControl*>(v);
    textPanel_ = static_cast<platform::TCanvasControl*>(p);
    runTimePopup_.reset(static_cast<platform::TPopupMenu*>(m));
    void* events = nullptr;
    if (rt_.Host.CreateAppEvents) rt_.Host.CreateAppEvents(&events);
    runTimeAppEvents_.reset(static_cast<platform::TApplicationEvents*>(events));
    // Neither event source may carry a handler between routines; BeginProgramAction sets it and
    // EndProgramAction takes it away.
    if (runTimeAppEvents_) runTimeAppEvents_->OnMessage = nullptr;
  }
  appEvents_->OnMessage = nullptr;
  BecomeApplicationMainForm();
  rt_.Host.SetQelForKavroX(&form_);
  if (!view_) return false;
  for (platform::TCanvasControl* c : {textPanel_, view_}) {
    if (!c) continue;
    c->SetParentWindow(grPanel_->NativeWindow());
    c->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
  }
  // The view and the text panel cover the same area, so their order decides which is seen.
  view_->BringToFront();
  // The run-time hooks the view's mouse as it sets the view up; clicks go to the window
  // object first, which hands them on to the run-time's handler.
  if (!view_->MouseDownHandler.target<TGraphMouse>()) {
    // Saved only when the view does not yet carry TGraphMouse; otherwise that handler would be
    // stored as its own successor and a click would call it without end.
    runTimeMouseDown_ = view_->MouseDownHandler;
    view_->MouseDownHandler = TGraphMouse{this};
  }
  return true;
}

void TfrmKavroX::BecomeApplicationMainForm() { platform::SetMainForm(&form_); }

// Gives the borrowed controls back and cuts the form loose from the program. A second call finds
// the pointers null and changes nothing more.
void TfrmKavroX::ReleaseRunTimeControls() {
  // The callback goes before the pointer is dropped, since afterwards the root could no longer be
  // told to stop calling this form.
  if (Root) Root->SetChangeCallback(nullptr, nullptr);
  Root = nullptr;
  // Switched off first, so that a resize during the detaching does not ask the program to paint.
  panelResize_ = false;
  if (view_) {
    // The handler installed on the view points to this form, and the view may live on after it.
    view_->MouseDownHandler = runTimeMouseDown_;
    // The menu the run-time lent is ours and goes with the form: the view forgets it.
    if (runTimePopup_ && view_->PopupMenu() == runTimePopup_.get()) view_->SetPopupMenu(nullptr);
    // The view is not the form's to destroy, so it leaves the graphic panel before that panel's
    // window goes.
    view_->SetParentWindow(nullptr);
  }
  if (textPanel_) textPanel_->SetParentWindow(nullptr);
  view_ = textPanel_ = nullptr;
  runTimeMouseDown_ = nullptr;
}

// Builds the window in the order its parts need one another: the structures, the window object
// that yields WinStruct, the rows and the menu, the side panels and the standard windows. The
// first part that fails ends it with false, and what was built until then stays in place.
bool TfrmKavroX::BuildFromProgram() {
  if (!BuildWindows(ProgramFileName, rt_.Build)) return false;
  TWinHost host;
  host.SetCaption = [this](const std::string& t) { form_.SetCaption(t); };
  host.SetStatusText = [this](const std::string& t) {
    status_->text = t;
    status_->Repaint();
  };
  host.ProgramFolder = platform::NativePath(fname::ExtractFilePath(ProgramFileName));
  win_ = std::make_unique<TKavroXParentWin>(
      *this, Access, rt_.EventMethod,
      [this](int32_t b, unsigned s, int32_t x, int32_t y) {
        // Looks at runTimeMouseDown_ at the time of the click, so a handler saved later by
        // EndProgramAction is used without telling the window object.
        if (runTimeMouseDown_) runTimeMouseDown_(static_cast<platform::TMouseButton>(b), s, x, y);
      },
      host);
  if (!win_->LoadWin(Root, true, MessageStruct)) return false;
  // The pop-up menu and the later title and status reads use this structure, so it is taken over
  // before they are built.
  WinStruct = win_->WinStruct();
  // The rows the program describes; one without its count property has none.
  auto row = [&](TToolButtonKind kind, cad::TKtToolBar& bar, std::unique_ptr<TParentButtonRow>& builder,
                 const char* count, const char* alias) {
    // -1 means the property does not exist, and an empty alias is not looked up. A row the program
    // leaves out counts as success, and its bar stays hidden.
    if (Root->FindPropertyByPath(count) == -1 && (!*alias || Root->FindPropertyByPath(alias) == -1)) return true;
    builder = std::make_unique<TParentButtonRow>(*this, Access, rt_.EventMethod, kind, bar);
    builder->OpenPicture = rt_.OpenPicture;
    if (!builder->Build(Root)) return false;
    bar.SetVisible(true);
    return true;
  };
  if (!row(TToolButtonKind::MainMenu, menuBar_, mainMenu_, "TopMainMnu", "")) return false;
  if (!row(TToolButtonKind::LeftPanel, leftBar_, leftPanel_, "TopLeftPanel", "TopLPC")) return false;
  if (Root->FindPropertyByPath("NumPopUpMenu") != -1 || Root->FindPropertyByPath("NPopUpMenu") != -1) {
    // The menu from the run-time is preferred; the form creates its own only when there is none.
    if (!runTimePopup_ && !ownPopup_) ownPopup_ = std::make_unique<platform::TPopupMenu>();
    popUp_ = std::make_unique<TParentPopUpMenu>(*this, Access, rt_.EventMethod,
                                                runTimePopup_ ? *runTimePopup_ : *ownPopup_);
    popUp_->WinStruct = WinStruct;
    if (!popUp_->Build(Root)) return false;
  }
  if (!BuildSidePanels()) return false;
  // The standard windows of a program that describes them.
  if (Root->FindPropertyByPath("TopStdWin1") != -1 || Root->FindPropertyByPath("TopStdW1") != -1) {
    stdWindows_ = std::make_unique<TParentStdWindows>(*this, Access, rt_.EventMethod);
    stdWindows_->OnModalWindow = [this](platform::TForm* f) { modalStd_ = f; };
    stdWindows_->ShowPage = [this](int32_t page) { ShowMainPanelPage(page); };
    // The factories are set before Build, so that each kind of window is at hand whenever the
    // builder asks for it.
    stdWindows_->MakeGrid = [this] { return std::make_unique<TfrmKXStdGrid>(Access); };
    stdWindows_->MakeDBGrid = [this] { return std::make_unique<TfrmDBGrid>(Access, rt_.DBGrid); };
    stdWindows_->MakeInspector = [this] {
      auto inspector = std::make_unique<TuMinspect>(Access, rt_.Inspector);
      // The inspector sits on the model page's panel, which the form owns, not in a window of its
      // own.
      inspector->SetHostPanel(inspectorPanel_.get());
      return inspector;
    };
    if (!stdWindows_->Build(Root)) return false;
    stdWindows_->MessageStruct = MessageStruct;
  }
  int32_t width = 0;
  const TRootPropertyLookup lookup = RootPropertyLookup(Root);
  // Forced, so that the width is applied even if it equals the value already stored.
  if (lookup("MainPanelWith", width) || lookup("MPanelWith", width)) SetSubMainPanelWidth(width, true);
  LayOut();
  return true;
}

// Finds out from the count properties, or their aliases, which side parts the program has, and
// builds those. A part that is absent is no failure.
bool TfrmKavroX::BuildSidePanels() {
  const auto has = [this](const char* name, const char* alias) {
    return Root->FindPropertyByPath(name) != -1 || (*alias && Root->FindPropertyByPath(alias) != -1);
  };
  const bool pages = has("TopPages", ""), panel = has("TopMainPanel", "TopMPanel"),
             mode = has("NumModePanel", "NModePanel");
  pages_.SetVisible(pages);
  if (panel) subMainPanel_->SetVisible(true);
  // The parts are shown and laid out before their builders run, so that the builders find panels
  // of real size.
  LayOut();
  if (pages) {
    rightPanel_ = std::make_unique<TParentRightPanel>(*this, Access, rt_.EventMethod, pages_);
    rightPanel_->OpenPicture = rt_.OpenPicture;
    if (!rightPanel_->Build(Root)) return false;
  }
  if (panel) {
    mainPanel_ = std::make_unique<TParentMainPanel>(*this, Access, rt_.EventMethod, mainScrollBox_, *subMainPanel_);
    mainPanel_->OpenPicture = rt_.OpenPicture;
    if (!mainPanel_->Build(Root)) return false;
  }
  if (mode) {
    modePanel_ = std::make_unique<TParentModePanel>(*this, Access, rt_.EventMethod, [this] { Panel7Resize(); },
                                                    modeCombo_, modeComboLabel_, modeEdit_, modeEditLabel_, modeBox_);
    if (!modePanel_->Build(Root)) return false;
    // Called by hand once, as the width set by the build decides whether the mode panel is shown
    // at all.
    Panel7Resize();
  }
  return true;
}

// Stores the page the user sees back in the program, counted from 1: index 0 is written as 1.
// Without a root or without the property nothing is written.
void TfrmKavroX::WriteActivePage() {
  if (!Root) return;
  const int32_t handle = Root->FindPropertyByPath("ActivPages");
  if (handle == -1) return;
  const int32_t page = pages_.ActivePageIndex() + 1;
  Root->SetPropertyData(handle, &page, true);
}

// Turns the owner kind and tag of a message into the control they mean. The result is null for a
// kind not listed here and for a part the program does not have, so callers test it.
IKXStructControl* TfrmKavroX::FindControlByKind(int32_t kind, int32_t tag) {
  switch (kind) {
    case ownMainMenu:
    case ownLeftPanel: {
      TParentButtonRow* row = kind == ownMainMenu ? mainMenu_.get() : leftPanel_.get();
      return row ? row->Button(row->IndexOfTag(tag)) : nullptr;
    }
    case ownToolPage: return rightPanel_ ? rightPanel_->Page(rightPanel_->IndexOfPageTag(tag)) : nullptr;
    case ownPageButton: return rightPanel_ ? rightPanel_->PageButton(rightPanel_->IndexOfButtonTag(tag)) : nullptr;
    case ownMainPanel: {
      TKX_MainPanel_Object* o = mainPanel_ ? mainPanel_->Object(mainPanel_->IndexOfTag(tag)) : nullptr;
      return o ? o->Control() : nullptr;
    }
    default: return nullptr;
  }
}

// Tries the page tabs first and then the main panel's controls in their order; the first match
// wins. The caption must come without blanks around it, since only the control's side is trimmed.
bool TfrmKavroX::PressSideControl(const std::string& caption) {
  for (int i = 0; i < pages_.PageCount(); ++i) {
    TTabSheet* page = pages_.Page(i);
    if (page->TabVisible() && page->Enabled() && TrimBlanks(page->Caption()) == caption) {
      pages_.SelectPage(i);
      return true;
    }
  }
  if (!mainPanel_) return false;
  for (int32_t i = 0; i < mainPanel_->ObjectCount(); ++i) {
    TKX_MainPanel_Control* c = mainPanel_->Object(i)->Control();
    if (!c || !c->Control().Visible()) continue;
    if (auto* b = dynamic_cast<TKX_MainPanel_Button*>(c); b && TrimBlanks(b->Button().Caption()) == caption) {
      b->Button().DispatchClick();
      return true;
    }
    // A cast across to a second base: the object may be a check box as well as a main panel
    // control, and null says it is not.
    auto* box = dynamic_cast<platform::TCheckControl*>(c);
    if (box && box->Enabled() && TrimBlanks(box->Caption()) == caption) {
      box->ClickBox();
      return true;
    }
  }
  return false;
}

// Searches the menu row, the left bar, the side controls and the pop-up menu in that order,
// presses the first match and returns true. When a caption occurs twice, the earlier place wins.
bool TfrmKavroX::PressCaption(const std::string& caption) {
  for (cad::TKtToolBar* bar : {&menuBar_, &leftBar_})
    for (const cad::TKtToolButton& b : bar->Buttons) {
      // A match that is hidden, disabled or without a handler is passed over and the search goes
      // on, so a usable control of the same name further on can still be pressed.
      if (TrimBlanks(b.Caption) != caption || !b.Visible || !b.Enabled || !b.OnClick) continue;
      const std::function<void()> click = b.OnClick;  // the click may rebuild the bar
      click();
      return true;
    }
  if (PressSideControl(caption)) return true;
  if (popUp_) {
    platform::TPopupMenu& menu = popUp_->Menu();
    for (size_t i = 0; i < menu.Items.size(); ++i) {
      if (TrimBlanks(menu.Items[i].Caption) != caption || !menu.Items[i].Visible) continue;
      menu.Choose(i);
      return true;
    }
  }
  return false;
}

TFormGeometry TfrmKavroX::Geometry() const {
  return {form_.Left(), form_.Top(), form_.Width(), form_.Height(), controlBarWidth_};
}

// The resize may already lay the window out with the old bar width, so the layout is repeated once
// the new one is stored.
void TfrmKavroX::SetGeometry(const TFormGeometry& g) {
  form_.SetBounds(g.left, g.top, g.width, g.height);
  controlBarWidth_ = g.panel3Width;
  LayOut();
}

void TfrmKavroX::SetCaption(const std::string& caption) { form_.SetCaption(caption); }

// The cursor changes over the graphic panel, not over the bars and side panels.
void TfrmKavroX::SetCursor(int cursor) { grPanel_->SetCursor(static_cast<platform::TCursor>(cursor)); }

// Hands the window's input to a running routine; EndProgramAction undoes it and should get the
// same keepMainPanel, or the main panel's flag is not restored to match.
void TfrmKavroX::BeginProgramAction(bool keepMainPanel) {
  panel1Enabled_ = false;
  if (!keepMainPanel) mainPanelEnabled_ = false;
  menuBar_.Enabled = false;
  modeEdit_.SetEnabled(false);
  // No pop-up menu while the routine runs; the view's clicks go to the run-time's own
  // handling meanwhile (TGraphMouse).
  if (view_) view_->SetPopupMenu(nullptr);
  // Every key of the form goes to the run-time.
  form_.Events.KeyDown = [this](uint16_t& key, unsigned shift) {
    if (rt_.Host.QELKeyDown) rt_.Host.QELKeyDown(key, shift);
    // A key of 0 tells the form that the key is used up, so it does nothing further with it.
    key = 0;
  };
  form_.Events.KeyUp = [this](uint16_t& key, unsigned shift) {
    if (rt_.Host.QELKeyUp) rt_.Host.QELKeyUp(key, shift);
    key = 0;
  };
  form_.Events.KeyPress = [this](char& c) {
    if (rt_.Host.QELKeyPress) rt_.Host.QELKeyPress(c);
    c = 0;
  };
  // Messages may come through the object made by the run-time or the form's own, so both get the
  // handler; the run-time's may be missing.
  for (platform::TApplicationEvents* events : {runTimeAppEvents_.get(), appEvents_.get()})
    if (events)
      events->OnMessage = [this](platform::TMsg& m, bool& handled) { ApplicationEvents1Message(m, handled); };
  // Done at the end, so that the routine does not start with a key left over from before.
  if (rt_.Host.ResetKey) rt_.Host.ResetKey();
}

void TfrmKavroX::EndProgramAction(bool saveViewHandlers, bool keepMainPanel) {
  panel1Enabled_ = true;
  if (!keepMainPanel) mainPanelEnabled_ = true;
  menuBar_.Enabled = true;
  modeEdit_.SetEnabled(true);
  if (view_) {
    // The menu is the same one the program's entries were built into; with neither menu present
    // the view gets none.
    view_->SetPopupMenu(runTimePopup_ ? runTimePopup_.get() : ownPopup_.get());
    // A routine may have put its own mouse handler on the view. If asked to keep it, that handler
    // becomes the one clicks are passed on to, and TGraphMouse goes back in front of it.
    if (saveViewHandlers && !view_->MouseDownHandler.target<TGraphMouse>()) {
      runTimeMouseDown_ = view_->MouseDownHandler;
      view_->MouseDownHandler = TGraphMouse{this};
    }
  }
  // With the handlers gone, keys reach the focused control in the ordinary way again.
  form_.Events.KeyDown = nullptr;
  form_.Events.KeyUp = nullptr;
  form_.Events.KeyPress = nullptr;
  for (platform::TApplicationEvents* events : {runTimeAppEvents_.get(), appEvents_.get()})
    if (events) events->OnMessage = nullptr;
}


// Lets the scripted input take one step, with PressCaption as its way to press things. When it
// gives up, the run ends: Running is cleared and the caller gets false.
bool TfrmKavroX::HandleMessage() {
  if (batch_.Step(form_, view_, [this](const std::string& c) { return PressCaption(c); }) ==
      TBatchInput::TStep::GaveUp) {
    Running = false;
    return false;
  }
  return true;
}

// Acts on a change the program made to its structures. Action 1 reloads a single control, named by
// owner kind and tag; other actions concern a whole part, which is rebuilt and laid out again.
// Before the window object exists, messages are ignored.
void TfrmKavroX::OnMessage(int32_t action, int32_t owner, int32_t, int32_t tag) {
  if (!win_) return;
  if (action == 1 && owner == ownModePanel) {
    if (modePanel_) {
      modePanel_->Load();
      Panel7Resize();
    }
    return;
  }
  if (action == 1 && owner != ownGraphWindow) {
    if (IKXStructControl* c = FindControlByKind(owner, tag)) {
      c->LoadFromStructure();
      // New captions can change the widths of buttons, so the bar that holds the control is
      // arranged again.
      if (owner == ownMainMenu) menuBar_.LayoutButtons();
      if (owner == ownLeftPanel) leftBar_.LayoutButtons();
      if (owner == ownPageButton) static_cast<TKX_ToolButton*>(c)->Bar().LayoutButtons();
      if (owner == ownToolPage) WriteActivePage();
      if (owner == ownMainPanel) {
        // The row is laid out again once, at the end of the batch.
        TKX_ToolBar* bar = mainPanel_->BarOf(*static_cast<TKX_MainPanel_Control*>(c));
        // A row enters the list once: changes in rows A, A and B leave A and B for OnBatchEnd.
        if (bar && std::find(reloadedRows_.begin(), reloadedRows_.end(), bar) == reloadedRows_.end())
          reloadedRows_.push_back(bar);
      }
    }
    return;
  }
  switch (action) {
    case 1:
      // Action 1 arrives here for the graph window alone, as the branches above return for other
      // owners.
      if (owner == ownGraphWindow) {
        std::string text;
        if (Access.GetStr(WinStruct, 1, "Title", text, 1)) win_->SetTitle(text);
        if (Access.GetStr(WinStruct, 1, "StatusLine", text, 1)) win_->SetStatusLine(text);
      }
      break;
    case 2:
      if (stdWindows_) stdWindows_->ShowStdWindow(form_.Left(), form_.Top());
      break;
    case 4:
      ExtensionWindow();
      break;
    case 5:
      if (leftPanel_) leftPanel_->Rebuild(Root);
      LayOut();
      break;
    case 8:
      if (mainMenu_) mainMenu_->Rebuild(Root);
      LayOut();
      break;
    case 6:
      if (rightPanel_) {
        rightPanel_->Rebuild(Root);
        // The rebuild may have changed which page is active, so the program's property is brought
        // into line.
        WriteActivePage();
      }
      LayOut();
      break;
    case 7:
      win_->ReloadWin(Root, MessageStruct);
      // The reload may yield another structure, so the form's copy is taken again.
      WinStruct = win_->WinStruct();
      break;
    default:
      break;  // the builders' messages
  }
}

// Shows the extension window named in the message. The current folder is noted before and set back
// after, since the window's code may change it.
void TfrmKavroX::ExtensionWindow() {
  if (!win_->HasExtensionWindow()) return;
  std::string name;
  bool ok = true;
  Access.ReadStrField(MessageStruct, 1, kMainFormMessageLabel, name, ok, "NameWindow");
  // The error code form does not throw; when the folder cannot be read it is not set back at the
  // end either.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  const THostWords& host = HostWords();
  using FHook = void (*)(void*);
  const auto hook = reinterpret_cast<FHook>(host.hookProc);
  // The hook is called only when both the procedure and its data are given: with the host's data
  // before the window opens, and with this form after it.
  const bool hooked = hook && host.hookData;
  if (hooked) hook(host.hookData);
  win_->ExtShowWindow(name);
  if (hooked) hook(&form_);
  if (!ec) std::filesystem::current_path(folder, ec);
}

void TfrmKavroX::ShowAboutBox() {
  TfrmAbout about(TfrmAbout::TKind::AboutBox, [this] { return Root; });
  // The box is shown even if reading the model's data fails, with whatever was filled in by then.
  try {
    about.FillFromModel();
  } catch (...) {
  }
  // The pointer refers to a local object, so it is cleared as soon as the box closes.
  modal_ = &about;
  about.ShowModal();
  modal_ = nullptr;
}

}  // namespace kv::launcher
