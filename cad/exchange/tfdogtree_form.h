#pragma once
// The project tree's window "Проект": the segments as rows with their tree lines and expand
// boxes, the selected one highlighted; a click selects (and activates) a segment, a click on an
// expand box opens or closes it. In the editor it fills the project tree's dock.
#include "cad/exchange/tfdogtree.h"
#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::cad {

class TDogTreeView : public platform::TCanvasControl {
 public:
  explicit TDogTreeView(TFDogTree& tree) : tree_(tree) {}
  int RowHeight = 18, Indent = 16;
  // The rows shown: every node below expanded ones, in order.
  std::vector<platform::TTreeNode*> Rows() const;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 protected:
  void Paint() override;

 private:
  TFDogTree& tree_;
};

class TFDogTreeForm {
 public:
  TFDogTreeForm(TFDogTree& tree, platform::TNativeWindow* host);
  ~TFDogTreeForm();
  void Refresh() { View.Invalidate(); }

  platform::TForm Form;
  TDogTreeView View;
};

// The project tree of the editor, with its window in the dock once the editor's forms exist.
TFDogTree& KcadDogTree();
TFDogTreeForm* KcadDogTreeForm();
// The tree read again from the current page (its project base, when one is open), for the view
// panel after it opened or switched a page.
void KcadFillProjectTree();
// A project segment made current: the base's current segment, the tab's caption and record,
// then the segment opened by the editor's OpenChosenSegment.
void KcadActivateProjectSegment(int32_t id);
// A segment of a paged base made current: its base point to the drawing panel, the tab named
// after it, the base's cursor at the segment's end.
void KcadActivatePagedSegment(int32_t segment);

}  // namespace kv::cad
