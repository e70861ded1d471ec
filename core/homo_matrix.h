#pragma once
// Homogeneous 4x4 matrices with row vectors (v' = v * M; translation in row 3) and the small
// vector and matrix routines the 3-D modules share. Layouts are plain row-major doubles:
// TMat4 element [r][c] at byte (4*r + c) * 8.
#include <cstdint>

namespace kv {

struct TMat4 {
  double m[4][4];
  double* operator[](int row) { return m[row]; }
  const double* operator[](int row) const { return m[row]; }
};
struct TVec4 {
  double v[4];
  double& operator[](int i) { return v[i]; }
  const double& operator[](int i) const { return v[i]; }
};
struct TMat3 {
  double m[3][3];
  double* operator[](int row) { return m[row]; }
  const double* operator[](int row) const { return m[row]; }
};
static_assert(sizeof(TMat4) == 128 && sizeof(TVec4) == 32 && sizeof(TMat3) == 72);

class THomoMatrix {
 public:
  constexpr explicit THomoMatrix(const TMat4& m) : M(m) {}
  TMat4 M;
};

// The standard view matrices.
extern const THomoMatrix HomoIdentity;
extern const THomoMatrix HomoRotY90;       // (x, y, z) -> (z, y, -x)
extern const THomoMatrix HomoRotYMinus90;  // (x, y, z) -> (-z, y, x)
extern const THomoMatrix HomoRotY180;      // (x, y, z) -> (-x, y, -z)
extern const THomoMatrix HomoRotXMinus90;  // (x, y, z) -> (x, z, -y)
extern const THomoMatrix HomoRotX90;       // (x, y, z) -> (x, -z, y)
extern const THomoMatrix HomoIsometric;

void Mat4Identity(TMat4& m);
// b := b * a: a row vector goes through the old b first, then through a. a may be b.
void Mat4Multiply(const TMat4& a, TMat4& b);
// Transposes the upper 3x3 block into t; t's row 3 and column 3 stay as they were.
void Mat4Transpose3(const TMat4& m, TMat4& t);
// Inverse of a rotation-plus-translation matrix (meaningless for any other). r may be m.
void Mat4InvertRigid(const TMat4& m, TMat4& r);
// v := v * m over the first n rows (n limited to 0..4); all four components are written.
void VecMulMat4(TVec4& v, const TMat4& m, int32_t n);
// Expresses a world point (3 doubles) in the frame m describes: with n > 3 the translation
// row is subtracted first, then p := (m[0]·p, m[1]·p, m[2]·p).
void Point3Transform(double* p, const TMat4& m, int32_t n);
void VecMulMat3(const TMat3& m, double* v);  // v := v * m
void Mat3MulVec(const TMat3& m, double* v);  // v := m * v (column vector)
// Determinant of the upper 3x3 block; row-0 terms with |element| <= 1e-8 are left out.
double Mat3Det(const TMat4& m);

// The Vec3 routines use components 0..2 and leave component 3 of an output alone.
void Vec3Cross(const TVec4& a, const TVec4& b, TVec4& c);  // c may be a or b
// Scales v to length `scale`; a vector with |v| / scale <= 1e-8 becomes zero.
void Vec3Normalize(TVec4& v, double scale);
void Vec3UnitNormal(const TVec4& a, const TVec4& b, TVec4& n);
double Vec3Triple(const TVec4& a, const TVec4& b, const TVec4& c);  // a · (b × c)
bool Vec3IsZero(const TVec4& v);
double Vec3Angle(const TVec4& a, const TVec4& b);  // for unit vectors
// Arc cosine in [0, pi] with snapping bands: 0 above 1 - 1e-10, pi at or below -1 + 1e-10,
// pi/2 within 1e-8 of zero.
double ArcCosE8(double x);
double MaxAbs2(double a, double b);
double MaxAbs3(double a, double b, double c);

}  // namespace kv
