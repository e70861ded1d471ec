#pragma once
// TFPanels (UPanels), "Инструментальные панели": shows or hides the editor's twenty built-in
// tool bars and the user tool panels of the settings. A click on a line marks its bar in the
// main form (edges left and right); a click on its box shows or hides the bar.
#include <functional>
#include <string>
#include <vector>

#include "cad/tools/kcad_back_panel.h"
#include "platform/button_control.h"
#include "platform/form.h"
#include "platform/label_control.h"

namespace kv::cad {

struct TKcadEditor;
class TKtToolBar;

// A check list: one row an item with its box; a disabled item is grey, keeps its tick and
// does not answer.
class TPanelsCheckList : public platform::TCanvasControl {
 public:
  struct TItem {
    std::string Text;
    bool Checked = false, Enabled = true;
  };
  std::vector<TItem> Items;
  int ItemIndex = -1;
  int RowHeight = 18;
  std::function<void(int index)> OnClick, OnClickCheck;
  // A left click at a point of the list, as the mouse gives it.
  void ClickAt(int x, int y) { MouseDown(platform::mbLeft, 0, x, y); }

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
};

class TFPanels {
 public:
  // A bar the dialog shows or hides: a bar of the main window's tool-bar areas (MainBar, its
  // number there) or of the geometry inspector's flex bar.
  struct TBar {
    std::string Caption;
    TKtToolBar* Control = nullptr;
    int MainBar = -1;
    bool InFlexBar = false;
  };

  explicit TFPanels(TKcadEditor& editor);
  ~TFPanels();
  TFPanels(const TFPanels&) = delete;
  TFPanels& operator=(const TFPanels&) = delete;

  TKcadBackPanel backPanel;
  platform::TForm Form;
  platform::TLabelControl Label1, Label2;
  TPanelsCheckList CLB_System, CLB_User;
  platform::TButtonControl BitBtn1, helpBtn;
  int ModalResult = 0;

  std::vector<TBar> SystemBars;
  // One place a committed user panel; a panel whose bar is missing has none (Control null).
  std::vector<TBar> UserBars;

  void FormCreate();
  void FormShow();
  void ApplyUserPanels();
  void CLB_SystemClick(int index);
  void CLB_UserClick(int index);
  void CLB_SystemClickCheck(int index);
  void CLB_UserClickCheck(int index);
  void helpBtnClick();
  void FormClose();

  void MarkBar(TBar* bar);
  void ToggleBar(TBar& bar);
  bool BarVisible(const TBar& bar) const;
  void SetBarVisible(TBar& bar, bool visible);

  // Shown modally until "Закрыть"; FormClose follows.
  int Execute();

 private:
  void FillSystemBars();
  void FillUserBars();
  TKcadEditor& e_;
};

// The editor's panels dialog; null while there is none.
TFPanels* KcadPanels();

}  // namespace kv::cad
