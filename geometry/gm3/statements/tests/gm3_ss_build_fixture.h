#pragma once
// SS constructions over curves made by CC: plane curves from element runs, spatial
// polylines, the statement and the stored grid read back row by row.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {

using namespace gm3word;

inline std::vector<TCell> Cat(std::vector<TCell> a, const std::vector<TCell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Gm3SsBuild : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
  }
  // Plane curve n from the elements through CC, placed by the axis pair when one is given.
  static void Plane(int n, const std::vector<TGpsElement>& elements, std::vector<TCell> axes = {}) {
    const int32_t first = GpsWritePos;
    const int32_t last = Write(first, elements);
    ASSERT_EQ(Gm3Statement(CC, n, Cat(axes, {W(K, 1), V(first), V(last), V(0)})), 0);
  }
  static void SpatialCurve(int n, const std::vector<TGm3Vec3>& points) {
    const int32_t first = GpsWritePos;
    for (size_t i = 0; i < points.size(); ++i)
      Write(first + static_cast<int32_t>(i),
            {Space(static_cast<int16_t>(i + 1 == points.size() ? 5 : 4), points[i].x, points[i].y, points[i].z)});
    TGm3CurveHeader h{};
    h.First = first;
    h.Last = first + static_cast<int32_t>(points.size()) - 1;
    Gm3PutCurve(static_cast<uint16_t>(n), h, 2);
  }
  // SS 5 = word, BASES = the bases, DRIVES = the drives, then the further cells.
  static int Build(int word, const std::vector<int>& bases, const std::vector<int>& drives,
                   const std::vector<TCell>& more) {
    std::vector<TCell> c{W(word), W(Bases), V()};
    for (int b : bases) c.push_back(W(CC, b));
    c.push_back(W(Drives));
    c.push_back(V());
    for (int d : drives) c.push_back(W(CC, d));
    return Gm3Statement(SS, 5, Cat(c, more));
  }
  static int Sweep(int word, int base, int drive, const std::vector<TCell>& more) {
    return Gm3Statement(SS, 5, Cat({W(word), W(Bases), V(), W(CC, base), W(Drives), V(), W(CC, drive)}, more));
  }
  static TGm3SurfaceHeader Stored() {
    TGm3SurfaceHeader h{};
    Gm3GetSurface(5, h);
    return h;
  }
  // The grid's points as rows, split at the flag 2.
  static std::vector<std::vector<TGm3StreamPoint>> Rows(int32_t first, int32_t last) {
    std::vector<std::vector<TGm3StreamPoint>> rows(1);
    for (int32_t r = first; r <= last; ++r) {
      TGm3StreamPoint p{};
      Gm3StreamRead(r, p);
      rows.back().push_back(p);
      if (p.Flag & 2) rows.emplace_back();
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
  }
  static std::vector<std::vector<TGm3StreamPoint>> StoredRows() {
    const TGm3SurfaceHeader h = Stored();
    return Rows(h.FirstRecord, h.LastRecord);
  }
  static bool SurfaceStored() {
    TGm3IndexEntry entry{};
    Gm3GetObject(gm3kind::SurfaceIndex, 5, &entry);
    return entry.State != 0;
  }
};

}  // namespace kv::test
