/*
 * Runs the message loop through its C entry points and statement operations, using procedures that
 * log to journal and count in rounds. A round calls the message procedures and then the subsystem
 * ones. KV_BeginWinMsgLoop returns only once something inside a round ends the loop: a leave
 * request, removal of the last message procedure, or message -2. The controller, the counters and
 * EndOfWork are global, so the fixture resets them around each test.
 */
#include "runtime/events/message_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"

extern "C" {
// These declarations must be kept in step with the definitions by hand: C linkage carries no
// parameter types, so a mismatch would still link.
int32_t KV_RegisterMsgProc(kv::TPlainProc Proc);
int32_t KV_RegisterMsgProcObj(kv::TDataProc Code, void* Data);
void KV_UnregisterMsgProc(kv::TPlainProc Proc);
void KV_UnregisterMsgProcObj(kv::TDataProc Code, void* Data);
int32_t KV_RegisterSubsysProc(kv::TPlainProc Proc);
int32_t KV_RegisterSubsysProcObj(kv::TDataProc Code, void* Data);
void KV_UnregisterSubsysProc(kv::TPlainProc Proc);
int32_t KV_RegisterRawMsgProc(kv::TRawMsgProc Proc);
void KV_UnregisterRawMsgProc(kv::TRawMsgProc Proc);
void KV_BeginWinMsgLoop();
void KV_QELOnMessage();
uint8_t SetGlobalFlagNoProcessMessages(uint8_t Flag);
void AM_SendMessage(int32_t MsgId, kv::TMsgParams* Params);
}

namespace kv {
namespace {

// What the procedures saw, in order.
std::vector<std::string> journal;
int rounds = 0;
// The count of rounds at which Counting and SubsystemLeaving ask the loop to end. They test with
// >=, so they go on asking in later calls.
int leaveAfter = 3;

void Counting() {
  ++rounds;
  journal.push_back("msg");
  if (rounds >= leaveAfter) QelOpLeaveMsgLoop();
}
void Subsystem() { journal.push_back("subsys"); }
void SubsystemLeaving() {
  ++rounds;
  journal.push_back("subsys");
  // Sets the flag directly, where Counting goes through QelOpLeaveMsgLoop, so both ways of leaving
  // are exercised.
  if (rounds >= leaveAfter) MsgLoopController()->Leave = 1;
}
// The pointer must refer to a std::string that lives as long as the registration does.
void WithData(void* data) { journal.push_back(*static_cast<std::string*>(data)); }
// Changes the procedure list from within a call made by that list.
void RemovesItself() {
  ++rounds;
  if (rounds == 2) KV_UnregisterMsgProc(RemovesItself);
}

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // From here MsgLoopController() is null until a registration creates a new controller.
    FreeMsgLoopController();
    journal.clear();
    rounds = 0;
    leaveAfter = 3;
    EndOfWork = 0;
  }
  void TearDown() override {
    FreeMsgLoopController();
    platform::SetMessageHandler({});
    EndOfWork = 0;
  }
};

TEST_F(MessageLoopTest, WithoutRegistrationsTheLoopReturnsAtOnce) {
  KV_BeginWinMsgLoop();
  KV_QELOnMessage();
  EXPECT_EQ(MsgLoopController(), nullptr);
  // The program statement does the same and empties the bus.
  OperandBus.BusTop = 0;
  QelPushCell(MakeCell(tag::Number, 1));
  QelOpEnterMsgLoop();
  EXPECT_EQ(OperandBus.BusTop, 0);
  KV_UnregisterMsgProc(Counting);  // nothing to remove from
  EXPECT_EQ(MsgLoopController(), nullptr);
}

TEST_F(MessageLoopTest, RoundsRunMessageThenSubsystemProceduresUntilLeft) {
  std::string tag = "data";
  // The subsystem procedure is registered first yet runs last: the order of a round follows the
  // kind, not the time of registration. Each kind has its own list, and the result is the index in
  // it, hence 0, 0 and then 1.
  EXPECT_EQ(KV_RegisterSubsysProc(Subsystem), 0);
  EXPECT_EQ(KV_RegisterMsgProc(Counting), 0);
  EXPECT_EQ(KV_RegisterMsgProcObj(WithData, &tag), 1);
  KV_BeginWinMsgLoop();
  EXPECT_EQ(rounds, 3);
  // Counting asks to leave at the start of round 3, but "data" and "subsys" still follow, which
  // makes nine entries and not seven.
  const std::vector<std::string> want = {"msg", "data", "subsys", "msg", "data", "subsys", "msg", "data", "subsys"};
  EXPECT_EQ(journal, want) << "the round in progress ends before the loop does";
  EXPECT_EQ(MsgLoopController()->Active, 0);
  // One round from the host's own loop.
  journal.clear();
  KV_UnregisterMsgProcObj(WithData, &tag);
  KV_QELOnMessage();
  EXPECT_EQ(journal, (std::vector<std::string>{"msg", "subsys"}));
}

TEST_F(MessageLoopTest, OnlySubsystemProceduresStillLoop) {
  KV_RegisterSubsysProc(SubsystemLeaving);
  KV_BeginWinMsgLoop();
  EXPECT_EQ(rounds, 3);
}

TEST_F(MessageLoopTest, RemovedMessageProceduresKeepTheLoopShut) {
  // Unlike a controller that never had a message procedure, this one has Empty set by the removal,
  // and the subsystem procedure alone no longer starts the loop.
  KV_RegisterMsgProc(Counting);
  KV_UnregisterMsgProc(Counting);
  KV_RegisterSubsysProc(SubsystemLeaving);
  KV_BeginWinMsgLoop();
  EXPECT_EQ(rounds, 0) << "message procedures came and went: no loop";
  EXPECT_EQ(MsgLoopController()->Empty, 1);
}

TEST_F(MessageLoopTest, RemovingTheLastMessageProcedureEndsTheLoop) {
  // No leave is requested here; the loop stops in round 2 only because its list of message
  // procedures has become empty.
  KV_RegisterMsgProc(RemovesItself);
  KV_BeginWinMsgLoop();
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(MsgLoopController()->Active, 0);
}

TEST_F(MessageLoopTest, TwiceRegisteredIsTwoEntriesAndOneRemovalTakesBoth) {
  KV_RegisterMsgProc(Counting);
  EXPECT_EQ(KV_RegisterMsgProc(Counting), 1);
  KV_RegisterSubsysProc(Subsystem);
  KV_QELOnMessage();
  // One round called Counting twice, once for each entry. That stays below leaveAfter, so no leave
  // is requested.
  EXPECT_EQ(rounds, 2);
  KV_UnregisterMsgProc(Counting);
  EXPECT_EQ(MsgLoopController()->MsgProcs.Count(), 0);
  EXPECT_THROW(MsgLoopController()->MsgProcs.GetItem(0), std::out_of_range);
  std::string what = "no exception";
  try {
    // Index 1 is one past the single subsystem entry.
    MsgLoopController()->SubsysProcs.GetItem(1);
  } catch (const std::out_of_range& e) {
    what = e.what();
  }
  EXPECT_EQ(what, "TMsgProcList.GetItem");
}

// If the leave requested in round 1 survived the nested call, the loop would end with rounds at 1;
// reaching 3 shows that it was cancelled.
void EntersAgain() {
  ++rounds;
  if (rounds == 1) {
    QelOpLeaveMsgLoop();
    KV_BeginWinMsgLoop();  // inside the loop: cancels the leave, no second loop
    EXPECT_EQ(MsgLoopController()->Leave, 0);
  } else if (rounds == 3) {
    QelOpLeaveMsgLoop();
  }
}

TEST_F(MessageLoopTest, EnteringFromInsideCancelsAPendingLeave) {
  KV_RegisterMsgProc(EntersAgain);
  KV_BeginWinMsgLoop();
  EXPECT_EQ(rounds, 3);
}

// Raw procedures see each message first; Handled stops the rest.
void RawFirst(platform::TMsg* m, uint8_t* handled) {
  journal.push_back("raw1:" + std::to_string(m->Message));
  if (m->WParam == 1) *handled = 1;
}
void RawSecond(platform::TMsg* m, uint8_t*) { journal.push_back("raw2:" + std::to_string(m->Message)); }
void Previous(platform::TMsg& m, bool&, void*) { journal.push_back("previous:" + std::to_string(m.Message)); }
void LeaveOnThird() {
  // Writes nothing to the journal, so the journal holds only the traces of messages.
  if (++rounds == 3) QelOpLeaveMsgLoop();
}

TEST_F(MessageLoopTest, RawProceduresAndTheHandlerFoundAtTheStart) {
  // Must be installed before the loop starts, since the loop takes over the handler while it runs
  // and passes on to it what the raw procedures leave unhandled.
  platform::SetMessageHandler({Previous, nullptr});
  KV_RegisterRawMsgProc(RawFirst);
  KV_RegisterRawMsgProc(RawSecond);
  KV_RegisterMsgProc(LeaveOnThird);
  platform::TMsg handled{}, passed{};
  handled.Message = platform::WM_USER + 1;
  // WParam 1 makes RawFirst set handled, so message 1025 (WM_USER is 1024) gets no further, while
  // 1026 reaches both raw procedures and then Previous.
  handled.WParam = 1;
  passed.Message = platform::WM_USER + 2;
  platform::PostAppMessage(handled);
  platform::PostAppMessage(passed);
  KV_BeginWinMsgLoop();
  const std::vector<std::string> want = {"raw1:1025", "raw1:1026", "raw2:1026", "previous:1026"};
  EXPECT_EQ(journal, want);
  EXPECT_EQ(platform::GetMessageHandler().Proc, Previous) << "the handler is put back";
  KV_UnregisterRawMsgProc(RawFirst);
  EXPECT_EQ(MsgLoopController()->RawProcs.Count(), 1);
}

// Fails in round 1 and leaves in round 2, so a count of 2 proves that the loop outlived the
// exception.
void Throws() {
  if (++rounds == 1) throw std::runtime_error("a procedure failed");
  QelOpLeaveMsgLoop();
}

TEST_F(MessageLoopTest, AnExceptionIsReportedAndTheLoopGoesOn) {
  KV_RegisterMsgProc(Throws);
  testing::internal::CaptureStderr();
  KV_BeginWinMsgLoop();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("a procedure failed"), std::string::npos);
  EXPECT_EQ(rounds, 2);
}

void SendsEndOfWork() {
  ++rounds;
  AM_SendMessage(-2, nullptr);
}

TEST_F(MessageLoopTest, EventQueueIsServedAndMessageMinusTwoEndsTheLoop) {
  ActionManagerCreate();
  ActionManager()->PostMessage(7, nullptr);
  KV_RegisterMsgProc(SendsEndOfWork);
  KV_QELOnMessage();
  EXPECT_EQ(ActionManager()->QueueLength(), 0) << "the round served the queue";
  // The single round above has already called SendsEndOfWork. Without this reset the final checks
  // could pass on its leftovers.
  EndOfWork = 0;
  rounds = 0;
  KV_BeginWinMsgLoop();
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(EndOfWork, 1);
  ActionManagerFree();
}

TEST(MessagePumpFlagTest, SetGlobalFlagNoProcessMessages) {
  // The result is the new value, not the previous one. The flag is global, so the second call also
  // restores 0 for later tests.
  EXPECT_EQ(SetGlobalFlagNoProcessMessages(1), 1);
  EXPECT_EQ(NoProcessMessages, 1);
  EXPECT_EQ(SetGlobalFlagNoProcessMessages(0), 0);
  EXPECT_EQ(NoProcessMessages, 0);
}

}  // namespace
}  // namespace kv
