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
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"

namespace kv {
namespace {

constexpr double kPi = kDogPi;
using TPoints = std::vector<std::pair<double, double>>;

double I16(const uint8_t* r, size_t at) { return LoadUnaligned<int16_t>(r + at); }

// A section line's count as the grips and padlocks take it.
uint8_t TrsCount(uint8_t* r) {
  const TDogTrsEdit trs(r);
  if (trs.Count() == 0 || trs.Count() > 20) {
    trs.SetCount(2);
    Dog.Dirty = 1;
  }
  return trs.Count();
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
  if (const TDogKind* kind = DogKind(r[0]); kind && kind->Points) {
    kind->Points(r, p);
    return p;
  }
  switch (r[0]) {
    case kDogSizeL:
      p = {{TDogSizeLView(r).X1(), TDogSizeLView(r).Y1()},
           {TDogSizeLView(r).X2(), TDogSizeLView(r).Y2()},
           {TDogSizeLView(r).TextX(), TDogSizeLView(r).TextY()}};
      break;
    case kDogSizeR: {
      const TDogSizeRView sizeR(r);
      const double cx = sizeR.CX(), cy = sizeR.CY(), radius = std::fabs(sizeR.Radius()), a = sizeR.Angle();
      const uint8_t kind = TDogSizeRView(r).Kind();
      p.emplace_back(cx, cy);
      DogPolarPoint(p, cx, cy, radius, a);
      if (kind == 2) DogPolarPoint(p, cx, cy, radius, a + kPi);
      DogPolarPoint(p, cx, cy, kind == 3 ? radius - I16(r, 139) : radius + I16(r, 139), a);
      p.emplace_back(I16(r, 135), I16(r, 137));
      break;
    }
    case kDogSizeA: {
      const TDogSizeAView sizeA(r);
      const double cx = sizeA.CX(), cy = sizeA.CY(), a1 = sizeA.StartAngle(), a2 = sizeA.EndAngle();
      const double r1 = sizeA.Radius(), r2 = sizeA.ExtRadius();
      p = {{cx, cy}, {sizeA.LX(), sizeA.LY()}, {I16(r, 65), I16(r, 67)}};
      DogPolarPoint(p, cx, cy, r1, a1);
      DogPolarPoint(p, cx, cy, r1, a2);
      DogPolarPoint(p, cx, cy, r1, DogFoldAngle(a1 + DogFoldAngle(a2 - a1) / 2));
      TKGRView* v = GR();
      if (v && std::fabs(r2 - r1) * std::fabs(v->scaleX) > 1) {
        DogPolarPoint(p, cx, cy, r2, a1);
        DogPolarPoint(p, cx, cy, r2, a2);
      }
      break;
    }
    case kDogFormat: {
      const TDogFormatView form(r);
      const uint8_t n = TDogFormatView(r).Number();
      double w = std::trunc((n % 10) * 210.25), h = std::trunc(std::trunc(n / 10) * 297.25);
      if (n > 11 && TDogFormatView(r).Rotated() == 1) std::swap(w, h);
      const double x = form.X(), y = form.Y();
      p = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
      break;
    }
    case kDogTable: {
      const TDogTableView table(r);
      const double x = table.X(), y = table.Y();
      p.emplace_back(x, y);
      double sum = 0;
      for (int i = 0; i < std::min<int>(TDogTableView(r).Columns(), 30); ++i) {
        sum += TDogTableView(r).Width(i);
        p.emplace_back(x + sum, y);
      }
      sum = 0;
      for (int j = 0; j < std::min<int>(TDogTableView(r).Rows(), 30); ++j) {
        sum += TDogTableView(r).Height(j);
        p.emplace_back(x, y - sum);
      }
      break;
    }
    case kDogPoz:
      p = {{TDogPozView(r).X1(), TDogPozView(r).Y1()}, {TDogPozView(r).X2(), TDogPozView(r).Y2()}};
      break;
    case kDogTrs:
      for (int i = 1, n = TrsCount(r); i <= n; ++i) p.emplace_back(TDogTrsView(r).X(i - 1), TDogTrsView(r).Y(i - 1));
      break;
    case kDogSher:
      p = {{TDogSherView(r).X(), TDogSherView(r).Y()}};
      break;
    case kDogString:
      p = {{TDogStringView(r).X(), TDogStringView(r).Y()}};
      break;
    case kDogKont: {
      const uint16_t n = TDogKontView(r).Count();
      for (uint16_t k = 0; k < n; ++k) {
        const uint8_t code = DogStep();
        if (code < kDogContourLast || code > kDogContourArc) break;
        p.emplace_back(TDogContourElementView(DogRecordPtr()).X(), TDogContourElementView(DogRecordPtr()).Y());
      }
      break;
    }
    case kDogHatch:
      p = {{TDogHatchView(r).X(), TDogHatchView(r).Y()}};
      break;
    case kDogHatchLine:
      p = {{TDogHatchLineView(r).X1(), TDogHatchLineView(r).Y1()},
           {TDogHatchLineView(r).X2(), TDogHatchLineView(r).Y2()}};
      break;
    case kDogBitmap: {
      const TDogBitmapView bitmap(r);
      TDogBitmap b;
      std::memcpy(&b, r, sizeof b);
      double w = 0, h = 0;
      if (!DogBitmapExtent(b, w, h)) break;
      const double x = bitmap.X(), y = bitmap.Y();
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
    DogDrawStroke(DogRecordPtr(), 0, TDogShortHeadView(DogRecordPtr()).Color(), true);
    return;
  }
  SelectColour(colour, rgb);
  for (const auto& [x, y] : DogActivePoints()) v->DrawSquareMarker(x, y);
}

bool DogLockMarkerPlace(int32_t i, double& x, double& y, double& angle) {
  if (Dog.CurrentPage < 0 || !DogRecordFits(Dog.Offset)) return false;
  uint8_t* r = DogRecordPtr();
  if (const TDogKind* kind = DogKind(r[0]); kind && kind->LockMarker) return kind->LockMarker(r, i, x, y, angle);
  switch (r[0]) {
    case kDogSizeL:
      // The two points of the dimension's line.
      if (i < 1 || i > 2) return false;
      {
        const TDogSizeLView s(r);
        x = i == 1 ? s.X1() : s.X2(), y = i == 1 ? s.Y1() : s.Y2(), angle = s.Angle() + kPi;
      }
      return true;
    case kDogSizeR: {
      const TDogSizeRView sizeR(r);
      x = sizeR.CX(), y = sizeR.CY(), angle = sizeR.Angle();
      const uint8_t kind = TDogSizeRView(r).Kind();
      if (kind == 1) angle += kPi;
      else if (kind == 2) angle += I16(r, 139) != 0 ? kPi / 2 : -kPi / 2;
      else if (kind == 3) angle -= kPi / 2;
      return true;
    }
    case kDogSizeA:
      x = TDogSizeAView(r).CX(), y = TDogSizeAView(r).CY();
      angle = (TDogSizeAView(r).StartAngle() + TDogSizeAView(r).EndAngle()) / 2 + kPi;
      return true;
    case kDogFormat:
      x = TDogFormatView(r).X(), y = TDogFormatView(r).Y(), angle = 5 * kPi / 4;
      return true;
    case kDogTable:
      x = TDogTableView(r).X(), y = TDogTableView(r).Y(), angle = 3 * kPi / 4;
      return true;
    case kDogPoz: {
      const TDogPozView poz(r);
      const double x1 = poz.X1(), y1 = poz.Y1(), x2 = poz.X2(), y2 = poz.Y2();
      if (i == 1) {
        x = x1, y = y1, angle = DogDirection(x2, y2, x1, y1);
      } else {
        x = x2, y = y2;
        angle = DogDirection(x1, y1, x2, y2) + (r[34] ? kPi / 2 : -kPi / 2);
        if (angle >= kPi) angle += kPi;
      }
      return true;
    }
    case kDogTrs: {
      const int n = TrsCount(r);
      if (i < 1 || i > n) return false;
      auto px = [&](int k) { return TDogTrsView(r).X(k - 1); };
      auto py = [&](int k) { return TDogTrsView(r).Y(k - 1); };
      x = px(i), y = py(i);
      const bool right = TDogTrsView(r).Right() != 0;
      if (i == 1) angle = DogDirection(px(1), py(1), px(2), py(2)) + (right ? kPi / 2 : -kPi / 2);
      else if (i == n) angle = DogDirection(px(n), py(n), px(n - 1), py(n - 1)) + (right ? -kPi / 2 : kPi / 2);
      else {
        const double a1 = DogDirection(px(i), py(i), px(i - 1), py(i - 1)), a2 = DogDirection(px(i), py(i), px(i + 1), py(i + 1));
        angle = a1 + (a2 - a1) / 2 + kPi;
      }
      return true;
    }
    case kDogSher:
      x = TDogSherView(r).X(), y = TDogSherView(r).Y(), angle = TDogSherView(r).Angle() - kPi / 2;
      return true;
    case kDogString:
      x = TDogStringView(r).X(), y = TDogStringView(r).Y(), angle = TDogStringView(r).Angle() + kPi;
      return true;
    case kDogHatch:
      x = TDogHatchView(r).X(), y = TDogHatchView(r).Y(), angle = 0;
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
