#pragma once
// The two-state buttons of SHELL windows: IBUTTON, a square box with a tick when set, and
// DBUTTON, a diamond filled when set, each followed by the caption. A click or Enter toggles
// the state and posts the button's message; the program reads the state as STATE.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/windows/khi_object.h"

namespace kv {

class TKhiCheckButton : public TKhiObject {
 public:
  std::uint8_t Checked = 0;
  std::int32_t FontIndex = 0;
  std::string FontName;
  std::uint8_t TextColour = 0, DisabledTextColour = 7, BkgColour = 7;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "IBUTTON"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  // 1 when the state changed.
  std::int32_t HandleEvent() override;

  // --- the button operations, in their order ---
  virtual void DrawIndicator();
  virtual bool IsSet() const { return Checked == 1; }
  virtual void Clear() { Checked = 0; }
  virtual void Toggle() { Checked = static_cast<std::uint8_t>(1 - Checked); }

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void SetFont(std::string_view name);

 protected:
  // The indicator's top, centred in the button.
  std::int32_t IndicatorTop() const;
  std::int32_t IndicatorSide() const;
  void PostCode();
};

class TKhiOptionButton : public TKhiCheckButton {
 public:
  std::string GetKindName() const override { return "DBUTTON"; }
  void DrawIndicator() override;
};

}  // namespace kv
