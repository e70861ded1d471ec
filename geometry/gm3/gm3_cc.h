#pragma once
// CC: GM3 curves. A curve is a run of GPS element records named by a header (kind 1) and an
// index entry (kind 21): plane curves (a 2-D contour placed in space by a matrix) and spatial
// curves (points of kinds 4 and 5 with an attached unit vector, its x and y at record bytes 28
// and 36 and the sign of its z in the sign of the kind).
//
// The statement's forms: the plane curve from a contour K (gm3_cc_plane.cpp); curves derived
// from a stored curve (gm3_cc_derived.cpp); curves through points (gm3_cc_points.cpp); method
// statements whose members build a curve from bases, drives and a profile (the member table
// here, the members in gm3_cc_members.h); curves on a surface (gm3_cc_surface.h). The
// construction state is Gm3.Cc.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_vectors.h"
#include "runtime/io/gps_file.h"

namespace kv {

void Gm3CcStatement();
void Gm3CcPlaneCurve();
inline void Gm3CcAxisPairStatement() { Gm3CcPlaneCurve(); }

// Reads the target's index entry with the defined rule and starts its header: M 0.1, no
// sections, CONTR points, first node or RGT. The error byte is cleared.
void Gm3CcPrepareHeader(uint16_t number, TGm3CurveHeader& header);
// Placement of a contour whose local x goes to axis `first` and y to `second` (X 5, Y 6, Z 15).
void Gm3AxisPairMatrix(int16_t first, int16_t second, TMat4& m);

// Laws (kind 8): law n constant with the value (carried as a 6-byte real), or a contour y(x)
// by its first and last element record; error 59, nothing written, for a contour running to
// smaller x or records beyond 32767.
void Gm3CcSetLaw(int32_t first, int32_t last, int32_t n, bool constant, double value);
// The last given law copied into every later number up to the base count.
void Gm3CcFillLaws(int32_t lastGiven, int32_t baseCount);
// The curve reference at the cursor into the list as a base or a drive; error 24 (cursor
// unchanged) when it names no curve.
void Gm3CcAddListCurve(bool isBase);
inline void Gm3SetLaw(int32_t first, int32_t last, int32_t n, bool constant, double value) {
  Gm3CcSetLaw(first, last, n, constant, value);
}
inline void Gm3FillLaws(int32_t lastGiven, int32_t baseCount) { Gm3CcFillLaws(lastGiven, baseCount); }
inline void Gm3AddCurveOperand(bool isBase) { Gm3CcAddListCurve(isBase); }

// A construction member: it appends its points from the element file's next free record and
// leaves the first and last record written (error 27: it stopped early). `step` is the
// header's STEP, `listCount` the bases and drives together.
struct TGm3CcMemberCall {
  int32_t First = 0, Last = 0;
  uint8_t Shade = 0;
  uint8_t FilletMode = 0;
  double Step = 0;
  uint8_t ListCount = 0;
};
using TGm3CcMember = void (*)(TGm3CcMemberCall& call);
// The member of a method code (111 .. 224, 33); none for a code without a construction.
void Gm3CcRegisterMember(int code, TGm3CcMember member);
TGm3CcMember Gm3CcMemberFor(int code);
// Checks the lists' section counts, runs the member of the header's method code between
// Gm3BeginDraw and Gm3EndDraw and stores the curve; a code without a member is error 13.
void Gm3CcRunMember(uint16_t number, uint8_t filletMode, TGm3CurveHeader& header);

// Curves through stored points (the list holds point numbers, Gm3.Cc.LawCount their count).
void Gm3CcPointPolyline(int count, uint16_t number, const TGm3CurveHeader& header);
void Gm3CcPointSpline(int count, uint16_t number, const TGm3CurveHeader& header);
// The built spline's points at the steps of its step control with the chord tolerance, as one
// run of records from the element file's next free record, the last one ending it.
void Gm3CcSampleSpline(TGm3Spline& s, double tolerance);

// Curves derived from curve m, stored as n.
void Gm3CcReverse(uint16_t n, uint16_t m);
void Gm3CcJoin(uint16_t n, uint16_t m, uint16_t f);
void Gm3CcPlanePoints(uint16_t n, uint16_t m, int32_t plane);
void Gm3CcElementRange(uint16_t n, uint16_t m, int32_t a, int32_t b);
void Gm3CcElementToPoint(uint16_t n, uint16_t m, int32_t a, const TGm3Vec3& p);
void Gm3CcPointToElement(uint16_t n, uint16_t m, const TGm3Vec3& p, int32_t b);
void Gm3CcPointToPoint(uint16_t n, uint16_t m, const TGm3Vec3& p, const TGm3Vec3& q);
void Gm3CcTransform(uint16_t n, uint16_t m, const TMat4& t);
void Gm3CcPlaneToSpatial(uint16_t n, uint16_t m, double allowance);
inline void Gm3CurveToPolyline(uint16_t n, uint16_t m, double allowance) { Gm3CcPlaneToSpatial(n, m, allowance); }

// Point helpers.
// True when c = a, or c lies on the segment a->b (0 < t <= 1).
bool Gm3CollinearParam(const TGm3Vec3& a, const TGm3Vec3& b, const TGm3Vec3& c, double& t);
double Gm3MaxCoordDistance(const TGm3Vec3& p, const TGm3Vec3& q);
// The attached vectors of two records blended at t (x and y unit-scaled, z keeps its sign).
void Gm3CcBlendVector(const TGpsElement& a, const TGpsElement& b, TGm3Vec3& v, double t);
inline void Gm3InterpolateTangent(const TGpsElement& a, const TGpsElement& b, TGm3Vec3& v, double t) {
  Gm3CcBlendVector(a, b, v, t);
}
// The attached unit vector of a spatial record.
TGm3Vec3 Gm3CcRecordVector(const TGpsElement& e);
int Gm3CcSign(double x);
// Upward normal of a direction: in the vertical plane through it, z >= 0; (1, 0, 0) for a
// vertical direction.
TGm3Vec3 Gm3CcUpwardNormal(const TGm3Vec3& d);
// Writes Gm3.ElementBuffer's point with the vector, kind 4 or 5 negated for a negative z,
// draws it and appends it at the element file's next free record.
void Gm3CcEmitPoint(const TGm3Vec3& p, const TGm3Vec3& vector, bool last);

// Points emitted as Gm3CcEmitPoint emits them, drawn at once but written to the element file
// many records at a time (when the batch fills, and at Flush or the end of the batch): a
// long run then goes to the file page after page, not record by record. Nothing else may
// write to the element file while a batch holds records.
class TGm3PointBatch {
 public:
  TGm3PointBatch() = default;
  TGm3PointBatch(const TGm3PointBatch&) = delete;
  TGm3PointBatch& operator=(const TGm3PointBatch&) = delete;
  ~TGm3PointBatch() { Flush(); }
  void Emit(const TGm3Vec3& p, const TGm3Vec3& vector, bool last);
  void Flush();

 private:
  static constexpr size_t kRecords = 4096;
  std::vector<TGpsElement> records_;
};

}  // namespace kv
