#pragma once
// SHDBGRID: a database grid inside a SHELL window. The surface shows the grid's picture; a
// click or key on it shows the real grid over the surface with the host's exit button, and a
// click on the surface outside the grid ends the editing (and still reaches the surface).
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/canvas_control.h"
#include "runtime/vm/statement_args.h"
#include "shell/controls/control_params.h"
#include "shell/controls/khi_key.h"

namespace kv {

namespace platform {
class TDataGrid;
}

class TKhiGridObject : public TKhiKey {
 public:
  using TMouseHandler = std::function<void(platform::TMouseButton button, unsigned shift, int x, int y)>;

  platform::TNativeWindow* ExitButton = nullptr;
  TMouseHandler SavedMouseDown;
  platform::TDataGrid* Grid = nullptr;
  bool EditingEnded = false;
  std::uint8_t BorderType = 1;
  TBorderRoutine Border = nullptr;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  std::int32_t HandleEvent() override;
  void DrawFace() override {}

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void EndGridEditing(platform::TMouseButton button, unsigned shift, int x, int y);

 private:
  void SetBorderType(std::uint8_t type);
  void EditUntilEnded();
};

}  // namespace kv
