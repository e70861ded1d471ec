#include "launcher/parent_popup_menu.h"

#include "launcher/root_class.h"

namespace kv::launcher {

namespace {
constexpr char kPopupMenuLabel[] = "PopUpMenu";
}

bool TParentPopUpMenu::Build(TAbstractKClass* root) {
  root_ = root;
  const TRootPropertyLookup lookup = RootPropertyLookup(root);
  if (!ReadRootProperty(lookup, "NumPopUpMenu", "NPopUpMenu", struct_)) return false;
  if (!access_.StructExists(struct_)) {
    ReportMissingStruct("NumPopUpMenu", struct_);
    return false;
  }
  if (!ReadRootProperty(lookup, "TopPopUpMenu", "", count_)) return false;
  try {
    FillMenu();
  } catch (...) {
    return false;
  }
  return true;
}

void TParentPopUpMenu::FillMenu() {
  menu_.Items.clear();
  for (int32_t e = 1; e <= count_; ++e) {
    // A field that cannot be read has said so and reads as -1; the item is still added.
    bool ok = true;
    platform::TMenuItem item;
    std::string text;
    access_.ReadStrField(struct_, e, kPopupMenuLabel, text, ok, "Caption");
    item.Caption = text;
    item.Visible = access_.ReadIntField(struct_, e, kPopupMenuLabel, 1, ok, "Visible") == 1;
    item.Break = access_.ReadIntField(struct_, e, kPopupMenuLabel, 1, ok, "Break");
    item.Checked = access_.ReadIntField(struct_, e, kPopupMenuLabel, 1, ok, "Checked") == 1;
    item.Default = access_.ReadIntField(struct_, e, kPopupMenuLabel, 1, ok, "Default") == 1;
    item.GroupIndex = access_.ReadIntField(struct_, e, kPopupMenuLabel, 1, ok, "GroupIndex");
    text.clear();
    access_.ReadStrField(struct_, e, kPopupMenuLabel, text, ok, "Hint");
    item.Hint = text;
    item.RadioItem = access_.ReadIntField(struct_, e, kPopupMenuLabel, 1, ok, "RadioItem") == 1;
    item.Tag = access_.ReadIntField(struct_, e, kPopupMenuLabel, 1, ok, "Tag");
    const size_t index = menu_.Items.size();
    item.OnClick = [this, index] { MenuItemClick(index); };
    menu_.Items.push_back(std::move(item));
  }
}

void TParentPopUpMenu::SaveMenu() {
  const int32_t count = static_cast<int32_t>(menu_.Items.size());
  if (root_) {
    // No notification: the change callback would refill the menu being chosen from.
    const int32_t handle = root_->FindPropertyByPath("TopPopUpMenu");
    if (handle != -1) root_->SetPropertyData(handle, &count, false);
  }
  for (int32_t i = 0; i < count; ++i) {
    const platform::TMenuItem& item = menu_.Items[static_cast<size_t>(i)];
    const int32_t e = i + 1;
    bool ok = true;  // each failure is reported; the loop goes on
    access_.WriteStrField(struct_, e, kPopupMenuLabel, item.Caption, ok, "Caption");
    access_.WriteIntField(struct_, e, kPopupMenuLabel, 1, item.Visible ? 1 : 0, ok, "Visible");
    access_.WriteIntField(struct_, e, kPopupMenuLabel, 1, item.Break, ok, "Break");
    access_.WriteIntField(struct_, e, kPopupMenuLabel, 1, item.Checked ? 1 : 0, ok, "Checked");
    access_.WriteIntField(struct_, e, kPopupMenuLabel, 1, item.Default ? 1 : 0, ok, "Default");
    access_.WriteIntField(struct_, e, kPopupMenuLabel, 1, item.GroupIndex, ok, "GroupIndex");
    access_.WriteStrField(struct_, e, kPopupMenuLabel, item.Hint, ok, "Hint");
    access_.WriteIntField(struct_, e, kPopupMenuLabel, 1, item.RadioItem ? 1 : 0, ok, "RadioItem");
    access_.WriteIntField(struct_, e, kPopupMenuLabel, 1, static_cast<int32_t>(item.Tag), ok, "Tag");
  }
}

void TParentPopUpMenu::MenuItemClick(size_t index) {
  if (index >= menu_.Items.size()) return;
  const int32_t tag = static_cast<int32_t>(menu_.Items[index].Tag);
  SaveMenu();
  std::string handler;
  bool ok = true;
  access_.ReadStrField(WinStruct, 1, "HandlerWin", handler, ok, "HandlerWin");
  if (ok && !handler.empty()) SendProgramEvent(actClick, tag, ownPopUpMenu, handler, true, false);
}

}  // namespace kv::launcher
