#pragma once
// What the two dialogs share: the run-time's editor view borrowed into a panel of the dialog
// (made the current view, on the panel's colour) and given back, whether the graphics base
// runs already, the segment tree of the open base, and the dialogs' font colours.
#include <vector>

#include "drafting/segment_tree.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"

namespace kv {
class TKGRView;
}

namespace kv::drafting {

class TBorrowedEditorView {
 public:
  // The view fills `panel`; the host kind becomes 2 and the view the current output.
  TBorrowedEditorView(platform::TCanvasControl& panel, platform::TColor back);
  ~TBorrowedEditorView();  // Return() when not done yet
  TBorrowedEditorView(const TBorrowedEditorView&) = delete;
  TBorrowedEditorView& operator=(const TBorrowedEditorView&) = delete;
  TKGRView* View() const { return view_; }
  // The view back to its former parent and place, without the dialog's mouse handlers.
  void Return();

 private:
  TKGRView* view_ = nullptr;
  platform::TNativeWindow* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool returned_ = false;
};

bool GraphicsBaseRunning();
std::vector<TSegmentNode> OpenBaseTree(TNodeText texts);
// The button face scaled by `factor` (0.45 for labels and buttons, 0.2 for edits and trees).
platform::TColor DialogTextColor(double factor);

}  // namespace kv::drafting
