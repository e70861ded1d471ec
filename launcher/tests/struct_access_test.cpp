/*
 * Exercises the typed field routines of TStructAccess, the ReadRootProperty lookup and the event
 * sending of TParentObj without a real host. FakeStructs keeps integers and strings in maps keyed
 * by structure handle, row, field name and element, so a test seeds values, calls a routine and
 * looks at the maps again. A key that was not seeded plays the part of a failed read. Failures
 * show up as message boxes, which Boxes collects, and the form's part in an event is kept as a
 * text log. The busy count is shared by the whole process, so the event fixture resets it before
 * each test.
 */
#include "launcher/binding/struct_access.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <tuple>

#include "launcher/parent_obj.h"
#include "launcher/tests/fake_structs.h"
#include "platform/colors.h"
#include "platform/message_box.h"

namespace kv::launcher {
namespace {

// Takes over message boxes for its lifetime, so a failing routine neither blocks the test nor goes
// unnoticed. The earlier responder is put back by the destructor while texts still exists.
struct Boxes {
  Boxes() {
    // The responder holds this, so the object has to stay where it was built until it is
    // destroyed.
    previous = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      texts.push_back(r.text);
      flags = r.flags;
      return platform::IDOK;
    });
  }
  ~Boxes() { platform::SetMessageBoxResponder(previous); }
  std::vector<std::string> texts;
  unsigned flags = 0;
  platform::MessageBoxResponder previous;
};

TEST(StructAccess, FieldRoutinesReportAndClearOk) {
  FakeStructs s;
  s.ints[{4, 2, "Tag", 1}] = 7;
  s.strs[{4, 2, "Caption", 1}] = "Go";
  TStructAccess a(s.Fields());
  Boxes boxes;
  bool ok = true;
  EXPECT_EQ(a.ReadIntField(4, 2, "MainPanel", 1, ok, "Tag"), 7);
  EXPECT_EQ(a.ReadCharField(4, 2, "MainPanel", ok, "Caption"), 'G');
  EXPECT_TRUE(ok);
  EXPECT_TRUE(boxes.texts.empty());
  // Row 3 was never seeded, so the read fails: the result is -1, ok drops to false and exactly one
  // box appears. Its text carries the field, the structure name, handle 4 and row 3.
  EXPECT_EQ(a.ReadIntField(4, 3, "MainPanel", 1, ok, "Tag"), -1);
  EXPECT_FALSE(ok);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xE1\xF0\xE0\xF9\xE5\xED\xE8\xFF \xEA "
                            "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0\xE5\n\r\xCF\xEE\xEB\xE5 Tag \xE2 "
                            "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0\xE5 MainPanel \xED\xEE\xEC\xE5\xF0 4. "
                            "\xDD\xEB\xE5\xEC\xE5\xED\xF2 3");
  EXPECT_EQ(boxes.flags, unsigned(platform::MB_OKCANCEL | platform::MB_ICONERROR));
  std::string out = "kept";
  // A failed string read leaves the caller's text alone, while a failed character read returns a
  // zero character.
  a.ReadStrField(4, 2, "MainPanel", out, ok, "Missing");
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(a.ReadCharField(4, 2, "MainPanel", ok, "Missing"), '\0');
  // A string is cut to 255 characters on writing: 300 go in and 255 are stored.
  a.WriteStrField(4, 2, "MainPanel", std::string(300, 'x'), ok, "Caption");
  EXPECT_EQ((s.strs[{4, 2, "Caption", 1}].size()), 255u);
}

TEST(StructAccess, ColourEncoding) {
  FakeStructs s;
  // A colour is three elements of one field: 1 is red, 2 is green and 3 is blue.
  auto set = [&](int r, int g, int b) {
    s.ints[{1, 1, "Color", 1}] = r, s.ints[{1, 1, "Color", 2}] = g, s.ints[{1, 1, "Color", 3}] = b;
  };
  TStructAccess a(s.Fields());
  bool ok = true;
  // Two leading -1 values mark a system colour chosen by the third: 1 gives the button face, while
  // 7 and -1 both give the window colour. Otherwise the three are plain components, and 266 counts
  // as 10 because 266 - 256 = 10.
  const struct {
    int r, g, b;
    platform::TColor want;
  } cases[] = {{-1, -1, 1, platform::clBtnFace},
               {-1, -1, 7, platform::clWindow},
               {-1, -1, -1, platform::clWindow},
               {10, 20, 30, platform::RGB(10, 20, 30)},
               {266, 20, 30, platform::RGB(10, 20, 30)}};  // one byte each
  for (const auto& c : cases) {
    set(c.r, c.g, c.b);
    EXPECT_EQ(a.ReadColorField(1, 1, "Win", ok, "Color"), c.want) << c.r << "," << c.g << "," << c.b;
  }
  // Writing a system colour has to produce the marker form again, not its current RGB value, so
  // that a later read still follows the system.
  a.WriteColorField(1, 1, "Win", platform::clBtnFace, ok, "Color");
  EXPECT_EQ((std::tuple{s.ints[{1, 1, "Color", 1}], s.ints[{1, 1, "Color", 2}], s.ints[{1, 1, "Color", 3}]}),
            (std::tuple{-1, -1, 1}));
  a.WriteColorField(1, 1, "Win", platform::RGB(1, 2, 3), ok, "Color");
  EXPECT_EQ(a.ReadColorField(1, 1, "Win", ok, "Color"), platform::RGB(1, 2, 3));
  EXPECT_TRUE(ok);
  Boxes boxes;
  // Red and blue stay in place, so the 0 shows that no colour is put together from the parts that
  // could be read.
  s.ints.erase({1, 1, "Color", 2});
  EXPECT_EQ(a.ReadColorField(1, 1, "Win", ok, "Color"), 0u);  // stops at the first failure
  EXPECT_FALSE(ok);
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(StructAccess, StringLists) {
  FakeStructs s;
  // A list is spread over two structures: ItemsStruct names the one that holds the strings (9) and
  // ItemsCount tells how many of its rows, from row 1, belong to the list.
  s.ints[{2, 1, "ItemsStruct", 1}] = 9;
  s.ints[{2, 1, "ItemsCount", 1}] = 3;
  s.strs[{9, 1, "Str", 1}] = "a";
  s.strs[{9, 2, "Str", 1}] = "";
  s.strs[{9, 3, "Str", 1}] = "c";
  TStructAccess a(s.Fields());
  bool ok = true;
  std::vector<std::string> holder{"old"}, target;
  // With both flags set the empty second row reaches the target as a single space. The next call,
  // with both clear and no target, keeps it empty in the holder.
  a.ReadListField(2, 1, "MainPanel", true, true, ok, &target, holder, "Items");
  EXPECT_EQ(target, (std::vector<std::string>{"a", " ", "c"}));
  a.ReadListField(2, 1, "MainPanel", false, false, ok, nullptr, holder, "Items");
  EXPECT_EQ(holder, (std::vector<std::string>{"a", "", "c"}));
  // A count of zero empties both lists, so entries from the earlier reads do not survive.
  s.ints[{2, 1, "ItemsCount", 1}] = 0;
  a.ReadListField(2, 1, "MainPanel", false, true, ok, &target, holder, "Items");
  EXPECT_TRUE(holder.empty());
  EXPECT_TRUE(target.empty());
  EXPECT_TRUE(ok);
  // Two strings overwrite rows 1 and 2 and set the count to 2. Row 3 keeps its old "c", so the
  // count alone marks the end of the list.
  a.WriteListField(2, 1, "MainPanel", {"x", "y"}, ok, "Items");
  EXPECT_EQ((s.strs[{9, 1, "Str", 1}]), "x");
  EXPECT_EQ((s.strs[{9, 2, "Str", 1}]), "y");
  EXPECT_EQ((s.strs[{9, 3, "Str", 1}]), "c");
  EXPECT_EQ((s.ints[{2, 1, "ItemsCount", 1}]), 2);
}

TEST(StructAccess, RootPropertiesByLongNameThenAlias) {
  // Just the alias is present, so the first call below has to miss on the long name before it
  // finds 12. That miss shows no box: the single box counted later belongs to TopPages, which has
  // no alias to fall back on.
  const std::map<std::string, int32_t> props{{"NLPC", 12}};
  const TRootPropertyLookup lookup = [&](std::string_view n, int32_t& v) {
    const auto it = props.find(std::string(n));
    if (it == props.end()) return false;
    v = it->second;
    return true;
  };
  Boxes boxes;
  int32_t v = 0;
  EXPECT_TRUE(ReadRootProperty(lookup, "NumLeftPanel", "NLPC", v));
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(ReadRootProperty(lookup, "TopPages", "", v));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xEE TopPages \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED");
}

// A form that records what the builders ask of it.
struct RecordingForm : TFormXAbstract {
  // Each entry ends with a space, so one string comparison checks both which calls came and their
  // order.
  void EndProgramAction(bool, bool keep) override { log += keep ? "end(keep) " : "end "; }
  void BeginProgramAction(bool keep) override { log += keep ? "begin(keep) " : "begin "; }
  void DoCommand(void*, int32_t&) override {}
  void ShowMainPanelPage(int32_t) override {}
  bool AcceptEvent(int32_t, int32_t, int32_t, int32_t) override { return accept; }
  void Close() override { log += "close "; }
  std::string log;
  bool accept = true;
};

// Member order matters here: access is built from s, and obj from form and access, so each has to
// be declared after what it uses.
struct Events : ::testing::Test {
  void SetUp() override {
    s.ints[{3, 1, "Action", 1}] = 0;
    s.ints[{3, 1, "Tag", 1}] = 0;
    s.ints[{3, 1, "Owner", 1}] = 0;
    form.MessageStruct = 3;
    BusyCount() = 0;
  }
  int32_t Field(const char* name) { return s.ints[{3, 1, name, 1}]; }
  FakeStructs s;
  TStructAccess access{s.Fields()};
  RecordingForm form;
  std::vector<std::string> calls;
  TParentObj obj{form, access, [this](std::string_view r) {
                   calls.emplace_back(r);
                   // The name is recorded before the throw, so a failing routine still counts as
                   // called.
                   if (r == "Fails") throw std::runtime_error("routine failed");
                 }};
};

TEST_F(Events, AnEventWritesTheMessageAndRunsTheRoutine) {
  // The last argument reaches the form as keep, in the begin call and in the end call alike; with
  // false the log reads "begin end ".
  obj.SendProgramEvent(actClick, 4, ownMainPanel, "OnGo", true, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"OnGo"}));
  EXPECT_EQ(Field("Action"), 1);
  EXPECT_EQ(Field("Tag"), 4);
  EXPECT_EQ(Field("Owner"), 5);
  EXPECT_EQ(form.log, "begin(keep) end(keep) ");
  EXPECT_EQ(BusyCount(), 0);
}

TEST_F(Events, EmptyHandlersBusyRoutinesAndRefusalsStopIt) {
  obj.SendProgramEvent(actClick, 4, ownMainPanel, "", true, false);
  EXPECT_EQ(Field("Owner"), 0);  // not even the Message structure is written
  // A routine that is already running blocks the event before the Message structure is touched, so
  // Owner stays 0.
  BusyCount() = 1;
  obj.SendProgramEvent(actClick, 4, ownMainPanel, "OnGo", true, false);
  EXPECT_EQ(Field("Owner"), 0);
  EXPECT_TRUE(calls.empty());
  BusyCount() = 0;
  // The form refuses after the message is written but before the action begins, which is why the
  // log stays empty.
  form.accept = false;
  obj.SendProgramEvent(actChange, 1, ownModePanel, "OnMode", true, false);
  EXPECT_EQ(Field("Owner"), 7);  // written before the form is asked
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(form.log, "");
}

TEST_F(Events, ARoutineThatThrowsStillRestoresTheCountAndTheForm) {
  BusyCount() = 0;
  // The exception reaches the caller, yet the busy count is back to 0 and the begun action is
  // ended on the way out. Otherwise later events would be blocked.
  EXPECT_THROW(obj.SendProgramEvent(actClick, 0, ownGraphWindow, "Fails", true, false), std::runtime_error);
  EXPECT_EQ(BusyCount(), 0);
  EXPECT_EQ(form.log, "begin end ");
  obj.CloseApplication();
  EXPECT_TRUE(form.Closing());
  EXPECT_EQ(form.log, "begin end close ");
}

}  // namespace
}  // namespace kv::launcher
