// Functions of known signatures for the outside-call tests.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/export.h"

namespace {
int calls = 0;
const char kReplaced[] = "from the library";
}  // namespace

KV_EXPORT double KvExtScale(double a, double b) { return a * b; }
// Integers wrap as the machine's do, without undefined behaviour.
KV_EXPORT int32_t KvExtAddInt(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
KV_EXPORT int32_t KvExtLength(const char* s) { return static_cast<int32_t>(std::strlen(s)); }
KV_EXPORT void KvExtIncrement(int32_t* p) { *p = KvExtAddInt(*p, 1); }
KV_EXPORT double KvExtDoubleIt(double* p) {
  *p *= 2;
  return *p;
}
// Upper-cases the text in place.
KV_EXPORT void KvExtUpper(char** s) {
  for (char* c = *s; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}
// Points the text at one of its own.
KV_EXPORT void KvExtReplace(char** s) { *s = const_cast<char*>(kReplaced); }
// A text result through the first parameter.
KV_EXPORT void KvExtGreeting(char** result, const char* name) {
  std::snprintf(*result, 1024, "Hello, %s", name);
}
// Arguments of every kind in one call: the sum of the numbers and the length of the text.
KV_EXPORT double KvExtMix(double a, int32_t b, const char* c, double* d) {
  const double r = a + b + static_cast<double>(std::strlen(c)) + *d;
  *d = r;
  return r;
}
KV_EXPORT int32_t KvExtCalls() { return ++calls; }
KV_EXPORT void KvExtThrow() { throw std::runtime_error("failed"); }
// Stores where no memory is mapped.
namespace {
volatile uintptr_t nowhere = 64;
}
KV_EXPORT void KvExtFault() { *reinterpret_cast<volatile int*>(nowhere) = 1; }
// Recurses until the stack is gone (no depth reaches the stop).
namespace {
volatile double overflowStop = -1;
}
KV_EXPORT double KvExtOverflow(double depth) {
  if (depth == overflowStop) return 0;
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return KvExtOverflow(depth + 1) + frame[0];
}
// A probe the test sets: called while the library has control, its value is the result.
namespace {
double (*probe)() = nullptr;
}
KV_EXPORT void KvExtSetProbe(double (*p)()) { probe = p; }
KV_EXPORT double KvExtProbe() { return probe ? probe() : -100; }
