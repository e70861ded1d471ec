// Values for the debugger, nested evaluation and the editor's variables.
#include "runtime/tests/api_fixture.h"

#include <cstring>

#include "core/dma.h"
#include "core/error_byte.h"
#include "core/short_string.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using test::CodeBuilder;
using test::OutText;
using test::U;

class ApiValuesTest : public test::ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    KX_StartInterpretator(nullptr, 0);  // stepped, as under the debugger
    // Nested evaluation needs WorkMode 1 and EndOfWork 0, as NestedEvaluationOnlyWhileStepped
    // shows, so both are set up before each test.
    EndOfWork = 0;
  }
  // A declared variable of the current frame: its descriptor and its place.
  int32_t Declare(uint16_t type, int32_t count) {
    // A count of -1 declares a dynamic array. The index returned is what KV_GetNewVar takes as its
    // third argument, where -1 stands for a variable with no descriptor.
    Variables.Current->Stores->Descriptors.push_back({type, 0, count, 0});
    return static_cast<int32_t>(Variables.Current->Stores->Descriptors.size()) - 1;
  }
};

// KV_RunBuff runs a code buffer on the same operand bus as the interrupted statement. The test
// plants one operand and an error code first and expects both to be there afterwards, along with
// the work mode.
TEST_F(ApiValuesTest, NestedEvaluationGivesOneValueAndLeavesTheMachineAsItWas) {
  // The interrupted statement's operands stay on the bus.
  OperandBus.Cells[1].Tag = tag::Number;
  OperandBus.Cells[1].SetNumber(5);
  OperandBus.BusTop = 1;
  ErrorByte = 7;
  OutText text;
  TOperandCell value{};
  CodeBuilder sum;
  sum.Num(40).Num(2.5).Op(op::Add);
  KV_RunBuff(text.ptr(), sum.Data(), sum.Size(), &value);
  EXPECT_EQ(text.str(), "42.5");
  EXPECT_EQ(value.Tag, tag::Number);
  EXPECT_EQ(value.Number(), 42.5);
  EXPECT_EQ(OperandBus.BusTop, 1);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 5);
  EXPECT_EQ(ErrorByte, 7);
  EXPECT_EQ(WorkMode, 1);
  // The planted code is removed so that the next two evaluations start without an error.
  ErrorByte = 0;

  CodeBuilder str;
  str.Str("abc");
  KV_RunBuff(text.ptr(), str.Data(), str.Size(), &value);
  EXPECT_EQ(text.str(), "abc");
  EXPECT_EQ(value.Tag, tag::String);
  EXPECT_EQ(value.Pointer(), nullptr);  // the string was freed; its text is given

  // An expression must leave exactly one value. Here two remain, so the error text is given, the
  // tag is 0, and both leftovers are taken off: BusTop returns to the 1 it had before.
  CodeBuilder two;
  two.Num(1).Str("left over");
  KV_RunBuff(text.ptr(), two.Data(), two.Size(), &value);
  EXPECT_EQ(text.str(), U("*Ошибка в выражении*"));
  EXPECT_EQ(value.Tag, 0);
  EXPECT_EQ(OperandBus.BusTop, 1);
}

TEST_F(ApiValuesTest, NestedEvaluationOnlyWhileStepped) {
  WorkMode = 0;
  OutText text;
  TOperandCell value{};
  // The tag 55 is a marker. Finding it unchanged shows that a refused evaluation leaves the result
  // cell alone instead of clearing it.
  value.Tag = 55;
  CodeBuilder one;
  one.Num(1);
  KV_RunBuff(text.ptr(), one.Data(), one.Size(), &value);
  EXPECT_EQ(text.str(), "");
  EXPECT_EQ(value.Tag, 55);
  WorkMode = 1;
  EndOfWork = 1;
  KV_RunBuff(text.ptr(), one.Data(), one.Size(), &value);
  EXPECT_EQ(value.Tag, 55);
}

TEST_F(ApiValuesTest, VariablesAndElements) {
  KCAD_PutVar(1502, Real48Encode(2.5));
  EXPECT_EQ(KV_GetVar(1502), 2.5);
  KCAD_PutVar(1601, Real48Encode(-3));
  EXPECT_EQ(KV_GetVar(1601), -3);
  TShortStr<255> s("\xE0\xE1\xE2");
  KCAD_PutStr(1101, reinterpret_cast<const uint8_t*>(&s));
  OutText text;
  KV_GetStr(text.ptr(), 1101);
  EXPECT_EQ(text.str(), "\xE0\xE1\xE2");
  QelSetV(4, 9);
  EXPECT_EQ(KV_GetV(4), 9);
  // An undefined value reads back as 0 through KV_GetV, so a caller cannot tell it from a stored
  // zero. KV_GetG does tell them apart, by its return value.
  QelSetV(5, UndefinedValue);
  EXPECT_EQ(KV_GetV(5), 0);

  double a = 1, b = 2, c = 3;
  QelElementVarAccess(true, 3, 7, a, b, c);
  double v1 = 0, v2 = 0, v3 = 0;
  EXPECT_EQ(KV_GetG(3, 7, &v1, &v2, &v3), 1);
  EXPECT_EQ(v1 + v2 + v3, 6);
  double u = UndefinedValue;
  QelElementVarAccess(true, 3, 8, a, b, u);
  // The outputs are preset to 5 so that the zeros must come from the call. One undefined component
  // is enough: a and b are defined, yet all three read as 0 and the result is 0.
  v1 = v2 = v3 = 5;
  EXPECT_EQ(KV_GetG(3, 8, &v1, &v2, &v3), 0);
  EXPECT_EQ(v1, 0);
  EXPECT_EQ(v2, 0);
  EXPECT_EQ(v3, 0);
  EXPECT_EQ(GetBusQEL(), &OperandBus);
  EXPECT_EQ(KV_GetSub(), Variables.Current);
}

TEST_F(ApiValuesTest, TypedVariableTexts) {
  QelSetDataBlock(64);
  // offset 0: three numbers; 24: a dynamic array slot; 32: an int; 40: a string
  const double numbers[] = {1, 2.5, -3};
  // The block is 64 bytes long and the three doubles take bytes 0 to 23. The address is asked for
  // with a length, so each request covers the whole value that is copied.
  std::memcpy(QelDataBlockAddress(0, 24), numbers, 24);
  const int32_t statics = Declare(elem::Double, 3);
  const int32_t dynamic = Declare(elem::Int32, -1);
  const int32_t n = 77;
  std::memcpy(QelDataBlockAddress(32, 4), &n, 4);
  PHeapStr str = HeapStrNew("ab");
  std::memcpy(QelDataBlockPointer(40, TPlace::String), &str, 8);

  OutText text;
  KV_GetNewVar(text.ptr(), elem::Double, statics, 0, 0, 0);
  EXPECT_EQ(text.str(), "[1, 2.5, -3]");
  // The last argument picks an element counted from 1, and 0 asks for the whole array. Of 1, 2.5
  // and -3, number 2 is 2.5, and number 4 gives an empty text.
  KV_GetNewVar(text.ptr(), elem::Double, statics, 0, 0, 2);
  EXPECT_EQ(text.str(), "2.5");
  KV_GetNewVar(text.ptr(), elem::Double, statics, 0, 0, 4);  // past the array
  EXPECT_EQ(text.str(), "");
  KV_GetNewVar(text.ptr(), elem::Int32, dynamic, 0, 24, 0);
  EXPECT_EQ(text.str(), U("массив не проинициализирован"));
  TDMA array(4, 4, 4, true);
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t v = 10 + i;
    array.PutItem(i, &v);
  }
  // The slot holds the address of the array, not its items, so the array must stay alive for as
  // long as the slot points to it.
  TDMA* arrayPtr = &array;
  std::memcpy(QelDataBlockPointer(24, TPlace::Array), &arrayPtr, 8);
  KV_GetNewVar(text.ptr(), elem::Int32, dynamic, 0, 24, 0);
  EXPECT_EQ(text.str(), "[10, 11]");
  KV_GetNewVar(text.ptr(), elem::Int32, -1, 0, 32, 0);
  EXPECT_EQ(text.str(), "77");
  KV_GetNewVar(text.ptr(), elem::String, -1, 0, 40, 0);
  EXPECT_EQ(text.str(), "\"ab\"");
  KV_GetNewVar(text.ptr(), 99, -1, 0, 40, 0);
  EXPECT_EQ(text.str(), "type error");
  // Outside the data block nothing is read.
  KV_GetNewVar(text.ptr(), elem::Double, -1, 0, 60, 0);
  // A double at offset 60 would end at byte 68, past the 64 bytes of the block.
  EXPECT_EQ(text.str(), "");
  // Both slots are zeroed before the test returns, because the array is a local and the string is
  // freed here. Otherwise the block would keep two dangling pointers.
  std::memset(QelDataBlockAddress(24, 8), 0, 8);
  HeapStrFree(str);
  std::memset(QelDataBlockAddress(40, 8), 0, 8);
}

TEST_F(ApiValuesTest, CamRunExecutesTheBufferAndPutsTheMachineBack) {
  OperandBus.Cells[1].Tag = tag::Number;
  OperandBus.BusTop = 1;
  EndOfWork = 0;
  CodeBuilder code;
  // The code stores 6 in variable 1503 and ends. The stored variable is the lasting effect; the
  // bus top, the end flag and the work mode must read as they did before the run, although the
  // buffer has its own End.
  code.Num(6).Assign(1503).End();
  KV_RunKavroCAM(code.Data(), code.Size());
  EXPECT_EQ(KV_GetVar(1503), 6);
  EXPECT_EQ(OperandBus.BusTop, 1);
  EXPECT_EQ(EndOfWork, 0);
  EXPECT_EQ(WorkMode, 1);
  EXPECT_EQ(CamLibrary, nullptr);
}

}  // namespace
}  // namespace kv
