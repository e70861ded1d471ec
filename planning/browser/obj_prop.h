#pragma once
// TfrmObjProp: one object as a tree of its attribute values, its documents and, shown through
// a link, the link's attribute values; values edited in place (a text box, or a pick list of a
// type's dictionary values), checked against their types and stored each between its own
// check-in and check-out.
#include <memory>
#include <string>
#include <vector>

#include "planning/browser/obj_list.h"
#include "platform/button_control.h"
#include "platform/combo_box_control.h"

namespace kv::planning {

class TTPAttrItem : public TTPCommonItem {
 public:
  std::string CellText(int column, bool& null) const;
  void DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) override;
  TTPObjectAttr* Data = nullptr;
  bool Modified = false;
};

class TTPDocItem : public TTPCommonItem {
 public:
  std::string CellText(int column) const;
  void DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) override;
  TTPObjectDocument* Data = nullptr;
};

class TTPLinkAttrItem : public TTPCommonItem {
 public:
  std::string CellText(int column, bool& null) const;
  void DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) override;
  TTPObjectLinkAttr* Data = nullptr;
  bool Modified = false;
};

class TfrmObjProp {
 public:
  TfrmObjProp();
  ~TfrmObjProp();

  void SetParentWindow(platform::TNativeWindow* parent);
  void SetBounds(int left, int top, int width, int height);
  void SetVisible(bool visible);
  // The tool bar "Сохранить" / "Отмена" (hidden in the name dialog).
  void SetToolBarVisible(bool visible);

  void SetObject(TTPObject* object);
  void Reload();
  void SetupColumns();
  void FillItems();

  // Editing column 1 in place.
  bool TreeAttrTryEdit(TTPTreeItem* item) const;
  // Opens the editor of the item's value: a pick list of the type's values, else a text box.
  bool StartEdit(TTPTreeItem* item);
  // The edited text applied (the editor closes): false when the type refused it (after the
  // warning).
  bool TreeAttrValidateCombo(const std::string& text);
  bool Editing() const { return editItem_ != nullptr; }
  void EndEdit();

  // Stores the changed values; a value whose check-in fails keeps its mark, and the save ends
  // with the failure (the owner shows it).
  void btSaveClick();
  void btCancelClick();
  void FrameExit();

  TTPObject* EditObject = nullptr;
  bool Modified = false;
  platform::TComboBoxControl EditCombo;
  TTPObjectLink* EditLink = nullptr;
  TPropertyColumnList Columns;
  std::string HeaderSection = "AttrHeader";
  TTPTreeItem* LinkAttrsItem = nullptr;
  TTPTreeItem* AttrsItem = nullptr;
  TTPTreeItem* DocsItem = nullptr;
  TBrowserTree TreeAttr;
  platform::TButtonControl btSave, btCancel;

 private:
  void Layout();
  TTPTreeItem* editItem_ = nullptr;
  bool toolBar_ = true, visible_ = true;
  int left_ = 0, top_ = 0, width_ = 300, height_ = 300;
};

}  // namespace kv::planning
