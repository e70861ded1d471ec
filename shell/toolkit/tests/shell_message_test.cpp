// The SHELL message with its stack, the constant table, the event queue and KEYSTATUS.
#include "shell/toolkit/shell_message.h"

#include <gtest/gtest.h>

#include <map>

#include "core/real48.h"
#include "shell/toolkit/shell_constants.h"

namespace kv::test {
namespace {

// A window that answers WINDRET, and an object that knows no message property.
struct TWin : TKhiRect {
  // Stands for the window's WINDRET; tests read it directly to see which window a write reached.
  std::int32_t Answer = 0;
  std::int32_t GetMessageProperty(std::string_view name, TPropValue& v) override {
    // Any other name must answer unknown, or TShellMessage would never get to its own fields such
    // as CODE.
    if (name != "WINDRET") return kPropUnknown;
    v = TPropValue::Num(Answer);
    return kPropDone;
  }
  std::int32_t SetMessageProperty(std::string_view name, const TPropValue& v) override {
    if (name != "WINDRET") return kPropUnknown;
    if (!v.IsNumber()) return kPropWrongType;
    Answer = static_cast<std::int32_t>(v.Number);
    return kPropDone;
  }
};

// Windows 1 and 2; window 1 holds object 4.
struct TDirectory : TShellDirectory {
  TWin w1, w2;
  // A plain rectangle: it answers unknown to message properties, which exercises the paths where
  // an object does not help.
  TKhiRect o4;
  // Set by a test to play the shift word of the current event.
  std::uint16_t shift = 0;
  bool WindowNumberUsed(std::int32_t n) override { return n == 1 || n == 2; }
  TKhiRect* WindowByNumber(std::int32_t n) override { return n == 1 ? &w1 : n == 2 ? &w2 : nullptr; }
  // Object 4 belongs to window 1 alone, so the same number asked of window 2 finds nothing.
  TKhiRect* ObjectOf(TKhiRect* w, std::int32_t n) override { return w == &w1 && n == 4 ? &o4 : nullptr; }
  std::int32_t NumberOfWindow(const TKhiRect* w) override { return w == &w1 ? 1 : w == &w2 ? 2 : -1; }
  std::int32_t NumberOfObject(const TKhiRect* w, const TKhiRect* o) override { return w == &w1 && o == &o4 ? 4 : -1; }
  std::uint16_t CurrentShiftWord() override { return shift; }
  // Fixed and distinct mouse values, so that a mix-up of the coordinates or the buttons would
  // show.
  std::int32_t MouseX() override { return 11; }
  std::int32_t MouseY() override { return 22; }
  std::uint8_t MouseButtons() override { return 2; }
  void SetHandlerTarget(TKhiRect*, TKhiRect*) override {}
  TShellEvent* CurrentEvent() override { return nullptr; }
  void SetCurrentEvent(TShellEvent*) override {}
};

// Reads a property that must exist: anything but done fails the test and names the property.
double Get(TShellMessage& m, std::string_view name) {
  TPropValue v;
  EXPECT_EQ(m.GetProperty(name, v), kPropDone) << name;
  return v.Number;
}

TEST(ShellMessage, SettingsStackAndPopsRestoreTheFirstWithItsRet) {
  TDirectory dir;
  TShellMessage m(&dir);
  // The first setting raises Depth from -1 to 0 and saves nothing.
  m.SetByNumbers(1, 4, 2, 9, 30005);  // object 9 of window 2 does not exist
  EXPECT_EQ((std::array<int, 5>{m.FromWin, m.FromObj, m.ToWin, m.ToObj, m.Code}),
            (std::array<int, 5>{1, 4, 2, -1, 30005}));
  // The fraction is dropped, not rounded: 7.6 becomes 7.
  m.SetProperty("RET", TPropValue::Num(7.6));
  EXPECT_EQ(m.Ret, 7);
  // The second setting saves the first message, its Ret of 7 included, and starts again with Ret
  // 0.
  m.SetByObjects(&dir.w2, nullptr, &dir.w1, &dir.o4, 19001);
  EXPECT_EQ((std::array<int, 6>{m.FromWin, m.FromObj, m.ToWin, m.ToObj, m.Code, m.Ret}),
            (std::array<int, 6>{2, -1, 1, 4, 19001, 0}));
  // Even a setting with no valid window pushes, so it needs a Pop of its own; Depth is now 2.
  m.SetByNumbers(5, 0, -1, 0, 1);  // window 5 is free
  EXPECT_EQ(m.FromWin, -1);
  // Depth goes from 2 to 1 and the second message is loaded.
  m.Pop();
  EXPECT_EQ(m.Code, 19001);
  // Depth goes from 1 to 0 and the first message is back, along with the Ret set before it was
  // covered.
  m.Pop();
  EXPECT_EQ(m.Code, 30005);
  EXPECT_EQ(m.Ret, 7);
  m.Pop();  // the outermost pop loads nothing
  EXPECT_EQ(m.Code, 30005);
  EXPECT_EQ(m.Depth, -1);
  // One Pop too many is harmless to the counter, which stays at -1, so the next setting starts at
  // depth 0 again.
  m.Pop();
  EXPECT_EQ(m.Depth, -1);
}

TEST(ShellMessage, PropertiesByName) {
  TDirectory dir;
  TShellMessage m(&dir);
  // No sender, window 2 as the addressee.
  m.SetByNumbers(-1, -1, 2, -1, 18005);
  EXPECT_EQ(Get(m, "TOWIN"), 2);
  EXPECT_EQ(Get(m, "CODE"), 18005);
  // The mouse values come from the directory, not from the message record.
  EXPECT_EQ(Get(m, "XMOUSE"), 11);
  EXPECT_EQ(Get(m, "BUTTONMOUSESTATE"), 2);
  TPropValue v;
  // Reading has no fallback to the addressed window, although writing does, as shown below.
  EXPECT_EQ(m.GetProperty("WINDRET", v), kPropUnknown);  // no sending window
  EXPECT_EQ(m.GetProperty("NOSUCH", v), kPropUnknown);
  // RET takes numbers only, and the type is checked before anything is stored.
  EXPECT_EQ(m.SetProperty("RET", TPropValue::Str("x")), kPropWrongType);
  // Without a sender, WINDRET goes to the addressed window.
  EXPECT_EQ(m.SetProperty("WINDRET", TPropValue::Num(3)), kPropDone);
  EXPECT_EQ(dir.w2.Answer, 3);
  // From a window: its WINDRET is readable; an object passes writes on to its window.
  m.SetByNumbers(1, -1, -1, -1, 30006);
  dir.w1.Answer = 5;
  // The same name that was unknown above is now answered by the sending window.
  EXPECT_EQ(Get(m, "WINDRET"), 5);
  m.SetByNumbers(1, 4, -1, -1, 30006);
  // Object 4 does not know the name, so the write goes on to window 1.
  EXPECT_EQ(m.SetProperty("WINDRET", TPropValue::Num(9)), kPropDone);
  EXPECT_EQ(dir.w1.Answer, 9);
  EXPECT_EQ(m.GetProperty("WINDRET", v), kPropUnknown);  // the object's answer: unknown
  // KEYSTATUS of the current event's shift word: Ctrl and Shift held read 6.
  dir.shift = 0x0104 | 0x0003;
  EXPECT_EQ(Get(m, "KEYSTATUS"), 6);
}

// Bits 0x0001 and 0x0004 count for nothing on their own. With all nine low bits set the sum is 2 +
// 4 + 8 + 16 + 32 + 64 + 128 = 254.
TEST(ShellKeyStatus, BitsOfTheShiftWord) {
  struct Case {
    std::uint16_t word;
    int status;
  } cases[] = {{0x0003, 2}, {0x0001, 0}, {0x0104, 4}, {0x0004, 0}, {0x0008, 8}, {0x0010, 16},
               {0x0020, 32}, {0x0040, 64}, {0x0080, 128}, {0x01FF, 254}};
  for (const Case& c : cases) EXPECT_EQ(ShellKeyStatus(c.word), c.status) << std::hex << c.word;
}

TEST(ShellEventQueue, PostedOldestFirstPutFirstSixteenAtMost) {
  TShellEventQueue q;
  for (int i = 1; i <= 16; ++i) {
    TShellEvent e;
    e.Kind = 3;
    e.Code = i;
    // The sixteenth event still fits; slot 0 of the array is not used.
    ASSERT_TRUE(q.PostEvent(e)) << i;
  }
  TShellEvent extra;
  extra.Kind = 3;
  // A full queue refuses both kinds of entry and keeps what it has, as the takes below confirm.
  EXPECT_FALSE(q.PostEvent(extra));
  EXPECT_FALSE(q.PutEvent(extra));
  TShellEvent e;
  // Taking eleven leaves codes 12 to 16 waiting, with 12 next in turn.
  for (int i = 1; i <= 11; ++i) {
    ASSERT_TRUE(q.TakeEvent(e));
    EXPECT_EQ(e.Code, i);
  }
  // Five posted: a put event is taken first.
  extra.Code = 99;
  // Goes into slot 6, above the five that wait, and so comes out before code 12.
  ASSERT_TRUE(q.PutEvent(extra));
  ASSERT_TRUE(q.TakeEvent(e));
  EXPECT_EQ(e.Code, 99);
  ASSERT_TRUE(q.TakeEvent(e));
  EXPECT_EQ(e.Code, 12);
  // Takes the remaining events 13 to 16; the loop ends on the false answer of an empty queue.
  while (q.TakeEvent(e)) {
  }
  EXPECT_EQ(q.Count, 0);
}

TEST(ShConst, NamesUpperCasedCutAndReplaced) {
  // Names are added in mixed case and out of order, as the table does the folding and sorting.
  TShConst table;
  table.Add("sh_timer", Real48Encode(19003));
  table.Add("ISPRESSED", Real48Encode(3));
  // Longer than the key, so the stored name is its first 80 letters.
  const std::string longName(100, 'L');
  table.Add(longName, Real48Encode(1.5));
  std::int32_t status = 0;
  EXPECT_EQ(table.Find("SH_TIMER", status), 19003);
  EXPECT_EQ(status, 0);
  // 83 characters whose first 80 equal the stored name: the lookup cuts them the same way and
  // finds 1.5.
  EXPECT_EQ(table.Find(longName.substr(0, 80) + "XYZ", status), 1.5);
  EXPECT_EQ(status, 0);
  // Folds to the key already present, so the value changes from 3 to 4 and the count stays at
  // three.
  table.Add("IsPressed", Real48Encode(4));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Find("ispressed", status), 4);
  // The returned 0 could also be a constant's value; the status is what tells an absent name.
  EXPECT_EQ(table.Find("ABSENT", status), 0);
  EXPECT_EQ(status, -1);
}

}  // namespace
}  // namespace kv::test
