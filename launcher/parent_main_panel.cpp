#include "launcher/parent_main_panel.h"

#include <algorithm>

#include "launcher/root_class.h"

namespace kv::launcher {

namespace {
constexpr char kMainPanelSection[] = "MainPanel";
}

void TKX_ToolBar::ReVisible() {
  TParentToolBar* b = ParentObject;
  if (!b) return;
  int32_t row = -1;
  for (int32_t i = 0; i <= b->RowHigh(); ++i)
    if (b->RowBar(i) == this) {
      row = i;
      break;
    }
  bool visible = false;
  const int32_t count = row < 0 ? 0 : b->RowControlCount(row);
  for (int32_t k = 0; k < count; ++k)
    if (TKX_MainPanel_Control* c = b->RowControl(row, k); c && c->Control().Visible()) visible = true;
  if (visible) {
    int x = 0;
    for (int32_t k = count - 1; k >= 0; --k) {
      TKX_MainPanel_Control* c = b->RowControl(row, k);
      if (!c || !c->Control().Visible()) continue;
      platform::TCanvasControl& control = c->Control();
      if (c->IsWindowed()) c->TabOrder = k;
      control.SetBounds(x + 10, control.Top(), control.Width(), control.Height());
      control.SetBounds(x, control.Top(), control.Width(), control.Height());
      x = control.Left() + control.Width();
    }
  }
  if (Visible() != visible) SetVisible(visible);
}

platform::TBitmap TKX_ToolBar::Picture() {
  Repaint();
  platform::TBitmap out = Surface();
  TParentToolBar* b = ParentObject;
  if (!b) return out;
  for (int32_t row = 0; row <= b->RowHigh(); ++row) {
    if (b->RowBar(row) != this) continue;
    for (int32_t k = b->RowControlCount(row) - 1; k >= 0; --k)
      if (TKX_MainPanel_Control* c = b->RowControl(row, k); c && c->Control().Visible())
        c->Control().PaintOn(out.Canvas(), out);
  }
  return out;
}

TParentMainPanel::TParentMainPanel(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod,
                                   platform::TCanvasControl& scrollBox, platform::TCanvasControl& mainPanelParent)
    : TParentToolBar(form, access, std::move(eventMethod)), scrollBox_(scrollBox), mainPanelParent_(mainPanelParent) {}

TParentMainPanel::~TParentMainPanel() {
  // The controls leave their bars before the bars go.
  objects_.clear();
  rows_.clear();
}

bool TParentMainPanel::ReadObjects(TAbstractKClass* root) {
  const TRootPropertyLookup lookup = RootPropertyLookup(root);
  int32_t count = 0;
  if (!ReadRootProperty(lookup, "TopMainPanel", "TopMPanel", count)) return false;
  if (!ReadRootProperty(lookup, "MainPanelWith", "MPanelWith", width_)) return false;
  if (!ReadRootProperty(lookup, "NumMainPanel", "NMPanel", struct_)) return false;
  if (!access_.StructExists(struct_)) {
    ReportMissingStruct("NumMainPanel", struct_);
    return false;
  }
  objectHigh_ = std::max(0, count) - 1;
  objects_.clear();
  rows_.clear();
  int32_t rows = 0;
  for (int32_t e = 1; e <= count; ++e) {
    objects_.push_back(std::make_unique<TKX_MainPanel_Object>(*this));
    // A failed load has said why; its object stays without a control.
    objects_.back()->LoadObject();
    rows = std::max(rows, objects_.back()->NumString());
  }
  rowHigh_ = rows - 1;
  for (int32_t i = 0; i < rows; ++i) {
    auto bar = std::make_unique<TKX_ToolBar>(this);
    bar->SetAutoSize(false);
    bar->SetBounds(0, 0, scrollBox_.Width(), 20);
    rows_.push_back({std::move(bar), {}});
  }
  return true;
}

bool TParentMainPanel::PlaceObjects() {
  mainPanelParent_.SetBounds(mainPanelParent_.Left(), mainPanelParent_.Top(), std::max(0, width_),
                             mainPanelParent_.Height());
  for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
    it->bar->SetParentWindow(scrollBox_.NativeWindow());
    it->bar->ButtonHeight = 2;
    it->bar->SetAutoSize(true);
  }
  // Objects without a control or a row of their own stay off the panel.
  const auto rowOf = [this](const TKX_MainPanel_Object& o) { return o.Control() ? o.NumString() - 1 : -1; };
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    const int32_t row = rowOf(**it);
    if (!ValidRow(row)) continue;
    TKX_ToolBar& bar = *rows_[static_cast<size_t>(row)].bar;
    bar.ButtonHeight = std::max(bar.ButtonHeight, (*it)->Control()->Control().Height());
  }
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
    const int32_t row = rowOf(**it);
    if (!ValidRow(row)) continue;
    TKX_MainPanel_Control* c = (*it)->Control();
    TRow& r = rows_[static_cast<size_t>(row)];
    platform::TCanvasControl& control = c->Control();
    control.SetParentWindow(r.bar->NativeWindow());
    control.SetAlign(platform::alLeft);
    r.controls.push_back(c);
    void* owner = nullptr;
    if (c->QueryInterface(IID_IKXStringsOwner, &owner) == platform::S_OK)
      static_cast<IKXStringsOwner*>(owner)->ApplyStrings();
  }
  return true;
}

bool TParentMainPanel::Build(TAbstractKClass* root) {
  try {
    if (!ReadObjects(root)) return false;
  } catch (const std::exception& e) {
    ReportStructuresError(kMainPanelSection, e.what());
    return false;
  }
  try {
    PlaceObjects();
  } catch (const std::exception& e) {
    ReportStructuresError(kMainPanelSection, e.what());
    return false;
  }
  try {
    for (size_t i = 0; i < rows_.size(); ++i) {
      rows_[i].bar->TabOrder = static_cast<int>(i);
      rows_[i].bar->ReVisible();
    }
  } catch (...) {
    ReportObjectsError("MainPanel ReVisible");
  }
  LayoutRows();
  return true;
}

void TParentMainPanel::LayoutRows() {
  int top = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    TKX_ToolBar& bar = *rows_[i].bar;
    if (!bar.Visible()) continue;
    bar.TabOrder = static_cast<int>(i);
    bar.SetBounds(0, top, scrollBox_.Width(), bar.ButtonHeight);
    top += bar.Height();
    for (size_t k = 0; k < rows_[i].controls.size(); ++k)
      if (rows_[i].controls[k]->IsWindowed()) rows_[i].controls[k]->TabOrder = static_cast<int>(k);
  }
}

int32_t TParentMainPanel::IndexOfTag(int32_t tag) const {
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]->Control() && objects_[i]->Control()->Control().Tag() == tag) return static_cast<int32_t>(i);
  return -1;
}

TKX_MainPanel_Object* TParentMainPanel::Object(int32_t index) const {
  return index >= 0 && index < ObjectCount() ? objects_[static_cast<size_t>(index)].get() : nullptr;
}

int32_t TParentMainPanel::IndexOfObject(const TKX_MainPanel_Object& object) const {
  for (size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].get() == &object) return static_cast<int32_t>(i);
  return -1;
}

std::vector<TKX_MainPanel_Control*> TParentMainPanel::RowSiblings(const TKX_MainPanel_Control& control) const {
  for (const TRow& r : rows_)
    if (std::find(r.controls.begin(), r.controls.end(), &control) != r.controls.end()) return r.controls;
  return {};
}

TKX_ToolBar* TParentMainPanel::BarOf(const TKX_MainPanel_Control& control) const {
  for (const TRow& r : rows_)
    if (std::find(r.controls.begin(), r.controls.end(), &control) != r.controls.end()) return r.bar.get();
  return nullptr;
}

TKX_MainPanel_Control* TParentMainPanel::RowControl(int32_t row, int32_t index) {
  if (!ValidRow(row)) return nullptr;
  const auto& c = rows_[static_cast<size_t>(row)].controls;
  return index >= 0 && index < static_cast<int32_t>(c.size()) ? c[static_cast<size_t>(index)] : nullptr;
}

void TParentMainPanel::SetRowControl(int32_t row, int32_t index, TKX_MainPanel_Control* control) {
  if (!ValidRow(row) || index < 0) return;
  auto& c = rows_[static_cast<size_t>(row)].controls;
  if (index >= static_cast<int32_t>(c.size())) c.resize(static_cast<size_t>(index) + 1, nullptr);
  c[static_cast<size_t>(index)] = control;
}

TKX_ToolBar* TParentMainPanel::RowBar(int32_t row) {
  return ValidRow(row) ? rows_[static_cast<size_t>(row)].bar.get() : nullptr;
}

void TParentMainPanel::SetRowBar(int32_t row, std::unique_ptr<TKX_ToolBar> bar) {
  if (ValidRow(row)) rows_[static_cast<size_t>(row)].bar = std::move(bar);
}

int32_t TParentMainPanel::RowControlCount(int32_t row) {
  return ValidRow(row) ? static_cast<int32_t>(rows_[static_cast<size_t>(row)].controls.size()) : 0;
}

}  // namespace kv::launcher
