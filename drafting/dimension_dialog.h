#pragma once
// TfrmGetFromDraft: the dialog in which a program's user opens a graphics base, chooses a
// segment, points at a dimension, an angle, a title block, a text, a position mark or a
// roughness sign on the run-time's editor view (borrowed while the dialog lives), and composes
// one text from the element's parts. The view zooms to a dragged rectangle, moves with the
// hand, scales with the mouse's height, or shows the whole segment. Answerable in a batch run:
// KV_KEYS clicks on the view and "{Press caption}" for buttons and parts, KV_ANSWERS for the
// file dialog.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/base/rubber_band.h"
#include "drafting/part_check_list.h"
#include "drafting/dialog_support.h"
#include "drafting/segment_tree.h"
#include "graphics/kt_panel.h"
#include "graphics/kt_speed_button.h"
#include "platform/bitmap.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "shell/tree/tree_view_control.h"

namespace kv {
class TKGRView;
}

namespace kv::drafting {

struct TDimensionPick {
  std::string DogName, SegName, Dimension;
};

class TfrmGetFromDraft {
 public:
  explicit TfrmGetFromDraft(TDimensionPick& pick);
  ~TfrmGetFromDraft();
  TfrmGetFromDraft(const TfrmGetFromDraft&) = delete;
  TfrmGetFromDraft& operator=(const TfrmGetFromDraft&) = delete;

  // What showing does: the file dialog when no base is named, the base opened and the
  // segment of SegName selected and shown.
  void Prepare();
  void Show();
  // Shown modally; 1 for OK, 2 for cancel.
  int ShowModal();

  // The mouse on the view, in its pixels.
  void MouseMove(int x, int y);
  void MouseDown(int x, int y);
  void MouseUp(int x, int y);
  // "Показать всё".
  void ShowAll();
  void Compose();
  bool PressCaption(const std::string& caption);

  platform::TForm& Form() { return form_; }
  // The borrowed editor view the drawing shows on.
  TKGRView* View() const { return view_; }
  TPartCheckList& Parts() { return parts_; }
  std::string Result() const { return result_.Text(); }
  bool Highlighted() const { return highlighted_; }

 private:
  void Layout();
  void OpenBase(const std::string& file);
  void BuildTree();
  void SelectNode(int index);
  void Redraw();
  void Restore();
  // The element drawn highlighted over the view's picture.
  void Highlight(int32_t page, int32_t offset);
  bool FindAt(int x, int y, int32_t& page, int32_t& offset);
  void Split(int32_t page, int32_t offset);
  void SetMode(TKtSpeedButton* button);
  void Confirm();
  void CloseDown();
  void UpDownEnabled();

  TDimensionPick& pick_;
  platform::TForm form_;
  platform::TLabelControl fileLabel_, treeLabel_, resultLabel_;
  platform::TEditControl fileEdit_, result_;
  TKtSpeedButton browse_, fullWindow_, zoom_, hand_, incDec_, up_, down_, compose_, clear_, ok_, cancel_;
  TTreeViewControl tree_;
  TKtPanel viewPanel_;
  TPartCheckList parts_;
  cad::TRubberBand band_;
  std::unique_ptr<TBorrowedEditorView> borrowed_;
  TKGRView* view_ = nullptr;
  TGraphicsBaseHold base_;
  bool closed_ = false;
  bool selecting_ = false;
  int modalResult_ = 0;
  std::vector<TSegmentNode> nodes_;
  std::vector<platform::TTreeNode*> items_;
  int selectedNode_ = -1;
  platform::TBitmap picture_;
  bool highlighted_ = false;
  int32_t highlightPage_ = -1, highlightOffset_ = -1;
  // A hand or scale drag: its start.
  bool dragging_ = false;
  int startX_ = 0, startY_ = 0;
  double startWindow_[4] = {};
  double factor_ = 1;
};

}  // namespace kv::drafting
