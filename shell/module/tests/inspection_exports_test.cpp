// KV_GetWin and KV_Message over the windows and the message of a started SHELL module.
#include "shell/module/inspection_exports.h"

#include <gtest/gtest.h>

#include "runtime/vm/module_table.h"
#include "shell/module/tests/shell_module_fixture.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"

namespace kv::test {
namespace {

// Fills a started module with windows 0 and 2 and three objects, leaving gaps in the numbers so
// that the tests can ask for a window or an object that does not exist.
class Inspection : public ShellModuleTest {
 protected:
  void SetUp() override {
    ShellModuleTest::SetUp();
    ModuleTable[kShellModuleIndex].Running = 1;  // as the run-time marks it after the start
    for (double w : {0, 2}) {
      TStatementBus c;
      c.Tag(shw::Create).Tag(shw::Win, w).Tag(shw::Type).Str(w == 0 ? "SYSWIND" : "OBJWIND").Param("CAPTION", "Two");
      ASSERT_EQ(Run(c), 0) << c.Text();
    }
    window = Manager().ShellFindWindow(2);
    // The numbers differ from the places in the window: object 7 is the third one added, which
    // lets a test tell a number from a place.
    for (std::int32_t n : {1, 4, 7}) {
      auto* o = new TKhiObject;
      o->InitDirect(n, 0, 10, 10, "c", 1, n, nullptr, nullptr, -1);
      ASSERT_TRUE(window->AddObject(o, n));
    }
  }
  void TearDown() override {
    // ModuleTable is global and outlives the test, so the mark set in SetUp is taken back before
    // the module stops.
    ModuleTable[kShellModuleIndex].Running = 0;
    ShellModuleTest::TearDown();
  }
  // Builds a string with its length in the first byte, the form the exports take: "CODE" becomes
  // the byte 4 and then four letters. The length has to fit in one byte, so at most 255
  // characters.
  static std::string Name(std::string_view s) { return std::string(1, static_cast<char>(s.size())) + std::string(s); }
  // Reads the same form back: r[0] is the length and the text starts at r[1], which is why the
  // buffers hold 256 bytes.
  static std::string Answer(const std::uint8_t (&r)[256]) { return std::string(reinterpret_cast<const char*>(r + 1), r[0]); }
  std::string GetWin(std::int32_t w, std::int32_t o, std::string_view name) {
    std::uint8_t r[256];
    // Kept in a local variable because the call gets a pointer into it.
    const std::string n = Name(name);
    KV_GetWin(r, w, o, reinterpret_cast<const std::uint8_t*>(n.data()));
    return Answer(r);
  }
  TKhiWindow* window = nullptr;
};

// With an empty name a negative object number selects a fact about the window: -1 gives 3 for the
// three objects, -2 the type and -3 the table entry. With a name, -3 reads that property of the
// window. For object 7 an empty name gives 3, its place, not its number.
TEST_F(Inspection, AnswersAboutWindowsAndObjects) {
  // The start shared by the error answers. Each case adds its own ending, and a plain "*" closes
  // those without a further reason.
  const std::string error = "*\xce\xf8\xe8\xe1\xea\xe0";
  struct TCase {
    std::int32_t w, o;
    const char* name;
    std::string answer;
  } cases[] = {
      {2, -1, "", "3"},
      {2, -2, "", "OBJWIND"},
      {2, -3, "", "2"},  // entry 2 of the table holds window 2
      {0, -3, "", "-1"},  // no entry 0
      {2, -3, "CAPTION", "Two"},
      {2, -3, "SIZEX", "400"},
      {2, -3, "NOSUCH", error + ": \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed\xee \xf1\xe2\xee\xe9\xf1\xf2\xee*"},
      {2, -4, "", error + "*"},
      {-1, 0, "", error + "*"},
      {9, 0, "", error + ": \xed\xe5\xf2 \xee\xea\xed\xe0*"},
      {2, 5, "TYPE", error + ": \xed\xe5\xf2 \xee\xe1\xfa\xe5\xea\xf2\xe0*"},
      {2, 4, "TYPE", "OBJ"},
      {2, 7, "", "3"},
      {2, 4, "CODEID", "4"},
  };
  for (const TCase& c : cases) EXPECT_EQ(GetWin(c.w, c.o, c.name), c.answer) << c.w << " " << c.o << " " << c.name;
}

TEST_F(Inspection, TheCurrentMessageAndAStoppedModule) {
  // Makes a message current for the two reads below. The Pop further down balances it.
  ShellMessage().SetByObjects(window, nullptr, window, nullptr, 19003);
  std::uint8_t r[256];
  const std::string code = Name("CODE"), none = Name("NOSUCH");
  KV_Message(r, reinterpret_cast<const std::uint8_t*>(code.data()));
  EXPECT_EQ(Answer(r), "19003");
  KV_Message(r, reinterpret_cast<const std::uint8_t*>(none.data()));
  EXPECT_EQ(Answer(r), "*\xce\xf8\xe8\xe1\xea\xe0: \xed\xe5 \xed\xe0\xe9\xe4\xe5\xed\xee \xf1\xe2\xee\xe9\xf1\xf2\xe2\xe0*");
  ShellMessage().Pop();
  // Clears just the running mark. The manager and the windows still exist, and TearDown still
  // stops the module properly.
  ModuleTable[kShellModuleIndex].Running = 0;
  KV_Message(r, reinterpret_cast<const std::uint8_t*>(code.data()));
  // Compares the first 10 bytes: the 7 of the common error start, a colon, a space and the first
  // letter of the reason.
  EXPECT_EQ(Answer(r).substr(0, 10), "*\xce\xf8\xe8\xe1\xea\xe0: \xcf");
}

}  // namespace
}  // namespace kv::test
