#pragma once
// tSnapObject: what smart snapping made of a taken element or an anchored point: the element's
// geometry and its tracking lines, each with its special points, all computed when the object
// is made (or related to the history); the cursor search only projects and compares.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cad/snap/direction.h"
#include "cad/snap/snap_records.h"

namespace kv {
class TKGRView;
}

namespace kv::cad {

class tSmartSnap;

// Snap object kinds.
enum : int32_t { kSnapGeometric = 100, kSnapAnchored = 101, kSnapFromRunTime = 102 };

// Element codes.
enum : int32_t {
  kElemCut = 14, kElemCircle = 15, kElemArc = 16, kElemBox = 17, kElemKont = 20,
  kElemGeomPoint = 101, kElemGeomLine = 102, kElemGeomCircle = 103, kElemGeomKont = 120,
};

using tDirections = std::vector<std::unique_ptr<tDirection>>;

class tSnapObject {
 public:
  // A taken element (kind not 101), read from the graphics base or the editor's tables; an
  // anchored point (kind 101) from the controller's saved element and the tracking lines of
  // the chain's last object (`previous`). `smart` may be null for a taken element.
  tSnapObject(tSmartSnap* smart, int32_t kind, double x, double y, int32_t code, int32_t recA, int32_t recB,
              const tDirections* previous);
  tSnapObject(const tSnapObject&) = delete;
  tSnapObject& operator=(const tSnapObject&) = delete;

  bool IsOtherElement(int32_t code, int32_t recA, int32_t recB) const {
    return !(code == Code && recA == RecA && recB == RecB);
  }
  tDirection* GetDirection(int i) const {
    return i >= 0 && i < static_cast<int>(Directions.size()) ? Directions[i].get() : nullptr;
  }
  int DirectionHigh() const { return static_cast<int>(Directions.size()) - 1; }
  tDirection* GetRelation(int i) const {
    return i >= 0 && i < static_cast<int>(Relations.size()) ? Relations[i] : nullptr;
  }
  int RelationHigh() const { return static_cast<int>(Relations.size()) - 1; }
  void ClearRelations() { Relations.clear(); }
  void AddRelation(tDirection* d) { Relations.push_back(d); }
  void SetBasePoint(double x, double y) { BaseX = x, BaseY = y; }

  // None when a straight line with exactly these A, B, C is there already.
  tDirection* AddLineDirection(uint8_t type, int32_t index, double a, double b, double c);
  tDirection* AddArcDirection(int32_t index, double cx, double cy, double r, double angle1, double angle2);
  tDirection* AddCircleDirection(double cx, double cy, double r, double angle1, double angle2);
  // The special points related to the three recently taken elements.
  void BuildRelations(const std::array<tSnapObject*, 3>& history);

  // The tracking line for the cursor: the locked one while within the tolerance, else the
  // nearest of those within it (locked when it is the only one); count of near lines.
  tDirection* FindDirection(int& count, double x, double y);
  tDirection* NearestDirection(double x, double y) {
    int count;
    return FindDirection(count, x, y);
  }
  void DrawDirections();
  void DrawBaseMarker();

  // The part of a contour nearest to (X, Y).
  void FindNearestKontElem();
  // The crossing points of a box's or a contour's element (one per element record).
  double KontStartX(int i) const { return KontElems[i].X; }
  double KontStartY(int i) const { return KontElems[i].Y; }
  int KontHigh() const { return static_cast<int>(KontElems.size()) - 1; }

  tSmartSnap* Smart = nullptr;
  int32_t Kind = 0;
  double X = 0, Y = 0;
  int32_t Code = 0;
  int32_t RecA = -1, RecB = -1;
  double BaseX = 0, BaseY = 0;
  tDirections Directions;
  tDirection* Locked = nullptr;
  uint8_t Used = 0;
  std::vector<tDirection*> Relations;
  double LineX1 = 0, LineY1 = 0, LineX2 = 0, LineY2 = 0;
  double CircleX = 0, CircleY = 0, Radius = 0;
  double Angle1 = 0, Angle2 = 0;
  double ArcX1 = 0, ArcY1 = 0, ArcX2 = 0, ArcY2 = 0;
  double BoxX = 0, BoxY = 0, BoxWidth = 0;
  // Pair 0: the box's other size and its angle; pairs 1..9 its characteristic points.
  double BoxPoints[10][2] = {};
  std::vector<TSnapKontElem> KontElems;
  int32_t NearKind = 99, NearIndex = -1;
  double LineA = 0, LineB = 0, LineC = 0;

 private:
  TKGRView* View() const;
  void ReadElement();
  void CopySavedElement();
  void SetArc(double cx, double cy, double r, double a1, double a2);
  void SetBox(double x, double y, double length, double width, double angle);
  void TakenLines(double x, double y);
  void KontLines(int n, double x, double y);
  void AnchoredLines(const tDirections& previous);
  void AxisLines(int32_t index, double x, double y);
  // The special points of a new tracking line, by the element and the line's type.
  void AddLinePoints(tDirection& d);
  void AddArcPoints(tDirection& d);
  void AddCirclePoints(tDirection& d);
  void AddCrossPair(tDirection& d, const double* line, uint8_t kind, int32_t end, const char* label);
  void RelatePoints(tDirection& d, const tSnapObject& h, int32_t i);
  bool read_ = false;  // the element was read with its code
  double segA_ = 0, segB_ = 0, segC_ = 0;  // a segment's own line
};

// The angle of a contour arc element's end points seen from its centre, in radians.
void SnapKontArcAngles(const TSnapKontElem& e, const TSnapKontElem& next, double& a1, double& a2, double& r);

}  // namespace kv::cad
