#pragma once
// What the two dialogs share: the run-time's editor view borrowed into a panel of the dialog
// (made the current view, on the panel's colour) and given back, the graphics base started
// for the dialog when it did not run, the modal loop, the segment tree of the open base, and
// the dialogs' font colours.
#include <functional>
#include <string>
#include <vector>

#include "drafting/segment_tree.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"
#include "platform/form.h"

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

// Starts the graphics base when it does not run yet; Release stops what it started.
class TGraphicsBaseHold {
 public:
  TGraphicsBaseHold();
  void Release();

 private:
  bool started_ = false;
};

// The form shown modally until `result` (its buttons' modal result) is set or the form hides,
// the run's script answering through `view` (clicks) and `press` (captions); 2 when it ended
// otherwise.
int RunModal(platform::TForm& form, platform::TCanvasControl* view, int& result,
             const std::function<bool(const std::string& caption)>& press);
std::vector<TSegmentNode> OpenBaseTree(TNodeText texts);
// The button face scaled by `factor` (0.45 for labels and buttons, 0.2 for edits and trees).
platform::TColor DialogTextColor(double factor);

}  // namespace kv::drafting
