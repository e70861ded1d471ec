#pragma once
// TKhiInputField: the one-line text entry of SHELL windows (INPSTR) and the base of the typed
// and custom entries. It keeps the value, the font and colours, the editing view that has to
// survive between edits, and the two entry checks; editing itself is done by a line editor it
// builds afresh, in place, whenever it draws or edits.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/line_editor.h"
#include "shell/windows/khi_object.h"

namespace kv {

class TKhiHistoryButton;

class TKhiInputField : public TKhiObject {
 public:
  // A Short string for the string kinds, else value-size bytes of the number or date.
  std::array<std::uint8_t, 256> Value{};
  std::int32_t FontIndex = 0;
  std::string FontName;
  std::int32_t TextMargin = 0, TextTop = 0, TextWidth = 0;
  std::int16_t ValueSize = 256;
  TEntryCheck AcceptCheck = nullptr;
  TEntryCheck ExitCheck = nullptr;
  TKhiHistoryButton* History = nullptr;
  std::uint8_t TextColour = 0, BkgColour = 7, BorderColour = 8;
  // The remembered view; SavedFirst 0 means none yet.
  std::uint8_t CursorPos = 1, SavedFirst = 0, SavedLast = 0;
  std::int16_t SavedOffset = 0;
  bool UpdateHistory = true;

  void SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
  void Done() override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "INPSTR"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  std::int32_t HandleEvent() override;

  // --- the field operations, in their order ---
  virtual std::string GetText() const;
  // False when the text does not give a value of the kind (the value is then kept).
  virtual bool SetText(std::string_view text);
  virtual void SetValue(const std::uint8_t* bytes);
  virtual void GetValue(std::uint8_t* bytes) const;
  // What Draw shows: the text.
  virtual std::string DisplayText() const { return GetText(); }

  // 0, or -1 for a parameter of the wrong form (the caller frees the object).
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void SetFont(std::string_view name);
  // Margin, text top and width from the font and the rectangle; a field lower than the font
  // and two pixels is raised to that.
  void ComputeMetrics();
  // The editor over the visible part of the field; false when none can be built.
  bool BuildEditor(TKhiLineEditor& editor);
  void RememberView(const TKhiLineEditor& editor);
  void RestoreView(TKhiLineEditor& editor);

  void SetShortString(std::string_view text);
  std::string ShortString() const;

 protected:
  // Places the linked history button right of the field, as high as the field.
  void PlaceHistoryButton();
  // The message of a finished edit: key fields of the SHELL message and the field's code.
  void SendEndOfEdit();
};

}  // namespace kv
