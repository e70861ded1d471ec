// The locks of an element being edited, read from its statement's references after a run, and a
// running library model's parameter values handed to the run-time's variables.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_debugger_exports.h"
#include "cad/views/tests/debugger_fixture.h"

namespace kv::cad {
namespace {

class Locks : public test::DebuggerFixture {
 protected:
  void SetUp() override {
    DebuggerFixture::SetUp();
    d->XmlPage = [this] { return xml; };
    d->AutoLock = [this] { return automatic; };
    // Two segments between P11 and P12: each point is shared, so each holds a segment.
    d->SetLines({"p11=x(1),y(1)", "p12=x(5),y(5)", "cut p11,p12", "cut p12,p11"});
    d->CallSub = [this](const std::string&) {
      d->DataDef(1, 11, 1, 1, 0, "KCAD$$$", d->AddressOfLine(0));
      d->DataDef(1, 12, 5, 5, 0, "KCAD$$$", d->AddressOfLine(1));
      for (int32_t line : {2, 3}) {
        const int32_t offset = 100 * line;
        d->DogDataDef(1, offset, 14, d->AddressOfLine(line), false);
        kcadSetObjectPoints(14, 1, offset, 101, 11, 1, 1, 101, 12, 5, 5);
      }
      return 0;
    };
    d->RunProgram(true);
  }
  bool xml = true, automatic = true;
  TProgLineRef slots[20];
};

TEST_F(Locks, AnElementsLocksAreItsSharedPointsOnAProjectPage) {
  xml = false;
  slots[0].Code = 7;
  EXPECT_EQ(kcadGetElemLocks(1, 200, slots), 0);
  EXPECT_EQ(slots[0].Code, 7);  // left alone

  xml = true;
  ASSERT_EQ(kcadGetElemLocks(1, 200, slots), 1);
  EXPECT_EQ(slots[0].Code, 101);
  EXPECT_EQ(slots[0].Number, 11);
  EXPECT_EQ(slots[1].Code, 101);
  EXPECT_EQ(slots[1].Number, 12);
  EXPECT_EQ(slots[2].Code, 99);
  EXPECT_TRUE(d->Locks.Has);
  EXPECT_EQ(d->Locks.Count, 2);
  EXPECT_EQ(d->Locks.Page, 1);
  EXPECT_EQ(d->Locks.Offset, 200);
  EXPECT_EQ(d->Locks.Slots[1].Number, 11);

  // The lock points the run-time worked out reach the panel's slots.
  const double lock[2] = {7.5, -2};
  std::memcpy(slots[1].Reserved2, lock, sizeof lock);
  kcadSetElemLocks(slots);
  double got[2];
  std::memcpy(got, d->Locks.Slots[2].Reserved2, sizeof got);
  EXPECT_EQ(got[0], 7.5);
  EXPECT_EQ(got[1], -2);

  kcadNillLocks();
  EXPECT_FALSE(d->Locks.Has);
  EXPECT_EQ(d->Locks.Count, 0);
  EXPECT_EQ(d->Locks.Page, 0);
}

TEST_F(Locks, WithoutAutomaticLockingTheReferencesAreDropped) {
  automatic = false;
  ASSERT_EQ(kcadGetElemLocks(1, 200, slots), 1);
  for (const TProgLineRef& s : slots) EXPECT_EQ(s.Code, 99);
  EXPECT_FALSE(d->Locks.Has);
  // The statement holds to neither point any more, and the other segment is no longer shared.
  automatic = true;
  EXPECT_EQ(kcadGetElemLocks(1, 200, slots), 0);
  EXPECT_EQ(kcadGetElemLocks(1, 300, slots), 0);
}

std::vector<std::pair<int32_t, double>> gNumbers;
std::vector<std::pair<int32_t, std::string>> gStrings;

TEST(ModelValues, ARunningModelsParametersReachTheRunTimesVariablesInOrder) {
  KigiCreateDebugger();
  TFKigiDeb& d = *KigiDeb();
  KigiRunTime() = {};
  gNumbers.clear(), gStrings.clear();
  KigiRunTime().KCAD_PutVar = [](int32_t code, Real48 v) { gNumbers.push_back({code, Real48Decode(v)}); };
  KigiRunTime().KCAD_PutStr = [](int32_t code, const uint8_t* s) {
    gStrings.push_back({code, std::string(reinterpret_cast<const char*>(s + 1), s[0])});
  };
  KCAD_FillVarTab();  // no model runs
  EXPECT_TRUE(gNumbers.empty());
  d.RunningModel = TKigiRunningModel{{{"W", "12.5", 0},
                                      {"N$", "abc", 0},
                                      {"X0", "3", 201},
                                      {"Y0", "-", 202},
                                      {"Bad", "1,5", 0},
                                      {"S2$", std::string(300, 'a'), 0},
                                      {"Z", "+", 0}},
                                     10,
                                     20};
  d.Tracing = true;  // the debugger's own program takes its values from its parameter lines
  KCAD_FillVarTab();
  EXPECT_TRUE(gNumbers.empty());
  d.Tracing = false;
  KCAD_FillVarTab();
  EXPECT_EQ(gNumbers, (std::vector<std::pair<int32_t, double>>{{1601, 12.5}, {1602, 13}, {1603, 20}, {1605, 0}}));
  EXPECT_EQ(gStrings, (std::vector<std::pair<int32_t, std::string>>{{1101, "abc"}, {1102, std::string(255, 'a')}}));
  KigiRunTime() = {};
  KigiDestroyDebugger();
}

}  // namespace
}  // namespace kv::cad
