#include "shell/controls/control_params.h"

#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/resource_servers.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

bool ReadByteParam(const TStatementArgs& params, std::string_view name, std::uint8_t fallback, std::uint8_t& field) {
  double v = 0;
  const std::int32_t s = ReadNumberParam(params, name, v);
  if (s == kParamWrongForm) return false;
  field = s == kParamFound ? static_cast<std::uint8_t>(BusNumberTrunc(v)) : fallback;
  return true;
}

bool ReadTextParam(const TStatementArgs& params, std::string_view name, int maxLength, std::string_view fallback,
                   std::string& field) {
  std::string text;
  const std::int32_t s = ReadStringParam(params, name, maxLength, text);
  if (s == kParamWrongForm) return false;
  field = s == kParamFound ? text : std::string(fallback);
  return true;
}

std::int32_t WriteByteProperty(const TPropValue& value, std::uint8_t& field, bool& redraw) {
  if (!value.IsNumber()) return kPropWrongType;
  field = static_cast<std::uint8_t>(BusNumberToInt16(value.Number));
  redraw = true;
  return kPropDone;
}

std::int32_t WriteTextProperty(const TPropValue& value, std::string& field, std::size_t maxLength, bool& redraw) {
  if (!value.IsString()) return kPropWrongType;
  field = value.Text.substr(0, maxLength);
  redraw = true;
  return kPropDone;
}

TBorderRoutine BorderRoutineOf(std::uint8_t type) {
  switch (type) {
    case 1: return DrawRaisedBevel;
    case 2: return DrawSunkenBevel;
    case 3: return DrawRaisedBand;
    case 4: return DrawSunkenBand;
    case 5: return DrawPlainFrame;
    case 6: return DrawFlatBand;
    default: return nullptr;
  }
}

std::int32_t HandlerEntry(std::string_view name) { return ShellAddHandler(ShellHandlers(), name); }

std::int32_t ToolkitFontIndex(std::string_view name) {
  TKhiWindowManager* manager = ShellManager();
  if (!manager) return 0;
  const std::int32_t index = name.empty() || !manager->Fonts ? 0 : manager->Fonts->FontIndex(name);
  return index != 0 ? index : manager->DefaultFont;
}

}  // namespace kv
