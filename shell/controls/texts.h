#pragma once
// Text labels of SHELL windows: STEXT, a line of text in a toolkit font and colour aligned in
// its rectangle, and DTEXT, the same label shown again at once when its caption is written.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/decorations.h"

namespace kv {

class TKhiStaticText : public TKhiDecoration {
 public:
  std::string Text;
  std::int32_t FontIndex = 0;
  std::string FontName;
  std::uint8_t TextColour = 0;
  std::uint8_t AlignX = 0, AlignY = 0;  // 0 centred, 1 left or top, 2 right or bottom
  std::int32_t OffsetX = 0, OffsetY = 0;

  void Done() override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "STEXT"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void SetFont(std::string_view name);
  void PlaceText();
};

class TKhiDynamicText : public TKhiStaticText {
 public:
  std::uint8_t Background = 7;  // kept for the program, not drawn

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "DTEXT"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void InitDirect(TKhiWindow* window, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  std::int32_t code, TKhiWindow* targetWindow, TKhiObject* targetObject, std::string_view text,
                  std::uint8_t alignX, std::uint8_t alignY, std::uint8_t textColour, std::uint8_t background);
  // The new text, drawn at once.
  void SetText(std::string_view text);
};

}  // namespace kv
