#pragma once
// The model inspector: the program's class model as a tree (a class with its properties and
// their values, its sub-objects), values edited in place and written back into the model,
// and a search by name that walks the tree to the hit. A program shows it as standard window
// 5, as a modal window of its own or on the main window's "Модель" page.
//
// The tree's items come from the run-time's UserTree: property items carry image 1 (editable
// kind) or 4 (imported), object items image 3; column 1 holds the name, 2 the property's
// index, 3 its type word, 4 its value text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/kt_panel.h"
#include "launcher/button_row.h"
#include "launcher/class_find_form.h"
#include "launcher/parent_std_windows.h"
#include "launcher/binding/struct_access.h"
#include "platform/canvas_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/image_list.h"
#include "platform/form.h"
#include "platform/popup_menu.h"
#include "platform/tree_control.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

struct TInspectorRunTime {
  // Fills `tree` with `object`: its sub-objects when withObjects, its interface properties when
  // withProperties, only the names of `filter` when it is not empty.
  std::function<void(platform::TTreeModel& tree, TAbstractKClass* object, bool withObjects, bool withProperties,
                     const std::vector<std::string>& filter)>
      UserTree;
  std::function<TAbstractClassTable*()> ClassTable;
};
// Over the launcher's binding.
TInspectorRunTime LoadedInspectorRunTime();

// Item images of UserTree.
enum : int { imgProperty = 1, imgObject = 3, imgImported = 4 };
enum : size_t { colName = 1, colIndex = 2, colType = 3, colValue = 4 };

// The tree as the inspector shows it: a header over the rows of the expanded items, each row
// an expand box when the item has children, the item's image and text, then its name when the
// name column is shown, then its value. Header sections: 0 the tree, 2 the name column (width
// 0 while hidden), 4 the value column, which takes what the others leave; 1 and 3 stay empty.
class TInspectorTree : public platform::TCanvasControl, public platform::TTreeControl {
 public:
  static constexpr int kHeaderHeight = 19, kImageWidth = 13, kImageHeight = 15, kSmallestColumn = 16;
  TInspectorTree();
  // Rows shown from `TopRow`.
  int TopRow = 0;
  int RowsShown() const { return std::max(1, (Height() - kHeaderHeight) / ItemHeight); }
  void ScrollIntoView(platform::TTreeNode* item);
  int RowOf(const platform::TTreeNode* item) const;
  // The name column: each item's name between the tree and the value, NameWidth wide.
  bool NameColumn() const { return nameColumn_; }
  void SetNameColumn(bool shown);
  int NameWidth = 80;
  std::vector<std::string> Captions;
  const platform::TImageList& Images() const { return images_; }
  // Where the value column starts, and the item's value cell; empty when its row is not
  // among the rows shown.
  int ValueLeft() const;
  platform::TRect ValueCell(const platform::TTreeNode* item) const;
  // The item's expand box (empty without children) and where its image goes, in the row at `y`.
  platform::TRect ExpandBox(const platform::TTreeNode* item, int y) const;
  int ImageLeft(const platform::TTreeNode* item) const { return (Level(item) + 1) * Indent; }
  std::function<void(platform::TTreeNode* item)> OnFocused;
  // The rows moved under the columns: scrolled, an item expanded or collapsed, the tree sized.
  std::function<void()> OnRowsMoved;
  void DoFocusedChange(platform::TTreeNode* item) override;

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  // The header section (0 or the name column's 2) whose right edge is near the header's
  // point; -1 when none. The value column takes what they leave.
  int SectionEdgeAt(int x, int y) const;
  // Opens a closed item or closes an open one, the rows shown kept inside the tree.
  void Toggle(platform::TTreeNode* item);
  void SizeColumns();
  void PaintHeader(platform::TCanvas& c);
  platform::TImageList images_{kImageWidth, kImageHeight};
  bool nameColumn_ = false;
  int sizing_ = -1, grip_ = 0;
};

class TuMinspect : public TStdInspector {
 public:
  TuMinspect(TStructAccess& access, TInspectorRunTime rt);
  ~TuMinspect() override;

  bool LoadFromStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) override;
  bool SaveToStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) override;
  platform::TForm& Form() override { return form_; }
  int& ModalResult() override { return modalResult_; }
  bool OwnWindow() const override { return ownWindow_; }
  bool Editing() const override { return editorMode_ != 0; }
  void SaveEdits() override;
  void RestoreEdits() override;
  int32_t PageNumber() const override { return 1; }

  // Embedded: the tree moves onto this panel of the main window.
  void SetHostPanel(platform::TCanvasControl* panel) { hostPanel_ = panel; }

  TInspectorTree& Tree() { return tree_; }
  TButtonRow& Buttons() { return row_; }
  const std::vector<std::string>& PropList() const { return propList_; }
  bool EditAllowed() const { return editing_; }
  bool NameColumnShown() const { return showName_; }
  // Names of the items the search dialog offers.
  const std::vector<std::string>& SearchNames() const { return searchNames_; }

  // --- in-place editing ---
  // 0 none, 1 the choice list, 2 the edit; each shown over the focused item's value cell
  // while that row is shown and the cell is at least 20 pixels wide.
  int EditorMode() const { return editorMode_; }
  platform::TEditControl& Edit() { return edit1_; }
  platform::TComboBoxControl& ComboBox() { return combo1_; }
  // The text of the editor in use.
  std::string EditText() const;
  const std::vector<std::string>& Choices() const { return choices_; }
  // Up and Down leave the edit for the previous or next item shown; false for other keys.
  bool EditKeyDown(uint16_t vk, unsigned shift);
  // The edit's text cleaned by the property's type: false (and the text replaced) when it was not clean.
  bool ValidateEdit();

  // --- search ---
  // The tree's menu: "Искать по имени" (Ctrl+F, tag 1) asks the search dialog, "Следующий"
  // (Ctrl+L, tag 2) finds the next hit.
  void MainTreePopupEvents(intptr_t tag);
  platform::TPopupMenu& MainTreePopup() { return mainTreePopup_; }
  TClassFind& FindDialog() { return *findDialog_; }
  // A search for `text` (nullopt: none), from the focused item's class or the root's.
  void SearchByName(const std::optional<std::string>& text, bool fromCurrent = true);
  void SearchNext();
  bool FormKeyDown(uint16_t vk, unsigned shift);

 private:
  void Fill();
  void Focused(platform::TTreeNode* item);
  void FindNext();
  TAbstractKClass* ItemClass(const platform::TTreeNode* item) const;
  void LayOut();
  // Whether a typed character fits the property being edited.
  bool KeyFits(char ch) const;
  void PlaceEditor();
  void SetTreeParent(platform::TNativeWindow* parent);

  TStructAccess& access_;
  TInspectorRunTime rt_;
  platform::TForm form_;
  std::unique_ptr<TClassFind> findDialog_;
  platform::TPopupMenu mainTreePopup_;
  TInspectorTree tree_;
  TKtPanel panel1_;
  TButtonRow row_;
  platform::TCanvasControl* hostPanel_ = nullptr;
  int modalResult_ = 0;
  // The property being edited: its type (1 integer, 2 real, else text) and kind (0 text,
  // 1 shown only, 5 a choice of its values).
  int editType_ = 0, editKind_ = 0;
  platform::TTreeNode* editItem_ = nullptr;
  int editorMode_ = 0;
  bool refocusing_ = false;
  platform::TEditControl edit1_;
  platform::TComboBoxControl combo1_;
  std::vector<std::string> choices_;
  TAbstractKClass* class_ = nullptr;
  bool showProperties_ = true, recursive_ = false, editing_ = true, showName_ = false, ownWindow_ = true;
  std::vector<std::string> propList_, searchNames_;
  TAbstractKClass* searchStart_ = nullptr;
  int32_t searchClass_ = 0, searchPos_ = 0;
  std::string searchText_;
  int32_t action_ = 0;
};

}  // namespace kv::launcher
