#pragma once
// tDirection: a tracking line of a snap object: a straight line A*x + B*y + C = 0 with a unit
// normal, an arc or a full circle, along which the snap cursor slides; it owns its special
// points.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/snap/additional_point.h"

namespace kv {
class TKGRView;
}

namespace kv::cad {

enum : uint8_t { kDirLine = 0, kDirArc = 1, kDirCircle = 2 };

// Tracking-line types.
enum : uint8_t {
  kTrOwn = 0,           // the element's own line
  kTrParallel = 1,      // parallel to it through an anchored point
  kTrPerpendicular = 2, // the perpendicular through the taken point
  kTrArc = 3,
  kTrCircle = 4,
  kTrRadial = 5,
  kTrBoxSide = 6,
  kTrKontLine = 7,
  kTrKontPerpendicular = 9,
  kTrHorizontal = 10,
  kTrVertical = 11,
};

class tDirection {
 public:
  // A straight line.
  tDirection(uint8_t type, int32_t index, double a, double b, double c);
  static std::unique_ptr<tDirection> CreateArc(int32_t index, double cx, double cy, double r, double angle1,
                                               double angle2);
  static std::unique_ptr<tDirection> CreateCircle(double cx, double cy, double r, double angle1, double angle2);

  void SetArcGuide(double cx, double cy, double r, double angle1, double angle2);
  void SetCircleGuide(double cx, double cy, double r);

  bool Straight() const { return Kind == kDirLine; }
  // Variant 1 with the guide arc, 2 with the guide circle, else 0; side 1, not selected, no
  // record. On a box side line a point where one already is (1e-5) is not added: the one
  // there takes the shorter guide (as a plain point) and is returned.
  tAdditionalPoint* AddPoint(uint8_t kind, int32_t refIndex, double px, double py, double gx, double gy,
                             int32_t end1, int32_t end2);
  tAdditionalPoint* AddPointRef(uint8_t kind, int32_t recA, double px, double py, double gx, double gy,
                                int32_t recB, int32_t end1, int32_t end2);
  tAdditionalPoint* GetPoint(int i) const {
    return i >= 0 && i < static_cast<int>(Points.size()) ? Points[i].get() : nullptr;
  }
  int PointHigh() const { return static_cast<int>(Points.size()) - 1; }
  // `point` alone selected (none: every point cleared).
  void SelectPoint(const tAdditionalPoint* point);
  tAdditionalPoint* SelectedPoint() const;

  // The point of the line nearest to (x, y) into PX, PY; its distance (1e300 for no line).
  double Project(double x, double y);
  // Fade step 0 in the caught colour, 1..4 toward the background.
  void Draw(TKGRView& view, int step) const;
  // Same kind and geometry (lines the same after orientation; arcs and circles within 1e-5).
  bool SameAs(const tDirection& other) const;

  // --- crossings with a line or a circle, the special points they give (Geo2dError: none) ---
  // A straight line: the one crossing; an arc or circle: both, the first on side -1.
  int CrossWithLine(uint8_t kind, int32_t refIndex, double a, double b, double c, double gx, double gy,
                    int32_t end1, int32_t end2);
  // Both crossings with a circle, the first on side -1.
  int CrossWithCircle(uint8_t kind, int32_t refIndex, double cx, double cy, double r, double gx, double gy,
                      int32_t end1, int32_t end2);
  // Crossings with the horizontal (kind 4) or the vertical (kind 5) through (x, y).
  int CrossWithAxis(uint8_t kind, int32_t refIndex, double x, double y, int32_t end1, int32_t end2);
  // The crossing nearest to the cursor (x, y) with the element under it, made the selected
  // special point (kind 14) of the line; false when there is none or the record is of
  // another code. CrossCircle takes the code 15 or 16.
  bool CrossCut(int32_t recA, int32_t recB, double x, double y, double& px, double& py);
  bool CrossCircle(int32_t code, int32_t recA, int32_t recB, double x, double y, double& px, double& py);
  bool CrossBox(int32_t recA, int32_t recB, double x, double y, double& px, double& py);
  bool CrossKont(int32_t recA, int32_t recB, double x, double y, double& px, double& py);

  // The foot of the perpendicular from (x, y) (kind 1; straight lines only).
  tAdditionalPoint* AddFoot(int32_t refIndex, double x, double y, int32_t end1, int32_t end2);

  uint8_t Kind = kDirLine;
  double A = 0, B = 0, C = 0;
  double CX = 0, CY = 0, R = 0, Angle1 = 0, Angle2 = 0;
  double EndX1 = 0, EndY1 = 0, EndX2 = 0, EndY2 = 0;
  uint8_t Visible = 1;
  uint8_t Near = 0;
  double PX = 0, PY = 0;
  uint8_t Type = kTrOwn;
  int32_t Index = 0;
  uint8_t HasArc = 0, HasCircle = 0;
  std::vector<std::unique_ptr<tAdditionalPoint>> Points;
};

// The line through (x, y) at `angle` (radians) in normal form.
void SnapLineAt(double angle, double x, double y, double& a, double& b, double& c);
// The perpendicular to the line (a, b) through (x, y).
void SnapPerpendicular(double a, double b, double x, double y, double& pa, double& pb, double& pc);

}  // namespace kv::cad
