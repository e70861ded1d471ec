#pragma once
// What the searches of the graphics base ask of a record's shape, answered by the search from
// its pick position, pick box and best candidate so far. A kind's search operations describe
// the record in these terms; how near is near, and what a taken candidate records, stay the
// search's.
//
// An arc runs from (x1, y1) to (x2, y2) about (xc, yc) with a signed radius r (negative:
// clockwise); a full circle has both ends equal.
namespace kv {

class TDogFindProbe {
 public:
  virtual ~TDogFindProbe() = default;
  // Whether the shape touches the pick box.
  virtual bool PointInBox(double x, double y) = 0;
  virtual bool SegmentInBox(double x1, double y1, double x2, double y2) = 0;
  virtual bool ArcInBox(double xc, double yc, double x1, double y1, double x2, double y2, double r) = 0;
  // Candidates for the nearest point: one at least as near as the best so far is taken.
  virtual bool TryPoint(double x, double y) = 0;
  virtual void TrySegment(double x1, double y1, double x2, double y2) = 0;
  virtual void TryArc(double xc, double yc, double x1, double y1, double x2, double y2, double r) = 0;
  // The point (x, y) with distance d taken as the candidate, whatever the best so far.
  virtual void Take(double x, double y, double d) = 0;
  // The pick position, the distance of a point from it (in the search's long arithmetic), the
  // best distance so far and the catch radius.
  virtual double PickX() = 0;
  virtual double PickY() = 0;
  virtual long double Distance(double x, double y) = 0;
  virtual double Best() = 0;
  virtual double Zone() = 0;
  // The contour whose record is current, read with the store's steps: whether a span touches
  // the box; its spans' nearest points (onCurve) or its vertices as candidates.
  virtual bool ContourInBox() = 0;
  virtual void TryContour(bool onCurve) = 0;
  // Whether the pick position lies in the cell of the current table cell record.
  virtual bool PickInTableCell() = 0;
};

// The line and arc pieces of a record that the crossing search cuts against each other; an
// arc piece runs counter-clockwise from (x1, y1) to (x2, y2) about (xc, yc) with radius r > 0.
class TDogPieceSink {
 public:
  virtual ~TDogPieceSink() = default;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void Arc(double x1, double y1, double x2, double y2, double xc, double yc, double r) = 0;
};

// The circles a record's lines lie on, for the search of the nearest circle: a centre, the
// radius as stored (negative for a clockwise arc) and the distance of the probe from it.
class TDogCircleSink {
 public:
  virtual ~TDogCircleSink() = default;
  virtual void Circle(double xc, double yc, double r, long double d) = 0;
};

// The outline of a record as it is drawn, for the contours made of records and the area
// hiding: its lines, its arcs (signed radius), its full circles and, apart, the centre lines
// its axis flags add.
class TDogOutlineSink {
 public:
  virtual ~TDogOutlineSink() = default;
  virtual void Line(double x1, double y1, double x2, double y2) = 0;
  virtual void Arc(double xc, double yc, double x1, double y1, double x2, double y2, double r) = 0;
  virtual void Circle(double xc, double yc, double r) = 0;
  virtual void CentreLine(double x1, double y1, double x2, double y2) = 0;
};

// Which characteristic-point search asks: the nearest characteristic point of the elements
// touching the box, or the snap to one (a circle offers the first of its points in the box).
enum class TDogCharSearch { kNearest, kSnap };

}  // namespace kv
