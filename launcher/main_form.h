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
#include "launcher/batch_input.h"
#include "launcher/form_x.h"
#include "launcher/parent_button_row.h"
#include "launcher/parent_main_panel.h"
#include "launcher/parent_mode_panel.h"
#include "launcher/parent_popup_menu.h"
#include "launcher/parent_right_panel.h"
#include "launcher/parent_win.h"
#include "launcher/start_body.h"
#include "platform/canvas_control.h"
#include "platform/form.h"
#include "cad/base/kt_tool_bar.h"

namespace kv::launcher {

// The run-time's host interface as the window uses it.
struct TRunTimeHost {
  // The run-time's view, text panel and a new pop-up menu of the view (ours to keep); the
  // view and panel are platform canvas controls.
  std::function<void(void** view, void** panel, void** menu)> GetKavroPanel;
  std::function<void(void* window)> SetQelForKavroX;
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

  void ShowMainPanelPage(int32_t) override {}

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
  // The column at the side that holds the mode panel, the tool pages and the main panel.
  platform::TCanvasControl& ControlBar() { return controlBar_; }
  // The control of a builder by kind (1 main menu, 2 left panel, 3 tool page, 4 page button,
  // 5 main panel) and tag; null when none.
  IKXStructControl* FindControlByKind(int32_t kind, int32_t tag);
  // Presses the button that shows `caption` (trimmed); false when none does.
  bool PressCaption(const std::string& caption);
  // The modal window while one is shown (the about box), for batch runs.
  TfrmAbout* ModalWindow() const { return modal_; }

 private:
  class TStatusBar;
  struct TGraphMouse;
  void LayOut();
  void OnMessage(int32_t action, int32_t owner, int32_t index, int32_t tag);
  void ExtensionWindow();
  void ShowAboutBox();
  bool BuildSidePanels();
  void LayOutControlBar();
  void WriteActivePage();
  bool PressSideControl(const std::string& caption);

  TMainFormRunTime rt_;
  platform::TForm form_;
  std::unique_ptr<platform::TCanvasControl> grPanel_;
  std::unique_ptr<TStatusBar> status_;
  std::unique_ptr<TParentWin> win_;
  cad::TKtToolBar menuBar_, leftBar_;
  std::unique_ptr<TParentButtonRow> mainMenu_, leftPanel_;
  std::unique_ptr<platform::TPopupMenu> ownPopup_;  // when the run-time lent none
  std::unique_ptr<TParentPopUpMenu> popUp_;
  std::unique_ptr<platform::TPopupMenu> runTimePopup_;
  // The side column: the mode panel's controls, the page control and the main panel's rows.
  platform::TCanvasControl controlBar_, mainPanelBox_, modeBox_;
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
