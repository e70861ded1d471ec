/*
 * Replaces the global record readers with lookups in a table in memory, so that snapping runs on
 * elements a test makes up. The put helpers encode a shape into its record and file it under page
 * and offset; a reader hands it back only if address, size and code agree. Table, readers, snap
 * set and setup record are global, so the fixture sets them up before each test and resets the
 * settings and readers after it. Put records only after the base SetUp has run, since it empties
 * the table.
 */
#pragma once
// The graphics base as smart snapping reads it, played by the tests: records put at made-up
// addresses, a recording view with a world window of 1 unit per pixel, dynamic snapping on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tests/recording_view.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_records.h"
#include "cad/snap/snap_set.h"

namespace kv::cad::test {

struct TFakeBase {
  std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> Records;
  std::map<std::pair<int32_t, int32_t>, std::vector<TSnapKontElem>> Konts;
};
inline TFakeBase& FakeBase() {
  static TFakeBase b;
  return b;
}

template <class R>
void ReadFake(R* out, int32_t page, int32_t offset, uint8_t code) {
  // A failed read leaves a zeroed record with code 99. Reading a circle as a segment ends that
  // way, as its first byte is 15 and not 14.
  std::memset(out, 0, sizeof *out);
  out->Head.Code = 99;
  auto it = FakeBase().Records.find({page, offset});
  if (it == FakeBase().Records.end() || it->second.size() != sizeof *out || it->second[0] != code) return;
  std::memcpy(out, it->second.data(), sizeof *out);
}

inline void UseFakeBase() {
  FakeBase() = {};
  TSnapRecords& r = SnapRecords();
  r.ElemCode = [](int32_t page, int32_t offset) -> int32_t {
    auto it = FakeBase().Records.find({page, offset});
    if (it != FakeBase().Records.end()) return it->second[0];
    // Contours are kept as element lists without a code byte, so their code 20 is supplied here.
    return FakeBase().Konts.count({page, offset}) ? 20 : 99;
  };
  r.Cut = [](TDogCut* o, int32_t p, int32_t f) { ReadFake(o, p, f, 14); };
  r.Circle = [](TDogCrk* o, int32_t p, int32_t f) { ReadFake(o, p, f, 15); };
  r.Arc = [](TDogArc* o, int32_t p, int32_t f) { ReadFake(o, p, f, 16); };
  r.Box = [](TDogBox* o, int32_t p, int32_t f) { ReadFake(o, p, f, 17); };
  r.Kont = [](int32_t p, int32_t f) {
    auto it = FakeBase().Konts.find({p, f});
    return it == FakeBase().Konts.end() ? std::vector<TSnapKontElem>{} : it->second;
  };
}

template <class R>
void Put(int32_t page, int32_t offset, const R& r) {
  // Putting a record at an address already in use replaces the old one.
  std::vector<uint8_t> bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  FakeBase().Records[{page, offset}] = std::move(bytes);
}

inline void PutCut(int32_t page, int32_t offset, double x1, double y1, double x2, double y2) {
  TDogCut r{};
  r.Head.Code = 14;
  r.X1 = Real48Encode(x1), r.Y1 = Real48Encode(y1), r.X2 = Real48Encode(x2), r.Y2 = Real48Encode(y2);
  Put(page, offset, r);
}
inline void PutCircle(int32_t page, int32_t offset, double cx, double cy, double radius) {
  TDogCrk r{};
  r.Head.Code = 15;
  r.CX = Real48Encode(cx), r.CY = Real48Encode(cy), r.Radius = Real48Encode(radius);
  Put(page, offset, r);
}
inline void PutArc(int32_t page, int32_t offset, double cx, double cy, double radius, double a1, double a2) {
  TDogArc r{};
  r.Head.Code = 16;
  // The angles are in radians: 0 to M_PI / 2 is a quarter arc.
  r.CX = Real48Encode(cx), r.CY = Real48Encode(cy), r.Radius = Real48Encode(radius);
  r.StartAngle = Real48Encode(a1), r.EndAngle = Real48Encode(a2);
  Put(page, offset, r);
}
inline void PutBox(int32_t page, int32_t offset, double x, double y, double width, double height, double angle) {
  TDogBox r{};
  r.Head.Code = 17;
  r.X = Real48Encode(x), r.Y = Real48Encode(y), r.Width = Real48Encode(width), r.Height = Real48Encode(height);
  r.Angle = Real48Encode(angle);
  Put(page, offset, r);
}
// A closed polygon contour through the points (each element a line).
inline void PutPolygon(int32_t page, int32_t offset, std::vector<std::pair<double, double>> points) {
  std::vector<TSnapKontElem> k;
  for (size_t i = 0; i < points.size(); ++i) {
    const auto [x1, y1] = points[i];
    // The index wraps, so the last point joins the first. Neighbouring points must differ, or the
    // division by len below fails.
    const auto [x2, y2] = points[(i + 1) % points.size()];
    const double len = std::hypot(x2 - x1, y2 - y1);
    // Unit normal form a*x + b*y + c = 0: the side from (200, 0) to (200, 100) gives a = -1, b =
    // 0, c = 200.
    const double a = -(y2 - y1) / len, b = (x2 - x1) / len;
    k.push_back({2, x1, y1, a, b, -(a * x1 + b * y1)});
  }
  // A closing entry repeats the first point, so a triangle is stored as four entries.
  k.push_back({1, points[0].first, points[0].second, 0, 0, 0});
  FakeBase().Konts[{page, offset}] = std::move(k);
}

// A view 400 x 300 pixels over the world window (0, 0)-(400, 300): one unit a pixel.
class SnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakeBase();
    KcadSetUp() = {};
    Catches = {};
    // Must follow the reset of Catches, which would clear it again.
    SnapSetInclude(Catches, kCatchDynamic, true);
    view.SetWindow(0, 0, 400, 300);
    smart.SetView(&view);
    smart.SetAperture(2);  // tolerance 4 world units
    smart.RestorePicture = [this] { ++restores; };
  }
  void TearDown() override {
    SnapUseBaseRecords();
    Catches = {};
    KcadSetUp() = {};
  }
  // Points of a tracking line of the given kind (and history entry).
  static int Points(const tDirection& d, int kind, int refIndex = -2) {
    int n = 0;
    // A refIndex of -2 accepts points of every history entry.
    for (const auto& p : d.Points) n += p->Kind == kind && (refIndex == -2 || p->RefIndex == refIndex);
    return n;
  }
  // Returns the first match, still owned by the snap object, or null if there is none.
  static tDirection* OfType(const tSnapObject& o, int type) {
    for (const auto& d : o.Directions)
      if (d->Type == type) return d.get();
    return nullptr;
  }

  // Declared before smart, which holds a pointer to it, so the view is destroyed after smart.
  TRecordingView view{400, 300};
  tSmartSnap smart;
  int restores = 0;
};

}  // namespace kv::cad::test
