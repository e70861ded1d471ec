#pragma once
// tSnapCursor: the mark and label of smart snapping, drawn in copy mode straight onto the view
// in the caught colour: the double square at the snapped point and the coordinates, the
// distance from the base point or the angle on a circle next to it.
#include <cstdint>
#include <string>

namespace kv {
class TKGRView;
}

namespace kv::cad {

// Modes.
enum : uint8_t {
  kCurNone = 0,
  kCurTaken = 1,       // label "x.. y.."
  kCurLine = 2,        // on a straight tracking line: "r" distance
  kCurArc = 3,         // on an arc: catch mark at the centre, "a" angle
  kCurCircle = 4,
  kCurAnchored = 5,
  kCurLinePoint = 6,   // on a special point of a straight line
  kCurArcPoint = 7,    // on a special point of an arc or circle
  kCurTakenPoint = 8,  // the middle button took the point
  kCurHeld = 9,
};

class tSnapCursor {
 public:
  void Show(uint8_t mode, double x, double y);
  void SetBase(double x, double y) { BaseX = x, BaseY = y; }
  void SetCentre(double x, double y) { CentreX = x, CentreY = y; }
  void Hide() { Mode = kCurNone; }
  void Draw();
  void DrawMarker();
  void DrawLabel(const std::string& text);
  // Mode 2 takes the point on the line (2), mode 5 the anchored point (3); others take
  // nothing (1).
  uint8_t TakeResult();
  void Hold() { Mode = kCurHeld; }
  // The label the mode shows; empty for none.
  std::string LabelText() const;

  TKGRView* View = nullptr;
  double X = 0, Y = 0;
  double BaseX = 0, BaseY = 0;
  double CentreX = 0, CentreY = 0;
  uint8_t Mode = kCurNone;
};

}  // namespace kv::cad
