#include "launcher/main_form.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/file_names.h"
#include "core/long_string.h"
#include "launcher/kx_main_panel_controls.h"
#include "launcher/qel_binding.h"
#include "launcher/root_class.h"
#include "platform/application.h"
#include "platform/paths.h"
#include "platform/popup_menu.h"
#include "platform/process.h"

namespace kv::launcher {

namespace {

constexpr int kStatusHeight = 19;
constexpr char kMessageLabel[] = "Message";

// A caption as a press names it: without the blanks around it.
std::string TrimBlanks(const std::string& text) {
  const size_t from = text.find_first_not_of(' ');
  return from == std::string::npos ? std::string() : text.substr(from, text.find_last_not_of(' ') - from + 1);
}

}  // namespace

struct TfrmKavroX::TGraphMouse {
  TfrmKavroX* form;
  void operator()(platform::TMouseButton b, unsigned s, int x, int y) const {
    if (form->win_) {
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

TRunTimeHost LoadedRunTimeHost() {
  using FPanel = void (*)(void**, void**, void**);
  using FWindow = void (*)(void*);
  const auto panel = QelBinding().EntryAs<FPanel>("GetKavroPanel");
  const auto window = QelBinding().EntryAs<FWindow>("SetQelForKavroX");
  TRunTimeHost h;
  h.GetKavroPanel = [panel](void** v, void** p, void** m) {
    if (panel) panel(v, p, m);
  };
  h.SetQelForKavroX = [window](void* w) {
    if (window) window(w);
  };
  return h;
}

TMainFormRunTime LoadedMainFormRunTime() {
  TMainFormRunTime rt{LoadedStructFields(), LoadedEventMethod(), LoadedBuildRunTime(), LoadedRunTimeHost(), {}};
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
      grPanel_(std::make_unique<platform::TCanvasControl>()),
      status_(std::make_unique<TStatusBar>()) {
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, 789, 400);
  grPanel_->SetColor(0x808080);
  grPanel_->SetParentWindow(form_.ScrollBox());
  status_->SetParentWindow(form_.ScrollBox());
  for (cad::TKtToolBar* bar : {&menuBar_, &leftBar_}) {
    bar->SetVisible(false);
    bar->SetParentWindow(form_.ScrollBox());
  }
  leftBar_.Wrapable = true;
  controlBar_.SetVisible(false);
  controlBar_.SetParentWindow(form_.ScrollBox());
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
  form_.Events.CloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  form_.Events.Close = [this] { Running = false; };
  OnBuilderMessage = [this](int32_t a, int32_t o, int32_t i, int32_t t) { OnMessage(a, o, i, t); };
  OnPropertyChanged = [this](std::string_view name) {
    if ((name == "NumPopUpMenu" || name == "TopPopUpMenu") && popUp_) {
      popUp_->WinStruct = WinStruct;
      popUp_->Build(Root);
    }
    if (name == "ActivPages" && rightPanel_ && Root) rightPanel_->SetActivePage(Root->GetIntegerByName("ActivPages", 1));
  };
  ShowAbout = [this] { ShowAboutBox(); };
  OpenManual = [this] {
    // The manual is a document: its opener gets the path as one argument, no shell between.
    if (win_ && !win_->ManualFile().empty())
      platform::StartProcess({platform::DocumentOpener(), platform::NativePath(win_->ManualFile())});
  };
  ShowHelpContents = [this] {
    if (win_ && !win_->HelpFile().empty())
      platform::StartProcess({platform::DocumentOpener(), platform::NativePath(win_->HelpFile())});
  };
}

TfrmKavroX::~TfrmKavroX() {
  ReleaseRunTimeControls();
  win_.reset();
  mainMenu_.reset();
  leftPanel_.reset();
  mainPanel_.reset();
  rightPanel_.reset();
  modePanel_.reset();
  if (popUp_) popUp_->Menu().Items.clear();
  popUp_.reset();
  menuBar_.SetParentWindow(nullptr);
  leftBar_.SetParentWindow(nullptr);
  status_->SetParentWindow(nullptr);
  grPanel_->SetParentWindow(nullptr);
}

platform::TCanvasControl& TfrmKavroX::GraphicPanel() { return *grPanel_; }
const std::string& TfrmKavroX::StatusText() const { return status_->text; }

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
  // The run-time's view and text panel fill the graphic panel while its resize is on.
  if (panelResize_) {
    if (view_) view_->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
    if (textPanel_) textPanel_->SetBounds(0, 0, grPanel_->Width(), grPanel_->Height());
  }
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
  win_ = std::make_unique<TParentWin>(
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
  const int w = controlBar_.Width(), h = controlBar_.Height();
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
    if (page->TabVisible() && page->Enabled && TrimBlanks(page->Caption()) == caption) {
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
    auto* box = dynamic_cast<cad::TKtGlyphButton*>(c);
    if (box && box->Enabled() && TrimBlanks(box->Caption) == caption) {
      box->DispatchMouseDown(platform::mbLeft, 0, box->Width() / 2, box->Height() / 2);
      box->DispatchMouseUp(platform::mbLeft, 0, box->Width() / 2, box->Height() / 2);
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

void TfrmKavroX::BeginProgramAction(bool) {}
void TfrmKavroX::EndProgramAction(bool, bool) {}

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
