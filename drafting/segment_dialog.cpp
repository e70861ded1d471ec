/*
 * Runs the choice of a base and a segment and hands the outcome back through the caller's
 * TSegmentChoice. OpenBase loads a base and rebuilds nodes_ and items_, which run parallel, so one
 * index serves both. SelectNode keeps the tree, the preview and the OK button in step, and Confirm
 * records the selection. The edit, the tree and the buttons call back into these same methods. The
 * editor view and the base are held until CloseDown, which gives them back once.
 */
#include "drafting/segment_dialog.h"

#include <algorithm>

#include "core/file_names.h"
#include "core/short_string.h"
#include "drafting/metafile_name.h"
#include "drafting/segment_drawing.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_exports.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "shell/console/console_exports.h"

namespace kv::drafting {

namespace {

constexpr platform::TColor kSegmentTeal = 0x808000;
constexpr int kSegmentFormWidth = 600, kSegmentFormHeight = 420;

// The texts of the dialog.
constexpr char kSegmentFileLabel[] = "\xC8\xEC\xFF \xE3\xF0\xE0\xF4\xE8\xF7\xE5\xF1\xEA\xEE\xE9 \xC1\xC4";
constexpr char kSegmentTreeLabel[] = "\xD1\xE5\xE3\xEC\xE5\xED\xF2\xFB:";
constexpr char kSegmentOk[] = "\xCE\xCA";
constexpr char kSegmentCancel[] = "\xCE\xF2\xEC\xE5\xED\xE8\xF2\xFC";
constexpr char kSegmentFilter[] = "\xC3\xF0\xE0\xF4\xE8\xF7\xE5\xF1\xEA\xE0\xFF \xC1\xC4 Kavro|*.dog";
constexpr char kNotFound[] = "\xD4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";
constexpr char kWarning[] = "\xCF\xF0\xE5\xE4\xF3\xEF\xF0\xE5\xE6\xE4\xE5\xED\xE8\xE5";

}  // namespace

// The choice is kept by reference and must outlive the dialog. Layout runs before the view is
// borrowed, so the preview panel already has its parent and size by then.
TGetDogSeg::TGetDogSeg(std::string caption, TSegmentChoice& choice) : choice_(choice) {
  form_.SetCaption(caption);
  form_.SetScreenCentred(true);
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, kSegmentFormWidth, kSegmentFormHeight);
  form_.Events.Close = [this] {
    // Closing the window counts as cancel, but a result already set by Confirm or Cancel is kept.
    if (modalResult_ == 0) modalResult_ = 2;
  };
  Layout();
  borrowed_ = std::make_unique<TBorrowedEditorView>(preview_, kSegmentTeal);
  view_ = borrowed_->View();
}

TGetDogSeg::~TGetDogSeg() { CloseDown(); }

void TGetDogSeg::Layout() {
  platform::TNativeWindow* box = form_.ScrollBox();
  platform::TFont labelFont;
  labelFont.color = DialogTextColor(0.45);
  platform::TFont textFont;
  textFont.color = DialogTextColor(0.2);
  fileLabel_.SetParentWindow(box);
  fileLabel_.SetCaption(kSegmentFileLabel);
  fileLabel_.Font() = labelFont;
  fileLabel_.FontChanged();
  fileLabel_.SetBounds(8, 6, 300, 16);
  edit_.SetParentWindow(box);
  edit_.SetFont(textFont);
  edit_.SetBounds(8, 24, kSegmentFormWidth - 52, 22);
  edit_.Show();
  edit_.Events.Change = [this] { EditChanged(); };
  edit_.Events.Exit = [this] {
    if (!platform::FileExists(edit_.Text()))
      platform::MessageBox(kNotFound, kWarning, platform::MB_OK | platform::MB_ICONWARNING);
  };
  browse_.SetParentWindow(box);
  browse_.SetCaption("...");
  browse_.Font() = labelFont;
  browse_.FontChanged();
  browse_.SetBounds(kSegmentFormWidth - 38, 24, 30, 22);
  browse_.OnClick = [this] { ChooseFile(); };
  treeLabel_.SetParentWindow(box);
  treeLabel_.SetCaption(kSegmentTreeLabel);
  treeLabel_.Font() = labelFont;
  treeLabel_.FontChanged();
  treeLabel_.SetBounds(8, 54, 200, 16);
  tree_.SetParentWindow(box);
  tree_.Font() = textFont;
  tree_.FontChanged();
  tree_.SetBounds(8, 72, 230, kSegmentFormHeight - 124);
  tree_.OnItemFocused = [this] {
    // The position of the focused item in items_ is also its index in nodes_.
    const auto it = std::find(items_.begin(), items_.end(), tree_.Focused());
    if (it != items_.end()) SelectNode(static_cast<int>(it - items_.begin()));
  };
  preview_.SetParentWindow(box);
  preview_.SetPanelColor(kSegmentTeal);
  preview_.SetBounds(246, 72, kSegmentFormWidth - 254, kSegmentFormHeight - 124);
  ok_.SetParentWindow(box);
  ok_.SetCaption(kSegmentOk);
  ok_.Font() = labelFont;
  ok_.FontChanged();
  ok_.SetBounds(kSegmentFormWidth - 200, kSegmentFormHeight - 42, 90, 30);
  // Stays disabled until SelectNode has a segment to confirm.
  ok_.SetEnabled(false);
  ok_.OnClick = [this] { Confirm(); };
  cancel_.SetParentWindow(box);
  cancel_.SetCaption(kSegmentCancel);
  cancel_.Font() = labelFont;
  cancel_.FontChanged();
  cancel_.SetBounds(kSegmentFormWidth - 100, kSegmentFormHeight - 42, 90, 30);
  cancel_.OnClick = [this] { Cancel(); };
}

void TGetDogSeg::OpenBase(const std::string& file) {
  fileName_ = file;
  // The handler is off while the text is set; otherwise EditChanged would find the existing file
  // and call OpenBase again from within itself.
  edit_.Events.Change = nullptr;
  edit_.SetText(file);
  edit_.Events.Change = [this] { EditChanged(); };
  const ShortString name(file);
  OpenOldBase(&name);
  BuildTree();
  if (!nodes_.empty()) SelectNode(0);
}

void TGetDogSeg::BuildTree() {
  tree_.BeginUpdate();
  tree_.ClearItems();
  items_.clear();
  selectedNode_ = -1;
  selectedSegment_ = -1;
  nodes_ = OpenBaseTree(TNodeText::NameAndComment);
  for (const TSegmentNode& n : nodes_)
    items_.push_back(tree_.AddItem(n.Parent >= 0 ? items_[static_cast<size_t>(n.Parent)] : nullptr, n.Text));
  tree_.FullExpand(true);
  tree_.EndUpdate();
}

bool TGetDogSeg::SelectPath(const std::string& path) {
  // Needs the tree built by OpenBase; an unknown path leaves the current selection as it was.
  const int i = FindSegmentPath(nodes_, path);
  if (i < 0) return false;
  SelectNode(i);
  preselected_ = true;
  return true;
}

void TGetDogSeg::SelectNode(int index) {
  // Focusing the item below can raise OnItemFocused, which leads back here; selecting_ stops that
  // second round.
  if (selecting_ || index < 0 || index >= static_cast<int>(nodes_.size())) return;
  selecting_ = true;
  selectedNode_ = index;
  selectedSegment_ = nodes_[static_cast<size_t>(index)].Segment;
  ok_.SetEnabled(true);
  tree_.Items.SetFocused(items_[static_cast<size_t>(index)]);
  tree_.ScrollIntoView(items_[static_cast<size_t>(index)]);
  TDogSegmentHeader h{};
  // ShowSegment takes no segment number and draws the base's current segment, so the chosen
  // segment's header is read first.
  GetSegmHeader(selectedSegment_, &h);
  if (view_) ShowSegment(*view_);
  selecting_ = false;
}

void TGetDogSeg::EditChanged() {
  const std::string text = edit_.Text();
  if (platform::FileExists(text)) {
    // One change after SelectPath is swallowed: opening the base again would select node 0 and
    // lose the preselected segment.
    if (preselected_) {
      preselected_ = false;
      return;
    }
    OpenBase(text);
    return;
  }
  // The text names no existing file, so tree, preview and selection are emptied and OK is
  // disabled. While someone types a path this happens at each change, until the text names a file.
  tree_.ClearItems();
  items_.clear();
  nodes_.clear();
  selectedNode_ = -1;
  if (view_) view_->ClearViewportBack();
  ok_.SetEnabled(false);
}

bool TGetDogSeg::ChooseFile() {
  platform::TFileDialogRequest r;
  r.FileName = fileName_;
  r.Filter = kSegmentFilter;
  r.DefaultExt = "dog";
  r.InitialDir = fileName_.empty() ? std::string() : fname::ExtractFilePath(fileName_);
  const auto chosen = platform::RunFileDialog(r);
  // A cancelled file dialog leaves the base that is open, and its tree, untouched.
  if (!chosen || chosen->empty()) return false;
  OpenBase(*chosen);
  return true;
}

bool TGetDogSeg::Confirm() {
  if (selectedNode_ < 0) return false;
  // The file and path are recorded before the conversion, so they are filled even when it fails;
  // callers take them over only after a true result or a modal result of 1.
  choice_.FileName = fileName_;
  choice_.SegmentPath = SegmentPath(nodes_, selectedNode_);
  if (choice_.Convert) {
    const std::string name = ResolveMetafileName(choice_.MetafileName);
    if (!DrawSegmentToMetafile(name, choice_.Scale)) {
      // A segment that cannot be drawn ends the dialog as cancelled instead of leaving it open for
      // another choice.
      Cancel();
      return false;
    }
    choice_.MetafileWritten = name;
  }
  modalResult_ = 1;
  form_.Hide();
  return true;
}

void TGetDogSeg::Cancel() {
  // Hiding the form can take the focus from the edit, and its Exit handler would then show the
  // "not found" message during a cancel.
  edit_.Events.Change = nullptr;
  edit_.Events.Exit = nullptr;
  modalResult_ = 2;
  form_.Hide();
}

bool TGetDogSeg::PressCaption(const std::string& caption) {
  // A disabled button is passed over, so a scripted press of OK has no effect while nothing is
  // selected.
  for (TKtSpeedButton* b : {&browse_, &ok_, &cancel_})
    if (b->Caption() == caption && b->Enabled()) {
      b->ClickButton();
      return true;
    }
  return false;
}

void TGetDogSeg::Show() {
  edit_.Events.Change = nullptr;
  edit_.SetText(fileName_);
  edit_.Events.Change = [this] { EditChanged(); };
  form_.Show();
  platform::FocusWindow(tree_.NativeWindow());
  tree_.Invalidate();
}

int TGetDogSeg::ShowModal() {
  // Cleared first, because Confirm, Cancel and the Close handler report through this member and
  // Close writes it only while it is 0.
  modalResult_ = 0;
  Show();
  RunModal(form_, view_, modalResult_, [this](const std::string& c) { return PressCaption(c); });
  // The view and the base are given back here, so an object serves for one modal showing.
  CloseDown();
  return modalResult_;
}

void TGetDogSeg::CloseDown() {
  // Reached from both ShowModal and the destructor; the flag makes the second call do nothing.
  if (closed_) return;
  closed_ = true;
  tree_.ClearItems();
  items_.clear();
  tree_.SetVisible(false);
  form_.Hide();
  // The borrowed view goes back while the base is still held; the base is released after it.
  borrowed_->Return();
  base_.Release();
  SetKGRView(4);
  Close1();
}

}  // namespace kv::drafting
