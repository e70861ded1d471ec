#pragma once
// TKTNLST: the linear least-squares fit of a non-rational B-spline of degree p with control
// points 0 .. n to data points Q(0) .. Q(m) (the rows of a TKTMatrix of d columns). The data
// get parameters (chord length, or uniform i / m), the curve knots (spaced over the chord-length
// parameters, or moving averages of the uniform ones), and the control points solve the
// normal equations N^T N P = N^T Q by LU (TKTMatrix); the first and last control points are
// then the first and last data points. The basis matrix N is kept between fits while the
// degree, the counts, the dimension and the data stay.
//
// Fit gives nil for fewer data points than p + 1 (m < p), for more control points than data
// points (n > m: the spaced knots would read before the first parameter), for fewer control
// points than p + 1, and when the normal matrix has a zero row. With uniform parameters and
// as many control points as data points at degree 1 the averaging window would be empty: it
// is taken as one parameter wide (the knots are then the parameters).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/obj_mapper.h"
#include "geometry/curves/kt_matrix.h"

namespace kv {

class TKTNURBSCurve;

class TKTNLST : public TObjMapper {
 public:
  TKTNLST();
  ~TKTNLST() override;

  void Reset();
  void SetDegree(int32_t p);
  void SetDimension(int32_t d);
  // The data matrix, not owned: Dimension its column count, PointHigh its last row.
  void SetData(const TKTMatrix* q);
  void SetControlHigh(int32_t n);
  void SetPointHigh(int32_t m);
  // A new curve the caller owns, or nil (see above).
  TKTNURBSCurve* Fit();

  int32_t Degree() const { return FDegree; }
  int32_t Dimension() const { return FDim; }
  int32_t PointHigh() const { return FPointHigh; }
  int32_t ControlHigh() const { return FControlHigh; }
  // The basis matrix of the last fit (null when dropped) and how many times one was built.
  const TKTMatrix* Basis() const { return FBasis.get(); }
  int32_t BasisBuilds() const { return FBasisBuilds; }
  // The control points of the last fit, (n + 1) x d.
  const TKTMatrix* Result() const { return FResult.get(); }
  // The parameters and knots the last fit computed (kept for the tests; the
  // working arrays themselves are emptied after each fit).
  const std::vector<long double>& LastParams() const { return FLastParams; }
  const std::vector<long double>& LastKnots() const { return FLastKnots; }

  bool UniformParams = false;

 private:
  struct FreeMatrix {
    void operator()(TKTMatrix* m) const { FreeMapper(m); }
  };
  using MatrixPtr = std::unique_ptr<TKTMatrix, FreeMatrix>;

  void ComputeParams();
  void ComputeKnots();
  void BuildBasis();

  int32_t FDegree = -1;
  int32_t FDim = -1;
  int32_t FPointHigh = -1;
  int32_t FControlHigh = -1;
  const TKTMatrix* FData = nullptr;
  MatrixPtr FBasis;
  MatrixPtr FResult;
  std::vector<long double> FParams;
  std::vector<long double> FKnots;
  std::vector<long double> FBasisValues;
  std::vector<double> FWork;
  std::vector<int32_t> FPivots;
  std::vector<long double> FLastParams, FLastKnots;
  int32_t FBasisBuilds = 0;
};

}  // namespace kv
