#pragma once
// Intersectors: they find where curves meet lines, other curves or themselves and keep what
// they found as a list of intersection records, numbered 1 .. Count, that the caller sorts,
// marks and walks. TKTCurveIntersector fixes the operations and their order;
// TKTBaseCurveIntersector keeps the records with their management, sorting and marking, a
// handler, three option flags and the search for the nearest curve point inside a wedge.
// Each concrete curve makes its own kind (TKTCurve::CreateIntersector); the caller frees it.
//
// The operations are declared in their fixed order; those without "= 0" have the behaviour
// given here.
#include <cstdint>

#include "core/dima.h"
#include "core/kt_defs.h"
#include "core/obj_mapper.h"

namespace kv {

class TKTCurve;
class TKTCurveEvaluator;
class TKTCurveFormer;

// One finding. source and origin are the curves (as integers the size of a pointer; origin 0
// for a line; the wedge search keeps the bounding line there: 0 a curve end, 1 or 2 a line).
// param2 is the parameter on the second curve or, for a line, the position along the line;
// extra is the concrete intersectors' own. kind is the crossing kind (negated when a mark is
// reset), mark the mark or the side of a band.
struct TKTIntersection {
  double x = 0, y = 0;
  intptr_t source = 0;
  intptr_t origin = 0;
  double param1 = 0;
  double param2 = 0;
  double extra = 0;
  int32_t kind = 0;
  uint8_t mark = 0;
};

// Receives the contacts of a curve-against-curve run in place of the record list.
struct TKTIntersectionHandler {
  void (*Proc)(void* data, const TKTIntersection& record) = nullptr;
  void* Data = nullptr;
};

// What NearestInWedge found.
struct TKTWedgePoint {
  TKTPointD2 p{0, 0};
  TKTCurve* curve = nullptr;
  double t = 0;
};

class TKTCurveIntersector : public TObjMapper {
 public:
  virtual uint8_t FlagA() = 0;
  virtual void SetFlagA(uint8_t value) = 0;
  virtual int32_t ReversalSide() = 0;
  virtual void SetReversalSide(int32_t side) = 0;
  virtual uint8_t FlagB() = 0;
  virtual void SetFlagB(uint8_t value) = 0;
  virtual int32_t Count() = 0;
  virtual void SetCount(int32_t n) = 0;
  virtual TKTIntersection* Item(int32_t i) = 0;
  // The span cursor of the first (1) or second (2) curve of the current run.
  virtual TKTCurveEvaluator* SpanEvaluator(int32_t i) = 0;
  virtual void Swap(int32_t i, int32_t j) = 0;
  virtual bool LessByParam2(int32_t i, int32_t j) = 0;
  virtual bool LessByParam1(int32_t i, int32_t j) = 0;
  virtual void GetHandler(TKTIntersectionHandler& handler) = 0;
  virtual void SetHandler(TKTIntersectionHandler handler) = 0;
  virtual uint8_t FlagC() = 0;
  virtual void SetFlagC(uint8_t value) = 0;
  // Whether a point of the curve was found inside the wedge at apex between dir1 and dir2;
  // false.
  virtual bool NearestInWedge(const TKTPointD2& apex, const TKTPointD2& dir1, TKTWedgePoint& result, TKTCurve* curve,
                              double d, const TKTPointD2& dir2);
  // A new builder for the results; null.
  virtual TKTCurveFormer* CreateFormer();
  virtual int32_t FindCleanStart(TKTCurve* curve) = 0;
  virtual void Clear() = 0;
  virtual void Delete(int32_t i) = 0;
  virtual int32_t PointInCurve(TKTCurve* curve, double x, double y) = 0;
  virtual bool Mark(int32_t i) = 0;
  virtual void ResetMarks(int32_t i, bool all) = 0;
  // The number of records added.
  virtual int32_t IntersectLine(TKTCurve* curve, double a, double b, double c) = 0;
  virtual int32_t IntersectLinePts(TKTCurve* curve, const TKTPointS2& p1, const TKTPointS2& p2);  // 0
  // A relation code: 0 no contact, 1 left contacts only, 2 right contacts only, 3 coincident
  // contacts only, 4 crossings or contacts on both sides.
  virtual int32_t IntersectCurves(TKTCurve* a, TKTCurve* b) = 0;
  virtual int32_t SegmentRelation(TKTCurve* curve, const TKTPointS2& p1, const TKTPointS2& p2);  // 0
  virtual int32_t ArcRelation(TKTCurve* curve, const TKTPointS2& p1, double r, const TKTPointS2& c,
                              const TKTPointS2& p2);  // 0
  virtual int32_t CurvesMeet(TKTCurve* a, TKTCurve* b) = 0;
  // Signed distance (positive on the left), t the parameter of the nearest point.
  virtual double DistToCrvPoint(TKTCurve* curve, double& t, float x, float y) = 0;
  virtual double DistToCrvPointNearest(TKTCurve* curve, double& t, float x, float y) = 0;
  virtual void InteriorPointNear(TKTCurve* curve, TKTPointD2& p, double margin) = 0;
  // to = -10 means Count.
  virtual void SortByParam1(int32_t from, int32_t to) = 0;
  virtual void SortByParam2(int32_t from, int32_t to) = 0;
  // By x for axis 1, else by y.
  virtual void SortByAxis(int32_t axis) = 0;
  virtual int32_t CurveInside(TKTCurve* a, TKTCurve* b) = 0;
  virtual void InteriorPoint(TKTCurve* curve, TKTPointD2& p) = 0;
  virtual double CurvesDistance(TKTCurve* a, TKTCurve* b) = 0;
  virtual void Add(const TKTIntersection& record) = 0;
  virtual void Bridge(bool sideA, bool sideB);  // nothing
  virtual void CornerRays(TKTCurve* curve) = 0;
  virtual void IntersectorHook49() = 0;
  // Records where the curve's direction passes dir between t1 and t2; nothing.
  virtual void FindExtrem(TKTCurve* curve, const TKTPointD2& dir, double t1, double t2);
  // FindExtrem for dir turned either way by atan(w / |dir|): the first run's records marked
  // 0, the second's 1.
  virtual void FindExtremPair(TKTCurve* curve, const TKTPointD2& dir, double w, double t1, double t2);
  virtual int32_t IntersectorFlag() = 0;
  virtual int32_t IntersectorQuery();  // 0
};

class TKTBaseCurveIntersector : public TKTCurveIntersector {
 public:
  static constexpr uint16_t kRecordPageBytes = 2800;

  TKTBaseCurveIntersector();

  uint8_t FlagA() override { return FlagA_; }
  void SetFlagA(uint8_t value) override { FlagA_ = value; }
  uint8_t FlagB() override { return FlagB_; }
  void SetFlagB(uint8_t value) override { FlagB_ = value; }
  int32_t Count() override { return Count_; }
  void SetCount(int32_t n) override;
  TKTIntersection* Item(int32_t i) override;
  void Swap(int32_t i, int32_t j) override;
  bool LessByParam2(int32_t i, int32_t j) override;
  bool LessByParam1(int32_t i, int32_t j) override;
  void GetHandler(TKTIntersectionHandler& handler) override { handler = Handler; }
  void SetHandler(TKTIntersectionHandler handler) override { Handler = handler; }
  uint8_t FlagC() override { return FlagC_; }
  void SetFlagC(uint8_t value) override { FlagC_ = value; }
  bool NearestInWedge(const TKTPointD2& apex, const TKTPointD2& dir1, TKTWedgePoint& result, TKTCurve* curve, double d,
                      const TKTPointD2& dir2) override;
  void Clear() override { SetCount(0); }
  // Throws "Index out of bound" for i outside 1 .. Count.
  void Delete(int32_t i) override;
  // True when the mark was not set.
  bool Mark(int32_t i) override;
  // all: every marked record from i on is unmarked and its kind negated; otherwise the marks
  // from i on are cleared and only record i's kind is negated.
  void ResetMarks(int32_t i, bool all) override;
  void SortByParam1(int32_t from, int32_t to) override;
  void SortByParam2(int32_t from, int32_t to) override;
  void SortByAxis(int32_t axis) override;
  void Add(const TKTIntersection& record) override;
  void CornerRays(TKTCurve*) override {}
  void IntersectorHook49() override {}
  void FindExtremPair(TKTCurve* curve, const TKTPointD2& dir, double w, double t1, double t2) override;
  int32_t IntersectorFlag() override { return 1; }

  TDiMA Records{sizeof(TKTIntersection), kRecordPageBytes, true};
  int32_t Count_ = 0;
  // Kept by the concrete intersectors (a new object has them 0): contacts with the second
  // curve on the left of the first, on its right, crossings, and runs along it.
  int32_t FLeftContacts = 0;
  int32_t FRightContacts = 0;
  int32_t FCrossings = 0;
  int32_t FCoincident = 0;
  TKTIntersectionHandler Handler;
  uint8_t FlagB_ = 0;
  uint8_t FlagA_ = 1;
  uint8_t FlagC_ = 0;

 private:
  void SortRange(int32_t from, int32_t to, bool (*less)(void*, int32_t, int32_t));
};

}  // namespace kv
