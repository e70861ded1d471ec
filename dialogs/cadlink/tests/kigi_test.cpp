// The CAD editor link: the unpacking of picked elements through the run-time's GetCommand,
// the KIGI statements against a stand-in editor library, ExecuteKVL's two ways of running,
// and the end of the process when the editor library is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/library_folder.h"
#include "core/long_string.h"
#include "core/real48.h"
#include "dialogs/cadlink/kcad_bridge.h"
#include "dialogs/cadlink/kigi_module.h"
#include "dialogs/cadlink/kigi_records.h"
#include "errors/kigi.h"
#include "geometry/gps/gps_registers.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "runtime/api/api.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::kigi {
namespace {

// Little-endian bytes of a stream as a test writes them.
struct TBytes {
  std::vector<uint8_t> b;
  template <class T>
  TBytes& Put(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
    return *this;
  }
  TBytes& Point(int16_t number, double x, double y) { return Put(kPoint).Put(TKigiPointRec{number, {}, x, y}); }
  TBytes& Number(int16_t code, int32_t token, double v) {
    TKigiVarRec r{};
    r.Code = code;
    const Real48 real = Real48Encode(v);
    std::memcpy(r.Value, &real, sizeof real);
    r.Address = token;
    return Put(kNumber).Put(r);
  }
  std::string Hex() const {
    std::string out;
    char buf[4];
    for (uint8_t c : b) std::snprintf(buf, sizeof buf, "%02x", c), out += buf;
    return out;
  }
};

void Send(const TBytes& s) { ::GetCommand(7, s.b.data(), static_cast<uint32_t>(s.b.size())); }

class KigiUnpack : public ::testing::Test {
 protected:
  void SetUp() override {
    KigiErrorCode = 0;
    ErrorByte = 0;
    KigiPendingVariables().clear();
    for (int i = 0; i < 20; ++i) OperandBus.Cells[i] = MakeCell(tag::Number, -1);
    OperandBus.SetArgBase(3);
    OperandBus.SetArgEnd(5);
  }
  void TearDown() override { KigiPendingVariables().clear(); }
};

TEST_F(KigiUnpack, APointFillsFourCellsAndTheListIsClosed) {
  Send(TBytes().Point(5, 10, 20));
  EXPECT_EQ(OperandBus.Cells[3].Tag, kPoint);
  EXPECT_EQ(OperandBus.Cells[3].Number(), 5);
  EXPECT_EQ(OperandBus.Cells[4].Number(), 10);
  EXPECT_EQ(OperandBus.Cells[5].Number(), 20);
  EXPECT_EQ(OperandBus.Cells[6].Number(), 0.0);
  EXPECT_EQ(OperandBus.Cells[7].Tag, tag::OpenArgList);
  EXPECT_EQ(OperandBus.ArgEnd(), 7);
  EXPECT_EQ(KigiErrorCode, 0);
  // No bytes: no answer.
  OperandBus.SetArgEnd(9);
  ::GetCommand(7, nullptr, 0);
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
}

TEST_F(KigiUnpack, AContourLandsAtTheEndOfTheGpsFile) {
  GpsCreateStore();
  TGpsElement e{};
  e.Kind = 1;
  GpsWriteElement(e, 1);
  const int32_t c = GpsHighWater;
  TBytes s;
  s.Put(kContour).Put(TKigiContourRec{7, {}, 0, 2});
  for (int i = 0; i < 3; ++i) {
    TGpsElement g{};
    g.Kind = 2;
    g.X = i;
    s.Put(g);
  }
  Send(s);
  EXPECT_EQ(OperandBus.Cells[3].Tag, kContour);
  EXPECT_EQ(OperandBus.Cells[4].Number(), c);
  EXPECT_EQ(OperandBus.Cells[5].Number(), c + 2);
  TGpsElement back{};
  ASSERT_TRUE(GpsReadElement(back, c + 2));
  const double x = back.X;  // a packed field: by value
  EXPECT_EQ(x, 2.0);
  EXPECT_EQ(KigiErrorCode, 0);
  GpsCloseStore();
}

TEST_F(KigiUnpack, ANumberGoesOnlyToAVariableTheRequestSentAndWithItsType) {
  struct {
    int32_t value = 7;
    int32_t after = 99;
  } target;
  KigiPendingVariables().push_back({tag::TypedVariable, &target.value, elem::Int32, 1});
  Send(TBytes().Number(tag::TypedVariable, 1, 41.6));
  EXPECT_EQ(target.value, 42);
  EXPECT_EQ(target.after, 99);  // an int32 variable receives four bytes
  EXPECT_EQ(OperandBus.Cells[3].Tag, tag::OpenArgList);  // no cell holds an answer
  EXPECT_EQ(OperandBus.Cells[4].Number(), -1);
  // A code or token the request did not send is refused.
  Send(TBytes().Number(tag::TypedVariable, 2, 5));
  EXPECT_EQ(KigiErrorCode, err::kigi::BadRequest);
  EXPECT_EQ(target.value, 42);
}

TEST_F(KigiUnpack, DamagedStreamsEndTheUnpacking) {
  const struct {
    const char* what;
    TBytes stream;
    int groups;
  } cases[] = {
      {"a point cut short", [] { TBytes s; s.Put(kPoint).Put(int16_t{1}).Put(0.0); return s; }(), 0},
      {"a half kind", [] { TBytes s; s.Point(1, 1, 1).Put(uint8_t{2}); return s; }(), 1},
      {"an unknown kind before a point", [] { TBytes s; s.Put(int16_t{77}).Point(1, 1, 1); return s; }(), 0},
      {"a contour with fewer elements than it says",
       [] { TBytes s; s.Put(kContour).Put(TKigiContourRec{1, {}, 0, 2}).Put(TGpsElement{}); return s; }(), 0},
      {"a contour of two billion elements",
       [] { TBytes s; s.Put(kContour).Put(TKigiContourRec{1, {}, -2147483647 - 1, 2147483647}); return s; }(), 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Send(c.stream);
    EXPECT_EQ(KigiErrorCode, err::kigi::BadRequest) << c.what;
    EXPECT_EQ(OperandBus.ArgEnd(), 3 + 4 * c.groups) << c.what;
  }
  // Answers stop at the bus's last cell.
  SetUp();
  OperandBus.SetArgBase(BusCells - 6);
  OperandBus.SetArgEnd(BusCells - 6);
  Send(TBytes().Point(1, 1, 1).Point(2, 2, 2));
  EXPECT_EQ(ErrorByte, 191);
  EXPECT_EQ(OperandBus.ArgEnd(), BusCells - 2);
}

// The statements against the stand-in editor, copied where the bridge looks for the editor.
class KigiStatements : public test::ConsoleTest {
 public:  // the tests chain the cell builders
  void SetUp() override {
    ConsoleTest::SetUp();
    std::filesystem::copy_file(KV_KCAD_STANDIN, dir_ / "libkcad.so");
    SetLibraryFolder(dir_.path().string() + "/");
    ErrorByte = 0;
    Embedded = 0;
    Dispatch(module::StartWord);
    journal_ = reinterpret_cast<const char* (*)()>(Standin("StandinJournal"));
    answer_ = reinterpret_cast<void (*)(decltype(&::GetCommand), const uint8_t*, uint32_t)>(Standin("StandinAnswer"));
    ASSERT_TRUE(journal_ && answer_);
    EXPECT_EQ(Journal(), "Call_KCAD 0\n");  // the start hands the editor the host window
  }
  void TearDown() override {
    test::RunModuleWord(module::StopWord, KigiDispatch);
    BusFreeCells(2, placed_);
    ConsoleTest::TearDown();
  }
  void* Standin(const char* name) {
    return platform::GetProcAddress(platform::GetModuleHandle((dir_ / "libkcad.so").string()), name);
  }
  // The statement word before the operands given so far; runs the dispatcher.
  void Dispatch(int16_t word) {
    statement_.SetWord(word).Run(KigiDispatch);
    placed_ = std::max(placed_, statement_.Last());
  }
  // The operands given so far go: the next statement has its own.
  void NewStatement() {
    BusFreeCells(2, placed_);
    statement_ = test::TStatementBus(0);
  }
  KigiStatements& Element(int16_t kind, double number, double a, double b, double c) {
    statement_.Tag(kind, number).Num(a).Num(b).Num(c);
    return *this;
  }
  KigiStatements& Prompt(const std::string& text) {
    statement_.Tag(kSeparator).Str(text);
    return *this;
  }
  KigiStatements& NumberRequest(double& target) {
    statement_.Var(tag::TypedVariable, &target, elem::Double).Tag(kSeparator).Tag(kWordN);
    return *this;
  }
  std::string Journal() { return journal_(); }

  test::TempDir dir_;
  test::TStatementBus statement_{0};
  int placed_ = 1;
  const char* (*journal_)() = nullptr;
  void (*answer_)(decltype(&::GetCommand), const uint8_t*, uint32_t) = nullptr;
};

TEST_F(KigiStatements, ToKigiSendsTheRecordsAndSkipsWhatIsNoElement) {
  Element(kPoint, 1, 3, 4, 0).Element(4, 2, 0, 0, 0).Element(kLine, 3, 1, 2, 3);
  Dispatch(103);
  EXPECT_EQ(ErrorByte, err::kigi::NotAnElement);
  TBytes expected;
  expected.Point(1, 3, 4).Put(kLine).Put(TKigiLineRec{3, {}, {1, 2, 3}});
  EXPECT_EQ(Journal(), "GetCommand 6 " + expected.Hex() + "\n");
}

uint8_t gFlagWhileAnswering = 9;
void RecordingGetCommand(int32_t type, const void* data, uint32_t length) {
  gFlagWhileAnswering = EditorDebugOn;
  ::GetCommand(type, data, length);
}

TEST_F(KigiStatements, TheEditorLinkFlagIsSetWhileTheEditorWorksAndAsBeforeAfter) {
  // While a statement works with the editor, errors and element changes go to the editor;
  // afterwards the flag is as it was (the editor's own debugging keeps it set).
  for (uint8_t before : {uint8_t{0}, uint8_t{1}}) {
    EditorDebugOn = before;
    NewStatement();
    Element(kPoint, 1, 0, 0, 0).Prompt("Pick");
    TBytes answer;
    answer.Point(1, 10, 20);
    gFlagWhileAnswering = 9;
    answer_(&RecordingGetCommand, answer.b.data(), static_cast<uint32_t>(answer.b.size()));
    Dispatch(104);
    EXPECT_EQ(gFlagWhileAnswering, 1);
    EXPECT_EQ(EditorDebugOn, before);
    Journal();
  }
  EditorDebugOn = 0;
}

TEST_F(KigiStatements, FromKigiSendsTheRequestAndTakesTheAnswers) {
  double n = 0;
  Element(kPoint, 1, 0, 0, 0).Prompt("Pick").NumberRequest(n);
  TBytes answer;
  answer.Point(1, 10, 20).Point(2, 30, 40).Number(tag::TypedVariable, 1, 2.5);
  answer_(&::GetCommand, answer.b.data(), static_cast<uint32_t>(answer.b.size()));
  Dispatch(104);
  EXPECT_EQ(ErrorByte, 0);
  TBytes request;
  request.Point(1, 0, 0).Put(uint8_t{4});
  request.b.insert(request.b.end(), {'P', 'i', 'c', 'k'});
  TKigiVarRec var{};
  var.Code = tag::TypedVariable;
  const Real48 zero = Real48Encode(0);
  std::memcpy(var.Value, &zero, sizeof zero);
  var.Address = 1;
  var.ElementType = elem::Double;
  request.Put(kNumber).Put(var);
  EXPECT_EQ(Journal(), "KCAD_Visible 1\nGetCommand 7 " + request.Hex() + "\nKCAD_Visible 0\n");
  EXPECT_EQ(OperandBus.Cells[1].Tag, kPoint);
  EXPECT_EQ(OperandBus.Cells[6].Number(), 30);
  EXPECT_EQ(OperandBus.Cells[9].Tag, tag::OpenArgList);
  EXPECT_EQ(n, 2.5);
  // The answer came while the request waited: afterwards no variable is open to answers.
  EXPECT_TRUE(KigiPendingVariables().empty());
}

TEST_F(KigiStatements, AnElementWithoutPromptEndsFromKigiBeforeAnythingIsSent) {
  Element(kPoint, 1, 0, 0, 0).Element(kPoint, 2, 0, 0, 0);
  Dispatch(104);
  EXPECT_EQ(ErrorByte, err::kigi::BadRequest);
  EXPECT_EQ(Journal().find("GetCommand"), std::string::npos);
  // The next statement reports its own outcome only.
  NewStatement();
  Element(kPoint, 1, 0, 0, 0);
  Dispatch(103);
  EXPECT_EQ(ErrorByte, 0);
}

std::filesystem::path gEditorFolder;
TEST_F(KigiStatements, LoadKigiWithElementsOnlyShowsThemAndAsksNothing) {
  const std::filesystem::path folder = std::filesystem::current_path();
  ProgramFolder = folder.string();
  GpsPositiv = 0;
  Element(kCircle, 1, 5, 5, 2);
  // While the editor has the elements, its work changes the folder and the orientation.
  gEditorFolder = dir_.path();
  auto onCommand = reinterpret_cast<void (*)(void (*)(int32_t))>(Standin("StandinOnCommand"));
  ASSERT_NE(onCommand, nullptr);
  onCommand([](int32_t) {
    std::filesystem::current_path(gEditorFolder);
    GpsPositiv = 1;
  });
  Dispatch(101);
  onCommand(nullptr);
  EXPECT_EQ(ErrorByte, 0);
  const std::string j = Journal();
  EXPECT_NE(j.find("GetCommand 6 "), std::string::npos) << j;
  EXPECT_NE(j.find("GetCommand 4 00\n"), std::string::npos) << j;
  EXPECT_EQ(j.find("GetCommand 7"), std::string::npos) << j;
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
  EXPECT_EQ(std::filesystem::current_path(), folder);
  EXPECT_EQ(GpsPositiv, 0);
  GpsPositiv = 1;
}

TEST_F(KigiStatements, AnOperandOfNoKindStopsLoadKigiBeforeTheEditorGetsAnything) {
  const std::filesystem::path folder = std::filesystem::current_path();
  ProgramFolder = folder.string();
  Element(kPoint, 1, 0, 0, 0);
  statement_.Num(7);  // neither an element nor a number request
  Dispatch(101);
  EXPECT_EQ(ErrorByte, err::kigi::BadOperand) << statement_.Text();
  const std::string j = Journal();
  EXPECT_EQ(j.find("GetCommand"), std::string::npos) << j;
  EXPECT_TRUE(KigiPendingVariables().empty());
}

std::string gRan;
TEST_F(KigiStatements, ExecuteKvlRunsAFileOrALibrarySubroutine) {
  TExecuteKvlRunner old = SetExecuteKvlRunner({[](const std::string& n) { gRan = "file " + n; },
                                               [](const std::string& s) { gRan = "sub " + s; }});
  const uint8_t host = HostKind;
  HostKind = 0;
  const platform::TMessageHandler before = platform::GetMessageHandler();
  PLongStr name = LongStrNew("part.kvx:"), text = LongStrNew("C:\\A\\PART"), caption = LongStrNew("P");
  ::ExecuteKVL(name, text, caption, 300, 200);
  EXPECT_EQ(gRan, "file part.kvx:");
  EXPECT_EQ(ProgramFileName, "C:\\A\\PART");
  PLongStr draw = LongStrNew("DRAW"), lib = LongStrNew("C:\\LIB\\TOOLS");
  ::ExecuteKVL(draw, lib, caption, 300, 200);
  EXPECT_EQ(gRan, "sub C:\\LIB\\TOOLS.KVL:DRAW");
  EXPECT_EQ(platform::GetMessageHandler().Proc, before.Proc);
  EXPECT_EQ(Journal(), "KCAD_Visible 1\nKCAD_Visible 1\n");
  for (PLongStr s : {name, text, caption, draw, lib}) LongStrRelease(s);
  HostKind = host;
  SetExecuteKvlRunner(old);
}

TEST(KigiBridgeDeathTest, AMissingEditorLibraryIsSaidAndEndsTheProcess) {
  test::TempDir empty;
  EXPECT_EXIT(
      {
        SetLibraryFolder(empty.path().string() + "/");
        platform::SetMessageBoxResponder([](const platform::MessageBoxRequest& r) {
          std::fprintf(stderr, "%s %u\n", platform::ToUtf8(r.text).c_str(), r.flags);
          return platform::IDABORT;
        });
        KcadBridgeLoad();
      },
      ::testing::ExitedWithCode(1), "Не найден файл \"KCAD.DLL\" 25");
}

}  // namespace
}  // namespace kv::kigi
