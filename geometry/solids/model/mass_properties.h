#pragma once
// Volume, surface area, first moments and moments of inertia of a solid from the triangles of
// every shell of its node tree: one closed-form divergence term per triangle, density 1,
// about the world origin and axes (or a line). Each shell counts with the orientation of its
// own triangles (planes' normals outwards). The number kinds sum in 6-byte reals, the point
// kinds in extended precision.
#include <cstdint>

#include "core/homo_matrix.h"
#include "core/real48.h"

namespace kv {

struct TKgmPoint3 {
  double X, Y, Z;
};

enum class TKgmMassStatus {
  Ok,
  SolidMissing,          // no solid, root node 0 or its shell 0: nothing summed
  ShellWithoutTriangles  // a shell of the tree had no triangles: the others' value is given
};

class TKgmMassProperty {
 public:
  explicit TKgmMassProperty(double factor) : Factor(Real48Encode(factor)) {}
  virtual ~TKgmMassProperty() = default;
  virtual void WalkShell(uint16_t shell);
  virtual void Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) = 0;
  virtual void Finish() = 0;
  void WalkNode(int32_t node);
  // Walks the solid's tree and finishes (also after a shell without triangles).
  TKgmMassStatus Run(int32_t solid);

  Real48 Factor;

 protected:
  // Calls term(A, B, C) for every triangle of the shell, A = P2, B = P1, C = P3.
  template <typename F>
  void ForEachTriangle(uint16_t shell, F&& term);
  bool EmptyShell = false;
};

class TKgmMassNumber : public TKgmMassProperty {
 public:
  using TKgmMassProperty::TKgmMassProperty;
  void Finish() override;
  double Sum = 0;  // a 6-byte real's value
};

class TKgmMassPoint : public TKgmMassProperty {
 public:
  using TKgmMassProperty::TKgmMassProperty;
  void Finish() override;
  long double Sums[3] = {0, 0, 0};
  double Result[3] = {0, 0, 0};
};

class TKgmVolume : public TKgmMassNumber {
 public:
  TKgmVolume() : TKgmMassNumber(1.0 / 6) {}
  void WalkShell(uint16_t shell) override;
  void Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) override;
};

class TKgmArea : public TKgmMassNumber {
 public:
  TKgmArea() : TKgmMassNumber(0.5) {}
  void WalkShell(uint16_t shell) override;
  void Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) override;
};

// The first moments (integrals of x, y, z), not divided by the volume.
class TKgmCentre : public TKgmMassPoint {
 public:
  TKgmCentre() : TKgmMassPoint(-0.5) {}
  void Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) override;
};

// Ix, Iy, Iz about the axes through the origin.
class TKgmInertia : public TKgmMassPoint {
 public:
  TKgmInertia() : TKgmMassPoint(1.0 / 3) {}
  void Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) override;
};

// The moment about the line through `point` along the unit `direction`.
class TKgmAxisInertia : public TKgmMassNumber {
 public:
  TKgmAxisInertia(const TKgmPoint3& point, const TKgmPoint3& direction);
  void WalkShell(uint16_t shell) override;
  void Triangle(const TKgmPoint3& a, const TKgmPoint3& b, const TKgmPoint3& c) override;
  TMat4 Frame{};
  TKgmPoint3 Point{};
};

// Whether a line direction can frame the moment: of unit length within 1e-7.
bool KgmUnitDirection(const TKgmPoint3& d);

}  // namespace kv
