#pragma once
// Keys whose face the program draws with a subroutine (ONPAINT) and the SHELL drawing
// statements: FREEKEY, drawn inside a chosen border and sending its code on a click, and
// VECTKEY, a full key whose face the subroutine paints.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/control_params.h"
#include "shell/controls/khi_key.h"

namespace kv {

class TKhiFreeKey : public TKhiKey {
 public:
  std::int32_t PaintHandler = -1;
  std::uint8_t BorderType = 1;
  TBorderRoutine Border = nullptr;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  std::int32_t HandleEvent() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void SetBorderType(std::uint8_t type);
};

class TKhiPaintKey : public TKhiKey {
 public:
  std::int32_t PaintHandler = -1;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "VECTKEY"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void DrawFace() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

}  // namespace kv
