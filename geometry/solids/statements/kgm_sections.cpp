/*
 * Turns ranges of section cut points into 2-D contours in the GPS element file.
 * KgmSectionToContours takes the pairs of each chain, SectionPoint maps the points into the
 * section's frame, and TSectionContour writes records at the shared GpsWritePos. A contour needs
 * Start, then Add for each further point, then Close, whose range goes into the contour set.
 */
#include "geometry/solids/statements/kgm_sections.h"

#include <cmath>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/gps/geo48.h"
#include "geometry/solids/statements/kgm_regions.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

// A polyline contour being written: a record only where the run changes direction.
struct TSectionContour {
  double PrevX = 0, PrevY = 0;
  double RunA = 0, RunB = 0;
  bool HasRun = false;
  int32_t First = 0;

  void Start(double x, double y) {
    PrevX = x, PrevY = y;
    HasRun = false;
    GpsWritePos = GpsHighWater;
    First = GpsWritePos;
  }
  void Add(double x, double y) {
    // The record starts at the previous point, so a change of direction is recorded at the corner.
    // Points (0,0), (1,0), (2,0), (2,1) give line records at (0,0) and (2,0), then the end record
    // at (2,1).
    TGpsElement e{2, 0, PrevX, PrevY, 0, 0, 0};
    // An error already pending is put aside, so that a failure of this one element can be told
    // apart, and is put back afterwards.
    const uint8_t before = ErrorByte;
    ErrorByte = 0;
    Geo48MakeLineElement(e, x, y);
    const bool made = ErrorByte == 0;
    ErrorByte = before;
    if (!made) return;  // the point repeats the previous one
    // The comparison is with the first step of the run, not the latest one, so a gently bending
    // chain cannot drift on unnoticed within one record.
    const bool sameRun = HasRun && std::fabs(e.P1 - RunA) <= 1e-5 && std::fabs(e.P2 - RunB) <= 1e-5 &&
                         e.P1 * RunA + e.P2 * RunB >= 0.9999999;
    if (!sameRun) {
      GpsWriteElement(e, GpsWritePos);
      RunA = e.P1, RunB = e.P2;
      HasRun = true;
    }
    PrevX = x, PrevY = y;
  }
  // The end record; the records written, first and last.
  void Close(int32_t& first, int32_t& last) {
    GpsWriteElement(TGpsElement{1, 0, PrevX, PrevY, 0, 0, 0}, GpsWritePos);
    first = First;
    last = GpsWritePos - 1;
  }
};

void SectionPoint(const TKgmSectionFrame& f, int32_t cut, double& x, double& y) {
  const TKgmCutPoint p = KgmCutPointAt(cut);
  double v[3] = {p.Point[0] - f.Frame.Origin[0], p.Point[1] - f.Frame.Origin[1], p.Point[2] - f.Frame.Origin[2]};
  if (f.ApplyMatrix) {
    double w[3];
    // A row vector times the matrix. The product goes to w first because each component needs all
    // the old values of v.
    for (int c = 0; c < 3; ++c) w[c] = v[0] * f.Matrix[0][c] + v[1] * f.Matrix[1][c] + v[2] * f.Matrix[2][c];
    for (int c = 0; c < 3; ++c) v[c] = w[c];
  }
  TGm3Vec3 out;
  Gm3PointToFrame(TGm3Vec3{v[0], v[1], v[2]}, out, f.Frame);
  x = out.x, y = out.y;
}

}  // namespace

int32_t KgmSectionToContours(std::vector<std::unique_ptr<TKgmPairList>>& chains, const TKgmSectionFrame& frame,
                             int32_t setNumber) {
  TKgmContourSetWriter writer;
  const bool open = KgmOpenContourSet(writer, setNumber);
  int32_t written = 0;
  for (const auto& chain : chains) {
    // Without an open set nothing is written, yet the chains are still freed below and the result
    // is 0.
    if (!open || !chain) continue;
    chain->Rewind();
    int32_t a = 0, b = 0;
    while (chain->Next(a, b)) {
      TSectionContour contour;
      double x = 0, y = 0;
      SectionPoint(frame, a, x, y);
      contour.Start(x, y);
      for (int32_t i = a + 1; i <= b; ++i) {
        SectionPoint(frame, i, x, y);
        contour.Add(x, y);
      }
      int32_t first = 0, last = 0;
      contour.Close(first, last);
      KgmAddContourRef(writer, first, last);
      ++written;
    }
  }
  chains.clear();
  return written;
}

}  // namespace kv
