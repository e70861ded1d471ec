#pragma once
// Object coordinate planes of DXF entities (the arbitrary-axis rule) and the transform of an
// INSERT: the block's base point onto the insertion point, scaled and rotated.
#include <array>
#include <stdexcept>
#include <string>

namespace kv::cad {

class EKVRGeneratorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The import grew past one of its limits: the whole import stops, not only the entity. Its
// text is the report (Windows-1251).
class EKVRExpansionLimit : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TKvrVec3 = std::array<double, 3>;
using TKvrMatrix4 = std::array<std::array<double, 4>, 4>;

// The vector scaled to length 1; EKVRGeneratorError for a length below 1e-10.
TKvrVec3 KvrNormalize(const TKvrVec3& v);
// The inverse of m by Gauss-Jordan elimination with the largest pivot of each column;
// EKVRGeneratorError for a singular matrix.
TKvrMatrix4 KvrInvert4(const TKvrMatrix4& m);

// Rows: X axis, Y axis, normal, origin (row vectors).
class TOCS {
 public:
  static TOCS Create(std::string name, double elevation, const TKvrVec3& normal);
  static TOCS CreateDefault();
  TKvrVec3 ToLocal(const TKvrVec3& p) const;

  std::string Name;
  TKvrVec3 Normal{0, 0, 1};
  double Elevation = 0;
  TKvrMatrix4 Matrix{};
};

struct TPlanarTrans {
  bool MoveX = false, MoveY = false, Rotate = false, Scale = false;
  double Dx = 0, Dy = 0, SinA = 0, CosA = 1, ScaleX = 1, ScaleY = 1;
  // The block's base point, taken off before the block's points are scaled and rotated.
  double BaseX = 0, BaseY = 0;
  void Apply(double& x, double& y) const;
};

}  // namespace kv::cad
