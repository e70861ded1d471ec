#pragma once
// TTreeViewControl: the multi-column tree control of tree views, over the platform's tree
// control (items, focus) and a canvas control (its window and picture). Rows show the tree
// lines, an expand box, the item's image and its text, then one text per further header
// section. Keys and clicks come in through KeyDown, KeyUp, Click and DblClick as the window
// or a script gives them; the handlers are called after the control's own reaction.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/tree_control.h"

namespace kv {

struct TTreeViewSection {
  std::string Caption;
  std::string FieldName;
  int Width = 120;
  bool FixedWidth = false;
  bool TextStyle = false;
  bool Visible = true;
};

class TTreeViewControl : public platform::TCanvasControl {
 public:
  TTreeViewControl();

  class TItems : public platform::TTreeControl {
   public:
    explicit TItems(TTreeViewControl& owner) : owner_(owner) {}
    void DoFocusedChange(platform::TTreeNode* item) override;

   private:
    TTreeViewControl& owner_;
  };

  TItems Items{*this};
  std::vector<TTreeViewSection> Header{TTreeViewSection{}};
  std::vector<platform::TBitmap> Images;  // each drawn without its transparent colour

  bool AutoLineHeight = true;
  bool AutoColumnSizing = true;
  bool HeaderLocked = false;
  bool VerticalLines = false;
  bool DoubleClickExpands = false;
  bool GradientOn = false;
  platform::TColor GradientStart = 0, GradientEnd = 0;
  int GradientStyle = 0;  // 0 horizontal, 1 vertical, the diagonal and rectangular ones after
  platform::TColor LineColor = 0x808080;

  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  void ClearItems();
  platform::TTreeNode* AddItem(platform::TTreeNode* parent, const std::string& text);
  void FullExpand(bool expand);
  // Expanding a node expands its ancestors too.
  void ExpandItem(platform::TTreeNode* item, bool expand);
  void ScrollIntoView(platform::TTreeNode* item);
  platform::TTreeNode* Focused() const { return Items.Focused(); }
  int TopRow() const { return topRow_; }

  // Input.
  void KeyDown(std::uint16_t key, unsigned shift);
  void KeyUp(std::uint16_t key, unsigned shift);
  void Click(int x, int y);
  void DblClick(int x, int y);
  void Exit();
  // The item of the row under a pixel of the control, or nullptr.
  platform::TTreeNode* ItemAtPixel(int x, int y) const;

  std::function<void()> OnExit, OnClick, OnItemFocused, OnItemSelectedChange, OnDblClick;
  std::function<void(std::uint16_t key, unsigned shift)> OnKeyUp;

  int RowHeight();
  int HeaderHeight();

 protected:
  void Paint() override;
  bool EraseBackground() override { return false; }

 private:
  void PaintBackground(platform::TCanvas& c);
  void Repainted();
  bool ShowsHeader() const;
  int updating_ = 0;
  int topRow_ = 0;
};

}  // namespace kv
