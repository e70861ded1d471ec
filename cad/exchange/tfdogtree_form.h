#pragma once
// The project tree's window "Проект": the segments as rows with their tree lines and expand
// boxes, the selected one highlighted; a click selects (and activates) a segment, a click on an
// expand box opens or closes it. In the editor it fills the project tree's dock.
#include "cad/base/kt_tool_bar.h"
#include "cad/exchange/tfdogtree.h"
#include "platform/image_list.h"
#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::cad {

class TDogTreeView : public platform::TCanvasControl {
 public:
  explicit TDogTreeView(TFDogTree& tree) : tree_(tree) {}
  int RowHeight = 18, Indent = 16;
  // The rows shown: every node below expanded ones, in order.
  std::vector<platform::TTreeNode*> Rows() const;
  // The node of the row at y; null below the last row.
  platform::TTreeNode* NodeAt(int y) const;
  // A press on a segment's text selects it; moved five pixels with the button held it drags the
  // segment: the row under the pointer is the drop target (lit, the drag cursor, when the tree
  // takes the drop there), and the release drops it.
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  bool Dragging() const { return dragging_; }
  const platform::TTreeNode* DropTarget() const { return accepted_ ? target_ : nullptr; }

 protected:
  void Paint() override;

 private:
  void EndDrag();
  TFDogTree& tree_;
  platform::TTreeNode* dragged_ = nullptr;
  platform::TTreeNode* target_ = nullptr;
  bool dragging_ = false, accepted_ = false;
  int pressX_ = 0, pressY_ = 0;
};

class TFDogTreeForm {
 public:
  static constexpr int kBarHeight = 26;
  TFDogTreeForm(TFDogTree& tree, platform::TNativeWindow* host);
  ~TFDogTreeForm();
  void Refresh() { View.Invalidate(); }
  // The tree's place below the bar in a window of `width` and `height`.
  void SetBounds(int width, int height);
  // The button of that component name (SB_MakeNewSegm, SB_DelSegm, SB_ClearSegm, SB_ExportSegm,
  // SB_ImportSegm, SB_ComprBase, TreeCollapse, TreeExpand) pressed; false for an unknown one.
  bool Click(std::string_view button);

  platform::TForm Form;
  TKtToolBar Bar;
  TDogTreeView View;
  // "Уровень иерархии" of the collapse button, 1..100.
  int Level = 1;

 private:
  TFDogTree& tree_;
  platform::TImageList images_{16, 16};
};

// The project tree of the editor, with its window in the dock once the editor's forms exist.
TFDogTree& KcadDogTree();
TFDogTreeForm* KcadDogTreeForm();
// The tree read again from the current page (its project base, when one is open), for the view
// panel after it opened or switched a page.
void KcadFillProjectTree();
// The tree filled from the current page and the base's current segment selected, so that it is
// made current and loaded: what the editor does when a project base opens on a page.
void KcadRefillProjectTree();
// A project segment made current: the base's current segment, the tab's caption and record,
// then the segment opened by the editor's OpenChosenSegment.
void KcadActivateProjectSegment(int32_t id);
// The current project segment loaded (the editor's OpenChosenSegment): the scratch base opened,
// the project's font table written, segment 0 cleared, the segment's program put into the
// debugger and run with the changed-variable name "LOADSEGMENT".
void KcadLoadProjectSegment();
// A segment of a paged base made current: its base point to the drawing panel, the tab named
// after it, the base's cursor at the segment's end.
void KcadActivatePagedSegment(int32_t segment);

}  // namespace kv::cad
