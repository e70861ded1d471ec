#include "launcher/main_form.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/file_names.h"
#include "core/long_string.h"
#include "graphics/kgr_view.h"
#include "launcher/kx_main_panel_controls.h"
#include "launcher/qel_binding.h"
#include "launcher/root_class.h"
#include "launcher/std_grid_form.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/form_activation.h"
#include "platform/html_help.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/popup_menu.h"
#include "platform/process.h"

namespace kv::launcher {

namespace {

constexpr int kStatusHeight = 19;
constexpr char kMessageLabel[] = "Message";
constexpr char kWinLabel[] = "Win";
// "Контроль", "Модель", "Записать", "Востановить"
constexpr char kControlPage[] = "\xCA\xEE\xED\xF2\xF0\xEE\xEB\xFC";
constexpr char kModelPage[] = "\xCC\xEE\xE4\xE5\xEB\xFC";
constexpr char kSaveCaption[] = "\xC7\xE0\xEF\xE8\xF1\xE0\xF2\xFC";
constexpr char kRestoreCaption[] = "\xC2\xEE\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC";
// The smallest graphic panel the view is shown in.
constexpr int kSmallestView = 11;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A caption as a press names it: without the blanks around it.
std::string TrimBlanks(const std::string& text) {
  const size_t from = text.find_first_not_of(' ');
  return from == std::string::npos ? std::string() : text.substr(from, text.find_last_not_of(' ') - from + 1);
}

}  // namespace

struct TfrmKavroX::TGraphMouse {
  TfrmKavroX* form;
  void operator()(platform::TMouseButton b, unsigned s, int x, int y) const {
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
  std::string text;

 protected:
  void Paint() override {
    platform::TCanvas& c = Canvas();
    c.Brush().color = 0xF0F0F0;
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.FillRect(ClientRect());
    c.Font() = platform::TFont{};
    c.TextOut(3, 2, text);
  }
};

// The graphic panel: its resize is the form's Panel2Resize while that is switched on.
class TfrmKavroX::TGraphicPanel : public platform::TCanvasControl {
 public:
  std::function<void()> OnResize;

 protected:
  void Resize() override {
    if (OnResize) OnResize();
  }
};

// The window object of this form: the model page's captions and the inspector's buttons come
// first from the window structure.
class TfrmKavroX::TKavroXParentWin : public TParentWin {
 public:
  TKavroXParentWin(TfrmKavroX& form, TStructAccess& access, TEventMethod eventMethod, TMouseHandler saved,
                   TWinHost host)
      : TParentWin(form, access, std::move(eventMethod), std::move(saved), std::move(host)), form_(form) {}

  bool LoadWinProps() override {
    std::string text;
    if (access_.GetStr(WinStruct(), 1, "MainPanelCaption", text, 1) && !text.empty()) form_.pageCaptions_[0] = text;
    text.clear();
    if (access_.GetStr(WinStruct(), 1, "IPCaption", text, 1) && !text.empty()) form_.pageCaptions_[1] = text;
    std::string save, restore;
    if (!access_.GetStr(WinStruct(), 1, "IPBtnSaveCaption", save, 1) || save.empty()) save = kSaveCaption;
    if (!access_.GetStr(WinStruct(), 1, "IPBtnRestoreCaption", restore, 1) || restore.empty()) restore = kRestoreCaption;
    CreateButtonRow(form_.inspectorButtons_, *form_.panel5_, {save, restore}, 0, form_.FormFont());
    form_.inspectorButtons_.OnClick = [f = &form_](int k) { f->InspectorButton(k == 1); };
    form_.LayOut();
    return TParentWin::LoadWinProps();
  }

 private:
  TfrmKavroX& form_;
};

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
  TRunTimeHost h;
  h.GetKavroPanel = [panel](void** v, void** p, void** m) {
    if (panel) panel(v, p, m);
  };
  h.SetQelForKavroX = [window](void* w) {
    if (window) window(w);
  };
  h.QELKeyDown = [down](uint16_t& key, unsigned shift) {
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
  // The view the run-time lends is its drawing surface.
  h.ViewOp = [](void* view, TViewOp op) {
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
  TMainFormRunTime rt{LoadedStructFields(), LoadedEventMethod(), LoadedBuildRunTime(), LoadedRunTimeHost(), {},
                      LoadedInspectorRunTime(), LoadedDBGridLookup()};
  using FOpen = void (*)(PLongStr, void*);
  const auto open = QelBinding().EntryAs<FOpen>("KV_OpenBMP");
  rt.OpenPicture = [open](const std::string& name, platform::TBitmap& out) {
    if (!open) return false;
    LongString n(name);
    open(n.get(), &out);
    return out.Width() > 0;
  };
  return rt;
}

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
  if (auto icon = reinterpret_cast<TIcon>(platform::GetProcAddress(platform::ExecutableModule(), "KV_GetApplicationIcon")))
    form_.SetIcon(icon());
  grPanel_->SetColor(0x808080);
  grPanel_->SetParentWindow(form_.ScrollBox());
  grPanel_->OnResize = [this] {
    if (panelResize_) Panel2Resize();
  };
  exitGridButton_->SetParentWindow(grPanel_->NativeWindow());
  exitGridButton_->SetCaption("ButtonForExitDBGrid");
  exitGridButton_->SetVisible(false);
  exitGridButton_->OnEnter = [this] { ButtonForExitDBGridEnter(); };
  appEvents_ = std::make_unique<platform::TApplicationEvents>();
  status_->SetParentWindow(form_.ScrollBox());
  for (cad::TKtToolBar* bar : {&menuBar_, &leftBar_}) {
    bar->SetVisible(false);
    bar->SetParentWindow(form_.ScrollBox());
  }
  leftBar_.Wrapable = true;
  // The side column's background: a vertical gradient from the highlight to the button face.
  controlBar_.SetStartColor(platform::clBtnHighlight);
  controlBar_.SetEndColor(platform::clBtnFace);
  controlBar_.SetGradStyle(gdVertical);
  controlBar_.SetGradient(true);
  controlBar_.SetVisible(false);
  controlBar_.SetParentWindow(form_.ScrollBox());
  // The model page, shown when the program puts the inspector there.
  for (platform::TCanvasControl* c : {inspectorPanel_.get(), static_cast<platform::TCanvasControl*>(panel5_.get())}) {
    c->SetVisible(false);
    c->SetParentWindow(controlBar_.NativeWindow());
  }
  panel5_->SetGradStyle(gdVertical);
  panel5_->SetGradient(true);
  controlBar_.SetBounds(0, 0, controlBarWidth_, 0);
  for (platform::TCanvasControl* c : {&modeBox_, &mainPanelBox_, static_cast<platform::TCanvasControl*>(&pages_)}) {
    c->SetVisible(false);
    c->SetParentWindow(controlBar_.NativeWindow());
  }
  for (TLabelControl* l : {&modeEditLabel_, &modeComboLabel_}) {
    l->SetParentWindow(modeBox_.NativeWindow());
    l->SetBounds(4, 0, 60, 13);
  }
  modeEdit_.SetParentWindow(modeBox_.NativeWindow());
  modeEdit_.SetBounds(70, 7, 120, 21);
  modeCombo_.SetParentWindow(modeBox_.NativeWindow());
  modeCombo_.SetBounds(70, 33, 120, 21);
  pages_.OnPageChange = [this] {
    if (rightPanel_) rightPanel_->PageChange();
  };
  OnBatchEnd = [this] {
    if (reloadedRows_.empty()) return;
    for (TKX_ToolBar* bar : reloadedRows_) bar->ReVisible();
    if (mainPanel_) mainPanel_->LayoutRows();
    reloadedRows_.clear();
  };
  LayOut();
  form_.Events.Resize = [this] { LayOut(); };
  platform::SetFormActivateHandler(form_, [this] { FormActivate(); });
  form_.Events.CloseQuery = [this](bool& canClose) {
    FormCloseQuery(canClose);
    // Inside a program routine only the form's own closing ends the run.
    if (canClose && !panel1Enabled_ && !Closing()) canClose = false;
  };
  form_.Events.Close = [this] { Running = false; };
  OnBuilderMessage = [this](int32_t a, int32_t o, int32_t i, int32_t t) { OnMessage(a, o, i, t); };
  OnPropertyChanged = [this](std::string_view name) {
    if ((name == "NumPopUpMenu" || name == "TopPopUpMenu") && popUp_) {
      popUp_->WinStruct = WinStruct;
      popUp_->Build(Root);
    }
    if (name == "ActivPages" && rightPanel_ && Root) rightPanel_->SetActivePage(Root->GetIntegerByName("ActivPages", 1));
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
    if (win_ && !win_->HelpFile().empty())
      platform::HtmlHelpA(&form_, win_->HelpFile().c_str(), platform::HH_DISPLAY_TOC, 0);
  };
}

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
  if (popUp_) popUp_->Menu().Items.clear();
  popUp_.reset();
  inspectorButtons_.Buttons.clear();
  appEvents_.reset();
  menuBar_.SetParentWindow(nullptr);
  leftBar_.SetParentWindow(nullptr);
  status_->SetParentWindow(nullptr);
  exitGridButton_->SetParentWindow(nullptr);
  panel5_->SetParentWindow(nullptr);
  inspectorPanel_->SetParentWindow(nullptr);
  grPanel_->SetParentWindow(nullptr);
}

platform::TCanvasControl& TfrmKavroX::GraphicPanel() { return *grPanel_; }
const std::string& TfrmKavroX::StatusText() const { return status_->text; }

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
  op(TViewOp::ResetViewport);
  op(TViewOp::SetCopyMode);
  op(TViewOp::LockScreen);
  panel1Enabled_ = mainPanelEnabled_ = false;
  ++BusyCount();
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

void TfrmKavroX::ShowMainPanelPage(int32_t place) {
  pagesShown_ = place == 1;
  SetSubMainPanelWidth(storedWidth_, true);
  Panel2Resize();
}

void TfrmKavroX::ButtonForExitDBGridEnter() {
  if (rt_.Host.QELKeyPsevdoDown) rt_.Host.QELKeyPsevdoDown(9, 0, 1);
}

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
  f.height = -11;
  return f;
}

TInspectorTree* TfrmKavroX::GetInspectorTree() {
  auto* inspector = stdWindows_ ? dynamic_cast<TuMinspect*>(stdWindows_->Inspector()) : nullptr;
  return inspector ? &inspector->Tree() : nullptr;
}

TfrmKavroX* TfrmKavroX::Current() { return dynamic_cast<TfrmKavroX*>(CurrentMainForm()); }

void TfrmKavroX::FormActivate() {
  if (!view_) return;
  if (textPanel_) textPanel_->SetVisible(false);
  view_->SetVisible(true);
  if (widthSet_) SetSubMainPanelWidth(storedWidth_, true);
  Panel2Resize();
  if (rt_.Host.ViewOp) rt_.Host.ViewOp(view_, TViewOp::ClearView);
}

void TfrmKavroX::SetSubMainPanelWidth(int32_t width, bool forced) {
  if (!forced && width == storedWidth_) return;
  storedWidth_ = width;
  widthSet_ = true;
  // The side column, which holds the main panel, becomes exactly `width` wide; 0 hides it.
  if (width > 0) {
    controlBar_.SetSize(width, controlBar_.Height());
    controlBar_.SetVisible(true);
  } else {
    controlBar_.SetVisible(false);
  }
  LayOut();
}

void TfrmKavroX::LayOut() {
  const int w = form_.ClientWidth(), h = form_.ClientHeight();
  status_->SetBounds(0, h - kStatusHeight, w, kStatusHeight);
  // The menu row on top, the left panel under it, the graphic panel in what is left.
  const int top = menuBar_.Visible() ? menuBar_.ButtonHeight + 2 : 0;
  menuBar_.SetBounds(0, 0, w, top);
  const int left = leftBar_.Visible() && leftPanel_ ? leftPanel_->PanelExtent + 2 : 0;
  leftBar_.SetBounds(0, top, left, std::max(0, h - kStatusHeight - top));
  const int right = controlBar_.Visible() ? controlBar_.Width() : 0;
  const int height = std::max(0, h - kStatusHeight - top);
  grPanel_->SetBounds(left, top, std::max(0, w - left - right), height);
  controlBar_.SetBounds(std::max(0, w - right), top, right, height);
  LayOutControlBar();
  // The run-time's view and text panel fill the graphic panel; the view not while it is off.
  if (textPanel_) textPanel_->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
  if (view_ && viewEnabled_) view_->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
}

bool TfrmKavroX::AttachRunTimeControls() {
  void *v = nullptr, *p = nullptr, *m = nullptr;
  if (!view_) {
    rt_.Host.GetKavroPanel(&v, &p, &m);
    view_ = static_cast<platform::TCanvasControl*>(v);
    textPanel_ = static_cast<platform::TCanvasControl*>(p);
    runTimePopup_.reset(static_cast<platform::TPopupMenu*>(m));
  }
  rt_.Host.SetQelForKavroX(&form_);
  if (!view_) return false;
  for (platform::TCanvasControl* c : {textPanel_, view_}) {
    if (!c) continue;
    c->SetParentWindow(grPanel_->NativeWindow());
    c->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
  }
  view_->BringToFront();
  // The run-time hooks the view's mouse as it sets the view up; clicks go to the window
  // object first, which hands them on to the run-time's handler.
  if (!view_->MouseDownHandler.target<TGraphMouse>()) {
    runTimeMouseDown_ = view_->MouseDownHandler;
    view_->MouseDownHandler = TGraphMouse{this};
  }
  return true;
}

void TfrmKavroX::ReleaseRunTimeControls() {
  if (Root) Root->SetChangeCallback(nullptr, nullptr);
  Root = nullptr;
  panelResize_ = false;
  if (view_) {
    view_->MouseDownHandler = runTimeMouseDown_;
    // The menu the run-time lent is ours and goes with the form: the view forgets it.
    if (runTimePopup_ && view_->PopupMenu() == runTimePopup_.get()) view_->SetPopupMenu(nullptr);
    view_->SetParentWindow(nullptr);
  }
  if (textPanel_) textPanel_->SetParentWindow(nullptr);
  view_ = textPanel_ = nullptr;
  runTimeMouseDown_ = nullptr;
}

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
        if (runTimeMouseDown_) runTimeMouseDown_(static_cast<platform::TMouseButton>(b), s, x, y);
      },
      host);
  if (!win_->LoadWin(Root, true, MessageStruct)) return false;
  WinStruct = win_->WinStruct();
  // The rows the program describes; one without its count property has none.
  auto row = [&](TToolButtonKind kind, cad::TKtToolBar& bar, std::unique_ptr<TParentButtonRow>& builder,
                 const char* count, const char* alias) {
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
    stdWindows_->MakeGrid = [this] { return std::make_unique<TfrmKXStdGrid>(Access); };
    stdWindows_->MakeDBGrid = [this] { return std::make_unique<TfrmDBGrid>(Access, rt_.DBGrid); };
    stdWindows_->MakeInspector = [this] {
      auto inspector = std::make_unique<TuMinspect>(Access, rt_.Inspector);
      inspector->SetHostPanel(inspectorPanel_.get());
      return inspector;
    };
    if (!stdWindows_->Build(Root)) return false;
    stdWindows_->MessageStruct = MessageStruct;
  }
  int32_t width = 0;
  const TRootPropertyLookup lookup = RootPropertyLookup(Root);
  if (lookup("MainPanelWith", width) || lookup("MPanelWith", width)) SetSubMainPanelWidth(width, true);
  LayOut();
  return true;
}

bool TfrmKavroX::BuildSidePanels() {
  const auto has = [this](const char* name, const char* alias) {
    return Root->FindPropertyByPath(name) != -1 || (*alias && Root->FindPropertyByPath(alias) != -1);
  };
  const bool pages = has("TopPages", ""), panel = has("TopMainPanel", "TopMPanel"),
             mode = has("NumModePanel", "NModePanel");
  if (!pages && !panel && !mode) return true;
  controlBar_.SetVisible(true);
  pages_.SetVisible(pages);
  mainPanelBox_.SetVisible(panel);
  LayOut();
  if (pages) {
    rightPanel_ = std::make_unique<TParentRightPanel>(*this, Access, rt_.EventMethod, pages_);
    rightPanel_->OpenPicture = rt_.OpenPicture;
    if (!rightPanel_->Build(Root)) return false;
  }
  if (panel) {
    mainPanel_ = std::make_unique<TParentMainPanel>(*this, Access, rt_.EventMethod, mainPanelBox_, controlBar_);
    mainPanel_->OpenPicture = rt_.OpenPicture;
    if (!mainPanel_->Build(Root)) return false;
  }
  if (mode) {
    modePanel_ = std::make_unique<TParentModePanel>(*this, Access, rt_.EventMethod, [this] { LayOut(); }, modeCombo_,
                                                    modeComboLabel_, modeEdit_, modeEditLabel_, modeBox_);
    if (!modePanel_->Build(Root)) return false;
  }
  return true;
}

void TfrmKavroX::LayOutControlBar() {
  const int w = controlBar_.Width();
  int h = controlBar_.Height();
  int y = 0;
  if (modeBox_.Visible()) {
    // Each caption stands left of its control.
    modeEdit_.SetBounds(modeEditLabel_.Left() + modeEditLabel_.Width() + 4, modeEdit_.Top(), modeEdit_.Width(),
                        modeEdit_.Height());
    modeCombo_.SetBounds(modeComboLabel_.Left() + modeComboLabel_.Width() + 4, modeCombo_.Top(), modeCombo_.Width(),
                         modeCombo_.Height());
    const int height = modePanel_ && modePanel_->EditVisible() && modePanel_->ComboVisible() ? 60 : 33;
    modeBox_.SetBounds(0, 0, std::max(modeBox_.Width(), 0), height);
    y += height;
  }
  if (pages_.Visible()) {
    const int height = std::min(std::max(0, h - y), 150);
    pages_.SetBounds(0, y, w, height);
    y += height;
  }
  // The model page takes the lower half while the program shows the inspector there.
  inspectorPanel_->SetVisible(pagesShown_);
  panel5_->SetVisible(pagesShown_);
  if (pagesShown_) {
    const int page = std::max(0, h - y) / 2, buttons = panel5_->Height();
    inspectorPanel_->SetBounds(0, h - page, w, std::max(0, page - buttons));
    panel5_->SetBounds(0, h - buttons, w, buttons);
    h -= page;
  }
  mainPanelBox_.SetBounds(0, y, w, std::max(0, h - y));
  if (mainPanel_) mainPanel_->LayoutRows();
}

void TfrmKavroX::WriteActivePage() {
  if (!Root) return;
  const int32_t handle = Root->FindPropertyByPath("ActivPages");
  if (handle == -1) return;
  const int32_t page = pages_.ActivePageIndex() + 1;
  Root->SetPropertyData(handle, &page, true);
}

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
    auto* box = dynamic_cast<platform::TCheckControl*>(c);
    if (box && box->Enabled() && TrimBlanks(box->Caption()) == caption) {
      box->ClickBox();
      return true;
    }
  }
  return false;
}

bool TfrmKavroX::PressCaption(const std::string& caption) {
  for (cad::TKtToolBar* bar : {&menuBar_, &leftBar_})
    for (const cad::TKtToolButton& b : bar->Buttons) {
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

void TfrmKavroX::SetGeometry(const TFormGeometry& g) {
  form_.SetBounds(g.left, g.top, g.width, g.height);
  controlBarWidth_ = g.panel3Width;
  LayOut();
}

void TfrmKavroX::SetCaption(const std::string& caption) { form_.SetCaption(caption); }

void TfrmKavroX::SetCursor(int cursor) { grPanel_->SetCursor(static_cast<platform::TCursor>(cursor)); }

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
  appEvents_->OnMessage = [this](platform::TMsg& m, bool& handled) { ApplicationEvents1Message(m, handled); };
  if (rt_.Host.ResetKey) rt_.Host.ResetKey();
}

void TfrmKavroX::EndProgramAction(bool saveViewHandlers, bool keepMainPanel) {
  panel1Enabled_ = true;
  if (!keepMainPanel) mainPanelEnabled_ = true;
  menuBar_.Enabled = true;
  modeEdit_.SetEnabled(true);
  if (view_) {
    view_->SetPopupMenu(runTimePopup_ ? runTimePopup_.get() : ownPopup_.get());
    if (saveViewHandlers && !view_->MouseDownHandler.target<TGraphMouse>()) {
      runTimeMouseDown_ = view_->MouseDownHandler;
      view_->MouseDownHandler = TGraphMouse{this};
    }
  }
  form_.Events.KeyDown = nullptr;
  form_.Events.KeyUp = nullptr;
  form_.Events.KeyPress = nullptr;
  appEvents_->OnMessage = nullptr;
}


bool TfrmKavroX::HandleMessage() {
  if (batch_.Step(form_, view_, [this](const std::string& c) { return PressCaption(c); }) ==
      TBatchInput::TStep::GaveUp) {
    Running = false;
    return false;
  }
  return true;
}

void TfrmKavroX::OnMessage(int32_t action, int32_t owner, int32_t, int32_t tag) {
  if (!win_) return;
  if (action == 1 && owner == ownModePanel) {
    if (modePanel_) modePanel_->Load();
    return;
  }
  if (action == 1 && owner != ownGraphWindow) {
    if (IKXStructControl* c = FindControlByKind(owner, tag)) {
      c->LoadFromStructure();
      if (owner == ownMainMenu) menuBar_.LayoutButtons();
      if (owner == ownLeftPanel) leftBar_.LayoutButtons();
      if (owner == ownPageButton) static_cast<TKX_ToolButton*>(c)->Bar().LayoutButtons();
      if (owner == ownToolPage) WriteActivePage();
      if (owner == ownMainPanel) {
        // The row is laid out again once, at the end of the batch.
        TKX_ToolBar* bar = mainPanel_->BarOf(*static_cast<TKX_MainPanel_Control*>(c));
        if (bar && std::find(reloadedRows_.begin(), reloadedRows_.end(), bar) == reloadedRows_.end())
          reloadedRows_.push_back(bar);
      }
    }
    return;
  }
  switch (action) {
    case 1:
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
        WriteActivePage();
      }
      LayOut();
      break;
    case 7:
      win_->ReloadWin(Root, MessageStruct);
      WinStruct = win_->WinStruct();
      break;
    default:
      break;  // the builders' messages
  }
}

void TfrmKavroX::ExtensionWindow() {
  if (!win_->HasExtensionWindow()) return;
  std::string name;
  bool ok = true;
  Access.ReadStrField(MessageStruct, 1, kMessageLabel, name, ok, "NameWindow");
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  const THostWords& host = HostWords();
  using FHook = void (*)(void*);
  const auto hook = reinterpret_cast<FHook>(host.hookProc);
  const bool hooked = hook && host.hookData;
  if (hooked) hook(host.hookData);
  win_->ExtShowWindow(name);
  if (hooked) hook(&form_);
  if (!ec) std::filesystem::current_path(folder, ec);
}

void TfrmKavroX::ShowAboutBox() {
  TfrmAbout about(TfrmAbout::TKind::AboutBox, [this] { return Root; });
  try {
    about.FillFromModel();
  } catch (...) {
  }
  modal_ = &about;
  about.ShowModal();
  modal_ = nullptr;
}

}  // namespace kv::launcher
