#include "launcher/db_grid_form.h"

#include "launcher/binding/qel_binding.h"

namespace kv::launcher {

namespace {

constexpr char kDbGridLabel[] = "NStdW6";

}  // namespace

TDBGridLookup LoadedDBGridLookup() {
  using FGrid = void* (*)(int32_t);
  const auto grid = reinterpret_cast<FGrid>(QelBinding().Lookup("KV_GetDBGridControl"));
  return [grid](int32_t number) { return grid ? static_cast<platform::TDataGrid*>(grid(number)) : nullptr; };
}

bool CopyDBGridSettings(const platform::TDataGrid& source, platform::TDataGrid& target) {
  try {
    target.SetDataset(source.Dataset());
    target.SetFontName(source.FontName());
    target.SetReadOnly(source.ReadOnly());
    target.SetOptions(source.Options());
    std::vector<platform::TGridColumn> columns;
    for (const platform::TGridColumn& c : source.ColumnList()) columns.push_back(c);
    target.SetColumns(std::move(columns));
    return true;
  } catch (...) {
    return false;
  }
}

TfrmDBGrid::TfrmDBGrid(TStructAccess& access, TDBGridLookup lookup) : access_(access), lookup_(std::move(lookup)) {
  panel_.SetSize(688, 52);
  grid_.SetParentWindow(form_.ScrollBox());
  LayOutGrid();
  form_.Events.Resize = [this] { LayOutGrid(); };
}

TfrmDBGrid::~TfrmDBGrid() {
  row_.Buttons.clear();
  grid_.SetDataset(nullptr);
  grid_.SetParentWindow(nullptr);
  panel_.SetParentWindow(nullptr);
}

void TfrmDBGrid::LayOutGrid() {
  LayOut(nullptr);
  grid_.SetBounds(0, 0, form_.ClientWidth(), std::max(0, form_.ClientHeight() - panel_.Height()));
}

bool TfrmDBGrid::LoadFromStructure(int32_t st, int32_t el, int32_t top, int32_t left) {
  bool ok = true;
  std::string title, buttons;
  auto i32 = [&](const char* field) { return ok ? access_.ReadIntField(st, el, kDbGridLabel, 1, ok, field) : 0; };
  access_.ReadStrField(st, el, kDbGridLabel, title, ok, "Title");
  Position = i32("Position");
  const int32_t x = i32("Left"), y = i32("Top");
  if (ok) access_.ReadStrField(st, el, kDbGridLabel, buttons, ok, "Buttons");
  const int32_t focused = i32("Focused");
  if (!ok) return false;
  form_.SetCaption(title);
  form_.SetBounds(x + left, y + top, form_.Width(), form_.Height());
  SetButtons(buttons, focused);
  LayOutGrid();
  gridNumber_ = i32("dbGridNum");
  if (!ok) return false;
  // A number the run-time has no grid for shows an empty grid.
  if (platform::TDataGrid* source = lookup_ ? lookup_(gridNumber_) : nullptr) {
    grid_.SetVisible(false);
    CopyDBGridSettings(*source, grid_);
    grid_.SetVisible(true);
  }
  return true;
}

bool TfrmDBGrid::SaveToStructure(int32_t st, int32_t el, int32_t top, int32_t left) {
  try {
    bool ok = true;
    const std::pair<const char*, int32_t> fields[] = {
        {"Position", Position},      {"Left", form_.Left() - left},     {"Top", form_.Top() - top},
        {"Width", form_.Width()},    {"Height", form_.Height()},        {"ButtonCurrent", buttonCurrent_},
        {"dbGridNum", gridNumber_}};
    for (auto [field, value] : fields) {
      access_.WriteIntField(st, el, kDbGridLabel, 1, value, ok, field);
      if (!ok) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace kv::launcher
