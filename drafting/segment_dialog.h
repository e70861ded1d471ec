#pragma once
// TGetDogSeg: the dialog in which a program's user chooses a graphics base and one of its
// segments, seeing the chosen segment in a preview on the run-time library's editor view,
// which the dialog borrows while it lives. It converts the chosen segment into a metafile when
// asked. Answerable in a batch run: KV_KEYS ("{Press ОК}"), KV_ANSWERS for the file dialog.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drafting/dialog_support.h"
#include "drafting/segment_tree.h"
#include "graphics/kt_panel.h"
#include "graphics/kt_speed_button.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "shell/tree/tree_view_control.h"

namespace kv {
class TKGRView;
}

namespace kv::drafting {

// What a call asks of the dialog and what it gives back.
struct TSegmentChoice {
  bool Convert = false;        // OK also draws the segment into a metafile
  std::string MetafileName;    // as the program named it
  int32_t Scale = 0;
  // Results of OK.
  std::string FileName, SegmentPath, MetafileWritten;
};

class TGetDogSeg {
 public:
  TGetDogSeg(std::string caption, TSegmentChoice& choice);
  ~TGetDogSeg();  // closes the dialog when it was never shown
  TGetDogSeg(const TGetDogSeg&) = delete;
  TGetDogSeg& operator=(const TGetDogSeg&) = delete;

  // Opens the base `file` and builds the tree, the first node selected.
  void OpenBase(const std::string& file);
  // The node of `path`; false when the tree has none.
  bool SelectPath(const std::string& path);
  // The file dialog; false when nothing was chosen.
  bool ChooseFile();
  const std::string& FileName() const { return fileName_; }

  // Shows the dialog with the base's name in the edit and the keyboard in the tree.
  void Show();
  // Shown modally; 1 for OK, 2 for cancel.
  int ShowModal();
  // Confirms the selection (OK): records it and, for a conversion, writes the metafile; false
  // when the conversion was cancelled for an empty segment.
  bool Confirm();
  void Cancel();

  // For tests: the picture of the dialog and its controls.
  platform::TForm& Form() { return form_; }
  TTreeViewControl& Tree() { return tree_; }
  const std::vector<TSegmentNode>& Nodes() const { return nodes_; }
  int SelectedNode() const { return selectedNode_; }
  bool OkEnabled() const { return ok_.Enabled(); }

 private:
  void Layout();
  void BuildTree();
  void SelectNode(int index);
  void EditChanged();
  bool PressCaption(const std::string& caption);
  void CloseDown();

  TSegmentChoice& choice_;
  platform::TForm form_;
  platform::TLabelControl fileLabel_, treeLabel_;
  platform::TEditControl edit_;
  TKtSpeedButton browse_, ok_, cancel_;
  TTreeViewControl tree_;
  TKtPanel preview_;
  std::unique_ptr<TBorrowedEditorView> borrowed_;
  TKGRView* view_ = nullptr;
  TGraphicsBaseHold base_;
  bool preselected_ = false;
  bool selecting_ = false;
  bool closed_ = false;
  int modalResult_ = 0;
  std::string fileName_;
  std::vector<TSegmentNode> nodes_;
  std::vector<platform::TTreeNode*> items_;
  int selectedNode_ = -1;
  int32_t selectedSegment_ = -1;
};

}  // namespace kv::drafting
