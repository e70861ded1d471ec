// A CAD editor library for tests: the three functions the geometric processor binds, each
// noting its call in a log the test reads.
#include <cstdint>
#include <string>

namespace {
// One log for the whole library, appended to in call order, so it carries over between tests until
// StubClear empties it.
std::string calls;

// Six decimals at most: 2.5 gives "2.500000", then "2.5".
std::string Num(double v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point stops the zero trimming, so 10 becomes "10." and then "10", not "1".
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

// C linkage keeps the names unmangled, so a lookup by plain name finds them.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// Reads three values whatever the kind; the last two arguments are not logged.
STUB_EXPORT void DataDef(int32_t kind, int32_t number, const double* values, const char*, int32_t) {
  calls += "DataDef " + std::to_string(kind) + " " + std::to_string(number) + " " + Num(values[0]) + " " +
           Num(values[1]) + " " + Num(values[2]) + "\n";
}

STUB_EXPORT int32_t kcadSetObjectPoints(int32_t a, int32_t circle, int32_t c, int32_t d, int32_t point, double x,
                                        double y, int32_t h, int32_t i, double x2, double y2) {
  calls += "kcadSetObjectPoints " + std::to_string(a) + " " + std::to_string(circle) + " " + std::to_string(c) +
           " " + std::to_string(d) + " " + std::to_string(point) + " " + Num(x) + " " + Num(y) + " " +
           std::to_string(h) + " " + std::to_string(i) + " " + Num(x2) + " " + Num(y2) + "\n";
  return 0;
}

STUB_EXPORT void kcadSetGeomObjectPoints(void*) { calls += "kcadSetGeomObjectPoints\n"; }

// The pointer goes into the live log: copy the text before the next call changes it.
STUB_EXPORT const char* StubCalls() { return calls.c_str(); }
STUB_EXPORT void StubClear() { calls.clear(); }
