/*
 * Scans the element tables for the view's extents and for picking, taking entries by owner key and
 * layer. ForEntries walks a table and hands on the entries that pass; a contour entry holds only a
 * range of record indexes, so its geometry is then read from KigiKontList with Geo2dForRecords. An
 * element ends where the next record starts, which is why the contour walks carry the previous
 * record along. Geo2dContourSignedDistance works differently: it hands the contour to Geo2dValueOp
 * through the shared Geo2dCoreBlock and overwrites fields there.
 */
#include "cad/base/geo2d_table_queries.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_dispatch.h"
#include "cad/base/geo2d_tables.h"
#include "core/plane_geometry.h"

namespace kv::cad {

Geo2dLayerSet Geo2dVisibleLayers = Geo2dLayerSet().set();

namespace {

// The range test comes first because bitset::test throws outside the set; a negative layer or one
// from 256 up just does not pass.
bool InSet(const Geo2dLayerSet& set, int32_t layer) {
  return layer >= 0 && layer < static_cast<int32_t>(set.size()) && set.test(layer);
}

// Visits the entries 11 .. Last of a table that pass the key and layer tests.
template <typename Entry, typename Pass, typename Visit>
void ForEntries(const TDMA* table, Pass pass, Visit visit) {
  if (!table) return;
  for (int32_t n = kGeo2dFirstUserNumber; n <= table->Last; ++n) {
    // Entry must be the type the table was made with, as nothing here compares its size with
    // ItemSize. The 64-bit product keeps the byte offset of a high entry from overflowing.
    const auto* e = reinterpret_cast<const Entry*>(table->Data + static_cast<int64_t>(n) * table->ItemSize);
    if (e->Head.State != kGeo2dEntryFree && pass(e->Head)) visit(n, *e);
  }
}

// The limits start inverted so that the first Add sets both ends of each axis.
struct Box {
  double minX = 1e308, minY = 1e308, maxX = -1e308, maxY = -1e308;
  bool empty = true;
  void Add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    empty = false;
  }
};

// The sign of r gives the direction of travel, and the arc bulges to the right of its chord when
// counter-clockwise. From (1, 0) to (0, 1) with r = 1, the point (0.707, 0.707) gives cross =
// -0.414 and passes, while (-1, 0) gives 2 and fails. P is assumed to be on the circle already;
// only the side is tested.
bool OnArcSide(double xs, double ys, double xe, double ye, double r, double px, double py) {
  if (std::fabs(xs - xe) < 1e-5 && std::fabs(ys - ye) < 1e-5) return true;
  const double cross = (py - ys) * (xe - xs) - (px - xs) * (ye - ys);
  const double sign = r < -1e-5 ? -1 : (r > 1e-5 ? 1 : 0);  // SignE5
  return sign * cross < 0;
}

}  // namespace

bool Geo2dPointOnArcSide(double xs, double ys, double xe, double ye, double, double, double r,
                         double px, double py) {
  return OnArcSide(xs, ys, xe, ye, r, px, py);
}

void Geo2dGeometryExtents(double& minX, double& minY, double& maxX, double& maxY, int32_t ownerKey,
                          bool& empty, int32_t layer) {
  Geo2dLayerSet only;
  // A layer of 256 or more leaves the set empty, so no entry passes and the default box results.
  if (layer >= 0 && layer < 256) only.set(layer);
  const Geo2dLayerSet& layers = layer < 0 ? Geo2dVisibleLayers : only;
  auto pass = [&](const TGeo2dTableHead& h) { return h.OwnerKey == ownerKey && InSet(layers, h.Layer); };
  Box box;
  ForEntries<TGeo2dPointEntry>(KigiPointTable.get(), pass,
                               [&](int32_t, const TGeo2dPointEntry& e) { box.Add(e.X, e.Y); });
  ForEntries<TGeo2dElementEntry>(KigiCircleTable.get(), pass, [&](int32_t, const TGeo2dElementEntry& e) {
    // A negative radius only swaps the two corners: centre (5, 5) with -2 adds (7, 7), then (3,
    // 3), and the box still runs from 3 to 7.
    box.Add(e.V[0] - e.V[2], e.V[1] - e.V[2]);
    box.Add(e.V[0] + e.V[2], e.V[1] + e.V[2]);
  });
  ForEntries<TGeo2dContourHead>(KigiKontElemTable.get(), pass, [&](int32_t, const TGeo2dContourHead& h) {
    if (!Geo2dValidRange(h.First, h.Last)) return;
    TGeo2dContourElem r{};
    Geo2dForRecords(h.First, h.Last, [&](int32_t i, const TGeo2dContourElem& next) {
      // At the first record r is still blank; from the second on, r is an element and next holds
      // its end point.
      if (i > h.First) {
        box.Add(r.X, r.Y);
        if (std::abs(r.Kind) == kGeo2dArcElem) {
          const double a = std::fabs(r.C);
          // An arc can reach beyond its ends only at the four axis extremes of its circle, so
          // those on the arc's side of the chord are added.
          const double xs[4] = {r.A + a, r.A - a, r.A, r.A}, ys[4] = {r.B, r.B, r.B + a, r.B - a};
          for (int k = 0; k < 4; ++k)
            if (OnArcSide(r.X, r.Y, next.X, next.Y, r.C, xs[k], ys[k])) box.Add(xs[k], ys[k]);
        }
      }
      r = next;
    });
    // The loop adds each record one step late, so the last one is added here; for a one-record
    // contour it is the only point.
    box.Add(r.X, r.Y);
  });
  // Lines are unbounded and come last, against a centre fixed beforehand, so their order does not
  // shift it. With lines alone the reference is the origin: the line y = 50 adds (0, 50), later
  // widened to -100..100 by -50..150.
  const double refX = box.empty ? 0 : (box.minX + box.maxX) / 2;
  const double refY = box.empty ? 0 : (box.minY + box.maxY) / 2;
  ForEntries<TGeo2dElementEntry>(KigiLineTable.get(), pass, [&](int32_t, const TGeo2dElementEntry& e) {
    double x, y;
    Geo2dProjectPointOnLine(x, y, e.V[0], e.V[1], e.V[2], refX, refY);
    box.Add(x, y);
  });
  // The flag stays true here, so the caller can tell this default from a real box of the same
  // size.
  if (box.empty) box = {-100, -100, 100, 100, true};
  if (std::fabs(box.maxX - box.minX) < 1e-5) {
    box.minX -= 100;
    box.maxX += 100;
  }
  if (std::fabs(box.maxY - box.minY) < 1e-5) {
    box.minY -= 100;
    box.maxY += 100;
  }
  minX = box.minX;
  minY = box.minY;
  maxX = box.maxX;
  maxY = box.maxY;
  empty = box.empty;
}

// When nothing is found, kind, lineData and arcData keep what the caller had in them.
void Geo2dContourFindNearest(int16_t key, int32_t& contour, int32_t& record, double px, double py,
                             int32_t& kind, double* lineData, double* arcData, double& dist,
                             const Geo2dLayerSet& layers) {
  dist = 1.7e308;
  contour = -1;
  record = -1;
  auto pass = [&](const TGeo2dTableHead& h) { return h.OwnerKey == key && InSet(layers, h.Layer); };
  ForEntries<TGeo2dContourHead>(KigiKontElemTable.get(), pass, [&](int32_t n, const TGeo2dContourHead& h) {
    if (!Geo2dValidRange(h.First, h.Last)) return;
    TGeo2dContourElem r{};
    Geo2dForRecords(h.First, h.Last, [&](int32_t i, const TGeo2dContourElem& next) {
      const int k = std::abs(r.Kind);
      if (i > h.First && (k == kGeo2dLineElem || k == kGeo2dArcElem)) {
        const double d = k == kGeo2dLineElem
                             ? Geo2dPointSegmentDistance(px, py, r.X, r.Y, next.X, next.Y, r.A, r.B, r.C)
                             : Geo2dPointArcDistance(px, py, r.A, r.B, r.X, r.Y, next.X, next.Y, r.C);
        if (d <= dist) {
          dist = d;
          contour = n;
          // The element began at the previous record, so this is its index in the whole store, not
          // within the contour.
          record = i - 1;
          kind = k;
          // Only the array matching the final kind is meaningful; the other may hold an earlier
          // candidate that was beaten later.
          double* data = k == kGeo2dLineElem ? lineData : arcData;
          data[0] = r.A;
          data[1] = r.B;
          data[2] = k == kGeo2dLineElem ? r.C : std::fabs(r.C);
        }
      }
      r = next;
    });
  });
}

namespace {

// The record nearest to P among first .. last (ties to the first); false when none is nearer
// than `best` (squared).
bool NearestRecord(const TGeo2dContourHead& h, double px, double py, double& best, int32_t& index) {
  bool found = false;
  Geo2dForRecords(h.First, h.Last, [&](int32_t i, const TGeo2dContourElem& r) {
    const double dx = r.X - px, dy = r.Y - py;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      index = i - h.First + 1;
      found = true;
    }
  });
  return found;
}

}  // namespace

void Geo2dContourNearestNode(int16_t layer, int16_t key, int32_t& contour, double px, double py,
                             int32_t& index, double& x, double& y, double& dist) {
  dist = 1.7e308;
  contour = -1;
  double best = 1.7e308;
  int32_t first = 0;
  auto pass = [&](const TGeo2dTableHead& h) { return h.OwnerKey == key && h.Layer == layer; };
  ForEntries<TGeo2dContourHead>(KigiKontElemTable.get(), pass, [&](int32_t n, const TGeo2dContourHead& h) {
    // best and index carry over from contour to contour, so a later contour replaces the result
    // only when strictly nearer.
    if (Geo2dValidRange(h.First, h.Last) && NearestRecord(h, px, py, best, index)) {
      contour = n;
      first = h.First;
    }
  });
  if (contour < 0) return;
  // Turns the 1-based index back into a store index: first 40 and index 3 read record 42. If no
  // contour was found, index, x and y are left untouched.
  const TGeo2dContourElem r = Geo2dGetRecord(first + index - 1);
  x = r.X;
  y = r.Y;
  dist = std::sqrt(best);
}

void Geo2dContourNearestNodeOf(int32_t contour, int32_t& index, double& x, double px, double py,
                               double& y, double& dist) {
  index = -1;
  dist = 1.7e308;
  const void* entry = KigiKontElemTable ? Geo2dDefinedEntry(*KigiKontElemTable, contour) : nullptr;
  if (!entry) return;
  const auto& h = *static_cast<const TGeo2dContourHead*>(entry);
  if (!Geo2dValidRange(h.First, h.Last)) return;
  double best = 1.7e308;
  if (!NearestRecord(h, px, py, best, index)) return;
  const TGeo2dContourElem r = Geo2dGetRecord(h.First + index - 1);
  x = r.X;
  y = r.Y;
  dist = std::sqrt(best);
}

double Geo2dContourSignedDistance(int32_t contour, double x, double y) {
  const void* entry = KigiKontElemTable ? Geo2dDefinedEntry(*KigiKontElemTable, contour) : nullptr;
  if (!entry) return 0;
  const auto& h = *static_cast<const TGeo2dContourHead*>(entry);
  auto& b = Geo2dCoreBlock;
  // The operation takes its operands from the block: the contour number, its record range and the
  // point. Error is cleared so that an earlier failure is not taken for this one.
  b.Operation = 4372;
  b.K[0][0] = contour;
  b.K[0][1] = h.First;
  b.K[0][2] = h.Last;
  b.X[0] = x;
  b.Y[0] = y;
  b.Error = 0;
  Geo2dValueOp();
  // N[0] is read as the 1-based number of the nearest element and RX as the distance to it.
  if (b.Error || b.N[0] < 1) return 0;
  const TGeo2dContourElem r = Geo2dGetRecord(h.First + b.N[0] - 1);
  switch (std::abs(r.Kind)) {
    case kGeo2dLineElem:
      return SignE5(r.A * x + r.B * y + r.C) * b.RX;
    case kGeo2dArcElem:
      // Inside a counter-clockwise arc is positive and inside a clockwise one negative: with C =
      // -5 and a point 3 from the centre, the signs are -1 and +1, giving -RX.
      return SignE5(r.C) * b.RX * SignE5(std::fabs(r.C) - std::hypot(x - r.A, y - r.B));
    default:
      return 0;
  }
}

}  // namespace kv::cad
