/*
 * Keeps one best-so-far result and runs it through points, lines, circles and finally contours.
 * The table scans share it by reference and replace it on a strictly smaller distance, so at equal
 * distances the earlier kind, and within a table the lower number, stays. The catch tolerance is
 * compared once, with the overall winner, not per table.
 */
#include "cad/editor/kigi_element_search.h"

#include <cmath>

#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_tables.h"

namespace kv::cad {

namespace {

bool Passes(const TGeo2dTableHead& h) {
  return h.State != kGeo2dEntryFree && h.OwnerKey == Geo2dCurrentOwnerKey && h.Layer >= 0 &&
         h.Layer < static_cast<int>(Geo2dVisibleLayers.size()) && Geo2dVisibleLayers.test(h.Layer);
}

// Calls distance(entry) for the passing entries 11 .. top of `table`; a distance strictly below
// the best makes the entry the best, of `kind`.
template <typename Entry, typename Distance>
void Scan(TDMA* table, int32_t kind, TKigiNearest& best, Distance distance) {
  if (!table) return;
  for (int32_t n = kGeo2dFirstUserNumber; n <= table->Last; ++n) {
    const auto& e = *static_cast<const Entry*>(table->ItemPtr(n));
    if (!Passes(e.Head)) continue;
    const double d = distance(e);
    if (d < best.Distance) best = {kind, n, d};
  }
}

}  // namespace

bool KigiFindNearestGeometry(TKigiNearest& found, bool preferPoints, double x, double y,
                             const TKigiPickKinds& kinds) {
  const double tolerance = KigiCatchTolerance();
  TKigiNearest best;
  if (kinds.Points)
    Scan<TGeo2dPointEntry>(KigiPointTable.get(), kKigiPickPoint, best, [&](const TGeo2dPointEntry& p) {
      const double d = std::hypot(p.X - x, p.Y - y);
      return preferPoints && d < tolerance ? d / 100 : d;
    });
  if (kinds.Lines)
    Scan<TGeo2dElementEntry>(KigiLineTable.get(), kKigiPickLine, best, [&](const TGeo2dElementEntry& l) {
      const double norm = std::hypot(l.V[0], l.V[1]);
      const double v = std::fabs(l.V[0] * x + l.V[1] * y + l.V[2]);
      // A zero normal gives no length to divide by, so the raw value stands in for the distance.
      return norm > 0 ? v / norm : v;
    });
  if (kinds.Circles)
    Scan<TGeo2dElementEntry>(KigiCircleTable.get(), kKigiPickCircle, best, [&](const TGeo2dElementEntry& c) {
      // Measured to the circumference: radius -5 round the origin and a cursor at (8, 0) give |8 -
      // 5| = 3.
      return std::fabs(std::hypot(c.V[0] - x, c.V[1] - y) - std::fabs(c.V[2]));
    });
  if (kinds.Contours && KigiKontElemTable && KigiKontList) {
    int32_t contour = -1, record = -1, kind = 0;
    double line[3], arc[3], d = 1.7e308;
    Geo2dContourFindNearest(Geo2dCurrentOwnerKey, contour, record, x, y, kind, line, arc, d, Geo2dVisibleLayers);
    if (contour > 0 && d <= best.Distance) best = {kKigiPickContour, contour, d};
  }
  found = best.Distance > tolerance ? TKigiNearest{kKigiPickNone, 0, best.Distance} : best;
  return found.Number > 0;
}

}  // namespace kv::cad
