#pragma once
// Arithmetic faults of the numeric core. The routines check for these conditions themselves
// and throw; nothing depends on floating-point traps or signals.
#include <stdexcept>

namespace kv {

class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A result beyond the range of its destination format (e.g. a 6-byte real of 2^127 or more,
// an infinity or a not-a-number stored as a 6-byte real).
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// An operation without a defined result (square root of a negative number, a truncation
// beyond the integer range).
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

}  // namespace kv
