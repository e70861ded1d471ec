#pragma once
// A stored curve as the construction members walk it: its kind (1 plane, 2 spatial), header
// and sections (the spans between its nodes; section 0 runs from its start to its first node),
// and a current point moved along it by length, in both directions. Each walker keeps its own
// z, so several spatial curves can be walked side by side. Points and tangents come out in
// space: a plane curve's through its placement.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/gm3_vectors.h"
#include "runtime/io/gps_file.h"

namespace kv {

class TGm3CurveWalker {
 public:
  // Curve `number` read from the store; false (error 24) when it names no curve.
  bool Open(int16_t number);

  bool Plane() const { return Kind_ != 2; }
  const TGm3CurveHeader& Header() const { return Header_; }
  int16_t Sections() const { return static_cast<int16_t>(Header_.SpanCount + 1); }
  // The length of section s (0-based) and the distance of its start from the curve's start.
  double SectionLength(int s) const;
  double SectionStart(int s) const;
  // The length of the first section (the whole curve when it has no defining points).
  double FirstLength() const { return SectionLength(0); }
  double TotalLength() const;

  // To the start of section s; then along it.
  void StartSection(int s);
  void Start() { StartSection(0); }
  // Moves `d` along the curve (backwards when negative); beyond an end it stops there.
  void Move(double d);
  // To the distance `at` from the start of section s, walking from where it stands when it is
  // on that section, else from the section's start.
  void MoveInSection(int s, double at);
  int Section() const { return Section_; }
  double InSection() const { return InSection_; }

  // The current point in the curve's own coordinates (x, y; z of a spatial curve).
  double X() const { return X_; }
  double Y() const { return Y_; }
  double Z() const { return Z_; }
  int32_t Element() const { return Element_; }
  TGm3Vec3 Point() const;
  // Unit tangent in the curve's own coordinates; `joint` takes the span ahead at a corner.
  TGm3Vec3 LocalTangent(bool joint) const;
  TGm3Vec3 Tangent(bool joint) const;
  // A plane curve's local point or direction in space.
  TGm3Vec3 ToSpace(double x, double y, double z, double w) const;
  // The crossing with the line a x + b y + c = 0 of the curve's own plane, from the current
  // element on to the last record, then once more from the start; it becomes the current point.
  bool CrossLine(double a, double b, double c);
  // The crossing of a spatial curve with the plane n.p + e = 0 likewise.
  bool CrossPlane(const TGm3Vec3& n, double e);
  // The record of the current element.
  TGpsElement Record() const;

 private:
  void SetAt(int32_t element, double x, double y, double z);
  int16_t Number_ = 0;
  uint8_t Kind_ = 1;
  TGm3CurveHeader Header_{};
  int32_t Element_ = 0;
  double X_ = 0, Y_ = 0, Z_ = 0;
  int Section_ = 0;
  double InSection_ = 0;
};

// The record of kind 4 or 5 with the attached vector made unit; 100.0 marks a zero vector.
void Gm3CcWritePoint(const TGm3Vec3& p, const TGm3Vec3& vector, bool last, int32_t& count);

// A 6-byte real's value.
double Gm3CcThrough48(double v);
// Points of one section of a profile: round(length / step) with halves to even, plus one.
int Gm3CcSectionPoints(double length, double step);

}  // namespace kv
