/*
 * Fills a tool bar it does not own with one row of buttons, the main menu or the left panel, as
 * the program's structures describe it. Build reads the row's count and structure number through
 * the root class, makes one button object per bar entry, loads them and then wires their clicks to
 * ToolButtonClick. Rebuild empties the row and runs Build again.
 */
#include "launcher/parent_button_row.h"

#include "launcher/root_class.h"

namespace kv::launcher {

TParentButtonRow::TParentButtonRow(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod,
                                   TToolButtonKind kind, cad::TKtToolBar& bar)
    : TParentToolButton(form, access, std::move(eventMethod)), kind_(kind), bar_(bar) {
  if (kind_ == TToolButtonKind::LeftPanel) images_ = std::make_unique<platform::TImageList>(20, 20);
}

// The bar's click handlers capture this row and its buttons, so they must not outlast it.
TParentButtonRow::~TParentButtonRow() { bar_.Buttons.clear(); }

bool TParentButtonRow::Build(TAbstractKClass* root) {
  const bool menu = kind_ == TToolButtonKind::MainMenu;
  const TRootPropertyLookup lookup = RootPropertyLookup(root);
  int32_t count = 0;
  if (!ReadRootProperty(lookup, menu ? "TopMainMnu" : "TopLeftPanel", menu ? "" : "TopLPC", count)) return false;
  if (!ReadRootProperty(lookup, menu ? "NumMainMnu" : "NumLeftPanel", menu ? "NMainMnu" : "NLPC", struct_))
    return false;
  if (!access_.StructExists(struct_)) {
    ReportMissingStruct(menu ? "NumMainMnu" : "NumLeftPanel", struct_);
    return false;
  }
  // A negative count would become a huge size in the cast below; as 0 it gives an empty row and
  // Build still succeeds.
  count = std::max(0, count);
  try {
    bar_.Buttons.assign(static_cast<size_t>(count), cad::TKtToolButton{});
    buttons_.clear();
    for (int32_t i = 0; i < count; ++i)
      buttons_.push_back(std::make_unique<TKX_ToolButton>(kind_, bar_, static_cast<size_t>(i), this));
    if (images_) bar_.SetImages(images_.get());
    // A failed load has said why; the button stays with what it read.
    for (auto& b : buttons_) b->LoadFromStructure();
  } catch (const std::exception& e) {
    ReportStructuresError(menu ? "MainMnu" : "Message", e.what());
    return false;
  }
  try {
    std::vector<TKX_ToolButton*> all;
    for (auto& b : buttons_) all.push_back(b.get());
    // Needs its own loop, because each handler takes a copy of the list, which must be complete by
    // then.
    for (auto& b : buttons_) {
      TKX_ToolButton* self = b.get();
      self->Button().OnClick = [this, self, all] { ToolButtonClick(*this, *self, all); };
    }
    bar_.LayoutButtons();
    // Half the count, rounded up, in button widths: 5 buttons give 2 + 1 = 3 widths.
    PanelExtent = (count / 2 + count % 2) * bar_.ButtonWidth;
  } catch (...) {
    ReportObjectsError(menu ? "MainMnu" : "LeftPanel");
    return false;
  }
  return true;
}

// With retire the button objects move to retired_ and stay alive, so pointers to them remain valid
// after the row is emptied; otherwise they are destroyed here.
void TParentButtonRow::Clear(bool retire) {
  for (auto& b : buttons_) {
    if (retire) retired_.push_back(std::move(b));
  }
  buttons_.clear();
  bar_.Buttons.clear();
}

void TParentButtonRow::Rebuild(TAbstractKClass* root) {
  const bool left = kind_ == TToolButtonKind::LeftPanel;
  Clear(left);
  if (left) {
    // The bar was handed a raw pointer to this list and gets the new one only once Build reaches
    // SetImages, so the old list is kept alive.
    retiredImages_.push_back(std::move(images_));
    images_ = std::make_unique<platform::TImageList>(20, 20);
  }
  Build(root);
}

// The first match wins when tags repeat.
int32_t TParentButtonRow::IndexOfTag(int32_t tag) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->xGetTag() == tag) return static_cast<int32_t>(i);
  return -1;
}

TKX_ToolButton* TParentButtonRow::Button(int32_t index) const {
  return index >= 0 && index < Count() ? buttons_[static_cast<size_t>(index)].get() : nullptr;
}

// Compares addresses, so a retired button gives -1.
int32_t TParentButtonRow::IndexOfButton(const TKX_ToolButton& button) {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].get() == &button) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace kv::launcher
