#include "graphicsdb/selection/dog_active_points.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/gradient_painters.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/fills/dog_fill_drawers.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"

namespace kv {
namespace {

constexpr double kPi = std::numbers::pi;
using TPoints = std::vector<std::pair<double, double>>;

double R(const uint8_t* r, size_t at) { return Real48Decode(LoadUnaligned<Real48>(r + at)); }
double I16(const uint8_t* r, size_t at) { return LoadUnaligned<int16_t>(r + at); }
void Polar(TPoints& out, double cx, double cy, double radius, double angle) {
  out.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
}
double Fold(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}
double Direction(double px, double py, double qx, double qy) { return std::atan2(qy - py, qx - px); }

// A section line's count as the grips and padlocks take it.
uint8_t TrsCount(uint8_t* r) {
  uint8_t& n = r[offsetof(TDogTrs, Count)];
  if (n == 0 || n > 20) {
    n = 2;
    Dog.Dirty = 1;
  }
  return n;
}

// An editor colour is RGB whatever its value; a palette index otherwise.
void SelectColour(int32_t colour, bool rgb) {
  TKGRView* v = GR();
  if (!v) return;
  if (rgb) v->SetPenColorRGB(static_cast<platform::TColor>(colour));
  else DogSetColor(colour);
  DogSetLineStyle(1);
  if (TKGRView* v = GR()) v->xorFlag = 0;
}

}  // namespace

TPoints DogActivePoints() {
  TPoints p;
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return p;
  uint8_t* r = DogRecordPtr();
  switch (r[0]) {
    case kDogSizeL:
      p = {{R(r, 40), R(r, 52)}, {R(r, 46), R(r, 58)}, {I16(r, 64), I16(r, 66)}};
      break;
    case kDogSizeR: {
      const double cx = R(r, 11), cy = R(r, 17), radius = std::fabs(R(r, 23)), a = R(r, 29);
      const uint8_t kind = r[offsetof(TDogSizeR, Kind)];
      p.emplace_back(cx, cy);
      Polar(p, cx, cy, radius, a);
      if (kind == 2) Polar(p, cx, cy, radius, a + kPi);
      Polar(p, cx, cy, kind == 3 ? radius - I16(r, 139) : radius + I16(r, 139), a);
      p.emplace_back(I16(r, 135), I16(r, 137));
      break;
    }
    case kDogSizeA: {
      const double cx = R(r, 9), cy = R(r, 21), a1 = R(r, 33), a2 = R(r, 39), r1 = R(r, 45), r2 = R(r, 51);
      p = {{cx, cy}, {R(r, 15), R(r, 27)}, {I16(r, 65), I16(r, 67)}};
      Polar(p, cx, cy, r1, a1);
      Polar(p, cx, cy, r1, a2);
      Polar(p, cx, cy, r1, Fold(a1 + Fold(a2 - a1) / 2));
      TKGRView* v = GR();
      if (v && std::fabs(r2 - r1) * std::fabs(v->scaleX) > 1) {
        Polar(p, cx, cy, r2, a1);
        Polar(p, cx, cy, r2, a2);
      }
      break;
    }
    case kDogFormat: {
      const uint8_t n = r[offsetof(TDogFormat, Number)];
      double w = std::trunc((n % 10) * 210.25), h = std::trunc(std::trunc(n / 10) * 297.25);
      if (n > 11 && r[offsetof(TDogFormat, Rotated)] == 1) std::swap(w, h);
      const double x = R(r, 11), y = R(r, 17);
      p = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
      break;
    }
    case kDogTable: {
      const double x = R(r, 12), y = R(r, 18);
      p.emplace_back(x, y);
      double sum = 0;
      for (int i = 0; i < std::min<int>(r[offsetof(TDogTable, Columns)], 30); ++i) {
        sum += I16(r, offsetof(TDogTable, Width) + 2 * i);
        p.emplace_back(x + sum, y);
      }
      sum = 0;
      for (int j = 0; j < std::min<int>(r[offsetof(TDogTable, Rows)], 30); ++j) {
        sum += I16(r, offsetof(TDogTable, Height) + 2 * j);
        p.emplace_back(x, y - sum);
      }
      break;
    }
    case kDogPoz:
      p = {{R(r, 10), R(r, 22)}, {R(r, 16), R(r, 28)}};
      break;
    case kDogTrs:
      for (int i = 1, n = TrsCount(r); i <= n; ++i) p.emplace_back(R(r, 6 + 6 * i), R(r, 126 + 6 * i));
      break;
    case kDogSher:
      p = {{R(r, 10), R(r, 16)}};
      break;
    case kDogCut: {
      const double x1 = R(r, 11), y1 = R(r, 23), x2 = R(r, 17), y2 = R(r, 29);
      p = {{x1, y1}, {x2, y2}, {(x1 + x2) / 2, (y1 + y2) / 2}};
      break;
    }
    case kDogCrk: {
      const double x = R(r, 12), y = R(r, 18), radius = R(r, 24);
      p = {{x, y}, {x - radius, y}, {x + radius, y}, {x, y - radius}, {x, y + radius}};
      break;
    }
    case kDogArc: {
      const double cx = R(r, 23), cy = R(r, 29), radius = R(r, 35), a1 = R(r, 11), a2 = R(r, 17);
      p.emplace_back(cx, cy);
      Polar(p, cx, cy, std::fabs(radius), a1);
      Polar(p, cx, cy, std::fabs(radius), a2);
      // The middle of the arc as it is drawn: a negative radius runs clockwise.
      const double mid = radius < 0 ? a1 - Fold(a1 - a2) / 2 : a1 + Fold(a2 - a1) / 2;
      Polar(p, cx, cy, std::fabs(radius), mid);
      break;
    }
    case kDogBox: {
      const double x = R(r, 11), y = R(r, 17), a = R(r, 23), w = R(r, 31), h = R(r, 37);
      const double c = std::cos(a), s = std::sin(a);
      for (double fy : {0.0, 0.5, 1.0})
        for (double fx : {0.0, 0.5, 1.0}) p.emplace_back(x + c * fx * w - s * fy * h, y + s * fx * w + c * fy * h);
      break;
    }
    case kDogString:
      p = {{R(r, 9), R(r, 15)}};
      break;
    case kDogKont: {
      const uint16_t n = LoadUnaligned<uint16_t>(r + offsetof(TDogKont, Count));
      for (uint16_t k = 0; k < n; ++k) {
        const uint8_t code = DogStep();
        if (code < kDogContourLast || code > kDogContourArc) break;
        p.emplace_back(R(DogRecordPtr(), 7), R(DogRecordPtr(), 13));
      }
      break;
    }
    case kDogHatch:
      p = {{R(r, 10), R(r, 16)}};
      break;
    case kDogHatchLine:
      p = {{R(r, 17), R(r, 23)}, {R(r, 29), R(r, 35)}};
      break;
    case kDogBitmap: {
      TDogBitmap b;
      std::memcpy(&b, r, sizeof b);
      double w = 0, h = 0;
      if (!DogBitmapExtent(b, w, h)) break;
      const double x = R(r, 8), y = R(r, 14);
      p = {{x, y}, {x, y - h}, {x + w, y - h}, {x + w, y}, {x + w / 2, y - h / 2}};
      break;
    }
    default:
      break;
  }
  return p;
}

void DogDrawActivePoints() {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return;
  TKGRView* v = GR();
  if (!v) return;
  int32_t colour = 2;
  bool rgb = false;
  if (KcadLibrary())
    if (auto active = KcadFunction<TKcadInt32Fn>(TKcadFn::KCADGetActiveCol)) colour = active(), rgb = true;
  if (DogCode() == kDogStroke) {
    DogDrawStroke(DogRecordPtr(), 0, DogRecordPtr()[offsetof(TDogShortHeader, Color)], true);
    return;
  }
  SelectColour(colour, rgb);
  for (const auto& [x, y] : DogActivePoints()) v->DrawSquareMarker(x, y);
}

bool DogLockMarkerPlace(int32_t i, double& x, double& y, double& angle) {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return false;
  uint8_t* r = DogRecordPtr();
  switch (r[0]) {
    case kDogSizeL:
      // The two points of the dimension's line.
      if (i < 1 || i > 2) return false;
      x = R(r, 34 + 6 * static_cast<size_t>(i)), y = R(r, 46 + 6 * static_cast<size_t>(i)), angle = R(r, 16) + kPi;
      return true;
    case kDogSizeR: {
      x = R(r, 11), y = R(r, 17), angle = R(r, 29);
      const uint8_t kind = r[offsetof(TDogSizeR, Kind)];
      if (kind == 1) angle += kPi;
      else if (kind == 2) angle += I16(r, 139) != 0 ? kPi / 2 : -kPi / 2;
      else if (kind == 3) angle -= kPi / 2;
      return true;
    }
    case kDogSizeA:
      x = R(r, 9), y = R(r, 21), angle = (R(r, 33) + R(r, 39)) / 2 + kPi;
      return true;
    case kDogFormat:
      x = R(r, 11), y = R(r, 17), angle = 5 * kPi / 4;
      return true;
    case kDogTable:
      x = R(r, 12), y = R(r, 18), angle = 3 * kPi / 4;
      return true;
    case kDogPoz: {
      const double x1 = R(r, 10), y1 = R(r, 22), x2 = R(r, 16), y2 = R(r, 28);
      if (i == 1) {
        x = x1, y = y1, angle = Direction(x2, y2, x1, y1);
      } else {
        x = x2, y = y2;
        angle = Direction(x1, y1, x2, y2) + (r[34] ? kPi / 2 : -kPi / 2);
        if (angle >= kPi) angle += kPi;
      }
      return true;
    }
    case kDogTrs: {
      const int n = TrsCount(r);
      if (i < 1 || i > n) return false;
      auto px = [&](int k) { return R(r, 6 + 6 * k); };
      auto py = [&](int k) { return R(r, 126 + 6 * k); };
      x = px(i), y = py(i);
      const bool right = r[offsetof(TDogTrs, Right)] != 0;
      if (i == 1) angle = Direction(px(1), py(1), px(2), py(2)) + (right ? kPi / 2 : -kPi / 2);
      else if (i == n) angle = Direction(px(n), py(n), px(n - 1), py(n - 1)) + (right ? -kPi / 2 : kPi / 2);
      else {
        const double a1 = Direction(px(i), py(i), px(i - 1), py(i - 1)), a2 = Direction(px(i), py(i), px(i + 1), py(i + 1));
        angle = a1 + (a2 - a1) / 2 + kPi;
      }
      return true;
    }
    case kDogSher:
      x = R(r, 10), y = R(r, 16), angle = R(r, 43) - kPi / 2;
      return true;
    case kDogCut: {
      const double x1 = R(r, 11), y1 = R(r, 23), x2 = R(r, 17), y2 = R(r, 29);
      if (i == 1) x = x1, y = y1, angle = Direction(x2, y2, x1, y1);
      else x = x2, y = y2, angle = Direction(x1, y1, x2, y2);
      return true;
    }
    case kDogCrk:
      x = R(r, 12), y = R(r, 18), angle = 0;
      return true;
    case kDogArc: {
      const double a1 = Fold(R(r, 11)), a2 = Fold(R(r, 17));
      double d = a2 - a1;
      if (d < 0) d += 2 * kPi;
      x = R(r, 23), y = R(r, 29), angle = a1 + d / 2 + kPi;
      return true;
    }
    case kDogBox:
      x = R(r, 11), y = R(r, 17), angle = R(r, 23) + 5 * kPi / 4;
      return true;
    case kDogString:
      x = R(r, 9), y = R(r, 15), angle = R(r, 21) + kPi;
      return true;
    case kDogHatch:
      x = R(r, 10), y = R(r, 16), angle = 0;
      return true;
    default:
      return false;
  }
}

void DogDrawElemLock(uint8_t* slot, bool highlight) {
  TKGRView* v = GR();
  if (!slot || !v || !KcadLibrary()) return;
  int32_t colour = 0;
  if (auto c = KcadFunction<TKcadInt32Fn>(TKcadFn::KCADGetCatchCol)) colour = c();
  if (highlight)
    if (auto back = KcadFunction<TKcadInt32Fn>(TKcadFn::kcadGetBackColor))
      colour = static_cast<int32_t>(ColorBlend(static_cast<platform::TColor>(colour),
                                               static_cast<platform::TColor>(back()), 0.6, 0.4));
  const TDogSavedPosition at = DogSavePositionState();
  const TDogAddress e = DogSelection.LockShown;
  double x = 0, y = 0, angle = 0;
  if (DogSetPointer(e.Page, e.Offset) && DogLockMarkerPlace(LoadUnaligned<int32_t>(slot), x, y, angle)) {
    SelectColour(colour, true);
    int32_t rect[4];
    v->DrawLockMarker(rect[0], rect[1], x, y, angle, rect[2], rect[3]);
    std::memcpy(slot + 32, rect, sizeof rect);
  }
  DogRestorePositionState(at);
}

}  // namespace kv

KV_EXPORT void DrawActivePoints() {
  kv::DogExportGuard([] { kv::DogDrawActivePoints(); });
}

KV_EXPORT void DogObjectMarker(int32_t page, int32_t offset) {
  kv::DogExportGuard([&] {
    if (kv::DogSetPointer(page, offset)) kv::DogDrawActivePoints();
  });
}

KV_EXPORT void drawElemLocks(uint8_t* slot, uint8_t highlight) {
  kv::DogExportGuard([&] { kv::DogDrawElemLock(slot, highlight != 0); });
}
