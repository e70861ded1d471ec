#pragma once
// TfrmInspector: the modal "Инспектор", a tree of rows and columns described by a program's
// structures: header sections, rows under their parents, check boxes of three kinds with the
// propagation rule, images, per-cell colours and font styles, and cells edited in place as text,
// integer or real (checked), by a drop-down list, or through a "..." file or folder dialog.
// Answerable in batch runs: clicks and double clicks on the tree, keys into the open editor
// ({Enter} accepts, {Esc} drops), "{Press Caption}" for the caller's buttons and the menu.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/memo_control.h"
#include "platform/popup_menu.h"

namespace kv::planning {

enum TCheckKind { ckCheck = 0, ckThreeState = 1, ckRadio = 2 };
enum TCheckState { csUnchecked = 0, csChecked = 1, csGrayed = 2 };

struct TInspectorCell {
  std::string Text;
  bool ReadOnly = false;
  std::string DataType = "STRING";
  std::vector<std::string> List{};  // a drop-down cell's choices
  bool DropDown = false;
  int EditButton = 0;             // 1 file, 2 folder
  std::optional<platform::TColor> Back{}, Fore{};
  unsigned Style = 0;
};

struct TInspectorRow {
  int Parent = -1;  // index of the parent row, -1 for the top
  std::vector<int> Children;
  bool Expanded = false;
  bool Enabled = true;
  int Image = 0;  // from 1, 0 none
  bool ShowCheckBox = false;
  TCheckKind Kind = ckCheck;
  TCheckState State = csUnchecked;
  std::vector<TInspectorCell> Cells;
};

struct TInspectorColumn {
  std::string Caption;
  bool ReadOnly = false;
  int Width = 100;
};

// The check of an edited text: the text to store, or the message that refuses it.
struct TCellCheck {
  bool Accepted = true;
  std::string Text, Message;
};
TCellCheck CheckCellText(const std::string& dataType, const std::string& oldText, const std::string& edited);

class TInspectorTree : public platform::TCanvasControl {
 public:
  TInspectorTree();
  std::vector<TInspectorColumn> Columns;
  std::vector<TInspectorRow> Rows;
  std::vector<platform::TBitmap> Images;
  static constexpr int kHeader = 20, kLine = 19, kIndent = 16;

  // A row's check changed: the rule for three-state boxes, children and ancestors.
  void SetCheck(int row, TCheckState state);
  // Rows as they show, top to bottom (collapsed subtrees left out).
  std::vector<int> Displayed() const;
  int Selected = -1;  // a row index
  int RowAt(int y) const;
  int ColumnAt(int x) const;
  platform::TRect CellRect(int row, int column) const;
  void Expand(int row, bool all);
  void Collapse(int row);
  bool CheckUsable(int row) const { return Rows[static_cast<size_t>(row)].ShowCheckBox && Rows[static_cast<size_t>(row)].Enabled; }
  std::function<void(int row, int column)> OnEditCell;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  int Depth(int row) const;
  void Recompute(int row);
  long long lastClick_ = -1000;
  int lastRow_ = -1, lastColumn_ = -1;
};

class TfrmInspector : public TModalWindow {
 public:
  TfrmInspector();
  TInspectorTree& Tree() { return tree_; }
  void SetTexts(const std::string& upper, const std::string& lower);
  void SetButtons(const std::string& captions);
  // Lays the window out for its rows (or as a message window without any).
  void Arrange(int width, int height);
  // Opens the in-place editor of a cell; false when the cell cannot be edited.
  bool EditCell(int row, int column);
  // Finishes the open editor: its text checked and stored; false when refused.
  bool FinishEdit();
  void DropEdit();
  bool Editing() const { return editRow_ >= 0; }
  platform::TEditControl& Editor() { return editor_; }
  platform::TComboBoxControl& ListEditor() { return list_; }
  // The "..." button of the open editor.
  void Browse();

 protected:
  bool PressOwn(const std::string& caption) override;
  bool Answer(const std::string& text) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &tree_; }

 private:
  TInspectorTree tree_;
  platform::TMemoControl upper_, lower_;
  platform::TEditControl editor_;
  platform::TComboBoxControl list_;
  platform::TButtonControl dots_;
  std::vector<std::unique_ptr<platform::TButtonControl>> rowButtons_;
  platform::TPopupMenu menu_;
  int editRow_ = -1, editColumn_ = -1;
  bool upperShown_ = false, lowerShown_ = false;
};

}  // namespace kv::planning
