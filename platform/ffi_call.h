#pragma once
// Calls of a function found by name with an argument list built at run time (libffi, the
// platform's standard calling convention). Arguments are 8-byte doubles, 4-byte int32 values
// or pointers; the result is read from the floating-point register (a double), from the
// integer register (an int32) or not at all.
#include <cstdint>
#include <vector>

namespace kv::platform {

struct TFfiArg {
  enum class Kind { Double, Int32, Pointer } Type = Kind::Double;
  double D = 0;
  int32_t I = 0;
  void* P = nullptr;

  static TFfiArg Double(double v) { return {Kind::Double, v, 0, nullptr}; }
  static TFfiArg Int32(int32_t v) { return {Kind::Int32, 0, v, nullptr}; }
  static TFfiArg Pointer(void* p) { return {Kind::Pointer, 0, 0, p}; }
};

enum class TFfiResult { None, Double, Int32 };

struct TFfiValue {
  double D = 0;
  int32_t I = 0;
};

// False when the call cannot be prepared (nothing is called) or when the called code faults
// (a bad address, an illegal instruction, an integer division by zero): the call is
// abandoned where it was and the process goes on. A fault elsewhere meanwhile is handled as
// it was before.
bool FfiCall(void* function, const std::vector<TFfiArg>& args, TFfiResult result,
             TFfiValue& value);

// The running executable as a library handle: its exported functions, and those of the
// libraries it was started with, are found by name.
void* OwnExecutableHandle();

}  // namespace kv::platform
