/*
 * Does arithmetic on polynomials in one and two variables and finds real roots. Coefficients are
 * stored from the constant term upwards; with two variables, the row is the power of b and the
 * column the power of a. Results are built in a local array and moved out last, so the output may
 * be one of the operands. PolyRoots combines Newton steps, deflation and the quadratic formula,
 * and leaves its outcome in a status shared by the whole file, to be read before the next call.
 */
#include "geometry/curves/polynomials.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

namespace {

// An absolute bound, used for slopes, residuals and coefficients alike, so scaling a polynomial
// can change what counts as zero.
constexpr double kZeroTol = KtEps12;
constexpr double kStepTol = KtEps6;  // relative
constexpr int kMaxIterations = 100;

int32_t rootsStatus = 0;

// "Поиск корней: ..." in Windows-1251, by status.
const char* const kStatusTexts[] = {
    "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xCE\xF8\xE8\xE1\xEE\xEA \xED\xE5\xF2.",
    "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xCF\xF0\xE5\xE2\xFB\xF8\xE5\xED\xEE \xF7\xE8\xF1\xEB\xEE "
    "\xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xF5 \xE8\xF2\xE5\xF0\xE0\xF6\xE8\xE9. \xD0\xE5\xF8\xE5\xED\xE8\xE5 "
    "\xE5\xF1\xF2\xFC. \xCA\xEE\xF0\xED\xE8 \xEC\xEE\xE3\xF3\xF2 \xE1\xFB\xF2\xFC "
    "\xEA\xEE\xEC\xEF\xEB\xE5\xEA\xF1\xED\xFB\xEC\xE8.",
    "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xD3\xF7\xE0\xF1\xF2\xEE\xEA \xEF\xEE\xEB\xE8\xED\xEE"
    "\xEC\xE8\xE0\xEB\xFC\xED\xEE\xE9 \xEA\xF0\xE8\xE2\xEE\xE9 \xE3\xEE\xF0\xE8\xE7\xEE\xED\xF2\xE0\xEB\xE5"
    "\xED.",
    "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xCF\xEE\xEB\xE8\xED\xEE\xEC \xE2\xFB\xF0\xEE\xE6\xE4"
    "\xE0\xE5\xF2\xF1\xFF \xE2 \xF2\xEE\xF7\xEA\xF3.",
    "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xCD\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xEE \xE7\xE0"
    "\xE4\xE0\xED\xE0 \xF2\xEE\xF7\xED\xEE\xF1\xF2\xFC \xE2\xFB\xF7\xE8\xF1\xEB\xE5\xED\xE8\xE9.",
    "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xCD\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xEE \xE7\xE0"
    "\xE4\xE0\xED\xEE \xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xEE \xE4\xEE\xEF\xF3\xF1\xF2\xE8\xEC\xFB\xF5 "
    "\xE8\xF2\xE5\xF0\xE0\xF6\xE8\xE9.",
};

// A root with im other than 0 is one of a complex pair, which PolyRoots drops from its result.
struct TRoot {
  double re;
  double im;
};

// Newton's iteration on p from x; false (with the status set) when it fails.
bool Newton(const TKTFloatArray& p, double& x) {
  TKTFloatArray dp;
  PolyDerivative(p, dp);
  for (int k = 0; k < kMaxIterations; ++k) {
    const double d = PolyEval(dp, x);
    // A flat slope would make the step blow up: x^3 - 1 started at 0 stops here with status 2. x
    // then keeps the value it had reached.
    if (std::fabs(d) <= kZeroTol) {
      rootsStatus = 2;
      return false;
    }
    const double next = x - PolyEval(p, x) / d;
    // From x = 0 the relative test cannot succeed, so there only the residual can end the
    // iteration.
    const bool converged = std::fabs(PolyEval(p, next)) <= kZeroTol || std::fabs(next - x) < std::fabs(x) * kStepTol;
    x = next;
    if (converged) return true;
  }
  rootsStatus = 1;
  return false;
}

// p divided by (x - root), the remainder dropped.
void Deflate(TKTFloatArray& p, double root) {
  TKTFloatArray q(p.size() - 1);
  double carry = 0;
  for (size_t k = p.size() - 1; k > 0; --k) {
    // Synthetic division from the top: {6, -5, 1} with root 2 carries 1, then -3, giving {-3, 1},
    // which is x - 3. p must have at least one coefficient.
    carry = p[k] + root * carry;
    q[k - 1] = carry;
  }
  p = std::move(q);
}

template <class Rows>
size_t Columns(const Rows& p) {
  // The first row's length stands for all rows, so a polynomial is expected to be rectangular.
  return p.empty() ? 0 : p[0].size();
}

TBPolynom Shaped(size_t rows, size_t cols) { return TBPolynom(rows, std::vector<double>(cols, 0.0)); }

template <class Combine>
void Poly2Combine(const TBPolynom& p, const TBPolynom& q, TBPolynom& r, Combine combine) {
  TBPolynom out = Shaped(std::max(p.size(), q.size()), std::max(Columns(p), Columns(q)));
  for (size_t i = 0; i < out.size(); ++i)
    for (size_t j = 0; j < out[i].size(); ++j) {
      // Entries beyond an operand's size count as 0, so the two may differ in shape.
      const double a = i < p.size() && j < p[i].size() ? p[i][j] : 0;
      const double b = i < q.size() && j < q[i].size() ? q[i][j] : 0;
      out[i][j] = combine(a, b);
    }
  Poly2Trim(out);
  r = std::move(out);
}

}  // namespace

// Only exact zeros are dropped, and one coefficient is kept, so the zero polynomial stays {0}
// while an empty one stays empty.
void PolyTrim(TKTFloatArray& p) {
  while (p.size() > 1 && p.back() == 0) p.pop_back();
}

void PolyMul(const TKTFloatArray& p, const TKTFloatArray& q, TKTFloatArray& r) {
  // An empty operand gives an empty product; without this case two empty operands would wrap the
  // unsigned size.
  TKTFloatArray out(p.empty() || q.empty() ? 0 : p.size() + q.size() - 1, 0.0);
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = 0; j < q.size(); ++j) out[i + j] += p[i] * q[j];
  PolyTrim(out);
  r = std::move(out);
}

void PolyAdd(const TKTFloatArray& p, const TKTFloatArray& q, TKTFloatArray& r) {
  TKTFloatArray out(std::max(p.size(), q.size()), 0.0);
  for (size_t i = 0; i < out.size(); ++i) out[i] = (i < p.size() ? p[i] : 0) + (i < q.size() ? q[i] : 0);
  PolyTrim(out);
  r = std::move(out);
}

void PolySub(const TKTFloatArray& p, const TKTFloatArray& q, TKTFloatArray& r) {
  TKTFloatArray out(std::max(p.size(), q.size()), 0.0);
  for (size_t i = 0; i < out.size(); ++i) out[i] = (i < p.size() ? p[i] : 0) - (i < q.size() ? q[i] : 0);
  // Leading terms may cancel: {0, 1, 1} - {0, 0, 1} is cut to {0, 1}.
  PolyTrim(out);
  r = std::move(out);
}

void PolyScale(const TKTFloatArray& p, TKTFloatArray& r, double x) {
  TKTFloatArray out(p);
  for (double& c : out) c *= x;
  PolyTrim(out);
  r = std::move(out);
}

void PolySubConst(const TKTFloatArray& p, TKTFloatArray& r, double x) {
  // An empty polynomial counts as 0 here, so there is an element to subtract from.
  TKTFloatArray out(p.empty() ? TKTFloatArray{0.0} : p);
  out[0] -= x;
  PolyTrim(out);
  r = std::move(out);
}

void PolyDerivative(const TKTFloatArray& p, TKTFloatArray& r) {
  // A constant or empty polynomial gives {0}, not an empty array.
  if (p.size() <= 1) {
    r = {0.0};
    return;
  }
  TKTFloatArray out(p.size() - 1);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<double>(i + 1) * p[i + 1];
  r = std::move(out);
}

double PolyEval(const TKTFloatArray& p, double x) {
  double y = 0;
  for (size_t i = p.size(); i-- > 0;) y = y * x + p[i];
  return y;
}

// Takes out roots at zero, then finds roots by Newton and divides them out until degree 2 or less
// is left for a direct formula. A failure stops the search, but the roots found so far are still
// returned, so a non-zero status does not mean an empty result.
void PolyRoots(const TKTFloatArray& p, TKTFloatArray& roots, double x0) {
  rootsStatus = 0;
  TKTFloatArray whole(p);  // undeflated, for polishing
  while (!whole.empty() && std::fabs(whole.back()) < kZeroTol) whole.pop_back();
  std::vector<TRoot> found;
  TKTFloatArray a(whole);
  // Constants end up here, the zero polynomial included.
  if (a.size() < 2) {
    rootsStatus = 3;
  } else {
    // A vanishing constant term means a factor x, and removing the term divides by it: x^3 - x
    // becomes x^2 - 1.
    while (a.size() > 1 && std::fabs(a[0]) < kZeroTol) {
      found.push_back({0, 0});
      a.erase(a.begin());
    }
    auto polish = [&](double x) {
      // Refining against the undeflated polynomial keeps the rounding errors of earlier divisions
      // out of the root. At a double root the slope is 0, so x^2 - 2x + 1 returns the root 1 with
      // status 2.
      Newton(whole, x);  // a failure keeps the last step and the status
      return x;
    };
    double start = x0;
    while (rootsStatus == 0 && a.size() > 3) {
      double x = start;
      if (!Newton(a, x)) break;
      // While nothing has been found, a still equals whole and a second pass would gain nothing.
      if (!found.empty()) x = polish(x);
      found.push_back({x, 0});
      Deflate(a, x);
      start = x;
    }
    if (rootsStatus == 0 && a.size() == 2) {
      found.push_back({polish(-a[0] / a[1]), 0});
    } else if (rootsStatus == 0 && a.size() == 3) {
      const double c0 = a[0], c1 = a[1], c2 = a[2];
      const double f = 2 * c2;
      const double d = c1 * c1 - 4 * c2 * c0;
      if (d >= 0) {
        const double s = std::sqrt(d);
        // The sign is chosen so that -c1 and the square root add up and do not cancel. The other
        // root follows from the product c0 / c2: for x^2 - 5x + 6, first is 3 and second is 6 / 3
        // = 2.
        const double first = c1 >= 0 ? (-c1 - s) / f : (-c1 + s) / f;
        const double second = first != 0 ? c0 / (c2 * first) : -c1 / c2;
        found.push_back({polish(first), 0});
        found.push_back({polish(second), 0});
      } else {
        found.push_back({-c1 / f, -std::sqrt(-d) / f});
        found.push_back({-c1 / f, std::sqrt(-d) / f});
      }
    }
  }
  TKTFloatArray real;
  // Duplicates are removed by exact comparison, so roots that differ in the last bit both stay.
  for (const TRoot& r : found)
    if (r.im == 0 && std::find(real.begin(), real.end(), r.re) == real.end()) real.push_back(r.re);
  for (size_t i = 0; i < real.size(); ++i)
    for (size_t j = i + 1; j < real.size(); ++j)
      if (real[j] < real[i]) std::swap(real[i], real[j]);
  // Element 0 holds the number of roots and the roots follow in ascending order: x^3 - x gives {3,
  // -1, 0, 1}.
  roots.assign(1, static_cast<double>(real.size()));
  roots.insert(roots.end(), real.begin(), real.end());
}

int32_t PolyRootsStatus() { return rootsStatus; }

std::string_view PolyRootsStatusText(int32_t status) {
  // A status outside the table gives an empty view; the others point to static text that outlives
  // the call.
  if (status < 0 || status > 5) return {};
  return kStatusTexts[status];
}

void Poly2Trim(TBPolynom& p) {
  auto zero = [](double c) { return c == 0; };
  while (p.size() > 1 && std::all_of(p.back().begin(), p.back().end(), zero)) p.pop_back();
  // The last column goes only when it is zero in every row, which keeps the rows equally long.
  while (Columns(p) > 1 && std::all_of(p.begin(), p.end(), [](const std::vector<double>& row) { return row.back() == 0; }))
    for (std::vector<double>& row : p) row.pop_back();
}

void Poly2Mul(const TBPolynom& p, const TBPolynom& q, TBPolynom& r) {
  if (p.empty() || q.empty() || Columns(p) == 0 || Columns(q) == 0) {
    r.clear();
    return;
  }
  // Both operands are sized by the larger one, which may be more than needed: 2x1 times 1x3
  // allocates 3x5 and fills at most 2x3, and the trim removes the rest.
  const size_t m = std::max(p.size(), q.size()) - 1;
  const size_t k = std::max(Columns(p), Columns(q)) - 1;
  TBPolynom out = Shaped(2 * m + 1, 2 * k + 1);
  for (size_t i1 = 0; i1 < p.size(); ++i1)
    for (size_t j1 = 0; j1 < p[i1].size(); ++j1)
      for (size_t i2 = 0; i2 < q.size(); ++i2)
        for (size_t j2 = 0; j2 < q[i2].size(); ++j2) out[i1 + i2][j1 + j2] += p[i1][j1] * q[i2][j2];
  Poly2Trim(out);
  r = std::move(out);
}

void Poly2Add(const TBPolynom& p, const TBPolynom& q, TBPolynom& r) {
  Poly2Combine(p, q, r, [](double a, double b) { return a + b; });
}

void Poly2Sub(const TBPolynom& p, const TBPolynom& q, TBPolynom& r) {
  Poly2Combine(p, q, r, [](double a, double b) { return a - b; });
}

double Poly2Eval(const TBPolynom& p, double a, double b) {
  double y = 0;
  // Horner's scheme in b, with each row evaluated at a: {{1, 2}, {3, 0}} at a = 2, b = 1 gives 3 *
  // 1 + 5 = 8.
  for (size_t i = p.size(); i-- > 0;) y = y * b + PolyEval(p[i], a);
  return y;
}

void Poly2SubstB(const TBPolynom& p, TKTFloatArray& q, double x) {
  TKTFloatArray out(Columns(p), 0.0);
  double power = 1;
  for (const std::vector<double>& row : p) {
    // Fixing b leaves a polynomial in a, the sum of the rows weighted by powers of x: {{1, 2}, {3,
    // 0}} at x = 2 gives {7, 2}.
    for (size_t j = 0; j < row.size() && j < out.size(); ++j) out[j] += row[j] * power;
    power *= x;
  }
  PolyTrim(out);
  q = std::move(out);
}

void Poly2SubstA(const TBPolynom& p, TKTFloatArray& q, double x) {
  TKTFloatArray out(p.size(), 0.0);
  // Fixing a turns each row into one coefficient of a polynomial in b: the same example at x = 2
  // gives {5, 3}.
  for (size_t i = 0; i < p.size(); ++i) out[i] = PolyEval(p[i], x);
  PolyTrim(out);
  q = std::move(out);
}

}  // namespace kv
