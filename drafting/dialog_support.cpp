#include "drafting/dialog_support.h"

#include "graphics/gradient_painters.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_exports.h"
#include "platform/batch_input.h"
#include "runtime/vm/module_table.h"
#include "shell/console/console_exports.h"

namespace kv::drafting {

TBorrowedEditorView::TBorrowedEditorView(platform::TCanvasControl& panel, platform::TColor back) {
  // The host kind first: a run-time whose display waited for its first need makes its
  // surfaces now, and the view taken afterwards is the one that stays.
  SetKGRView(2);
  view_ = static_cast<TKGRView*>(GetKcadGr());
  if (view_) {
    parent_ = view_->ParentWindow();
    left_ = view_->Left();
    top_ = view_->Top();
    width_ = view_->Width();
    height_ = view_->Height();
    view_->SetParentWindow(panel.NativeWindow());
    view_->SetBounds(0, 0, panel.Width(), panel.Height());
    view_->SetVisible(true);
    view_->ReinitBuffers();
    view_->SetBackColorRGB(back);
    view_->SetCopyMode();
  }
  // The editor's pair, this view among them, becomes the current output.
  ApIInit_KCAD();
}

TBorrowedEditorView::~TBorrowedEditorView() { Return(); }

void TBorrowedEditorView::Return() {
  if (returned_) return;
  returned_ = true;
  if (!view_) return;
  view_->MouseMoveHandler = nullptr;
  view_->MouseDownHandler = nullptr;
  view_->MouseUpHandler = nullptr;
  view_->SetParentWindow(parent_);
  view_->SetBounds(left_, top_, width_, height_);
}

namespace {

// The run-time's module table tells by its VEZ entry whether the graphics base runs.
bool GraphicsBaseRunning() {
  const auto* table = static_cast<const TModuleEntry*>(GetSysTools(nullptr));
  if (!table) return false;
  for (int i = 0; i < ModuleCount; ++i)
    if (table[i].Name.View() == "VEZ") return table[i].Running != 0;
  return false;
}

}  // namespace

TGraphicsBaseHold::TGraphicsBaseHold() {
  if (GraphicsBaseRunning()) return;
  DogStart();
  started_ = true;
}

void TGraphicsBaseHold::Release() {
  if (started_) DogStop();
  started_ = false;
}

int RunModal(platform::TForm& form, platform::TCanvasControl* view, int& result,
             const std::function<bool(const std::string& caption)>& press) {
  platform::TBatchInput batch("Ornex3");
  while (result == 0 && form.Visible())
    if (batch.Step(form, view, press) == platform::TBatchInput::TStep::GaveUp) break;
  if (result == 0) result = 2;
  return result;
}

std::vector<TSegmentNode> OpenBaseTree(TNodeText texts) {
  return BuildSegmentTree(
      [](int32_t n, TDogSegmentHeader& h) {
        h = TDogSegmentHeader{};
        GetSegmHeader(n, &h);
        return true;
      },
      texts);
}

platform::TColor DialogTextColor(double factor) {
  return ColorScale(platform::ColorToRGB(platform::clBtnFace), factor);
}

}  // namespace kv::drafting
