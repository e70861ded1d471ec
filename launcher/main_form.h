#pragma once
// TfrmKavroX, the main window of a form application: the form base over a window with the
// graphic panel, which holds the run-time's view and text panel, and a status line. The
// window object (title, status line, graphic-window clicks, extension libraries) is built
// from the program; the tool bars, menus and panels come with their builders.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "launcher/about_form.h"
#include "platform/batch_input.h"
#include "launcher/button_row.h"
#include "launcher/db_grid_form.h"
#include "launcher/form_x.h"
#include "launcher/inspector_form.h"
#include "launcher/kt_control_bar.h"
#include "launcher/parent_button_row.h"
#include "launcher/parent_main_panel.h"
#include "launcher/parent_mode_panel.h"
#include "launcher/parent_popup_menu.h"
#include "launcher/parent_std_windows.h"
#include "launcher/parent_right_panel.h"
#include "launcher/parent_win.h"
#include "launcher/start_body.h"
#include "platform/application_events.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/form.h"
#include "cad/base/kt_tool_bar.h"

namespace kv::launcher {

using platform::TBatchInput;

// What the window asks of the run-time's view (a TKGRView) around the program's Paint.
enum class TViewOp { ResetViewport, SetCopyMode, LockScreen, UnlockScreen, Paint, ClearView };

// The run-time's host interface as the window uses it.
struct TRunTimeHost {
  // The run-time's view, text panel and a new pop-up menu of the view (ours to keep); the
  // view and panel are platform canvas controls.
  std::function<void(void** view, void** panel, void** menu)> GetKavroPanel;
  std::function<void(void* window)> SetQelForKavroX;
  // The run-time keyboard; a key or character the run-time took is set to 0.
  std::function<void(uint16_t& key, unsigned shift)> QELKeyDown, QELKeyUp;
  std::function<void(char& ansi)> QELKeyPress;
  std::function<void(uint8_t key, uint8_t shift, uint8_t waiting)> QELKeyPsevdoDown;
  std::function<void()> ResetKey;
  std::function<void(void* view, TViewOp op)> ViewOp;
  // A new application-events component (ours to keep), the run-time's second one.
  std::function<void(void** events)> CreateAppEvents;
};
// Over the launcher's binding; a missing entry lends nothing.
TRunTimeHost LoadedRunTimeHost();

// What the window needs of the run-time besides its host interface.
struct TMainFormRunTime {
  TStructFields Fields;
  TEventMethod EventMethod;
  TBuildRunTime Build;
  TRunTimeHost Host;
  // A picture of the program's resources by name, else the file (KV_OpenBMP).
  std::function<bool(const std::string& name, platform::TBitmap& out)> OpenPicture;
  // The model inspector's tree filler and class table; the run-time's database grids.
  TInspectorRunTime Inspector;
  TDBGridLookup DBGrid;
};
TMainFormRunTime LoadedMainFormRunTime();

namespace detail {
// The structure access lives before the form base that refers to it.
struct TAccessHolder {
  explicit TAccessHolder(TStructFields f) : Access(std::move(f)) {}
  TStructAccess Access;
};
}  // namespace detail

class TfrmKavroX : private detail::TAccessHolder, public TFormX, public TLauncherForm {
 public:
  explicit TfrmKavroX(TMainFormRunTime rt);
  ~TfrmKavroX() override;

  // TLauncherForm
  bool IsRunning() const override { return Running; }
  void SetRunning(bool value) override { Running = value; }
  void SetProgramFileName(const std::string& name) override { ProgramFileName = name; }
  bool AttachRunTimeControls() override;
  bool BuildFromProgram() override;
  void ReleaseRunTimeControls() override;
  void BecomeApplicationMainForm() override;
  void SetGraphicPanelResize(bool on) override { panelResize_ = on; }
  TFormGeometry Geometry() const override;
  void SetGeometry(const TFormGeometry& g) override;
  void SetCaption(const std::string& caption) override;
  void SetCursor(int cursor) override;
  void Show() override { form_.Show(); }
  void Hide() override { form_.Hide(); }
  void Focus() override { form_.Focus(); }
  void BeginProgramAction(bool keepMainPanel) override;
  void EndProgramAction(bool firstTime, bool keepMainPanel) override;
  bool HandleMessage() override;

  // 1: the side panel shows the pages "Контроль" and "Модель"; else the main panel alone.
  void ShowMainPanelPage(int32_t place) override;
  // Width > 0 gives the main panel exactly that client width and shows the side panel; 0 hides it.
  void SetSubMainPanelWidth(int32_t width, bool forced);
  // The mode panel's resize: narrower than 6 pixels it leaves the control bar and hides.
  void Panel7Resize();
  // The graphic panel's resize: the view disabled below 11 pixels, else realigned and the
  // program's Paint routine run into the off-screen buffer, which is then shown.
  void Panel2Resize();
  // The window became active: the view shown over the text panel, the side column's width
  // applied again, the graphic panel's resize run and the view cleared.
  void FormActivate();
  // Locks or (1) unlocks the main panel's updates.
  void LockMainPanelUpdate(int32_t flag) { mainPanelLocked_ = flag != 1; }
  // The focus target that lets the user leave a hosted database grid: as if Tab were waiting.
  void ButtonForExitDBGridEnter();
  // The inspector's two buttons.
  void btnInspectorSaveClick() { InspectorButton(true); }
  void btnInspectorRestoreClick() { InspectorButton(false); }


  platform::TForm& Form() { return form_; }
  const std::string& StatusText() const;
  TParentWin* Win() { return win_.get(); }
  platform::TCanvasControl* RunTimeView() const { return view_; }
  platform::TCanvasControl& GraphicPanel();
  TParentButtonRow* MainMenu() { return mainMenu_.get(); }
  TParentButtonRow* LeftPanel() { return leftPanel_.get(); }
  TParentPopUpMenu* PopUpMenu() { return popUp_.get(); }
  TParentRightPanel* RightPanel() { return rightPanel_.get(); }
  TParentMainPanel* MainPanel() { return mainPanel_.get(); }
  TParentModePanel* ModePanel() { return modePanel_.get(); }
  TPageControl& PageControl() { return pages_; }
  // The strip under the menu row: the control bar (left bar and mode panel), the splitter and
  // the tool pages.
  platform::TCanvasControl& Panel1();
  TKtControlBar& ControlBar() { return controlBar_; }
  platform::TCanvasControl& Splitter();
  // The left side panel: the pages "Контроль" and "Модель", or the main panel alone.
  platform::TCanvasControl& SubMainPanel();
  TPageControl& MainPanelPages() { return pcMainPanel_; }
  platform::TCanvasControl& MainPanelArea() { return mainPanelBox_; }
  platform::TCanvasControl& ModePanelArea() { return modeBox_; }
  cad::TKtToolBar& LeftBar() { return leftBar_; }
  // The help menu of command 70: "Содержание", "Учебник", "О программе".
  platform::TPopupMenu& HelpMnu() { return helpMenu_; }
  // The control of a builder by kind (1 main menu, 2 left panel, 3 tool page, 4 page button,
  // 5 main panel) and tag; null when none.
  IKXStructControl* FindControlByKind(int32_t kind, int32_t tag);
  // Presses the button that shows `caption` (trimmed); false when none does.
  bool PressCaption(const std::string& caption);
  // The modal window while one is shown (the about box), for batch runs.
  TfrmAbout* ModalWindow() const { return modal_; }
  // The standard window shown modally now, null when none.
  platform::TForm* ModalStdWindow() const { return modalStd_; }
  TParentStdWindows* StdWindows() { return stdWindows_.get(); }
  // The inspector's tree (null without an inspector) and the panel of the "Модель" page.
  TInspectorTree* GetInspectorTree();
  platform::TCanvasControl* GetInspectorPanel() { return inspectorPanel_.get(); }
  // The current main window of the launcher (null outside a run).
  static TfrmKavroX* Current();

  // The form's areas.
  bool Panel1Enabled() const { return panel1Enabled_; }
  bool MainPanelEnabled() const { return mainPanelEnabled_; }
  bool ViewEnabled() const { return viewEnabled_; }
  int32_t SubMainPanelWidth() const { return storedWidth_; }
  platform::TCanvasControl& InspectorPanel() { return *inspectorPanel_; }
  bool InspectorPageShown() const { return pagesShown_; }
  const std::string& PageCaption(int page) const { return pageCaptions_[page == 1 ? 0 : 1]; }
  TButtonRow& InspectorButtons() { return inspectorButtons_; }
  platform::TEditControl& ModeEdit() { return modeEdit_; }
  platform::TButtonControl& ButtonForExitDBGrid() { return *exitGridButton_; }

 private:
  class TStatusBar;
  struct TGraphMouse;
  void LayOut();
  void LayOutSubMainPanel();
  void PopupHelpMenu(void* control);
  void OnMessage(int32_t action, int32_t owner, int32_t index, int32_t tag);
  void ExtensionWindow();
  void ShowAboutBox();
  bool BuildSidePanels();
  void LayOutControlBar();
  void WriteActivePage();
  bool PressSideControl(const std::string& caption);

  static platform::TFont FormFont();
  class TGraphicPanel;
  class TSplitter;
  class TKavroXParentWin;
  void InspectorButton(bool save);
  void ApplicationEvents1Message(platform::TMsg& msg, bool& handled);
  void MainPanelWidthChanged();

  TMainFormRunTime rt_;
  platform::TForm form_;
  std::unique_ptr<TGraphicPanel> grPanel_;
  // The model page: the inspector's tree and its two buttons, in the side column.
  std::unique_ptr<platform::TCanvasControl> inspectorPanel_;
  std::unique_ptr<TKtPanel> panel5_;
  TButtonRow inspectorButtons_;
  std::unique_ptr<platform::TButtonControl> exitGridButton_;
  std::unique_ptr<TParentStdWindows> stdWindows_;
  std::unique_ptr<platform::TApplicationEvents> appEvents_, runTimeAppEvents_;
  platform::TPopupMenu helpMenu_;
  std::string pageCaptions_[2];
  bool pagesShown_ = false;
  int32_t storedWidth_ = 0;
  int subWidth_ = 185;
  int panel1Height_ = 0;
  // The strip's height: its own for one row of bands, a row's height more for every further row.
  int StripHeight() const;
  bool widthSet_ = false;  // the program gave the side column a width
  bool panel1Enabled_ = true, mainPanelEnabled_ = true, viewEnabled_ = true, mainPanelLocked_ = false;
  platform::TForm* modalStd_ = nullptr;
  std::unique_ptr<TStatusBar> status_;
  std::unique_ptr<TParentWin> win_;
  cad::TKtToolBar menuBar_, leftBar_;
  std::unique_ptr<TParentButtonRow> mainMenu_, leftPanel_;
  std::unique_ptr<platform::TPopupMenu> ownPopup_;  // when the run-time lent none
  std::unique_ptr<TParentPopUpMenu> popUp_;
  std::unique_ptr<platform::TPopupMenu> runTimePopup_;
  // The strip: the control bar with the left bar and the mode panel, the splitter, the pages.
  std::unique_ptr<TGraphicPanel> panel1_;
  std::unique_ptr<TSplitter> splitter_;
  TKtControlBar controlBar_;
  // The side panel: its page control with the main panel's and the inspector's pages; the
  // main panel (border 1) holds the rows' panel and their scroll box.
  std::unique_ptr<TGraphicPanel> subMainPanel_, modelPage_;
  TPageControl pcMainPanel_;
  TTabSheet tsMainPanelElements_, tsMainPanelInspector_;
  platform::TCanvasControl mainPanelBox_, mainPanelRows_, mainScrollBox_, modeBox_;
  TLabelControl modeEditLabel_, modeComboLabel_;
  platform::TEditControl modeEdit_;
  cad::TKTComboBox modeCombo_;
  TPageControl pages_;
  std::unique_ptr<TParentRightPanel> rightPanel_;
  std::unique_ptr<TParentMainPanel> mainPanel_;
  std::unique_ptr<TParentModePanel> modePanel_;
  // Rows whose controls a batch reloaded, laid out again at its end.
  std::vector<TKX_ToolBar*> reloadedRows_;
  platform::TCanvasControl* view_ = nullptr;
  platform::TCanvasControl* textPanel_ = nullptr;
  std::function<void(platform::TMouseButton, unsigned, int, int)> runTimeMouseDown_;
  TBatchInput batch_;
  TfrmAbout* modal_ = nullptr;
  bool panelResize_ = false;
  int controlBarWidth_ = 269;
};

}  // namespace kv::launcher
