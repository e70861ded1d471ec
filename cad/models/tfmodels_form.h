#pragma once
// The library window on the screen: its tool bar (run, confirm, refresh) with the alias box,
// the tree with its group and model icons, the description line and the preview panel
// TMyPanel, which paints its own off-screen bitmap.
#include <memory>

#include "cad/editor/kcad_desktop.h"
#include "cad/models/tfaddmodel.h"
#include "cad/models/tfmodels.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/main_window.h"
#include "platform/popup_menu.h"

namespace kv::cad {

class TMyPanel : public platform::TCanvasControl {
 public:
  platform::TBitmap Picture{1, 1};
  platform::TColor Background = 14139428;
  std::function<void()> OnClick;
  // The bitmap takes the client size and the background colour.
  void ClearPicture();
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 protected:
  void Paint() override;
};

class TModelsView : public platform::TCanvasControl {
 public:
  explicit TModelsView(TFModels& models) : models_(models) {}
  static constexpr int kBarHeight = 26, kRowHeight = 18, kIndent = 16, kDescriptionHeight = 20;
  int PreviewHeight = 100;
  // The rows' area.
  int TreeTop() const { return kBarHeight + 2; }
  int TreeBottom() const { return Height() - PreviewHeight - kDescriptionHeight; }
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  // A right press: the pop-up menu at the cursor.
  std::function<void(int x, int y)> OnContextMenu;
  // The node under a point of the tree, null outside the rows.
  platform::TTreeNode* NodeAt(int y) const;
  // A second press on the selected node (not a root): its name is edited in place.
  std::function<void(platform::TTreeNode* node, int top)> OnRename;
  // The combo's right edge: the form's width less 118, held within 80 to 250, less 4, from x 80.
  int ComboRight() const;

 protected:
  void Paint() override;

 private:
  TFModels& models_;
  platform::TTreeNode* dragged_ = nullptr;
  bool dragging_ = false;
  int pressY_ = 0;
};

class TFModelsForm {
 public:
  TFModelsForm(TFModels& models, platform::TNativeWindow* host, int previewHeight);
  ~TFModelsForm();
  void SetBounds(int width, int height);
  void Refresh();
  // The dock shown: at the bottom its area opens, at a side an area of width 0 takes 250;
  // areas that show no dock of `docks` close; the preview takes the settings' background
  // colour and shows the selection.
  void FormShow(platform::TMainWindow& main, int dock, const std::vector<int>& docks, platform::TColor background);
  // The dock closed: its size is kept in its desk entry; OnClosed releases the view panel's
  // "Библиотеки" button.
  void FormClose(TDeskWindow& entry, int width, int height);
  std::function<void()> OnClosed;

  // The pop-up menu's items for the selection: run, refresh, roll, the group and model items.
  void FillMenu();
  // The name edit over the node's row; Enter or leaving it renames, Esc keeps the old name.
  void BeginRename(platform::TTreeNode* node, int top);
  void EndRename(bool accept);
  platform::TEditControl RenameEdit;
  platform::TTreeNode* Renaming = nullptr;

  platform::TForm Form;
  TModelsView View;
  TMyPanel Preview;
  platform::TPopupMenu Menu;
  std::unique_ptr<TFAddModel> AddDialog;
  // "Открыть модель": the model file opened as a page.
  std::function<void(const std::string& file)> OpenModelPage;

 private:
  TFModels& models_;
};

}  // namespace kv::cad
