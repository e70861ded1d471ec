#pragma once
// TKhiComboBox: the one-line box with a drop-down button at its right end (COMBOBOX, and the
// base of the drive box). The button, or Shift+Down while the box is current, drops down the
// box's list; a row picked there becomes the box's text. The box shows the list's selected
// line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/drop_list.h"

namespace kv {

class TKhiComboBox : public TKhiListOwner {
 public:
  std::unique_ptr<TKhiDropList> List;
  std::string Text;
  std::int32_t FontIndex = 0;
  std::string FontName;
  std::int32_t TextMargin = 0, TextTop = 0, TextWidth = 0, ButtonWidth = 0;

  void Done() override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "COMBOBOX"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  // 1 when a row was taken.
  std::int32_t HandleEvent() override;

  // --- the box operations, in their order ---
  virtual void SetSource(TKhiItemSource* source, bool redraw, bool owns);
  void SelectionChanged(std::string_view) override {}
  virtual std::string GetText() const { return Text; }
  // A non-empty text is also added to the list.
  virtual void SetText(std::string_view text);
  virtual std::string GetSelectedItem() const;

  // The box at (x, y): text area and button, the list below with its own history.
  void InitBox(std::int32_t x, std::int32_t y, std::int32_t font, std::int32_t rows, std::int32_t buttonWidth,
               std::int32_t height, std::int32_t textAreaWidth);
  // COMBOBOX from a CREATE group: 0, or -1 for a parameter of the wrong form.
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);

 protected:
  void DrawButton(bool pressed);
  // The answer of a list run: a chosen row, or the list left by another input, takes the
  // selected line and posts the box's message.
  bool TakeAnswer(std::int32_t answer);
  bool OnButton(std::int32_t x, std::int32_t y) const;
};

}  // namespace kv
