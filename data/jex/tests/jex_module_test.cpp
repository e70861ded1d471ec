// The JEX and JEX3R statements against the stand-in document libraries: which library each
// start loads, the object chain, procedure calls, substitutions, values, the data-bases list
// and the module's message procedure. The stand-in's journal shows what the library got.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/library_folder.h"
#include "data/jex/jex_module.h"
#include "data/kbde/kbde_grids.h"
#include "data/kbde/kbde_objects.h"
#include "data/kbde/kbde_statement.h"
#include "errors/jex.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// The statement words are int constants, the cell tags int16_t; this enum gives both the one type
// that Word() and Tag() take.
enum : int16_t {
  kJex = jexstatement::Jex, kBlank = jexstatement::Blank, kJexS = jexstatement::JexS,
  kBases = jexstatement::JexBases, kBasesS = jexstatement::JexBasesS,
  kPage = jexword::Page, kSection = jexword::Section, kRecord = jexword::Record, kField = jexword::Field,
  kNameS = jexword::NameS, kCaption = jexword::Caption, kCaptionS = jexword::CaptionS, kDbGrid = jexword::DbGrid,
  kVisible = jexword::Visible, kIndex = jexword::Index, kTreeId = jexword::TreeId,
};

class JexModules : public test::ConsoleTest {
 public:  // the tests chain the cell builders
  void SetUp() override {
    ConsoleTest::SetUp();
    InstallJexModules();
    for (const char* name : {"libJEX3.so", "libJEX3R.so", "libJEX2014.so"})
      fs::copy_file(fs::path(KV_STANDIN_DIR) / name, dir_ / name);
    SetLibraryFolder(dir_.path().string() + "/");
    ErrorByte = 0;
  }
  void TearDown() override {
    // The cells of the last statement go first, then whichever libraries are still loaded are
    // stopped while their modules are installed, and only then are the modules taken out.
    BusFreeCells(1, statement_.Last());
    if (JexLibrary().Loaded()) Stop(JexDispatch);
    if (Jex3rLibrary().Loaded()) Stop(Jex3rDispatch);
    UninstallJexModules();
    ErrorByte = 0;
    ConsoleTest::TearDown();
  }
  static void Stop(void (*dispatch)()) { test::RunModuleWord(module::StopWord, dispatch); }
  static void Start(void (*dispatch)()) { test::RunModuleWord(module::StartWord, dispatch); }

  // The statement in cells 1.. of the bus.
  JexModules& Word(int16_t word) {
    // The earlier statement's cells are freed while statement_ still knows how many there are;
    // after the assignment that count is gone.
    BusFreeCells(1, statement_.Last());
    statement_ = test::TStatementBus(word);
    return *this;
  }
  JexModules& Tag(int16_t t, double v = 0) {
    statement_.Tag(t, v);
    return *this;
  }
  JexModules& Text(const std::string& s) {
    statement_.Str(s);
    return *this;
  }
  JexModules& Number(double v) { return Tag(tag::Number, v); }
  // Runs it as a statement of its own or as a value; the error byte it left.
  int Run(void (*dispatch)(), bool alone = true) {
    TOperandCell close{};
    close.Tag = tag::ModuleCall;
    // The closing cell tells the dispatcher whether the call stands alone or has to leave a value
    // in its place.
    close.SetWord(2, alone ? op::ModuleCallAlone : 0);
    statement_.Place({close});
    // Cleared just before the call, so the returned byte belongs to this statement and not to an
    // earlier one.
    ErrorByte = 0;
    dispatch();
    return ErrorByte;
  }
  // The code of the exception the statement raised (-1: none); the statement's place then
  // holds an empty text.
  int Raised(void (*dispatch)(), bool alone = true) {
    try {
      Run(dispatch, alone);
    } catch (const JEXException& e) {
      // Even a failed statement has to leave the bus usable: one cell with an empty text, and the
      // argument end just behind it at 2.
      EXPECT_EQ(OperandBus.Cells[1].Tag, tag::String);
      EXPECT_EQ(HeapStrToStr(OperandBus.Cells[1].HeapStr()), "");
      EXPECT_EQ(OperandBus.ArgEnd(), 2);
      return e.Code;
    }
    return -1;
  }
  // The value left in the statement's place.
  std::string TextResult() {
    EXPECT_EQ(OperandBus.Cells[1].Tag, tag::String);
    EXPECT_EQ(OperandBus.ArgEnd(), 2);
    return HeapStrToStr(OperandBus.Cells[1].HeapStr());
  }
  // Reading the journal also empties it, so each comparison sees only the calls since the last
  // one. Some tests call it just to drop entries they do not check.
  std::string Journal(const jex::TJexLibrary& lib) {
    auto f = reinterpret_cast<const char* (*)()>(platform::GetProcAddress(lib.Handle, "JexStandinJournal"));
    return f ? f() : "(no journal)";
  }

  test::TempDir dir_;
  test::TStatementBus statement_{0};
};

TEST_F(JexModules, EachStartLoadsItsLibraryAndAMissingOneIsError13) {
  // The file is removed before the start, so the module has to report through the error byte and
  // stay unloaded.
  fs::remove(dir_ / "libJEX3.so");
  Start(JexDispatch);
  EXPECT_EQ(ErrorByte, err::jex::LibraryMissing);
  EXPECT_FALSE(JexLibrary().Loaded());
  ErrorByte = 0;
  ProgramFileName = "C:\\WORK\\PART.KVX";
  const struct {
    const char* text;
    const char* file;
  } cases[] = {{"2014", "libJEX2014.so"}, {"2015", "libJEX3R.so"}, {"", "libJEX3R.so"}};
  for (const auto& c : cases) {
    Jex3rOptionProc(c.text);
    EXPECT_EQ(ErrorByte, 0);
    ASSERT_TRUE(Jex3rLibrary().Loaded());
    // The handle is compared with that of the file at its full path, which proves which of the two
    // libraries was taken: "2015" and an empty text both give JEX3R.
    EXPECT_EQ(Jex3rLibrary().Handle, platform::GetModuleHandle((dir_ / c.file).string())) << c.text;
    EXPECT_EQ(Journal(Jex3rLibrary()), "Initialize \"C:\\WORK\\PART.KVX\"\n");
    // Each round has to unload its library, or the next text could not choose another one.
    Stop(Jex3rDispatch);
    EXPECT_FALSE(Jex3rLibrary().Loaded());
  }
  fs::remove(dir_ / "libJEX3R.so");
  Start(Jex3rDispatch);
  EXPECT_EQ(ErrorByte, err::jex::LibraryMissing);
}

TEST_F(JexModules, TheChainWalksByNameAndIndex) {
  Start(JexDispatch);
  ASSERT_EQ(ErrorByte, 0);
  // RECORD 0 asks for index -1, PAGE 0 keeps the node, a name goes in upper case.
  Word(kJex).Tag(kPage, 0).Tag(kSection).Text("head").Tag(kRecord, 0).Tag(kRecord, 3).Text("show");
  EXPECT_EQ(Run(JexDispatch), 0);
  // Numbers in the statement count from 1 and the library's from 0, so RECORD 3 asks for index 2.
  // PAGE 0 leaves no line in the journal, while RECORD 0 does ask, with -1.
  EXPECT_EQ(Journal(JexLibrary()),
            "GetDocument\nChildByName ORDER SECTION HEAD\nChildByIndex ORDER/SECTION:HEAD RECORD -1\n"
            "ChildByIndex ORDER/SECTION:HEAD/RECORD#-1 RECORD 2\n"
            "CallProc ORDER/SECTION:HEAD/RECORD#-1/RECORD#2 SHOW()\n");
  // A statement of its own leaves nothing on the bus, so the argument end is back at 1; a value
  // would leave it at 2.
  EXPECT_EQ(OperandBus.ArgEnd(), 1);
  // A child the document does not have.
  Word(kJex).Tag(kPage).Text("missing").Text("show");
  EXPECT_EQ(Raised(JexDispatch), err::jex::ObjectNotInChain);
  // The walk stops at the child that is not found, so there is no CallProc line.
  EXPECT_EQ(Journal(JexLibrary()), "GetDocument\nChildByName ORDER PAGE MISSING\n");
  // BLANK starts at the document's blank; an operand DOC n takes document n.
  Word(kBlank).Tag(kJex, 2).Tag(kField).Text("n").Text("clear");
  EXPECT_EQ(Run(JexDispatch), 0);
  // The current document is fetched first and then replaced by document 2, which is index 1 for
  // the library; the field is looked up under that document's blank.
  EXPECT_EQ(Journal(JexLibrary()),
            "GetDocument\nGetDocumentIndex 1\nChildByName INVOICE/BLANK FIELD N\nCallProc INVOICE/BLANK/FIELD:N CLEAR()\n");
}

TEST_F(JexModules, CallsTakeKeywordPairsAndReportTheirFaults) {
  Start(JexDispatch);
  Word(kJex).Tag(kPage, 2).Text("SetColor").Tag(kCaptionS).Text("red").Tag(kIndex, 3).Tag(kVisible, 1);
  EXPECT_EQ(Run(JexDispatch), 0);
  const std::string j = Journal(JexLibrary());
  // Each parameter reaches the library as a keyword code and its value: 142 with "RED", 148 with
  // 3, 147 with 1. String parameters are put in upper case like the procedure's name.
  EXPECT_NE(j.find("CallProc ORDER/PAGE#1 SETCOLOR(142,\"RED\",148,3,147,1)\n"), std::string::npos) << j;
  EXPECT_EQ(OperandBus.ArgEnd(), 1);
  const struct {
    const char* what;
    int code;
  } faults[] = {{"number as name", err::jex::ProcedureNameExpected},
                {"no keyword", err::jex::JexWordExpected},
                {"string keyword without string", err::jex::StringParameterExpected},
                {"number keyword with string", err::jex::NumberParameterExpected}};
  for (const auto& f : faults) {
    // Each statement is right up to one operand: a number where the name belongs, a number where a
    // keyword belongs, or a value of the wrong type after its keyword.
    switch (f.code) {
      case err::jex::ProcedureNameExpected: Word(kJex).Tag(kPage, 1).Number(5).Text(""); break;
      case err::jex::JexWordExpected: Word(kJex).Text("p").Number(1).Number(2); break;
      case err::jex::StringParameterExpected: Word(kJex).Text("p").Tag(kNameS).Number(1).Tag(kIndex, 1); break;
      case err::jex::NumberParameterExpected: Word(kJex).Text("p").Tag(kVisible).Text("x").Tag(kIndex, 1); break;
    }
    EXPECT_EQ(Raised(JexDispatch), f.code) << f.what;
  }
  Journal(JexLibrary());
  // The library refuses: error 17.
  Word(kJex).Text("fail");
  // A refusal by the library comes back in the error byte, while the faults above are raised as
  // exceptions.
  EXPECT_EQ(Run(JexDispatch), err::jex::SubstitutionRefused);
}

TEST_F(JexModules, ASubstitutionTakesTheLastOperandAsItsValue) {
  Start(JexDispatch);
  Word(kJex).Tag(kField).Text("qty").Text("value").Tag(kIndex, 1).Text("12 pcs");
  // INDEX 1 is still a parameter; only the text behind it is the value. Unlike a string parameter,
  // it keeps its letter case.
  EXPECT_EQ(Run(JexDispatch), 0);
  Word(kJexS).Tag(kField).Text("qty").Text("value").Number(2.5);
  // The type of the value picks the library's function, not the "$" of the statement word: a
  // number goes to Podstanovka even from the string form.
  EXPECT_EQ(Run(JexDispatch), 0);
  // The number travels as a double cut into two 32-bit halves, so the expected journal line is
  // built from the same halves in memory order.
  int32_t raw[2];
  const double v = 2.5;
  std::memcpy(raw, &v, sizeof raw);
  const std::string j = Journal(JexLibrary());
  EXPECT_NE(j.find("PodstanovkaStr ORDER/FIELD:QTY VALUE(148,1) \"12 pcs\"\n"), std::string::npos) << j;
  EXPECT_NE(j.find("Podstanovka ORDER/FIELD:QTY VALUE() " + std::to_string(raw[0]) + " " + std::to_string(raw[1])),
            std::string::npos)
      << j;
  Word(kJex).Text("fail").Text("x");
  EXPECT_EQ(Run(JexDispatch), err::jex::SubstitutionRefused);
}

TEST_F(JexModules, ValuesComeBackAsTextOrNumber) {
  Start(JexDispatch);
  Word(kJexS).Tag(kPage, 1).Tag(kField).Text("name").Text("path");
  EXPECT_EQ(Run(JexDispatch, false), 0);
  // PAGE 1 is shown as index 0, and the field is looked up under that page.
  EXPECT_EQ(TextResult(), "ORDER/PAGE#0/FIELD:NAME");
  Word(kJex).Tag(kField).Text("qty").Number(1);
  // A number may stand in place of the function's name.
  EXPECT_EQ(Run(JexDispatch, false), 0);
  EXPECT_EQ(OperandBus.Cells[1].Tag, tag::Number);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 12);
  // Drops the lines of the two calls above, so that the next comparison shows what CURRENT alone
  // asks.
  Journal(JexLibrary());
  // CURRENT is the current document's number; the object is not asked.
  Word(kJex).Text("current");
  EXPECT_EQ(Run(JexDispatch, false), 0);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 0);
  EXPECT_EQ(Journal(JexLibrary()), "GetDocument\nGetDocumentCurrentIndex\n");
  Word(kJex).Tag(kPage, 1);
  EXPECT_EQ(Raised(JexDispatch, false), err::jex::NoSuchFunction);  // nothing to ask
  Word(kJex).Text("x").Tag(kPage, 1);
  // After the name "x" comes PAGE, which is neither a string nor a number.
  EXPECT_EQ(Raised(JexDispatch, false), err::jex::StringOrNumberExpected);
  Word(kJex).Text("bad");
  EXPECT_EQ(Raised(JexDispatch, false), err::jex::UnknownReturnType);
}

TEST_F(JexModules, TheDataBasesList) {
  // A KBDE grid over a table, handed to the library as the grid object.
  auto c = platform::db::NewSqliteConnection((dir_ / "g.sqlite").string());
  c->Open();
  c->Execute("create table parts (id integer)");
  kbde::TDatabaseSlot& d = kbde::Kbde().Databases.Items.emplace_back();
  d.Number = 1;
  // The connection must be in its slot before the dataset is made, because the dataset takes its
  // pointer from there.
  d.Connection = std::move(c);
  kbde::TDataSetSlot& t = kbde::Kbde().Tables.Items.emplace_back();
  t.Number = 1;
  t.Database = 1;
  t.DataSet = std::make_unique<platform::db::TDataset>(d.Connection.get());
  t.DataSet->SetTableName("parts");
  // Both lists were filled by hand, so their lookup caches are reset before the grid statement
  // looks for table 1 and database 1.
  kbde::Kbde().Databases.ResetCache();
  kbde::Kbde().Tables.ResetCache();
  {
    Word(1).Number(1).Tag(kbde::kColon).Text("assign").Tag(kbde::kSemicolon).Tag(kbde::kWordTabl, 1);
    // This statement goes straight to KBDE's grid code and not through Run(), so its cells are
    // placed on the bus here.
    statement_.Place();
    kbde::TStatement st;
    st.Word = 1;
    st.Count = statement_.Last();
    kbde::KbdeGridStatement(st);
    // DBGRID 1 in the next statement refers to this grid, so the test cannot go on without it.
    ASSERT_NE(kbde::KbdeGridControl(1), nullptr);
  }
  Start(JexDispatch);
  Word(kBases).Number(1).Tag(kw::Colon).Number(3).Tag(kCaption).Text("Orders").Tag(kDbGrid, 1).Tag(kVisible, 0);
  // The number before the colon chooses the action and the one after it the base: 1 adds, 2
  // changes, 5 activates. Action 4 takes a resource name instead, and 7 stands alone and resets
  // the list.
  EXPECT_EQ(Run(JexDispatch), 0);
  // A change keeps what it does not name.
  Word(kBases).Number(2).Tag(kw::Colon).Number(3).Tag(kCaption).Text("Parts");
  // The base is read first and written back whole, so the journal shows the new caption with the
  // old "0 1 grid" behind it.
  EXPECT_EQ(Run(JexDispatch), 0);
  Word(kBases).Number(5).Tag(kw::Colon).Number(4);  // no base 4: no focus
  EXPECT_EQ(Run(JexDispatch), 0);
  Word(kBases).Number(4).Tag(kw::Colon).Text("RES2");
  EXPECT_EQ(Run(JexDispatch), 0);
  Word(kBases).Number(7);
  EXPECT_EQ(Run(JexDispatch), 0);
  EXPECT_EQ(Journal(JexLibrary()),
            "BasesAdd 3 \"Orders\" 0 1 grid \"\" 1\n"
            "BasesGet 3\nBasesChange 3 \"Parts\" 0 1 grid\n"
            "BasesGet 4\n"
            "SetCurrentResource \"RES2\"\n"
            "BasesReset\n");
  Word(kBasesS);
  EXPECT_EQ(Run(JexDispatch, false), 0);
  // The value is the resource name set by action 4 above, which the reset has left in place.
  EXPECT_EQ(TextResult(), "RES2");
  Journal(JexLibrary());
  // JEX3R: the tree as base -1, and the current base as a value.
  ProgramFileName.clear();
  // JEX3 stays loaded beside it; each module has its own library and its own journal.
  Start(Jex3rDispatch);
  Word(kBases).Number(3).Tag(kw::Colon).Number(6);
  // Base 6 is not there yet, so the library is only asked for it. After it has been added, the
  // same statement gives BasesGet 6 and then BasesActive 6.
  EXPECT_EQ(Run(Jex3rDispatch), 0);  // JEX3R activates only bases it has (or below 1)
  Word(kBases).Number(1).Tag(kw::Colon).Number(6);
  Run(Jex3rDispatch);
  Word(kBases).Number(3).Tag(kw::Colon).Number(6);
  Run(Jex3rDispatch);
  Word(kBases).Number(8).Tag(kw::Colon).Number(-1).Tag(kTreeId, 9);
  Run(Jex3rDispatch);
  Word(kBases).Number(2).Tag(kw::Colon).Number(-1).Tag(kVisible, 0);
  // The tree is changed like a base: number -1 is read, its caption "TREE" is kept, and only the
  // visible switch goes to 0.
  Run(Jex3rDispatch);
  Word(kBases).Text("Current");
  EXPECT_EQ(Run(Jex3rDispatch, false), 0);
  // Base 6 is still the current one; neither setting the tree nor changing base -1 has moved it.
  EXPECT_EQ(OperandBus.Cells[1].Number(), 6);
  EXPECT_EQ(Journal(Jex3rLibrary()),
            "Initialize \"\"\nBasesGet 6\nBasesAdd 6 \"\" 1 0 nil \"\" 1\nBasesGet 6\nBasesActive 6\nSetTree 9\n"
            "BasesGet -1\nBasesChange -1 \"TREE\" 0 0 nil\nGetCurrentBase\n");
  // Frees the grid's table and its connection, which would otherwise stay in the global lists for
  // later tests.
  kbde::KbdeFreeAll();
}

TEST_F(JexModules, EventsForTheModuleReachTheLibrary) {
  Start(Jex3rDispatch);
  ASSERT_TRUE(Jex3rLibrary().Loaded());
  // Drops the Initialize line, so that only the message remains to be compared.
  Journal(Jex3rLibrary());
  ActionManagerCreate();
  // The handler's name "#18" is the module's entry number, and that is how message 77 finds its
  // way to JEX3R's message procedure and on to the library.
  ActionManager()->AddHandler("#18", 77, nullptr, 0);
  ActionManager()->SendMessage(77, nullptr, 0);
  ActionManagerFree();
  EXPECT_EQ(Journal(Jex3rLibrary()), "ProcessMessage 77\n");
  // JEX3R's own words.
  Word(jexstatement::JexShowWindow);
  Run(Jex3rDispatch);
  Word(jexstatement::JexLoadIni);
  Run(Jex3rDispatch);
  EXPECT_EQ(Journal(Jex3rLibrary()), "ShowJexWindow\nLoadIni\n");
  // TearDown stops only what is still loaded, so it passes over this module.
  Stop(Jex3rDispatch);
}

}  // namespace
}  // namespace kv
