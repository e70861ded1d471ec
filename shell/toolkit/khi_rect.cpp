/*
 * Keeps a rectangle's corners in step with its position and size, and opens both to access by
 * property name. Position and size are the values that get written; x2 and y2 are recomputed from
 * them by DeriveCorners. ConstructRect fills all four from a statement's operands, while
 * SetProperty changes one and passes the result on through SetBounds.
 */
#include "shell/toolkit/khi_rect.h"

#include "shell/toolkit/named_operands.h"

namespace kv {

void TKhiRect::SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  x1 = x;
  y1 = y;
  width = w;
  height = h;
  DeriveCorners();
}

std::int32_t TKhiRect::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "X" || name == "XCLIENT") value = TPropValue::Num(x1);
  else if (name == "Y" || name == "YCLIENT") value = TPropValue::Num(y1);
  else if (name == "SIZEX" || name == "XSIZECL") value = TPropValue::Num(width);
  else if (name == "SIZEY" || name == "YSIZECL") value = TPropValue::Num(height);
  else return kPropUnknown;
  return kPropDone;
}

std::int32_t TKhiRect::SetProperty(std::string_view name, const TPropValue& value, bool& changed) {
  std::int32_t* field = name == "X" ? &x1 : name == "Y" ? &y1 : name == "SIZEX" ? &width : name == "SIZEY" ? &height : nullptr;
  if (!field) return kPropUnknown;
  if (!value.IsNumber()) return kPropWrongType;
  *field = BusNumberToInt16(value.Number);
  DeriveCorners();
  // The virtual call lets an override of SetBounds see a change made by name too.
  SetBounds(x1, y1, width, height);
  changed = true;
  return kPropDone;
}

std::int32_t TKhiRect::ConstructRect(const TStatementArgs& params, std::int32_t defaultWidth, std::int32_t defaultHeight) {
  std::int32_t status = kParamFound;
  const struct {
    const char* name;
    std::int32_t* field;
    std::int32_t fallback;
  } reads[] = {{"X", &x1, 0}, {"Y", &y1, 0}, {"SIZEX", &width, defaultWidth}, {"SIZEY", &height, defaultHeight}};
  for (const auto& r : reads) {
    double v = 0;
    const std::int32_t s = ReadNumberParam(params, r.name, v);
    // Operands read before this one are already stored while x2 and y2 are still the old ones, so
    // the corners don't match on this status.
    if (s == kParamWrongForm) return kParamWrongForm;
    if (s == kParamAbsent) {
      *r.field = r.fallback;
      status = kParamAbsent;
    } else {
      *r.field = static_cast<std::int32_t>(BusNumberTrunc(v));
    }
  }
  DeriveCorners();
  return status;
}

}  // namespace kv
