/*
 * Calls plain C functions by address through FfiCall, with arguments packed as TFfiArg values and
 * the answer read from the TFfiValue member that fits the TFfiResult asked for. Small extern "C"
 * functions serve as the targets: they compute, count, fault or throw. The first tests check that
 * arguments and results pass correctly, the later ones that a memory fault inside a call makes
 * FfiCall return false while the process goes on. The counter voidCalls is shared between tests,
 * so it is set to zero before each use.
 */
#include "platform/ffi_call.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "platform/library.h"

namespace kv::platform {
namespace {

// The arguments carry different weights, so a lost or swapped one shows in the sum: 1, 2, "abc", 4
// and 3 give 1000 + 200 + 30 + 4 + 1.5 = 1235.5.
extern "C" double Weigh(double a, int32_t b, const char* c, double d, int32_t e) {
  return a * 1000 + b * 100 + static_cast<double>(std::strlen(c)) * 10 + d + e * 0.5;
}
// The value written back differs from the value returned, so the test can tell the two apart: 21
// becomes -21 in place and -42 is the result.
extern "C" int32_t Negate(int32_t* p) {
  *p = -*p;
  return *p * 2;
}
int voidCalls = 0;
extern "C" void Touch() { ++voidCalls; }

TEST(FfiCall, MixedArgumentsArriveInOrderAndTheResultComesFromEitherRegister) {
  TFfiValue v;
  ASSERT_TRUE(FfiCall(reinterpret_cast<void*>(&Weigh),
                      {TFfiArg::Double(1), TFfiArg::Int32(2),
                       TFfiArg::Pointer(const_cast<char*>("abc")), TFfiArg::Double(4),
                       TFfiArg::Int32(3)},
                      TFfiResult::Double, v));
  EXPECT_DOUBLE_EQ(v.D, 1000 + 200 + 30 + 4 + 1.5);

  int32_t x = 21;
  ASSERT_TRUE(FfiCall(reinterpret_cast<void*>(&Negate), {TFfiArg::Pointer(&x)},
                      TFfiResult::Int32, v));
  EXPECT_EQ(x, -21);
  EXPECT_EQ(v.I, -42);

  voidCalls = 0;
  ASSERT_TRUE(FfiCall(reinterpret_cast<void*>(&Touch), {}, TFfiResult::None, v));
  EXPECT_EQ(voidCalls, 1);
}

TEST(FfiCall, NoFunctionIsNoCall) {
  TFfiValue v;
  EXPECT_FALSE(FfiCall(nullptr, {TFfiArg::Double(1)}, TFfiResult::Double, v));
}

TEST(FfiCall, ManyArgumentsSpillOntoTheStack) {
  // More doubles and integers than the registers hold.
  std::vector<TFfiArg> args;
  for (int k = 0; k < 10; ++k) args.push_back(TFfiArg::Double(k));
  TFfiValue v;
  // The unary plus turns the lambda, which captures nothing, into an ordinary function pointer;
  // the cast to void* below needs one. The weights 1 to 10 make the order of the arguments count.
  auto sum = +[](double a, double b, double c, double d, double e, double f, double g, double h,
                 double i, double j) { return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g +
                                              8 * h + 9 * i + 10 * j; };
  ASSERT_TRUE(FfiCall(reinterpret_cast<void*>(sum), args, TFfiResult::Double, v));
  EXPECT_DOUBLE_EQ(v.D, 0 + 2 + 6 + 12 + 20 + 30 + 42 + 56 + 72 + 90);
}

TEST(FfiCall, TheExecutableHandleFindsTheProcessFunctions) {
  void* atof = GetProcAddress(OwnExecutableHandle(), "atof");
  ASSERT_NE(atof, nullptr);
  TFfiValue v;
  ASSERT_TRUE(FfiCall(atof, {TFfiArg::Pointer(const_cast<char*>("2.5"))}, TFfiResult::Double, v));
  EXPECT_DOUBLE_EQ(v.D, 2.5);
}

// A store where no memory is mapped: the call faults.
volatile uintptr_t nowhere = 64;
// Both volatiles matter: the address is read at run time and the store is really made, so the
// compiler cannot drop the fault.
extern "C" void WriteNowhere() { *reinterpret_cast<volatile int*>(nowhere) = 1; }
extern "C" void Throw() { throw std::runtime_error("thrown"); }
// A call that itself makes a faulting call: 2 when that one was abandoned.
extern "C" int32_t FaultWithin() {
  TFfiValue v;
  return FfiCall(reinterpret_cast<void*>(&WriteNowhere), {}, TFfiResult::None, v) ? 1 : 2;
}

TEST(FfiCall, AFaultInTheCalledCodeEndsTheCallNotTheProcess) {
  TFfiValue v;
  void* const fault = reinterpret_cast<void*>(&WriteNowhere);
  EXPECT_FALSE(FfiCall(fault, {}, TFfiResult::None, v));
  EXPECT_FALSE(FfiCall(fault, {}, TFfiResult::None, v)) << "and again";
  // After an exception has gone through a call, a fault still ends only its own call.
  EXPECT_THROW(FfiCall(reinterpret_cast<void*>(&Throw), {}, TFfiResult::None, v), std::runtime_error);
  EXPECT_FALSE(FfiCall(fault, {}, TFfiResult::None, v));
  // A fault in a call within a call ends the inner one only.
  ASSERT_TRUE(FfiCall(reinterpret_cast<void*>(&FaultWithin), {}, TFfiResult::Int32, v));
  // The 2 shows that the inner call returned false and that FaultWithin then ran on to its own
  // return, so the outer call still delivered a result.
  EXPECT_EQ(v.I, 2);
  voidCalls = 0;
  ASSERT_TRUE(FfiCall(reinterpret_cast<void*>(&Touch), {}, TFfiResult::None, v));
  EXPECT_EQ(voidCalls, 1);
}

TEST(FfiCallDeathTest, AFaultOutsideACallStillEndsTheProcess) {
  TFfiValue v;
  // A fault is caught inside a call first, so the bare call below shows that this leaves no
  // lasting protection behind.
  ASSERT_FALSE(FfiCall(reinterpret_cast<void*>(&WriteNowhere), {}, TFfiResult::None, v));
  EXPECT_DEATH(WriteNowhere(), "");
}

}  // namespace
}  // namespace kv::platform
