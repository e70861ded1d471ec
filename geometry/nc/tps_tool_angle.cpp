// The working contour adapted to a tool with a cutting angle: where the contour turns away
// more steeply than the tool's angle allows, a line of that angle replaces it up to where it
// meets the contour again.
#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_state.h"

namespace kv {

namespace {

bool AngleIsStart(const TGpsElement& e) { return std::abs(e.Kind) == 1; }

// The first point after the adapting line at k where it meets the contour again; that
// element starts there and the elements it passed over go.
void JoinAdaptingLine(std::vector<TGpsElement>& w, size_t k) {
  TTpsRegisters& g = Tps().Reg;
  const TGpsElement line = w[k];
  for (size_t j = k + 1; j < w.size(); ++j) {
    const TGpsElement& e = w[j];
    bool hit = false;
    double hx = 0, hy = 0;
    TpsSetLine(1, line.P1, line.P2, line.P3);
    if (AngleIsStart(e) || j + 1 == w.size()) {
      // The contour's end: the line met on the vertical through it; a vertical line of the
      // tool's own angle meets it nowhere else than there.
      TpsSetLine(2, -1, 0, e.X);
      TpsIntersectLines();
      if (ErrorByte != 0) ErrorByte = 0, hx = e.X, hy = e.Y;
      else hx = g.K[2].X, hy = g.K[2].Y;
      hit = true;
    } else if (std::abs(e.Kind) == 2) {
      TpsSetLine(2, e.P1, e.P2, e.P3);
      TpsIntersectLines();
      const double x = g.K[2].X, y = g.K[2].Y;
      // The element's own start is where the line leaves it, no meeting.
      if (ErrorByte == 0 && TpsPointOnLine(e, w[j + 1].X, w[j + 1].Y) &&
          (std::abs(x - e.X) > kTpsEpsilon || std::abs(y - e.Y) > kTpsEpsilon))
        hit = true, hx = x, hy = y;
      ErrorByte = 0;
    } else if (std::abs(e.Kind) == 3) {
      TpsSetCircle(1, e.P1, e.P2, e.P3);
      for (int root : {1, -1}) {
        g.Root = root;
        TpsIntersectLineCircle();
        const double x = g.K[2].X, y = g.K[2].Y;
        if (ErrorByte == 0 && TpsPointOnArc(e, w[j + 1].X, w[j + 1].Y) &&
            (std::abs(x - e.X) > kTpsEpsilon || std::abs(y - e.Y) > kTpsEpsilon)) {
          hit = true, hx = x, hy = y;
          break;
        }
        ErrorByte = 0;
      }
      ErrorByte = 0;
      g.Root = 1;
    }
    if (!hit) continue;
    w[j].X = hx;
    w[j].Y = hy;
    w.erase(w.begin() + static_cast<std::ptrdiff_t>(k + 1), w.begin() + static_cast<std::ptrdiff_t>(j));
    return;
  }
}

}  // namespace

void TpsToolAngleAdapt(int s, int t, double allowance) {
  TTpsState& st = Tps();
  TTpsRegisters& g = st.Reg;
  std::vector<TGpsElement>& w = st.WorkingContour;
  const double alpha = st.ToolAngle.Get();
  const double sigma = (st.ToolRadius.Get() + allowance) * s * t;
  for (size_t i = 0; i + 1 < w.size() && !AngleIsStart(w[i]); ++i) {
    const TGpsElement e = w[i];
    const TGpsElement& next = w[i + 1];
    std::ptrdiff_t inserted = -1;
    bool cornerTest = false;
    if (std::abs(e.Kind) == 2) {
      // A line steeper than the tool's angle: the corner before it decides.
      TpsSetLineThroughPointAtAngle(e.X, e.Y, alpha);
      cornerTest = s * (g.L[1].B * e.P1 - g.L[1].A * e.P2) < 0;
    } else if (std::abs(e.Kind) == 3) {
      TpsSetLineThroughPointAtAngle(e.P1, e.P2, alpha);
      const double a = g.L[1].A, b = g.L[1].B, c = g.L[1].C, r = std::abs(e.P3);
      for (int side : {-1, 1}) {
        const double tx = e.P1 + side * r * a, ty = e.P2 + side * r * b;
        g.K[2].X = tx;
        g.K[2].Y = ty;
        if (TpsPointOnArc(e, next.X, next.Y) && s * (a * tx + b * ty + c) < 0) {
          // The arc runs on past the point where its tangent has the tool's angle.
          TpsSetLineThroughPointAtAngle(tx, ty, alpha);
          w.insert(w.begin() + static_cast<std::ptrdiff_t>(i + 1), TGpsElement{-2, 0, tx, ty, 0, 0, 0});
          inserted = static_cast<std::ptrdiff_t>(i + 1);
          break;
        }
      }
      if (inserted < 0) {
        TpsSetLineThroughPointAtAngle(e.P1, e.P2, alpha);
        cornerTest = true;
      }
    }
    if (cornerTest) {
      // The corner before the element: the tool enters along the line of its angle when
      // that turns less than the element does.
      double ux = -1, uy = 0, vx = 0, vy = 0;
      if (i > 0) TpsTangentAtPoint(w[i - 1], ux, uy, e.X, e.Y);
      TpsTangentAtStart(e, vx, vy, next.X, next.Y);
      const double la = g.L[1].A, lb = g.L[1].B;
      TpsCornerAngle(ux, uy, vx, vy, sigma);
      const double g1 = g.CornerAngle;
      if (g1 > std::numbers::pi) {
        TpsCornerAngle(ux, uy, -lb, la, sigma);
        if (g1 > g.CornerAngle) {
          TpsSetLineThroughPointAtAngle(e.X, e.Y, alpha);
          w.insert(w.begin() + static_cast<std::ptrdiff_t>(i), TGpsElement{-2, 0, e.X, e.Y, 0, 0, 0});
          inserted = static_cast<std::ptrdiff_t>(i);
        }
      }
    }
    if (inserted < 0) continue;
    TGpsElement& line = w[static_cast<size_t>(inserted)];
    line.P1 = -g.L[1].A;
    line.P2 = -g.L[1].B;
    line.P3 = -g.L[1].C;
    JoinAdaptingLine(w, static_cast<size_t>(inserted));
    // On after the element the line joined: that one's corner is the line's own, which the
    // tool enters along the line.
    i = static_cast<size_t>(inserted) + 1;
  }
  if (st.Trace) TpsDrawWorkingContour();
}

}  // namespace kv
