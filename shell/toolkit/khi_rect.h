#pragma once
// The rectangle base of the window toolkit (kind "BASEOBJ"): the common start of windows, the
// window manager and the controls, with the first eight virtual operations they share, and
// the property values by name that all of them read and write.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"

namespace kv {

// A property value: a number (type 'c', an 8-byte double) or a text (type 'b', a Short string
// of up to 255 characters, Windows-1251).
struct TPropValue {
  char Type = 'c';
  double Number = 0;
  std::string Text;

  static TPropValue Num(double v) { return {'c', v, {}}; }
  static TPropValue Str(std::string_view s) {
    return {'b', 0, std::string(s.substr(0, 255))};
  }
  bool IsNumber() const { return Type == 'c'; }
  bool IsString() const { return Type == 'b'; }
};

// Answers of the property access.
inline constexpr std::int32_t kPropDone = 0;
inline constexpr std::int32_t kPropWrongType = -1;
inline constexpr std::int32_t kPropUnknown = -2;

class TKhiRect {
 public:
  virtual ~TKhiRect() = default;

  // Inclusive corners; x2 = x1 + width - 1, y2 = y1 + height - 1.
  std::int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  std::int32_t width = 0, height = 0;

  // --- the shared operations, in their order ---
  virtual void SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
  virtual void Done() {}
  virtual std::string GetOnlineMessage() { return {}; }
  virtual std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& changed);
  virtual std::string GetKindName() const { return "BASEOBJ"; }
  virtual std::int32_t GetProperty(std::string_view name, TPropValue& value);
  virtual std::int32_t GetMessageProperty(std::string_view, TPropValue&) { return kPropUnknown; }
  virtual std::int32_t SetMessageProperty(std::string_view, const TPropValue&) { return kPropUnknown; }

  // The rectangle from the named operands X, Y, SIZEX, SIZEY (truncated; absent X and Y give
  // 0, absent sizes the defaults). Status 0, -1 for an operand of the wrong form (the reading
  // stops), -2 when a name was absent.
  std::int32_t ConstructRect(const TStatementArgs& params, std::int32_t defaultWidth, std::int32_t defaultHeight);
  void DeriveCorners() {
    x2 = x1 + width - 1;
    y2 = y1 + height - 1;
  }
  bool Contains(std::int32_t x, std::int32_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

}  // namespace kv
