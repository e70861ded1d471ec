/*
 * Tests the message queue and its handlers with lambdas in place of handler subroutines and fakes
 * in place of the services the manager calls. For a subroutine or method handler the manager calls
 * EnterSub, which records the operand bus as a TCall, then RunMainLoop, which runs the lambda,
 * then ReturnFromSub. The fakes capture nothing, so they reach the running test through the global
 * `program`, which SetUp must set before a message is handled. Later tests drive the same queue
 * through the AM_ exports and through statements run by QelRunBuffer.
 */
#include "runtime/events/action_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/heap_string.h"
#include "core/long_string.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"

extern "C" {
int32_t AM_MessagesEnabled();
void AM_ProcessMessages();
int32_t AM_ProcessMessage();
void AM_StopMessageProcessing();
void AM_ResumeMessageProcessing();
void AM_AddHandler(const char* Name, int32_t MsgId, uint8_t Kind, const char* const* ParamNames);
void AM_InsertHandler(const char* Name, int32_t MsgId, uint8_t Kind, const char* const* ParamNames);
void AM_DeleteHandler(const char* Name, int32_t MsgId);
void AM_SendMessage(int32_t MsgId, kv::TMsgParams* Params);
void AM_PostMessage(int32_t MsgId, kv::TMsgParams* Params);
void AM_PostMessageOnce(int32_t MsgId, kv::TMsgParams* Params);
void AM_TerminateMessage();
}

namespace kv {
namespace {

// What a handler subroutine saw when it was called.
struct TCall {
  std::string Name;
  int32_t Event = 0;
  std::string Handler;
  std::vector<int16_t> Tags;
  // Numbers and Texts split the parameters by tag, so their indexes do not follow Tags: with tags
  // 99, 98, 98, 99 the last parameter is Numbers[1].
  std::vector<double> Numbers;
  std::vector<std::string> Texts;
  std::vector<void*> Addresses;
  std::vector<int32_t> Types;
};

// Stands in for the loaded program and logs what the manager asks of it. The log and the counters
// only grow, so a test that wants a fresh list clears `calls` itself.
struct TProgram {
  std::vector<TCall> calls;
  // What a subroutine does when it runs, by name.
  std::map<std::string, std::function<void()>> bodies;
  std::vector<std::pair<std::string, double>> properties;
  int returns = 0, releases = 0, exports = 0;
  // The subroutine entered last, handed from EnterSub to RunMainLoop. A nested call overwrites it.
  std::string entered;
};
// Null between tests; the fakes use it without a check.
TProgram* program = nullptr;

// Fakes the entry of subroutines and methods alike. False, for a name without a body, makes the
// manager pass over the handler, and nothing has been recorded or counted by then. The lookup
// respects letter case, so the name must arrive as the test spelled it.
bool EnterSub(const std::string& name, uint8_t) {
  if (!program->bodies.count(name)) return false;
  TCall c;
  c.Name = HeapStrToStr(OperandBus.Cells[1].HeapStr());
  // Read during the call, because both values go back to the earlier ones once the message is
  // handled.
  TKTActionManager* m = ActionManager();
  c.Event = m->CurrentId;
  c.Handler = m->CurrentHandler;
  // Cell 1 holds the name, so parameters start at 2.
  for (int i = 2; i <= OperandBus.BusTop; ++i) {
    const TOperandCell& cell = OperandBus.Cells[i];
    c.Tags.push_back(cell.Tag);
    c.Addresses.push_back(OperandBus.BusAddress[i]);
    c.Types.push_back(OperandBus.BusElementType[i]);
    if (cell.Tag == tag::String) c.Texts.push_back(HeapStrToStr(cell.HeapStr()));
    else c.Numbers.push_back(cell.Number());
  }
  program->calls.push_back(c);
  // The call takes its arguments off the bus.
  QelClearBus();
  program->entered = name;
  // Undone by ReturnFromSub. Tests compare CallDepth before and after to find a frame left open.
  ++Variables.CallDepth;
  return true;
}

TEventCallServices FakeServices() {
  TEventCallServices s;
  s.CallSubByName = EnterSub;
  s.CallMethodByName = EnterSub;
  s.RunMainLoop = [] {
    // Belongs to the EnterSub just before it; a body that sends a message makes a nested EnterSub
    // replace `entered`.
    const std::string name = program->entered;
    program->bodies[name]();
  };
  s.ReturnFromSub = [] {
    ++program->returns;
    --Variables.CallDepth;
  };
  s.ReleaseWaits = [] { ++program->releases; };
  s.WriteExports = [] { ++program->exports; };
  // Reads the payload as a double whatever the tag, so the entries of `properties` are only
  // meaningful for numeric parameters.
  s.SetFrameProperty = [](const std::string& name, int16_t, const uint8_t* payload) {
    double v;
    std::memcpy(&v, payload, sizeof v);
    program->properties.emplace_back(name, v);
    return true;
  };
  return s;
}

class ActionManagerTest : public test::InterpreterTest {
 protected:
  // `program` is set before the manager exists, so no fake runs without it. TearDown goes the
  // other way: the manager is freed while the fakes are in place, and only then is `program`
  // cleared.
  void SetUp() override {
    test::InterpreterTest::SetUp();
    program = &program_;
    SetEventCallServices(FakeServices());
    ActionManagerCreate();
  }
  void TearDown() override {
    ActionManagerFree();
    SetEventCallServices({});
    program = nullptr;
    test::InterpreterTest::TearDown();
  }
  TKTActionManager& Q() { return *ActionManager(); }
  // A subroutine handler that records its call and does `body`.
  void Sub(const std::string& name, std::function<void()> body = [] {}) { program_.bodies[name] = std::move(body); }
  std::vector<std::string> Called() const {
    std::vector<std::string> names;
    for (const TCall& c : program_.calls) names.push_back(c.Name);
    return names;
  }
  TProgram program_;
};

using Names = std::vector<std::string>;

// AddHandler appends and InsertHandler puts in front, so First, Second and then Front give Front,
// First, Second. A name already in the group, compared without letter case, neither moves nor
// appears twice, and it keeps its first spelling.
TEST_F(ActionManagerTest, HandlersRunInGroupOrder) {
  for (const char* n : {"First", "Second", "Front"}) Sub(n);
  Q().AddHandler("First", 5, nullptr, 0);
  Q().AddHandler("Second", 5, nullptr, 0);
  Q().AddHandler("FIRST", 5, nullptr, 0);  // already there, in another letter case
  Q().InsertHandler("Front", 5, nullptr, 0);
  Q().InsertHandler("second", 5, nullptr, 0);  // registered: nothing changes
  EXPECT_EQ(Q().HandlerNames(5), (Names{"Front", "First", "Second"}));
  Q().SendMessage(5, nullptr, 0);
  EXPECT_EQ(Called(), (Names{"Front", "First", "Second"}));
  EXPECT_EQ(program_.returns, 3);
  EXPECT_EQ(Q().CurrentId, 0);
  EXPECT_EQ(Q().CurrentHandler, "");

  // Deleting ignores letter case as well, and a name that is not in the group changes nothing.
  Q().DeleteHandler("first", 5);
  Q().DeleteHandler("absent", 5);
  EXPECT_EQ(Q().HandlerNames(5), (Names{"Front", "Second"}));
  // A handler that is not a subroutine of the program is skipped.
  Q().AddHandler("Missing", 5, nullptr, 0);
  program_.calls.clear();
  Q().SendMessage(5, nullptr, 0);
  EXPECT_EQ(Called(), (Names{"Front", "Second"}));
}

// The request lasts for one message. The first send stops after A; the second finds
// TerminateRequest back at 0 and runs both, so the log holds A, A, B.
TEST_F(ActionManagerTest, TerminateKeepsLaterHandlersFromThatMessageOnly) {
  int runs = 0;
  Sub("A", [&] {
    if (++runs == 1) Q().Terminate();
  });
  Sub("B");
  Q().AddHandler("A", 1, nullptr, 0);
  Q().AddHandler("B", 1, nullptr, 0);
  Q().SendMessage(1, nullptr, 0);
  EXPECT_EQ(Called(), (Names{"A"}));
  EXPECT_EQ(Q().TerminateRequest, 0);
  Q().SendMessage(1, nullptr, 0);
  EXPECT_EQ(Called(), (Names{"A", "A", "B"}));
  // Outside a handler there is nothing to terminate.
  Q().Terminate();
  EXPECT_EQ(Q().TerminateRequest, 0);
}

// Follows the queue 9, 3, 3. PostMessageOnce(3) leaves one 3 in place of two, giving 9, 3, and
// SendMessage(4) on the stopped queue makes it 4, 9, 3.
TEST_F(ActionManagerTest, QueueOrderStoppingAndDroppedMessages) {
  Sub("H");
  Q().AddHandler("H", 3, nullptr, 0);
  Q().PostMessage(9, nullptr);  // nobody handles 9
  Q().PostMessage(3, nullptr);
  Q().PostMessage(3, nullptr);
  EXPECT_EQ(Q().QueueLength(), 3);
  Q().PostMessageOnce(3, nullptr);
  EXPECT_EQ(Q().QueueLength(), 2);

  Q().SetStopped(1);
  EXPECT_EQ(AM_MessagesEnabled(), 0);
  Q().SendMessage(4, nullptr, 0);
  EXPECT_EQ(Q().QueuedId(0), 4) << "a stopped queue keeps the sent message at its head";
  // 0 means that nothing was taken: here because the queue is stopped, and after the 3 below
  // because it is empty.
  EXPECT_EQ(Q().ProcessOne(0), 0);
  Q().SetStopped(0);
  EXPECT_EQ(Q().ProcessOne(0), 4);
  EXPECT_EQ(Q().ProcessOne(0), 9) << "dropped without handlers, its number returned";
  EXPECT_EQ(Q().ProcessOne(0), 3);
  EXPECT_EQ(Q().ProcessOne(0), 0);
  // H is registered for 3 only, so 4 and 9 leave no call behind.
  EXPECT_EQ(Called(), (Names{"H"}));

  // A message numbered 0 ends ProcessAll after it is handled.
  Q().PostMessage(3, nullptr);
  Q().PostMessage(0, nullptr);
  Q().PostMessage(3, nullptr);
  Q().ProcessAll();
  EXPECT_EQ(Q().QueueLength(), 1);
}

// With no group the answer is -1. Groups at positive numbers give -3, whether two as here or one
// as in AddSendProcessAndAsk, which passes over -2, the message that ends the work. A group at -7
// gives -8, one below it.
TEST_F(ActionManagerTest, NextFreeIdBelowTheReservedNumbers) {
  EXPECT_EQ(Q().NextFreeId(), -1);
  Q().AddHandler("x", 1, nullptr, 0);
  Q().AddHandler("y", 5, nullptr, 0);
  EXPECT_EQ(Q().NextFreeId(), -3);
  Q().AddHandler("z", -7, nullptr, 0);
  Q().DeleteHandler("z", -7);  // the group stays
  EXPECT_EQ(Q().NextFreeId(), -8);
}

// The manager acts on -2 itself: H is registered for it and still not called.
TEST_F(ActionManagerTest, MessageMinusTwoEndsTheWork) {
  Sub("H");
  Q().AddHandler("H", -2, nullptr, 0);
  EndOfWork = 0;
  Q().SendMessage(-2, nullptr, 0);
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_EQ(Q().Terminated, 1);
  EXPECT_EQ(program_.releases, 1) << "waits for input are let go";
  EXPECT_EQ(Q().QueueLength(), 0);
  EXPECT_TRUE(program_.calls.empty());
  // From now on every handler's end leaves the end of work set.
  Sub("G");
  Q().AddHandler("G", 2, nullptr, 0);
  Q().SendMessage(2, nullptr, 0);
  EXPECT_EQ(Called(), (Names{"G"}));
  EXPECT_EQ(EndOfWork, 1);
  // EndOfWork is a global outside the manager that TearDown frees, so the test puts it back
  // itself.
  EndOfWork = 0;
}

// The posted 2 waits while the sent 3 is handled at once inside Outer, so `seen` starts with 3.
// ProcessOne then takes the 2 in the same frame. After each inner message the current values must
// be 1 and Outer again, which gives 3, 1, 2, 1.
TEST_F(ActionManagerTest, NestedMessagesSeeTheirOwnCurrentValues) {
  std::vector<std::pair<int32_t, std::string>> seen;
  Sub("Outer", [&] {
    Q().PostMessage(2, nullptr);
    Q().SendMessage(3, nullptr, 0);
    seen.emplace_back(Q().CurrentId, Q().CurrentHandler);
    EXPECT_EQ(Q().ProcessOne(0), 2);  // PROCMSG inside a handler
    seen.emplace_back(Q().CurrentId, Q().CurrentHandler);
  });
  Sub("Inner", [&] { seen.emplace_back(Q().CurrentId, Q().CurrentHandler); });
  Q().AddHandler("Outer", 1, nullptr, 0);
  Q().AddHandler("Inner", 3, nullptr, 0);
  Q().AddHandler("Inner", 2, nullptr, 0);
  const int32_t depth = Variables.CallDepth;
  Q().SendMessage(1, nullptr, 0);
  const std::vector<std::pair<int32_t, std::string>> want = {
      {3, "Inner"}, {1, "Outer"}, {2, "Inner"}, {1, "Outer"}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(Variables.CallDepth, depth);
  EXPECT_EQ(Variables.RunBaseLevel, 0);
}

// Copies the items as they are, string pointers included, into a block the caller has to free with
// MsgParamsFree.
TMsgParams* Block(std::vector<TMsgParam> items) {
  TMsgParams* b = MsgParamsAlloc(static_cast<int32_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) b->Items[i] = items[i];
  return b;
}
// The value goes into the payload as the bytes of a double; without an address the parameter
// stands for a plain value.
TMsgParam Param(int16_t tagValue, int32_t type, double v, void* address = nullptr) {
  TMsgParam p{};
  p.VarAddress = address;
  p.ElemType = type;
  p.Tag = tagValue;
  std::memcpy(p.Payload, &v, sizeof v);
  return p;
}
// The payload holds the pointer to a new heap string, not its characters, so the string's
// ownership travels with the parameter.
TMsgParam TextParam(int16_t tagValue, int32_t type, std::string_view text) {
  TMsgParam p{};
  p.ElemType = type;
  p.Tag = tagValue;
  PHeapStr s = HeapStrNew(text);
  std::memcpy(p.Payload, &s, sizeof s);
  return p;
}

// The element type, not the incoming tag, decides the tag the handler sees: TypedVariable becomes
// 98 with type 13 and 99 with type 12. Addresses and element types pass through unchanged.
TEST_F(ActionManagerTest, ParametersReachTheHandlerNormalised) {
  Sub("H");
  Q().AddHandler("H", 8, nullptr, 0);
  int variable = 0;
  TMsgParams* b = Block({Param(1502, 11, 2.5, &variable), TextParam(1003, 13, "global"),
                         TextParam(tag::TypedVariable, 13, "typed"), Param(tag::TypedVariable, 12, 7, &variable)});
  Q().PostMessage(8, b);
  MsgParamsFree(b);  // the queue took the strings over
  EXPECT_EQ(Q().ProcessOne(0), 8);
  ASSERT_EQ(program_.calls.size(), 1u);
  const TCall& c = program_.calls[0];
  EXPECT_EQ(c.Name, "H");
  EXPECT_EQ(c.Tags, (std::vector<int16_t>{99, 98, 98, 99}));
  EXPECT_EQ(c.Numbers, (std::vector<double>{2.5, 7}));
  EXPECT_EQ(c.Texts, (std::vector<std::string>{"global", "typed"}));
  EXPECT_EQ(c.Addresses[0], &variable);
  EXPECT_EQ(c.Addresses[1], nullptr);
  EXPECT_EQ(c.Types, (std::vector<int32_t>{11, 13, 13, 12}));

  // The ones still queued when the queue goes are freed with it.
  TMsgParams* left = Block({TextParam(98, 13, "left in the queue")});
  Q().PostMessage(8, left);
  MsgParamsFree(left);
}

// Names and parameters pair up by position, so 3 goes to X and 4 to Caption.
TEST_F(ActionManagerTest, MethodHandlersTakeTheirParametersAsProperties) {
  int runs = 0;
  Sub("Obj.Click", [&] { ++runs; });
  const int32_t depth = Variables.CallDepth;
  const std::vector<std::string> names = {"X", "Caption"};
  Q().AddHandler("Obj.Click", 4, &names, 1);
  TMsgParams* b = Block({Param(99, 11, 3, nullptr), Param(99, 11, 4, nullptr)});
  Q().SendMessage(4, b, 0);
  MsgParamsFree(b);
  const std::vector<std::pair<std::string, double>> want = {{"X", 3}, {"Caption", 4}};
  EXPECT_EQ(program_.properties, want);
  EXPECT_EQ(runs, 1);

  // A list of the wrong length is run-time error 1 and the method does not run.
  TMsgParams* one = Block({Param(99, 11, 1, nullptr)});
  Q().SendMessage(4, one, 0);
  MsgParamsFree(one);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(LastError(), 1);
  EXPECT_EQ(Variables.CallDepth, depth) << "the frame entered for it is left";
  // One return for the run and one for the refused call: the frame is entered before the lengths
  // are compared, so it has to be left even though the body never ran.
  EXPECT_EQ(program_.returns, 2);
}

int32_t gModuleMessage = 0;
// -1 stands for a null parameter block, so it differs from an empty one with Count 0.
int32_t gModuleCount = -1;
void ModuleMessageProc(int32_t msgId, TMsgParams* params) {
  gModuleMessage = msgId;
  gModuleCount = params ? params->Count : -1;
  ActionManager()->Terminate();  // not looked at after a module handler
}

// A name of the form #11 leads to the procedure set for module 11, which gets the whole block and
// not the bus. Its Terminate has no effect, so After still runs.
TEST_F(ActionManagerTest, ModuleHandlersGoToTheModulesMessageProcedure) {
  SetModuleMessageProc(11, ModuleMessageProc);
  Sub("After");
  Q().AddHandler("#11", 6, nullptr, 0);
  Q().AddHandler("After", 6, nullptr, 0);
  TMsgParams* b = Block({Param(99, 11, 1), Param(99, 11, 2)});
  Q().SendMessage(6, b, 0);
  MsgParamsFree(b);
  EXPECT_EQ(gModuleMessage, 6);
  EXPECT_EQ(gModuleCount, 2);
  EXPECT_EQ(Called(), (Names{"After"}));
  // Takes the procedure out again so that a later test does not reach it.
  SetModuleMessageProc(11, nullptr);
}

// The handler leaves 123 on the bus, and entering it clears the bus. The sender's 11 and "kept"
// must still be back afterwards, with BusTop 2 and no trace of 123.
TEST_F(ActionManagerTest, HandlingGivesTheBusBack) {
  Sub("H", [] { QelPushCell(MakeCell(tag::Number, 123)); });
  Q().AddHandler("H", 1, nullptr, 0);
  OperandBus.BusTop = 0;
  QelPushCell(MakeCell(tag::Number, 11));
  TOperandCell s{};
  s.Tag = tag::String;
  s.SetHeapStr(HeapStrNew("kept"));
  QelPushCell(s);
  Q().SendMessage(1, nullptr, 0);
  ASSERT_EQ(OperandBus.BusTop, 2);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 11);
  EXPECT_EQ(HeapStrToStr(OperandBus.Cells[2].HeapStr()), "kept");
  QelClearBus();
}

// Names cross the exports as long strings.
char* L(std::string_view text) {
  // Static, so the text is still held when the export receives the pointer.
  static std::vector<LongString> kept;
  kept.emplace_back(text);
  return kept.back().get();
}

TEST_F(ActionManagerTest, ExportsActOnTheOneQueue) {
  Sub("H");
  Sub("Front");
  AM_AddHandler(L("H"), 2, 0, nullptr);
  AM_InsertHandler(L("Front"), 2, 0, nullptr);
  EXPECT_EQ(AM_MessagesEnabled(), 1);
  AM_PostMessage(2, nullptr);
  // Replaces the message posted just before, so Front and H run once each and not twice.
  AM_PostMessageOnce(2, nullptr);
  AM_StopMessageProcessing();
  EXPECT_EQ(AM_ProcessMessage(), 0);
  AM_ResumeMessageProcessing();
  AM_ProcessMessages();
  EXPECT_EQ(Called(), (Names{"Front", "H"}));
  AM_DeleteHandler(L("front"), 2);
  AM_SendMessage(2, nullptr);
  EXPECT_EQ(Called(), (Names{"Front", "H", "H"}));
  // The null pointer ends the list, as no count is passed.
  const char* const names[] = {"A", nullptr};
  AM_AddHandler(L("M.X"), 3, 1, names);
  AM_TerminateMessage();
  EXPECT_EQ(Q().TerminateRequest, 0);

  // Without a manager AM_MessagesEnabled gives -1, apart from 1 for running and 0 for stopped, and
  // the other exports do nothing. TearDown then calls ActionManagerFree a second time.
  ActionManagerFree();
  EXPECT_EQ(AM_MessagesEnabled(), -1);
  EXPECT_EQ(AM_ProcessMessage(), 0);
  AM_AddHandler(L("H"), 2, 0, nullptr);
  AM_SendMessage(2, nullptr);
  AM_ProcessMessages();
  EXPECT_EQ(Called().size(), 3u);
}

// Taking the flag also clears it, so one event is reported once.
TEST_F(ActionManagerTest, PendingFlagIsTakenOnce) {
  EventPending = 1;
  EXPECT_TRUE(TakeEventPending());
  EXPECT_FALSE(TakeEventPending());
}

// --- the statements, as compiled code gives them -------------------------------------------

TOperandCell Actions(int32_t op, uint8_t form) {
  // Payload layout of an action: the operation in the first four bytes, the form in the fifth. The
  // tests use form 0 for a statement, 1 for a function and 2 for CurHnd, whose result is text.
  TOperandCell c{};
  c.Tag = op::Actions;
  std::memcpy(c.Payload, &op, sizeof op);
  c.Payload[4] = form;
  return c;
}
// Carries an int32 under the number tag, where Num cells carry a double; the other payload bytes
// stay zero.
TOperandCell Word(int32_t d) {
  TOperandCell c{};
  c.Tag = tag::Number;
  std::memcpy(c.Payload, &d, sizeof d);
  return c;
}

class EventStatementsTest : public ActionManagerTest {
 protected:
  // Op adds a cell with the tag, then the payload is written over that last cell, so nothing may
  // be added in between.
  void Append(test::CodeBuilder& code, const TOperandCell& c) {
    code.Op(c.Tag, 0);
    std::memcpy(const_cast<TOperandCell*>(code.Data() + code.Size() - 1)->Payload, c.Payload, 8);
  }
};

// OnFive runs twice, once for SENDMSG and once when PROCMSG takes the posted message, so `seen`
// holds 5, 5. The handler plays the interpreter's part by setting CurrentInstruction before each
// QelOpActions call.
TEST_F(EventStatementsTest, AddSendProcessAndAsk) {
  std::vector<double> seen;
  std::string handler;
  Sub("OnFive", [&] {
    // CUREVENT and CURHND inside the handler.
    OperandBus.CurrentInstruction = Actions(kw::CurEvent, 1);
    QelOpActions();
    OperandBus.CurrentInstruction = Actions(kw::CurHnd, 2);
    QelOpActions();
    ASSERT_EQ(OperandBus.BusTop, 2);
    seen.push_back(OperandBus.Cells[1].Number());
    handler = HeapStrToStr(OperandBus.Cells[2].HeapStr());
    QelClearBus();
  });
  Sub("Obj.M");
  test::CodeBuilder code;
  // ADDHND OnFive, 5   ADDHND METHOD Obj.M, 5, "A"   SENDMSG(5, "x", 2.5)   POSTMSG 5
  Append(code, Word(kw::Sub));
  code.Str("OnFive").Num(5);
  Append(code, Actions(kw::AddHnd, 0));
  Append(code, Word(kw::Method));
  Append(code, Word(kw::ObjectMethodHandler));
  // The object and method names arrive apart and are registered as Obj.M. Two property names match
  // the two values SENDMSG passes.
  code.Str("Obj").Str("M").Num(5).Str("A").Str("B");
  Append(code, Actions(kw::AddHnd, 0));
  // The count comes last, after the parameters it counts.
  code.Num(5).Str("x").Num(2.5).Num(2);
  Append(code, Actions(kw::SendMsg, 0));
  code.Num(5);
  Append(code, Word(0));  // the count in its int32 form
  Append(code, Actions(kw::PostMsg, 0));
  // NEXTFREE and PROCMSG as functions.
  Append(code, Actions(kw::NextFree, 1));
  code.Assign(1503);
  Append(code, Actions(kw::ProcMsg, 1));
  code.Assign(1504);
  QelRunBuffer(code.Data(), code.Size());
  EXPECT_EQ(LastError(), 0);
  EXPECT_EQ(Q().HandlerNames(5), (Names{"OnFive", "Obj.M"}));
  ASSERT_GE(program_.calls.size(), 2u);
  EXPECT_EQ(program_.calls[0].Texts, (std::vector<std::string>{"x"}));
  EXPECT_EQ(program_.calls[0].Numbers, (std::vector<double>{2.5}));
  EXPECT_EQ(seen, (std::vector<double>{5, 5}));
  EXPECT_EQ(handler, "OnFive");
  EXPECT_EQ(QelGetNumber(1503), -3);
  EXPECT_EQ(QelGetNumber(1504), 5) << "PROCMSG handled the posted message";
  EXPECT_EQ(OperandBus.BusTop, 0);
}

TEST_F(EventStatementsTest, MalformedListsAreErrorOne) {
  // Each case breaks one rule of the operand list. In 5, 1, 3 the count asks for three parameters,
  // but only the 1 lies between it and the message number.
  const std::vector<std::function<void(test::CodeBuilder&)>> cases = {
      [&](test::CodeBuilder& c) { c.Num(5); Append(c, Actions(kw::AddHnd, 0)); },            // no handler
      [&](test::CodeBuilder& c) { c.Str("H"); Append(c, Actions(kw::InsertHnd, 0)); },          // no number
      [&](test::CodeBuilder& c) { c.Str("H").Num(1).Num(2); Append(c, Actions(kw::AddHnd, 0)); },  // a number name
      [&](test::CodeBuilder& c) { c.Str("5"); Append(c, Word(0)); Append(c, Actions(kw::SendMsg, 0)); },  // no number
      [&](test::CodeBuilder& c) { c.Num(5).Num(1).Num(3); Append(c, Actions(kw::PostMsg, 0)); },  // count
      [&](test::CodeBuilder& c) { Append(c, Actions(kw::TermMsg, 1)); },  // TERMMSG is no function
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Starts from zero, so the error read below comes from this case and not from the one before.
    QelSetNumber(1501, 0);
    test::CodeBuilder code;
    cases[i](code);
    QelRunBuffer(code.Data(), code.Size());
    EXPECT_EQ(LastError(), 1) << i;
    EXPECT_EQ(OperandBus.BusTop, 0) << i;
    QelClearBus();
  }
  EXPECT_EQ(Q().NextFreeId(), -1) << "nothing was registered";
}

}  // namespace
}  // namespace kv
