// The contour operations' access to the GPS element file.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_module.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/module_table.h"

namespace kv {

bool GpsReadRecord(TGpsElement& e, int32_t n) {
  if (GpsReadElement(e, n)) return true;
  // A failed read still moves GpsReadPos on, so repeated GpsReadNextRecord calls advance: n = 7
  // leaves 8, a negative n leaves 0, and INT32_MAX stays because adding 1 would overflow.
  GpsReadPos = n < 0 ? 0 : n < INT32_MAX ? n + 1 : n;
  return false;
}

bool GpsReadNextRecord(TGpsElement& e) { return GpsReadRecord(e, GpsReadPos); }

void GpsAppendRecord(const TGpsElement& e) { GpsWriteElement(e, GpsWritePos); }

void GpsAppendRecords(const std::vector<TGpsElement>& records) {
  if (!records.empty()) GpsWriteElements(records.data(), GpsWritePos, static_cast<int32_t>(records.size()));
}

void GpsLoadContour(const TGpsContourRef& k, std::vector<TGpsElement>& into) {
  // An empty contour leaves GpsReadPos untouched.
  if (k.Last < k.First) {
    into.clear();
    return;
  }
  // Every record is read over, so what the storage held stays until then.
  into.resize(GpsRecordCount(k));
  GpsReadElements(into.data(), k.First, static_cast<int32_t>(into.size()));
  // Set from k.Last alone, whatever position the block read left.
  GpsReadPos = GpsReadPosAfter(k);
}

int32_t GpsReadPosAfter(const TGpsContourRef& k) { return k.Last < 0 ? 0 : k.Last < INT32_MAX ? k.Last + 1 : k.Last; }

std::vector<TGpsElement> GpsLoadContour(const TGpsContourRef& k) {
  std::vector<TGpsElement> r;
  GpsLoadContour(k, r);
  return r;
}

void GpsEnsureStore() {
  if (GpsStore()) return;
  GpsCreateStore();
  ModuleTable[GpsModuleIndex].Running = 1;  // closed at the program's end like a started module
}

bool GpsContourRecord(int32_t n, bool withEnd, TGpsElement& e) {
  const TGpsContourRef& k = GpsK[1];
  // n counts from 1, and the sum is 64-bit so that a large n cannot wrap past the check. For First
  // = 10, Last = 14, n may reach 5 with withEnd but 4 without, as record 14 only ends the last
  // element.
  const int64_t at = int64_t{k.First} + n - 1;
  if (n < 1 || at > int64_t{k.Last} - (withEnd ? 0 : 1)) {
    ErrorByte = err::gps::ElementOutsideContour;
    return false;
  }
  GpsReadRecord(e, static_cast<int32_t>(at));
  return true;
}

// Sums into GpsM and overwrites both element buffers. An element ends at the next record's point,
// hence the pair; kinds other than 2 and 3 in absolute value add nothing.
double GpsContourLength() {
  const TGpsContourRef& k = GpsK[1];
  GpsM = 0;
  GpsReadRecord(GpsElemBuf2, k.First);
  for (int32_t n = k.First + 1; n <= k.Last; ++n) {
    GpsReadRecord(GpsElemBuf, n);
    const TGpsElement& e = GpsElemBuf2;
    const TGpsElement& f = GpsElemBuf;
    const int kind = std::abs(e.Kind);
    if (kind == 2) {
      GpsM = Through48(GpsM + std::hypot(f.X - e.X, f.Y - e.Y));
    } else if (kind == 3) {
      double phi0 = Geo48DirectionAngle2Pi(e.X, e.Y, e.P1, e.P2);
      double phi1 = Geo48DirectionAngle2Pi(f.X, f.Y, e.P1, e.P2);
      // A positive kind sweeps towards growing angles: from 3π/2 to π/2, phi0 becomes -π/2 and the
      // sweep is π. A negative kind mirrors this by lowering phi1.
      if (e.Kind > 0) {
        if (phi1 < phi0) phi0 -= 2 * std::numbers::pi;
      } else if (phi1 > phi0) {
        phi1 -= 2 * std::numbers::pi;
      }
      double sweep = phi1 - phi0;
      if (std::fabs(e.P3 * sweep) < 1e-5) sweep = 2 * std::numbers::pi;  // a full circle
      GpsM = Through48(GpsM + std::fabs(e.P3 * sweep));
    }
    // This element's end record starts the next, so each record is read once.
    GpsElemBuf2 = GpsElemBuf;
  }
  return GpsM;
}

}  // namespace kv
