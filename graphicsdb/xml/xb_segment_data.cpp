#include "graphicsdb/xml/xb_segment_data.h"

#include <algorithm>

#include "graphicsdb/xml/xml_base.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace kv {
namespace {

constexpr double kDefaultViewX = 420;
constexpr double kDefaultViewY = 300;

bool AllZero(const TKTBox& b) { return b.Min[0] == 0 && b.Min[1] == 0 && b.Max[0] == 0 && b.Max[1] == 0; }

void SetBox(TKTBox& box, double x1, double y1, double x2, double y2) {
  box.Clear();
  const double a[3] = {x1, y1, 0};
  const double b[3] = {x2, y2, 0};
  box.AddPoint(a);
  box.AddPoint(b);
}

template <typename T>
bool Assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

void tXBLayer::SetNumber(int32_t number) {
  Number = number;
  if (Owner) {
    // The highest number stays at least every layer's, so that a new layer never takes it.
    Owner->highestLayer_ = std::max(Owner->highestLayer_, number);
    Owner->SortLayers();
    Owner->MarkChanged();
  }
}

void tXBLayer::SetName(std::string_view name) {
  Name = name;
  if (Owner) Owner->MarkChanged();
}

void tXBLayer::SetFrozen(bool frozen) {
  Frozen = frozen;
  if (Owner) Owner->MarkChanged();
}

void tXBLayer::SetFiltred(bool filtred) {
  Filtred = filtred;
  if (Owner) Owner->MarkChanged();
}

tXBSegmentData::tXBSegmentData(tXMLBase* owner, platform::TUndoMemo* memo) : owner_(owner), undo_(memo) {}

void tXBSegmentData::MarkChanged() {
  if (owner_) owner_->MarkModified();
}

void tXBSegmentData::SetId(int32_t id) {
  id_ = id;
  MarkChanged();
}

void tXBSegmentData::SetName(std::string_view name) {
  name_ = name;
  MarkChanged();
}

void tXBSegmentData::SetBasePoint(double x, double y) {
  if (basePointX_ == x && basePointY_ == y) return;
  basePointX_ = x;
  basePointY_ = y;
  MarkChanged();
}

void tXBSegmentData::SetShell(double x1, double y1, double x2, double y2) {
  const double a[3] = {x1, y1, 0};
  const double b[3] = {x2, y2, 0};
  shell_.AddPoint(a);
  shell_.AddPoint(b);
  MarkChanged();
}

void tXBSegmentData::SetCurrentView(double x1, double y1, double x2, double y2) {
  SetBox(currentView_, x1, y1, x2, y2);
  if (AllZero(currentView_)) SetBox(currentView_, 0, 0, kDefaultViewX, kDefaultViewY);
  MarkChanged();
}

TKTBox tXBSegmentData::GetCurrentView() {
  if (AllZero(currentView_)) {
    SetBox(currentView_, 0, 0, kDefaultViewX, kDefaultViewY);
    MarkChanged();
  }
  return currentView_;
}

void tXBSegmentData::SetSavedView(double x1, double y1, double x2, double y2) {
  SetBox(savedView_, x1, y1, x2, y2);
  if (AllZero(savedView_)) savedView_ = GetCurrentView();
  MarkChanged();
}

TKTBox tXBSegmentData::GetSavedView() {
  if (AllZero(savedView_)) {
    savedView_ = GetCurrentView();
    MarkChanged();
  }
  return savedView_;
}

void tXBSegmentData::SetOptionByte(uint8_t b) {
  if (Assign(notch_, b != 0)) MarkChanged();
}

void tXBSegmentData::SetLineType(uint8_t lineType) {
  if (Assign(lineType_, lineType)) MarkChanged();
}

int32_t tXBSegmentData::GetColor() {
  if (static_cast<uint32_t>(color_) >= 0xFFFFFFF0u) {
    color_ = 15;
    MarkChanged();
  }
  return color_;
}

void tXBSegmentData::SetColor(int32_t color) {
  if (Assign(color_, color)) MarkChanged();
}

int32_t tXBSegmentData::GetFontIndex() {
  const int32_t count = owner_ ? owner_->FontCount() : 0;
  if (count == 0) return -1;
  tXBKavroFont font;
  for (int32_t i = 0; i < count; ++i) {
    owner_->GetFont(i, font);
    if (platform::AnsiSameText(font.Name, fontName_)) return i;
  }
  owner_->GetFont(0, font);
  fontName_ = font.Name;
  MarkChanged();
  return 0;
}

std::string tXBSegmentData::GetFontName() {
  GetFontIndex();
  return fontName_;
}

void tXBSegmentData::SetFontName(std::string_view name) {
  if (platform::AnsiSameText(fontName_, name)) return;
  fontName_ = name;
  MarkChanged();
}

double tXBSegmentData::GetFontSize() {
  if (fontSize_ < 0.001) {
    fontSize_ = 5;
    MarkChanged();
  }
  return fontSize_;
}

void tXBSegmentData::SetFontSize(double size) {
  if (Assign(fontSize_, size)) MarkChanged();
}

int32_t tXBSegmentData::GetCurrentLayer() {
  if (FindLayer(currentLayer_)) return currentLayer_;
  if (layers_.empty()) {
    currentLayer_ = 1;
    AddLayer(1);
  } else {
    currentLayer_ = layers_.front()->Number;
    MarkChanged();
  }
  return currentLayer_;
}

void tXBSegmentData::SetCurrentLayer(int32_t number) {
  if (Assign(currentLayer_, number)) MarkChanged();
}

void tXBSegmentData::SetTypeFilter(const TXBTypeFilter& flags) {
  if (Assign(typeFilter_, flags)) MarkChanged();
}

void tXBSegmentData::SetLineFilter(const TXBLineFilter& flags) {
  if (Assign(lineFilter_, flags)) MarkChanged();
}

void tXBSegmentData::SetColorFilter(const TXBColorFilter& flags) {
  if (Assign(colorFilter_, flags)) MarkChanged();
}

void tXBSegmentData::SetShowGeometry(bool b) {
  if (Assign(showGeometry_, b)) MarkChanged();
}

void tXBSegmentData::SetShowGraphics(bool b) {
  if (Assign(showGraphics_, b)) MarkChanged();
}

void tXBSegmentData::SetSnaps(uint8_t snaps) {
  if (Assign(snaps_, snaps)) MarkChanged();
}

void tXBSegmentData::SetAutoLock(bool b) {
  if (Assign(autoLock_, b)) MarkChanged();
}

void tXBSegmentData::SetTextChanged(bool b) {
  if (Assign(textChanged_, b)) MarkChanged();
}

tXBLayer* tXBSegmentData::FindLayer(int32_t number) const {
  for (const auto& layer : layers_)
    if (layer->Number == number) return layer.get();
  return nullptr;
}

tXBLayer* tXBSegmentData::GetLayer(int32_t i) const {
  if (i < 0 || i > LayerHigh()) return nullptr;
  return layers_[static_cast<size_t>(i)].get();
}

void tXBSegmentData::SortLayers() {
  std::stable_sort(layers_.begin(), layers_.end(), [](const auto& a, const auto& b) { return a->Number < b->Number; });
}

tXBLayer* tXBSegmentData::AddLayer(int32_t number) {
  static const std::string prefix = platform::FromUtf8("Слой ");
  auto layer = std::make_unique<tXBLayer>(this, number, prefix + std::to_string(number));
  tXBLayer* added = layer.get();
  auto at = std::lower_bound(layers_.begin(), layers_.end(), number,
                             [](const auto& l, int32_t n) { return l->Number < n; });
  if (at != layers_.end() && (*at)->Number == number)
    *at = std::move(layer);
  else
    layers_.insert(at, std::move(layer));
  highestLayer_ = std::max(highestLayer_, number);
  MarkChanged();
  return added;
}

void tXBSegmentData::DeleteLayer(int32_t number) {
  auto at = std::find_if(layers_.begin(), layers_.end(), [number](const auto& l) { return l->Number == number; });
  if (at != layers_.end()) layers_.erase(at);
  if (number == highestLayer_) --highestLayer_;
  MarkChanged();
}

void tXBSegmentData::SetAllLayersFiltred(bool b) {
  for (const auto& layer : layers_) layer->Filtred = b;
  MarkChanged();
}

int32_t tXBSegmentData::NextCutId() {
  MarkChanged();
  return ++maxCutId_;
}
int32_t tXBSegmentData::NextArcId() {
  MarkChanged();
  return ++maxArcId_;
}
int32_t tXBSegmentData::NextKontId() {
  MarkChanged();
  return ++maxKontId_;
}
int32_t tXBSegmentData::NextCrkId() {
  MarkChanged();
  return ++maxCrkId_;
}
int32_t tXBSegmentData::NextBoxId() {
  MarkChanged();
  return ++maxBoxId_;
}

tModelData* tXBSegmentData::FindModel(int32_t line) const {
  for (const auto& model : models_)
    if (model->Line == line) return model.get();
  return nullptr;
}

tModelData* tXBSegmentData::FindOrAddModel(std::string_view name, int32_t line) {
  if (tModelData* found = FindModel(line)) return found;
  models_.push_back(std::make_unique<tModelData>(name, line));
  MarkChanged();
  return models_.back().get();
}

void tXBSegmentData::DeleteModel(int32_t line) {
  auto at = std::find_if(models_.begin(), models_.end(), [line](const auto& m) { return m->Line == line; });
  if (at == models_.end()) return;
  models_.erase(at);
  MarkChanged();
}

void tXBSegmentData::ShiftModelLines(int32_t fromLine, int32_t delta) {
  bool moved = false;
  for (const auto& model : models_) {
    if (model->Line < fromLine) continue;
    model->Line += delta;
    moved = true;
  }
  if (moved && delta != 0) MarkChanged();
}

tModelData* tXBSegmentData::Model(int32_t i) const {
  if (i < 0 || i >= ModelCount()) return nullptr;
  return models_[static_cast<size_t>(i)].get();
}

void tXBSegmentData::Reset() {
  lines_.clear();
  undo_.Clear();
  textChanged_ = true;
  basePointX_ = 0;
  basePointY_ = 0;
  shell_ = TKTBox(2);
  currentView_ = TKTBox(2);
  savedView_ = TKTBox(2);
  maxCutId_ = 0;
  maxArcId_ = 0;
  maxKontId_ = 1;
  maxCrkId_ = 0;
  maxBoxId_ = 0;
  models_.clear();
  MarkChanged();
}

}  // namespace kv
