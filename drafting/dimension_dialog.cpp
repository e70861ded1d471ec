#include "drafting/dimension_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/file_names.h"
#include "core/short_string.h"
#include "drafting/segment_drawing.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/search/dog_find_graph_obj.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/screen_metrics.h"
#include "shell/console/console_exports.h"

namespace kv::drafting {

namespace {

constexpr platform::TColor kPickTeal = 0x808000;
constexpr int kPickFormWidth = 980, kPickFormHeight = 520;
constexpr int32_t kHighlight = 0x8000;

// "Выбрать  размер с чертежа" and the other texts of the dialog.
constexpr char kCaption[] = "\xC2\xFB\xE1\xF0\xE0\xF2\xFC  \xF0\xE0\xE7\xEC\xE5\xF0 \xF1 \xF7\xE5\xF0\xF2\xE5\xE6\xE0";
constexpr char kPickFileLabel[] = "\xC8\xEC\xFF \xE3\xF0\xE0\xF4\xE8\xF7\xE5\xF1\xEA\xEE\xE9 \xC1\xC4";
constexpr char kPickTreeLabel[] = "\xD1\xE5\xE3\xEC\xE5\xED\xF2";
constexpr char kResultLabel[] = "\xD1\xF2\xF0\xEE\xEA\xE0 - \xF0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2";
constexpr char kShowAll[] = "\xCF\xEE\xEA\xE0\xE7\xE0\xF2\xFC \xE2\xF1\xB8";
constexpr char kZoom[] = "\xD3\xE2\xE5\xEB\xE8\xF7\xE8\xF2\xFC \xF4\xF0\xE0\xE3\xEC\xE5\xED\xF2";
constexpr char kHand[] = "\xCF\xE5\xF0\xE5\xE4\xE2\xE8\xED\xF3\xF2\xFC";
constexpr char kScale[] = "\xCC\xE0\xF1\xF8\xF2\xE0\xE1\xE8\xF0\xEE\xE2\xE0\xF2\xFC";
constexpr char kUp[] = "\xD1\xEC\xE5\xF1\xF2\xE8\xF2\xFC \xE2\xE2\xE5\xF0\xF5";
constexpr char kDown[] = "\xD1\xEC\xE5\xF1\xF2\xE8\xF2\xFC \xE2\xED\xE8\xE7";
constexpr char kCompose[] = "\xD1\xF4\xEE\xF0\xEC\xE8\xF0\xEE\xE2\xE0\xF2\xFC";
constexpr char kClear[] = "\xCE\xF7\xE8\xF1\xF2\xE8\xF2\xFC ";
constexpr char kPickOk[] = "\xCE\xCA";
constexpr char kPickCancel[] = "\xCE\xF2\xEC\xE5\xED\xE8\xF2\xFC";
constexpr char kPickFilter[] = "\xC3\xF0\xE0\xF4\xE8\xF7\xE5\xF1\xEA\xE0\xFF \xE1\xE0\xE7\xE0 Kavro|*.dog";
constexpr char kFileTitle[] = "\xC2\xFB\xE1\xE5\xF0\xE8\xF2\xE5 \xE3\xF0\xE0\xF4\xE8\xF7\xE5\xF1\xEA\xF3\xFE "
                              "\xE1\xE0\xE7\xF3 KAVRO";

// The codes of the elements a pick takes.
const TDogCodeSet& PickableCodes() {
  static const TDogCodeSet codes = TDogCodeSet::Of({4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 20, 30, 34});
  return codes;
}

}  // namespace

TfrmGetFromDraft::TfrmGetFromDraft(TDimensionPick& pick) : pick_(pick) {
  form_.SetCaption(kCaption);
  form_.SetScreenCentred(true);
  form_.SetScrollBarsVisible(false, false);
  form_.SetBounds(0, 0, kPickFormWidth, kPickFormHeight);
  form_.Events.Close = [this] {
    if (modalResult_ == 0) modalResult_ = 2;
  };
  Layout();
  borrowed_ = std::make_unique<TBorrowedEditorView>(viewPanel_, kPickTeal);
  view_ = borrowed_->View();
  if (view_) {
    view_->MouseMoveHandler = [this](unsigned, int x, int y) { MouseMove(x, y); };
    view_->MouseDownHandler = [this](platform::TMouseButton b, unsigned, int x, int y) {
      if (b == platform::mbLeft) MouseDown(x, y);
    };
    view_->MouseUpHandler = [this](platform::TMouseButton, unsigned, int x, int y) { MouseUp(x, y); };
  }
  band_.Thickness = 1;
  band_.SetControl(view_);
  band_.OnRubberband = [this](cad::TRubberBand&, const platform::TRect& r) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view_->PixelToWorld(r.left, r.top, x1, y1);
    view_->PixelToWorld(r.right, r.bottom, x2, y2);
    if (std::fabs(x2 - x1) > 1 && std::fabs(y2 - y1) > 1) {
      view_->SetWindowKeepAspect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
      Redraw();
    }
    zoom_.SetDown(false);
    SetMode(nullptr);
  };
}

TfrmGetFromDraft::~TfrmGetFromDraft() {
  band_.SetControl(nullptr);
  CloseDown();
}

void TfrmGetFromDraft::Layout() {
  platform::TNativeWindow* box = form_.ScrollBox();
  platform::TFont labelFont;
  labelFont.color = DialogTextColor(0.45);
  platform::TFont textFont;
  textFont.color = DialogTextColor(0.2);
  const auto label = [&](platform::TLabelControl& l, const char* caption, int x, int y, int w) {
    l.SetParentWindow(box);
    l.SetCaption(caption);
    l.Font() = labelFont;
    l.FontChanged();
    l.SetBounds(x, y, w, 16);
  };
  const auto button = [&](TKtSpeedButton& b, const char* caption, int x, int y, int w, std::function<void()> click) {
    b.SetParentWindow(box);
    b.SetCaption(caption);
    b.Font() = labelFont;
    b.FontChanged();
    b.SetBounds(x, y, w, 26);
    b.OnClick = std::move(click);
  };
  label(fileLabel_, kPickFileLabel, 8, 6, 300);
  fileEdit_.SetParentWindow(box);
  fileEdit_.SetFont(textFont);
  fileEdit_.SetBounds(8, 24, kPickFormWidth - 52, 22);
  fileEdit_.Show();
  button(browse_, "...", kPickFormWidth - 38, 22, 30, [this] {
    platform::TFileDialogRequest r;
    r.Filter = kPickFilter;
    r.DefaultExt = "dog";
    r.Title = kFileTitle;
    if (const auto chosen = platform::RunFileDialog(r); chosen && !chosen->empty()) {
      pick_.DogName = *chosen;
      OpenBase(*chosen);
      if (!nodes_.empty()) SelectNode(0);
    }
  });
  label(treeLabel_, kPickTreeLabel, 8, 54, 160);
  tree_.SetParentWindow(box);
  tree_.Font() = textFont;
  tree_.FontChanged();
  tree_.SetBounds(8, 72, 170, kPickFormHeight - 150);
  tree_.OnItemFocused = [this] {
    const auto it = std::find(items_.begin(), items_.end(), tree_.Focused());
    if (it != items_.end()) SelectNode(static_cast<int>(it - items_.begin()));
  };
  // The view buttons over the drawing; the last three are one group that can be all up.
  const int viewLeft = 186, viewWidth = 500;
  button(fullWindow_, kShowAll, viewLeft, 52, 122, [this] { ShowAll(); });
  button(zoom_, kZoom, viewLeft + 126, 52, 122, [this] { SetMode(zoom_.Down() ? &zoom_ : nullptr); });
  button(hand_, kHand, viewLeft + 252, 52, 122, [this] { SetMode(hand_.Down() ? &hand_ : nullptr); });
  button(incDec_, kScale, viewLeft + 378, 52, 122, [this] { SetMode(incDec_.Down() ? &incDec_ : nullptr); });
  for (TKtSpeedButton* b : {&zoom_, &hand_, &incDec_}) {
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
  }
  viewPanel_.SetParentWindow(box);
  viewPanel_.SetPanelColor(kPickTeal);
  viewPanel_.SetBounds(viewLeft, 82, viewWidth, kPickFormHeight - 160);
  const int listLeft = viewLeft + viewWidth + 8, listWidth = kPickFormWidth - listLeft - 8;
  parts_.SetParentWindow(box);
  parts_.Font() = textFont;
  parts_.Font().name = "DejaVu Sans Mono";
  parts_.SetBounds(listLeft, 52, listWidth, kPickFormHeight - 190);
  parts_.OnChange = [this] { UpDownEnabled(); };
  button(up_, kUp, listLeft, kPickFormHeight - 134, listWidth / 2 - 2, [this] { parts_.MoveSelected(-1); });
  button(down_, kDown, listLeft + listWidth / 2 + 2, kPickFormHeight - 134, listWidth / 2 - 2, [this] { parts_.MoveSelected(1); });
  label(resultLabel_, kResultLabel, 8, kPickFormHeight - 72, 200);
  result_.SetParentWindow(box);
  result_.SetFont(textFont);
  result_.SetBounds(8, kPickFormHeight - 54, kPickFormWidth - 420, 22);
  result_.Show();
  button(compose_, kCompose, kPickFormWidth - 404, kPickFormHeight - 56, 100, [this] { Compose(); });
  button(clear_, kClear, kPickFormWidth - 300, kPickFormHeight - 56, 90, [this] { result_.SetText(""); });
  button(ok_, kPickOk, kPickFormWidth - 202, kPickFormHeight - 56, 90, [this] { Confirm(); });
  button(cancel_, kPickCancel, kPickFormWidth - 104, kPickFormHeight - 56, 96, [this] {
    modalResult_ = 2;
    form_.Hide();
  });
  UpDownEnabled();
}

void TfrmGetFromDraft::UpDownEnabled() {
  const bool many = parts_.Parts().size() >= 2;
  up_.SetEnabled(many);
  down_.SetEnabled(many);
}

void TfrmGetFromDraft::Prepare() {
  if (pick_.DogName.empty()) {
    browse_.ClickButton();
    if (!pick_.DogName.empty()) pick_.SegName = "\\";
  }
  fileEdit_.SetText(pick_.DogName);
  if (!platform::FileExists(pick_.DogName)) {
    ShowAll();
    return;
  }
  OpenBase(pick_.DogName);
  int node = 0;
  if (pick_.SegName != "\\" && pick_.SegName.find('\\') != std::string::npos) {
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i)
      if (SegmentPath(nodes_, i) == pick_.SegName) {
        node = i;
        break;
      }
  }
  if (!nodes_.empty()) SelectNode(node);
}

void TfrmGetFromDraft::OpenBase(const std::string& file) {
  fileEdit_.SetText(file);
  const ShortString name(file);
  OpenOldBase(&name);
  BuildTree();
}

void TfrmGetFromDraft::BuildTree() {
  tree_.BeginUpdate();
  tree_.ClearItems();
  items_.clear();
  selectedNode_ = -1;
  nodes_ = OpenBaseTree(TNodeText::NameOnly);
  for (const TSegmentNode& n : nodes_)
    items_.push_back(tree_.AddItem(n.Parent >= 0 ? items_[static_cast<size_t>(n.Parent)] : nullptr, n.Text));
  tree_.FullExpand(true);
  tree_.EndUpdate();
}

void TfrmGetFromDraft::SelectNode(int index) {
  if (selecting_ || index < 0 || index >= static_cast<int>(nodes_.size())) return;
  selecting_ = true;
  selectedNode_ = index;
  tree_.Items.SetFocused(items_[static_cast<size_t>(index)]);
  TDogSegmentHeader h{};
  GetSegmHeader(nodes_[static_cast<size_t>(index)].Segment, &h);
  ShowAll();
  selecting_ = false;
}

void TfrmGetFromDraft::ShowAll() {
  for (TKtSpeedButton* b : {&zoom_, &hand_, &incDec_}) b->SetDown(false);
  SetMode(nullptr);
  if (!view_) return;
  ShowSegment(*view_);
  view_->SaveRectToBitmap(&picture_, 0, 0, view_->ClientHeight(), view_->ClientWidth());
  highlighted_ = false;
}

void TfrmGetFromDraft::Redraw() {
  if (!view_) return;
  view_->LockScreen();
  view_->ClearViewportBack();
  OutSegmToKCAD(1, 0, -1, TDogWindow{});
  view_->UnlockScreen();
  SetClearFlag(0);
  view_->SaveRectToBitmap(&picture_, 0, 0, view_->ClientHeight(), view_->ClientWidth());
  highlighted_ = false;
}

void TfrmGetFromDraft::Restore() {
  if (!view_ || picture_.Width() == 0) return;
  view_->RestoreRectFromBitmap(&picture_, 0, 0, picture_.Height(), picture_.Width());
  highlighted_ = false;
}

void TfrmGetFromDraft::SetMode(TKtSpeedButton* button) {
  dragging_ = false;
  if (!view_) return;
  view_->SetCursor(button == &hand_    ? platform::crSizeAll
                   : button == &incDec_ ? platform::crSizeNS
                   : button == &zoom_   ? platform::crCross
                                        : platform::crDefault);
}

bool TfrmGetFromDraft::FindAt(int x, int y, int32_t& page, int32_t& offset) {
  if (!view_ || selectedNode_ < 0) return false;
  double wx = 0, wy = 0;
  view_->PixelToWorld(x, y, wx, wy);
  double limit = 1.0E37;
  int32_t modelPage = -1, modelOffset = -1;
  return FindGraphObj(wx, wy, &PickableCodes(), -1, &limit, &page, &offset, &modelPage, &modelOffset) != 0;
}

void TfrmGetFromDraft::MouseMove(int x, int y) {
  if (!view_) return;
  if (zoom_.Down()) {
    if (band_.active()) band_.DragTo(x, y);
    return;
  }
  if (hand_.Down() || incDec_.Down()) {
    if (!dragging_) return;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    view_->GetWorldWindow(xMin, xMax, yMin, yMax);
    if (hand_.Down()) {
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      view_->PixelToWorld(startX_, startY_, x0, y0);
      view_->PixelToWorld(x, y, x1, y1);
      view_->ShiftWindow(x1 - x0, y1 - y0);  // the drawing follows the hand
      startX_ = x;
      startY_ = y;
    } else {
      const int screenHeight = std::max(1, static_cast<int>(platform::ScreenWorkArea().Height));
      const double f = std::exp(2.0 * (startY_ - y) / screenHeight);
      const double k = f / factor_;
      factor_ = f;
      const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
      const double hw = (xMax - xMin) / 2 / k, hh = (yMax - yMin) / 2 / k;
      view_->SetWindowKeepAspect(cx - hw, cy - hh, cx + hw, cy + hh);
    }
    Redraw();
    return;
  }
  int32_t page = -1, offset = -1;
  if (!FindAt(x, y, page, offset)) {
    if (highlighted_) Restore();
    return;
  }
  Highlight(page, offset);
}

void TfrmGetFromDraft::Highlight(int32_t page, int32_t offset) {
  if (highlighted_ && page == highlightPage_ && offset == highlightOffset_) return;
  Restore();
  uint8_t info[16] = {};
  int32_t code = 0;
  ShowRange(page, offset, -1, -1, kHighlight, 0, &code, info);
  highlighted_ = true;
  highlightPage_ = page;
  highlightOffset_ = offset;
}

void TfrmGetFromDraft::MouseDown(int x, int y) {
  if (!view_) return;
  if (zoom_.Down()) {
    band_.BeginDrag(x, y);
    return;
  }
  if (hand_.Down() || incDec_.Down()) {
    dragging_ = !dragging_;
    startX_ = x;
    startY_ = y;
    factor_ = 1;
    return;
  }
  int32_t page = -1, offset = -1;
  if (FindAt(x, y, page, offset)) {
    // A press without a move before it (a script's click) shows the element too.
    Highlight(page, offset);
    Split(page, offset);
  } else {
    parts_.SetParts({});
  }
}

void TfrmGetFromDraft::MouseUp(int x, int y) {
  if (zoom_.Down() && band_.active()) band_.EndDrag(x, y);
}

void TfrmGetFromDraft::Split(int32_t page, int32_t offset) {
  // The record is read in a page-sized buffer; its size, from the base, bounds every field.
  std::vector<uint8_t> record(kDogPageSize, 0);
  GetBuffByAdr(record.data(), page, offset);
  SetPointer(page, offset);
  const int32_t size = std::clamp<int32_t>(SizeRecord(), 0, kDogPageSize);
  parts_.SetParts(SplitElement(record.data(), static_cast<size_t>(size)));
}

void TfrmGetFromDraft::Compose() { result_.SetText(ComposeParts(parts_.Parts())); }

bool TfrmGetFromDraft::PressCaption(const std::string& caption) {
  for (TKtSpeedButton* b : {&browse_, &fullWindow_, &zoom_, &hand_, &incDec_, &up_, &down_, &compose_, &clear_, &ok_,
                            &cancel_})
    if (b->Caption() == caption && b->Enabled()) {
      b->ClickButton();
      return true;
    }
  // A part's caption turns its check over.
  if (const int row = parts_.RowOf(caption); row >= 0) {
    parts_.Select(row);
    parts_.Toggle(row);
    return true;
  }
  return false;
}

void TfrmGetFromDraft::Confirm() {
  pick_.Dimension = result_.Text();
  pick_.DogName = fileEdit_.Text();
  std::string path = selectedNode_ >= 0 ? SegmentPath(nodes_, selectedNode_) : std::string();
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  pick_.SegName = path;
  modalResult_ = 1;
  form_.Hide();
}

void TfrmGetFromDraft::Show() {
  form_.Show();
  platform::FocusWindow(tree_.NativeWindow());
}

int TfrmGetFromDraft::ShowModal() {
  modalResult_ = 0;
  Show();
  RunModal(form_, view_, modalResult_, [this](const std::string& c) { return PressCaption(c); });
  CloseDown();
  return modalResult_;
}

void TfrmGetFromDraft::CloseDown() {
  if (closed_) return;
  closed_ = true;
  tree_.ClearItems();
  items_.clear();
  tree_.SetVisible(false);
  form_.Hide();
  borrowed_->Return();
  base_.Release();
  SetKGRView(4);
}

}  // namespace kv::drafting
