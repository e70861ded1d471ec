// The curve library's numeric services and object stream: root finding, real roots of
// polynomials, LU solves, matrix inversion, the clone of an entity graph, and a late-bound call
// through a type library.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/stream.h"
#include "geometry/curves/curve_library.h"
#include "geometry/curves/entity.h"
#include "geometry/curves/kt_matrix.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/polynomials.h"
#include "geometry/curves/root_finding.h"
#include "geometry/curves/vector_math.h"
#include "platform/type_library.h"

namespace {

using namespace kv;

// Changes sign over the interval searched, from -1 at 2 to 16 at 3, with its root near 2.0946.
double Cubic(void*, double t) { return t * t * t - 2 * t - 5; }
// A fivefold root at 0.3, where the slope vanishes too: at 0.31 the value is already down to
// 1e-10, which makes the root hard to close in on.
double Flat(void*, double t) { return std::pow(t - 0.3, 5); }

void BM_FindRootCubic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindRoot(2, 3, &Cubic, nullptr));
}
BENCHMARK(BM_FindRootCubic);

void BM_FindRootFlat(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FindRoot(-1, 1, &Flat, nullptr));
}
BENCHMARK(BM_FindRootFlat);

void BM_PolyRootsQuartic(benchmark::State& state) {
  // Read from the constant term up, this is (x - 1)(x + 2)(x - 3)(x + 4), with four distinct real
  // roots.
  const TKTFloatArray p{24, -14, -13, 2, 1};
  TKTFloatArray roots;
  for (auto _ : state) {
    PolyRoots(p, roots, 0);
    benchmark::DoNotOptimize(roots.data());
  }
}
BENCHMARK(BM_PolyRootsQuartic);

void BM_LUSolve(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  // The fixed seed gives the same matrix whenever the benchmark function is entered again, so
  // timings of one size are comparable.
  std::mt19937 random(1);
  std::uniform_real_distribution<double> value(-1, 1);
  TKTSquareMatrix a(n);
  for (double& x : a.Data) x = value(random);
  TKTFloatArray b(static_cast<size_t>(n), 1.0);
  TKTIntArray perm;
  for (auto _ : state) {
    // The decomposition overwrites its matrix and the solve its right side, so both are copied
    // anew each pass; the copies are part of the time.
    TKTMatrix lu(a);
    lu.LUDecompose(perm);
    TKTFloatArray x = b;
    lu.LUSolve(perm, x);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_LUSolve)->Arg(8)->Arg(32)->Arg(128);

void BM_MatInvert(benchmark::State& state) {
  TMat4 m;
  MatRotation(m, 3, 0.7);
  // With these two entries set the matrix is no longer orthogonal, so its inverse is not simply
  // its transpose.
  m[3][0] = 4;
  m[0][1] = 0.25;
  for (auto _ : state) {
    // Inverts a fresh copy; working in place on m would switch between the matrix and its inverse
    // from pass to pass.
    TMat4 inverse = m;
    MatInvert(inverse);
    benchmark::DoNotOptimize(inverse);
  }
}
BENCHMARK(BM_MatInvert);

// A chain of entities with a payload of singles, as polylines carry their vertices.
class TBenchNode : public TKTEntity {
 public:
  static constexpr std::string_view StaticClassName = "TBenchNode";
  explicit TBenchNode(size_t floats) : values(floats, 1.5f) {}
  // Must read in the order SaveToStream writes: count, floats, reference. The reference is kept as
  // a number until ResolveReferences turns it into a pointer.
  explicit TBenchNode(TStream& stream) : TKTEntity(stream) {
    values.resize(stream.ReadLE<uint32_t>());
    stream.ReadBuffer(values.data(), values.size() * sizeof(float));
    nextRecord_ = ReadReference(stream);
  }
  // A node owns its successor, so freeing the root frees the whole chain, one nested call per
  // node.
  ~TBenchNode() override { FreeMapper(next); }
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override {
    stream.WriteLE<uint32_t>(static_cast<uint32_t>(values.size()));
    stream.WriteBuffer(values.data(), values.size() * sizeof(float));
    WriteReference(stream, next, false);
  }
  // The cast gives null if the object found is of another class, which ends the chain there.
  void ResolveReferences() override { next = dynamic_cast<TBenchNode*>(ObjectManager->GetObject(nextRecord_)); }

  std::vector<float> values;
  TBenchNode* next = nullptr;

 private:
  int32_t nextRecord_ = -1;
};

void BM_CloneChain(benchmark::State& state) {
  // The library runs this function once per argument and possibly more often while it settles the
  // iteration count; the static keeps the registration to a single time.
  static const bool registered = [] {
    CurveLibraryInitialize();
    ObjectManager->RegisterClass<TBenchNode>();
    return true;
  }();
  benchmark::DoNotOptimize(registered);
  auto* root = new TBenchNode(3000);  // a thousand 3-D vertices
  TBenchNode* last = root;
  // Argument 1 leaves the root alone; argument 16 links 15 more nodes behind it.
  for (int64_t i = 1; i < state.range(0); ++i) last = last->next = new TBenchNode(3000);
  for (auto _ : state) {
    TKTEntity* copy = root->Clone();
    benchmark::DoNotOptimize(copy);
    FreeMapper(copy);
  }
  FreeMapper(root);
  // Counts the float payload only: 16 nodes of 3,000 four-byte floats make 192,000 bytes per pass.
  state.SetBytesProcessed(state.iterations() * state.range(0) * 3000 * 4);
}
BENCHMARK(BM_CloneChain)->Arg(1)->Arg(16);

void BM_LateBoundCall(benchmark::State& state) {
  using namespace platform;
  class Target : public IDispatchTarget {
   public:
    HRESULT QueryInterface(const TGUID&, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // The object lives on the stack, so references are not counted and Release frees nothing.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    CallTable Calls() override {
      static const Member members[] = {[](IDispatchTarget*, TVariant* args, uint32_t, TVariant* result) {
        *result = TVariant::Real(args[0].dblVal * args[1].lVal);
        return S_OK;
      }};
      return {members, 1};
    }
  } target;
  ITypeLib* library = nullptr;
  LoadTypeLibFromText("KVTYPELIB 1\ninterface {00000000-0000-0000-0000-000000000001} I\n"
                      "method 1 Scale R8 factor:R8 times:I4\nend\n",
                      &library);
  ITypeInfo* info = nullptr;
  library->GetTypeInfo(0, &info);
  // Dispatch arguments are passed last first: 3 is `times` and 0.5 is `factor`. The member reads
  // them in declared order and returns 1.5.
  TVariant args[] = {TVariant::Int(3), TVariant::Real(0.5)};
  for (auto _ : state) {
    TDispParams params{args, nullptr, 2, 0};
    TVariant result;
    info->Invoke(&target, 1, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    benchmark::DoNotOptimize(result.dblVal);
  }
  info->Release();
  library->Release();
}
BENCHMARK(BM_LateBoundCall);

}  // namespace
