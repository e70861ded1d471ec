#pragma once
// Formers build curves: a former starts a new curve (or continues one), takes points, lines,
// arcs and parts of other curves, and finishes the curve, which it hands to the caller. Each
// concrete curve names its former (TKTCurve's FormerClass). The base holds the construction
// logic every former shares: curves from segment records, full circles, arcs of a given radius
// with a side check, the corners of offset curves, and a stack of curves set aside while a
// former builds a temporary part.
//
// The operations are declared in their fixed order; those without "= 0" have the behaviour
// given here, "nothing" where the base does nothing or answers a zero value.
#include <cstdint>
#include <vector>

#include "core/homo_matrix.h"
#include "core/kt_defs.h"
#include "core/obj_mapper.h"

namespace kv {

class TKTCurve;
class TKTCurveEvaluator;
class TKTCurveIntersector;
struct TKTCurveClass;
struct TKTOffsetProfile;

// A contour piece as the geometric processor and the builders exchange them.
struct TKTSegmentRecord {
  uint8_t kind = 0;  // 0 line, 1 arc
  TKTPointD3 start{0, 0, 0};
  TKTPointD3 end{0, 0, 0};
  TKTPointD2 centre{0, 0};
  double radius = 0;  // its sign gives the turning direction
};

// What a former's event tells its handler; Event3's handler answers through allow.
struct TKTFormerEventArgs {
  TKTPointD3 p{0, 0, 0};
  double t = 0;
  TKTCurve* curve = nullptr;
  uint8_t kind = 0;
  double cx = 0, cy = 0, r = 0;
  bool allow = true;
};
struct TKTFormerEventHandler {
  void (*Proc)(void* data, TKTFormerEventArgs& args) = nullptr;
  void* Data = nullptr;
};
// NotifyProgress's handler: the former, an index and a value.
struct TKTFormerProgressHandler {
  void (*Proc)(void* data, class TKTCurveFormer& former, int32_t index, double value) = nullptr;
  void* Data = nullptr;
};

class TKTCurveFormer : public TObjMapper {
 public:
  TKTCurveFormer();

  virtual uint8_t Mode();  // 1
  virtual void SetMode(uint8_t mode);
  virtual const TKTCurveClass& CurveClass() = 0;
  // The curve being built.
  virtual TKTCurve* Curve() = 0;
  virtual int32_t Dimension() = 0;
  virtual void SetDimension(int32_t d) = 0;
  virtual uint8_t Option();  // 0
  virtual void SetOption(uint8_t value);
  virtual void SetCurve(TKTCurve* curve);
  virtual double Tolerance() = 0;
  virtual void SetTolerance(double tol) = 0;
  // Order 0: the last point; otherwise that derivative at the end. The zero vector.
  virtual void EndPoint(int32_t order, TKTPointD3& p);
  virtual bool Option2();  // true
  virtual void SetOption2(bool value);
  virtual void Event1(const TKTPointD3& p);
  virtual void Event2();
  // Whether the handler allows it; true without one.
  virtual bool Event3();
  virtual void Event4();
  virtual void Event5(double t);
  virtual void Event6(TKTCurve* curve);
  virtual void Event7(uint8_t kind, double cx, double cy, double r);
  virtual void Event8();
  // The evaluator of the curve being built; null.
  virtual TKTCurveEvaluator* Evaluator();
  virtual TKTCurveIntersector* CreateIntersector();  // null
  // Dimension, tolerance, option and both join modes of another former; nothing for null.
  virtual void AssignSettings(TKTCurveFormer* other);
  virtual bool IsEmpty();  // true
  virtual void NewCurve();
  // Finishes the current curve open unless the former is empty, and stacks it (or null).
  virtual void PushCurve();
  // Takes the last stacked curve off the stack and finishes the current one open unless the
  // former is empty; building goes on with the stacked curve when there is one, else the
  // finished curve is the answer (null otherwise).
  virtual TKTCurve* PopCurve();
  virtual void UseCurve(TKTCurve* curve) = 0;
  virtual void AddPoint(const TKTPointD3& p) = 0;
  virtual void AddPointEx(const TKTPointD3& p, bool force);
  virtual void AddBezier(const TKTPointD3& p1, const TKTPointD3& p2, const TKTPointD3& p3);
  virtual void AddCurvePart(TKTCurve* curve, double t1, double t2) = 0;
  // The whole curve, which is then released.
  virtual void AddCurve(TKTCurve* curve);
  // Lines and arcs shorter than 1e-6 add nothing; an empty curve starts with MoveTo.
  virtual void AddSegment(const TKTSegmentRecord& segment);
  virtual int32_t SegmentCount();  // 0
  virtual int32_t OffsetRun(double d, double t);  // 0
  virtual void CloseCurve(bool force) = 0;
  // The finished curve, which now belongs to the caller.
  virtual TKTCurve* Finish(bool closed) = 0;
  // A closed circle; null for a radius of exactly 0. A negative radius runs clockwise.
  virtual TKTCurve* Circle(const TKTPointD2& centre, double r);
  virtual void MoveTo(const TKTPointD3& p);
  virtual void LineTo(const TKTPointD3& p);
  virtual void ArcTo(const TKTPointD2& centre, const TKTPointD3& end, double r);
  // An arc whose end keeps its own height.
  virtual void ArcTo2(const TKTPointD2& centre, const TKTPointD3& end, double r);
  // The plan points as singles, then ArcToR.
  virtual int32_t ArcThrough3D(const TKTPointD3& centre, const TKTPointD3& end, double r);
  // 1: the arc was added (or r is 0); when the turn from the last vertex to the end has not
  // r's sign, 0 when the end is the last vertex, else -1, and nothing is added.
  virtual int32_t ArcToR(const TKTPointS2& centre, const TKTPointS2& end, double r);
  // Arcs from the last vertex whose centre lies left of the chord (side) or right of it, or
  // is given; drawn by the concrete formers.
  virtual void ArcToRadius(const TKTPointD3& end, bool side, double r);
  virtual void ArcToRadiusSafe(const TKTPointD3& end, bool side, double r);
  virtual void ArcAroundCentre(const TKTPointD2& centre, const TKTPointD3& end, double r);
  virtual void ArcToRadiusTangent(const TKTPointD3& end, bool side, double r);
  virtual void ArcAroundCentreTangent(const TKTPointD2& centre, const TKTPointD3& end, double r);
  virtual void RemoveTurns(bool left, double t1, double t2);
  void SetEventHandler(int32_t event, TKTFormerEventHandler handler);  // events 1 .. 8
  // p lies to the left of the end direction of the curve, or straight ahead.
  virtual bool IsAheadLeft(const TKTPointD3& p);
  // The closing chord turns left or runs ahead at both ends.
  virtual bool IsClosedLeft();
  virtual void AddRamp(TKTCurve* curve, double t1, double t2, double slope);
  // The final path parameter; 0.
  virtual double AddProfile(TKTCurve* path, TKTCurve* profile, double t);
  // The evaluator's point moved by d along the right-hand plan normal.
  virtual void OffsetPoint(TKTPointD3& p, double d);
  virtual void OffsetPointAlong(const TKTPointD2& dir, TKTPointD3& p, double d);
  virtual void AddOffsetCorner(bool flag, double d);
  // The corner rule of an offset by d at the evaluator's point S, p the next offset point.
  virtual void AddOffsetCornerAt(bool flag, const TKTPointD3& p, double d);
  virtual void ArcCorner(const TKTPointD2& centre, const TKTPointD3& end, double r);
  // Extends two offset segments, seg1 arriving at the source corner s and seg2 leaving it, to
  // their meeting point; whether there was one.
  virtual bool AddMeetingSegments(const TKTPointD3& s, const TKTSegmentRecord& seg1, const TKTSegmentRecord& seg2,
                                  double d);
  // The evaluator's point plus the profile's point touching the right-hand plan normal there.
  virtual void ProfilePoint(TKTOffsetProfile& profile, TKTPointD3& p);
  // The evaluator's point plus the profile's point for the unit normal; z 0.
  virtual void ProfilePointFor(TKTOffsetProfile& profile, const TKTPointD2& normal, TKTPointD3& p);
  // The parameter of the first vertex where the curve turns left; 0.
  virtual double FirstConvexVertex(TKTCurve* curve);
  // The curve offset to its right by a convex profile: the path of the profile's reference
  // point with the profile touching the curve. Null for an empty profile or curve.
  virtual TKTCurve* OffsetByProfile(TKTCurve* curve, TKTOffsetProfile& profile);
  // From the evaluator's place along the source to parameter t, the profile touching it on the
  // right: each span as the chord of its ends moved by the profile's point for its normal,
  // the left turns between spans filled round the profile; the evaluator ends at t.
  virtual void WalkTo(double t, TKTOffsetProfile& profile);
  // A counter-clockwise arc of the concrete formers; 0.
  virtual int32_t ArcLeftTo(const TKTPointD3& end, const TKTPointD2& centre, bool force, double r);
  // A new curve: the current curve between t1 and t2.
  virtual TKTCurve* CopyPart(double t1, double t2);
  virtual TKTCurve* CopyPartOf(TKTCurve* curve, double t1, double t2);
  // A copy when the curve is of the former's class, else null.
  virtual TKTCurve* Adopt(TKTCurve* curve);
  virtual int32_t FormerQuery();  // 0
  virtual void AddPlanPoint(const TKTPointD3& p);
  virtual void AddPlanPoint2(const TKTPointD3& p);

  void NotifyProgress(int32_t index, double value);

  // 0: a convex offset corner is rounded by an arc about it; otherwise the offset elements
  // are extended until they meet.
  uint8_t JoinMode = 0;
  uint8_t JoinMode2 = 0;
  std::vector<TKTCurve*> CurveStack;
  TKTFormerProgressHandler ProgressHandler;

 protected:
  TKTFormerEventHandler Handlers_[8];

 protected:
  // The sharp join of a convex offset corner; false (nothing added) when it fails.
  bool SharpJoin(bool flag, const TKTPointD3& s, const TKTPointD3& e, const TKTPointD3& p, double d);
  // The points of that join at the corner s between the offset end e and the next offset point
  // p, b the unit tangent arriving at s and a the one leaving it: 0 (it fails), 1 or 2 points.
  // The profile's records from normal n1 turning counter-clockwise to n2, placed at the
  // source point s: corner points as points, arcs as arcs round s plus their centre.
  void ProfileCorner(TKTOffsetProfile& profile, const TKTPointD3& s, const TKTPointD2& n1, const TKTPointD2& n2);
  static int32_t SharpJoinPoints(const TKTPointD2& s, const TKTPointD2& e, const TKTPointD2& p, const TKTPointD2& b,
                                 const TKTPointD2& a, double d, TKTPointD2& q1, TKTPointD2& q2);
};

}  // namespace kv
