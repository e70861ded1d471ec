#pragma once
// TKhiDropList: the scrolling list that combo boxes, list boxes and history buttons show below
// (or above) their control, with a selected row, an optional scroll bar and a modal loop that
// lets the user move through the rows with keys and the mouse until a row is chosen or the
// list is left. The history variant keeps its source in the order of last use: a chosen row
// goes to the top.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/item_source.h"
#include "shell/windows/khi_object.h"

namespace kv {

// The client rectangle of the window manager's first window (the whole view without one):
// where an open list may lie.
TShRect FirstWindowClient();

// A control that owns a drop list and hears of its selection changes.
class TKhiListOwner : public TKhiObject {
 public:
  virtual void SelectionChanged(std::string_view) {}
};

class TKhiDropList {
 public:
  // Where the list lies on the screen, in pixels; the text area ends left of the scroll bar
  // when the bar is shown.
  struct TGeometry {
    std::int32_t RowHeight = 0, Height = 0;
    std::int32_t Left = 0, Right = 0, TextRight = 0, Top = 0, Bottom = 0;
    bool ScrollBar = false;
  };

  bool OwnsSource = false;
  TKhiItemSource* Source = nullptr;
  std::int32_t Font = 0;  // 0: the toolkit's default font
  std::int32_t Selected = 0;
  std::int32_t FirstVisible = 0;  // 0: not set yet
  std::uint8_t HighlightStyle = 0;
  TKhiListOwner* Owner = nullptr;
  std::uint8_t Rows = 3;
  std::int32_t Width = 10;
  std::int32_t OffsetX = 0, OffsetY = 0;
  std::uint8_t BorderColour = 7, FillColour = 7, BorderSize = 1, TextColour = 0;
  std::uint8_t HighTextColour = 15, HighFillColour = 8;
  bool ScrollBar = true;
  bool MayOpenUp = false;

  // With the caller's source.
  TKhiDropList(TKhiListOwner* owner, TKhiItemSource* source, bool ownsSource, std::int32_t font,
               std::int32_t offsetX, std::int32_t offsetY, std::int32_t width, std::int32_t rows,
               std::uint8_t highlightStyle, bool mayOpenUp);
  // With an empty string history of its own.
  TKhiDropList(TKhiListOwner* owner, std::int32_t font, std::int32_t offsetX, std::int32_t offsetY,
               std::int32_t width, std::int32_t rows, std::uint8_t highlightStyle, bool mayOpenUp);
  virtual ~TKhiDropList();
  TKhiDropList(const TKhiDropList&) = delete;
  TKhiDropList& operator=(const TKhiDropList&) = delete;

  // --- the list operations, in their order ---
  virtual void Draw();
  virtual void Hide();
  // 0 cancelled or nothing done, -1 left by another input, else the chosen row.
  virtual std::int32_t Run();
  virtual void AddText(std::string_view text);
  virtual std::string GetSelectedText() const;
  virtual std::string GetSelectedItem() const;

  void SetGeometry(std::int32_t offsetX, std::int32_t offsetY, std::int32_t width, std::int32_t rows);
  TGeometry Geometry() const;
  // Another source: the selected text stays selected when the new source has it; otherwise
  // the list is drawn again when asked and either source had lines.
  void SetSource(TKhiItemSource* source, bool redraw, bool owns);
  // The drop-list settings of a CREATE group; false for a value of the wrong form.
  bool ReadCreateProperties(const TStatementArgs& params, bool mayOpenUp);
  std::int32_t GetProperty(std::string_view name, TPropValue& value);
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw);
  // The row shown: the first visible row moved so that it is.
  void SelectRow(std::int32_t row);
  std::int32_t Count() const { return Source ? Source->Count() : 0; }
  virtual std::int32_t ThumbTop(const TGeometry& g) const;

 protected:
  void PaintRow(const TGeometry& g, std::int32_t row, bool highlighted);
  void PaintRows(const TGeometry& g);
  // pressedArrow: 1 the up arrow, 2 the down arrow, 0 neither.
  virtual void PaintScrollBar(const TGeometry& g, int pressedArrow);
  void FreeSource();
};

// The history button's list: the second history line is selected when it opens, and a chosen
// line moves to the top.
class TKhiHistoryList : public TKhiDropList {
 public:
  using TKhiDropList::TKhiDropList;
  void Draw() override;
  // 1 when a row was chosen, else 0.
  std::int32_t Run() override;
  void AddText(std::string_view text) override;
  std::string GetSelectedItem() const override;
};

}  // namespace kv

namespace kv {

// The property access of the controls that own a drop list: the root's names first, then
// CURS and STR (the selected line), then the list's own names. When the list is the control's
// body (`listIsBody`), SIZEX widens the list with the control and MAXV sets the control's
// height to the list's.
std::int32_t GetListControlProperty(TKhiObject& control, TKhiDropList& list, std::string_view name,
                                    TPropValue& value);
std::int32_t SetListControlProperty(TKhiObject& control, TKhiDropList& list, bool listIsBody, std::string_view name,
                                    const TPropValue& value, bool& redraw);

}  // namespace kv
