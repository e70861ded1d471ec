// Recursive fib through CALL into a SUB module and through an inner procedure (PROC), run from
// their program image: time per call, and the heap allocations a call makes once the run is
// under way (the difference between two depths, so the run's own start does not count).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/translated_program.h"
#include "runtime/api/program_run.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"

// Every allocation of the process is counted while gCounting is set: operator new and the C
// allocator alike (heap strings and data blocks come from malloc).
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
void Count() {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" void* malloc(size_t n) {
  Count();
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  Count();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  Count();
  return __libc_realloc(p, n);
}
extern "C" void free(void* p) { __libc_free(p); }
void* operator new(size_t n) {
  void* p = malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }

namespace {

std::vector<std::string> FibSub() {
  return {"SUB FIB(NN, RR)", "TA = 0; TB = 0",
          "IF NN < 2 THEN RR = NN ELSE BEGIN CALL FIB(NN - 1, TA); CALL FIB(NN - 2, TB); RR = TA + TB END",
          "SUBEND"};
}

std::vector<kvbench::TProgramText> CallProgram(int n) {
  return {{"FIBCALL", {"RR = 0", "CALL FIB(" + std::to_string(n) + ", RR)", "PRINT RR", "END"}},
          {"FIB", FibSub()}};
}

// The inner procedure shares the program's variables: the pending values go on an explicit stack.
std::vector<kvbench::TProgramText> ProcProgram(int n) {
  return {{"FIBPROC",
           {"KN : ARRAY 64 OF REAL", "KA : ARRAY 64 OF REAL", "NN = 0; RR = 0; DD = 0",
            "PROC PFIB(NN, RR)", "  IF NN < 2 THEN RR = NN ELSE BEGIN",
            "    DD = DD + 1; KN[DD] = NN", "    PFIB(KN[DD] - 1, RR); KA[DD] = RR",
            "    PFIB(KN[DD] - 2, RR); RR = RR + KA[DD]", "    DD = DD - 1", "  END", "RETURN",
            "PFIB(" + std::to_string(n) + ", RR)", "PRINT RR", "END"}}};
}

long Fib(int n) { return n < 2 ? n : Fib(n - 1) + Fib(n - 2); }
long Calls(int n) { return 2 * Fib(n + 1) - 1; }

// One run of the image; false when it printed something else than fib(n).
bool RunOnce(const std::string& image, int n) {
  kv::HeadlessConsole().Output.clear();
  kv::QelStart("FIB.KVX", image.data(), static_cast<int64_t>(image.size()));
  kv::QelLoadProgram();
  kv::QelMainLoop();
  kv::QelStop();
  return kv::HeadlessConsole().Output == std::to_string(Fib(n)) + "\n";
}

// The allocations of a whole run of fib(n).
long RunAllocations(const std::string& image, int n) {
  gAllocations = 0;
  gCounting = true;
  RunOnce(image, n);
  gCounting = false;
  return gAllocations;
}

void RunFib(benchmark::State& state, std::vector<kvbench::TProgramText> (*program)(int)) {
  const int n = static_cast<int>(state.range(0));
  std::string error;
  const std::string image = kvbench::TranslatedImage(program(n), error);
  const std::string small = kvbench::TranslatedImage(program(n - 5), error);
  if (image.empty() || small.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  kv::HeadlessConsole().Capture = true;
  bool right = true;
  for (auto _ : state) right = RunOnce(image, n) && right;
  if (!right) {
    state.SkipWithError(("unexpected output: " + kv::HeadlessConsole().Output).c_str());
    return;
  }
  const double perCall = static_cast<double>(RunAllocations(image, n) - RunAllocations(small, n - 5)) /
                         static_cast<double>(Calls(n) - Calls(n - 5));
  state.counters["allocs/call"] = perCall;
  state.counters["calls/s"] = benchmark::Counter(
      static_cast<double>(Calls(n)) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FibCallSub(benchmark::State& state) { RunFib(state, CallProgram); }
BENCHMARK(BM_FibCallSub)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_FibProc(benchmark::State& state) { RunFib(state, ProcProgram); }
BENCHMARK(BM_FibProc)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
