/*
 * Maps points both ways through a view's scale and offset, and copies the view's drawing settings
 * into a packed record and back. World y grows upward and pixel y downward, so both directions
 * flip y about the sum of the viewport's top and bottom. KgrRestoreViewState reads the fields
 * KgrSaveViewState filled, so a save has to come first. The overloads without a view forward to
 * GR() and leave their outputs unchanged when it is null.
 */
#include "graphics/kgr_view_state.h"

#include <cmath>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv {

// Constant-initialised: set before any code of the library runs.
constinit TKgrSearchFilters KgrSearchFilters = KgrSearchDefaults();

// Replaces the whole record, so findFilter becomes empty again and the caught-circle bytes return
// to zero.
void KgrSetSearchDefaults() { KgrSearchFilters = KgrSearchDefaults(); }

void ScreenToWorldR(TKGRView& v, std::int32_t x, std::int32_t y, Real48& wx, Real48& wy) {
  // With top 0, bottom 479, offsetY 0 and scaleY 2, pixel row 79 gives (479 - 79) / 2 = 200;
  // WorldToScreenR takes 200 back to 479 - 400 = 79.
  const double mirror = static_cast<double>(v.pixelViewport.top) + v.pixelViewport.bottom;
  // A view without a transform gives 0 rather than a value no 6-byte real holds.
  if (!Real48TryEncode((x - v.offsetX) / v.scaleX, wx)) wx = Real48Encode(0);
  if (!Real48TryEncode((mirror - v.offsetY - y) / v.scaleY, wy)) wy = Real48Encode(0);
}

void WorldToScreenR(TKGRView& v, const Real48& wx, const Real48& wy, std::int32_t& x, std::int32_t& y,
                    bool& overflow) {
  const double mirror = static_cast<double>(v.pixelViewport.top) + v.pixelViewport.bottom;
  // Both values pass through the 6-byte form; one beyond its range overflows too.
  Real48 rx, ry;
  const bool okX = Real48TryEncode(Real48Decode(wx) * v.scaleX + v.offsetX, rx);
  const bool okY = Real48TryEncode(mirror - v.offsetY - Real48Decode(wy) * v.scaleY, ry);
  const double fx = okX ? Real48Decode(rx) : 1e300, fy = okY ? Real48Decode(ry) : 1e300;
  // Written as negated comparisons so that a NaN counts as overflow too, as does the 1e300 set for
  // a failed encoding.
  if (!(std::abs(fx) <= 32767) || !(std::abs(fy) <= 32767)) {
    overflow = true;
    return;
  }
  overflow = false;
  x = static_cast<std::int32_t>(std::nearbyint(fx));
  y = static_cast<std::int32_t>(std::nearbyint(fy));
}

void KgrSaveViewState(TKGRView& v, TKgrViewState& s) {
  s.viewportLeft = v.pixelViewport.left;
  s.viewportTop = v.pixelViewport.top;
  s.viewportRight = v.pixelViewport.right;
  s.viewportBottom = v.pixelViewport.bottom;
  s.penColorIndex = v.penColorIndex;
  s.lineStyle = v.lineType;
  // The record is packed: read into locals, then store.
  double w[4], f[4];
  v.GetWorldWindow(w[0], w[1], w[2], w[3]);
  v.GetViewportFractions(f[0], f[1], f[2], f[3]);
  s.xMin = w[0];
  s.xMax = w[1];
  s.yMin = w[2];
  s.yMax = w[3];
  s.fracLeft = f[0];
  s.fracRight = f[1];
  s.fracBottom = f[2];
  s.fracTop = f[3];
}

void KgrRestoreViewState(TKGRView& v, const TKgrViewState& s) {
  v.pixelViewport = {s.viewportLeft, s.viewportTop, s.viewportRight, s.viewportBottom};
  v.SetPenColorIndex(s.penColorIndex);
  v.SetLineStyle(s.lineStyle);
  // The setters take corner pairs, while the record keeps each axis together, hence the changed
  // order of arguments.
  v.SetWindow(s.xMin, s.yMin, s.xMax, s.yMax);
  v.SetViewport(s.fracLeft, s.fracBottom, s.fracRight, s.fracTop);
}

void ScreenToWorldR(std::int32_t x, std::int32_t y, Real48& wx, Real48& wy) {
  if (TKGRView* v = GR()) ScreenToWorldR(*v, x, y, wx, wy);
}
void WorldToScreenR(const Real48& wx, const Real48& wy, std::int32_t& x, std::int32_t& y, bool& overflow) {
  if (TKGRView* v = GR()) WorldToScreenR(*v, wx, wy, x, y, overflow);
}
void KgrSaveViewState(TKgrViewState& s) {
  if (TKGRView* v = GR()) KgrSaveViewState(*v, s);
}
void KgrRestoreViewState(const TKgrViewState& s) {
  if (TKGRView* v = GR()) KgrRestoreViewState(*v, s);
}

}  // namespace kv
