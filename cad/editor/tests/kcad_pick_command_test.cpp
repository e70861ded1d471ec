// The run-time's picks (command 7): the reply built from the requests and the user's picks,
// and the picks made by clicks on the editor's drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/tests/editor_run_fixture.h"
#include "cad/editor/kcad_exports.h"
#include "cad/editor/kcad_pick_command.h"
#include "cad/editor/kcad_runtime_interaction.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "core/real48.h"
#include "graphics/kgr_view.h"
#include "platform/message_loop.h"
#include "platform/scripted_input.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {


void Word(std::string& b, int16_t w) { b.append(reinterpret_cast<const char*>(&w), 2); }
// A request: kind word, number, 6 bytes, then `tail` bytes of values, and its prompt.
void Request(std::string& b, int16_t kind, int16_t number, size_t valueBytes, const std::string& prompt) {
  Word(b, kind);
  Word(b, number);
  b.append(6, '\x7');  // kept as they come
  b.append(valueBytes, '\0');
  b += static_cast<char>(prompt.size());
  b += prompt;
}
void Count(std::string& b) {
  Word(b, 100);
  b += "ab";
  b.append(6, '\0');
  b.append("12345678", 8);
}
int16_t WordAt(const std::string& b, size_t at) {
  int16_t w;
  std::memcpy(&w, b.data() + at, 2);
  return w;
}
double DoubleAt(const std::string& b, size_t at) {
  double d;
  std::memcpy(&d, b.data() + at, 8);
  return d;
}
double CountAt(const std::string& b, size_t at) {
  Real48 r;
  std::memcpy(&r, b.data() + at + 4, 6);
  return Real48Decode(r);
}

struct PickReply : ::testing::Test {
  test::TempDir tmp;
  std::deque<int32_t> picks;
  std::vector<std::string> prompts;
  bool cancel = false;
  TKcadPicker picker;
  void SetUp() override {
    KigiCreateGeometryTables(tmp.path());
    Geo2dCurrentOwnerKey = 0;
    KigiInterpretDefinition("P11=X1,Y2");
    KigiInterpretDefinition("P12=X3,Y4");
    KigiInterpretDefinition("L11=P11,P12");
    KigiInterpretDefinition("C11=X5,Y6,R7");
    picker.Prompt = [this](int32_t, const std::string& p) {
      prompts.push_back(p);
      return !cancel;
    };
    picker.Pick = [this](int32_t) {
      if (picks.empty()) return 0;
      const int32_t n = picks.front();
      picks.pop_front();
      return n;
    };
  }
  void TearDown() override { KigiDestroyGeometryTables(); }
};

TEST_F(PickReply, SeveralPointsCarryRisingNumbersAndTheirCount) {
  std::string in;
  Request(in, 1, 5, 16, "точка");
  Count(in);
  picks = {11, 12};  // then abandoned
  const std::string out = KcadPickReply(in.data(), static_cast<int32_t>(in.size()), picker);
  ASSERT_EQ(out.size(), 2 * 26u + 18u);
  EXPECT_EQ(prompts, (std::vector<std::string>{"точка", "точка", "точка"}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(WordAt(out, 26 * i), 1);
    EXPECT_EQ(WordAt(out, 26 * i + 2), 5 + i);
    EXPECT_EQ(out.substr(26 * i + 4, 6), std::string(6, '\x7'));
    EXPECT_DOUBLE_EQ(DoubleAt(out, 26 * i + 10), i == 0 ? 1 : 3);
    EXPECT_DOUBLE_EQ(DoubleAt(out, 26 * i + 18), i == 0 ? 2 : 4);
  }
  EXPECT_EQ(WordAt(out, 52), 100);
  EXPECT_EQ(out.substr(54, 2), "ab");
  EXPECT_DOUBLE_EQ(CountAt(out, 52), 2);
  EXPECT_EQ(out.substr(62, 8), "12345678");
}

TEST_F(PickReply, ACancelledPromptSendsOnlyTheCountOfNothing) {
  std::string in;
  Request(in, 1, 5, 16, "p");
  Count(in);
  cancel = true;
  picks = {11};
  const std::string out = KcadPickReply(in.data(), static_cast<int32_t>(in.size()), picker);
  ASSERT_EQ(out.size(), 18u);
  EXPECT_DOUBLE_EQ(CountAt(out, 0), 0);
}

TEST_F(PickReply, OneLineOneCircleAndAContourWithItsElements) {
  ASSERT_EQ(KigiInterpretDefinition("K11=P11,L11,P12"), 0);
  std::string in;
  Word(in, 55);  // a kind word that carries nothing
  Request(in, 2, 1, 24, "l");
  Request(in, 3, 1, 24, "c");
  Request(in, 12, 1, 8, "k");
  picks = {11, 11, 11, 12};  // the last one is never asked for
  const std::string out = KcadPickReply(in.data(), static_cast<int32_t>(in.size()), picker);
  EXPECT_EQ(prompts.size(), 3u);
  ASSERT_GE(out.size(), 34u + 34u + 18u);
  const auto* l = static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiLineTable, 11));
  EXPECT_EQ(WordAt(out, 0), 2);
  EXPECT_DOUBLE_EQ(DoubleAt(out, 10), l->V[0]);
  EXPECT_DOUBLE_EQ(DoubleAt(out, 26), l->V[2]);
  EXPECT_EQ(WordAt(out, 34), 3);
  EXPECT_DOUBLE_EQ(DoubleAt(out, 34 + 26), 7);
  const auto* k = static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, 11));
  const int32_t elements = k->Last - k->First + 1;
  EXPECT_EQ(WordAt(out, 68), 12);
  int32_t first, last;
  std::memcpy(&first, out.data() + 78, 4);
  std::memcpy(&last, out.data() + 82, 4);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, elements - 1);
  ASSERT_EQ(out.size(), 86u + 44u * elements);
  EXPECT_DOUBLE_EQ(DoubleAt(out, 86 + 4), 1);  // the contour starts at P11
  // A request cut short by the stream's end is no request.
  picks = {11};
  EXPECT_EQ(KcadPickReply(in.data(), 20, picker), "");
}

using PickOnTheDrawing = KcadEditorRun;

TEST_F(PickOnTheDrawing, AClickPicksThePointTheRunTimeAskedFor) {
  KcadCall(nullptr, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->View && e->Dog);
  KcadSetUp().AskFromKIGI = 1;  // the prompt in the status bar
  KigiInterpretDefinition("P11=X40,Y30");
  KigiInterpretDefinition("L11=X0,Y0,A0");
  const int px = e->View->WorldToPixelX(40), py = e->View->WorldToPixelY(30);
  // A click on the line first: only points count for this request.
  const int ly = e->View->WorldToPixelY(0);
  platform::SetScriptedInput("{Click 300 " + std::to_string(ly) + "}{Click " + std::to_string(px + 1) + " " +
                             std::to_string(py) + "}");
  std::string in;
  Request(in, 1, 3, 16, "укажите точку");
  const std::string out = KcadRunTimePicks(*e, in.data(), static_cast<int32_t>(in.size()));
  ASSERT_EQ(out.size(), 26u);
  EXPECT_EQ(WordAt(out, 2), 3);
  EXPECT_DOUBLE_EQ(DoubleAt(out, 10), 40);
  EXPECT_DOUBLE_EQ(DoubleAt(out, 18), 30);
  EXPECT_EQ(e->Dog->RunTimePickKind(), 0);  // the pick mode is over
  KcadSetUp().AskFromKIGI = 0;
}

TEST_F(PickOnTheDrawing, TheRunTimesInteractionWaitsWithTheRunTimesDisplayOn) {
  KcadCall(nullptr, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->Dog);
  e->Main->Window.Hide();
  int asked = 0;
  bool displayOn = false, shown = false;
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    ++asked;
    displayOn = e->Dog->RunTimeDisplay();
    shown = e->Main->Window.Visible();
    return std::nullopt;  // nobody there: the close request ends the wait
  });
  GetCommand(4, nullptr, 0);
  platform::SetInputResponder({});
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(displayOn);
  EXPECT_TRUE(shown);  // an embedded editor shows itself for the work
  EXPECT_FALSE(e->Dog->RunTimeDisplay());
  EXPECT_FALSE(e->Main->Waiting);
  EXPECT_EQ(e->CurrentCommand, 0);
}

}  // namespace
}  // namespace kv::cad
