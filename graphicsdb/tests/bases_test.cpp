// NEWBASE and OLDBASE: base file names, the XML graphics base with its segment programs run
// into the scratch base, and the programs refused for reaching outside the drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "platform/process.h"
#include "runtime/vm/module_table.h"

namespace kv::test {
namespace {

using namespace vez;

// The geometric processor's module as the segment prelude starts it.
void GpsStandIn() {}

// The fixture for statements that open or create bases. It drops any XML base left by another test
// and turns recording off, since both are global.
class Bases : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    DogXml.Base.reset();
    DogSetRecording(false);
    // A segment's prelude starts this module by name, so an empty routine has to be registered
    // under it.
    QelRegisterModule(10, "GPS", GpsStandIn);
  }
  // The statement's operand read as a base file name.
  static bool Name(const TOperandCell& operand, std::string& name, bool& xml) {
    // Lays out the bus as a running statement would: the word in cell 1 and its operand in cell 2.
    OperandBus.Cells[1] = MakeCell(kOldBase, 0);
    OperandBus.Cells[2] = operand;
    Vez.Word = 1;
    Vez.Count = 2;
    ErrorByte = 0;
    const bool ok = DogReadBaseFileName(1, name, xml);
    // The operand may hold a string, so its cell is freed after the name has been read and on
    // failure as well.
    BusFreeCells(2, 2);
    return ok;
  }
  std::vector<std::string> XmlPaths() {
    std::vector<std::string> paths;
    // Without an XML base the loop does not start and the list is empty. Otherwise the paths come
    // in the order of the base's segment index.
    for (int32_t i = 0; DogXml.Base && i < DogXml.Base->SegmentCount(); ++i)
      paths.push_back(DogXml.Base->GetSegmentPath(DogXml.Base->SegmentAt(i)->Id()));
    return paths;
  }
  // A one-segment XML base whose root runs the program.
  std::string XmlBaseWithProgram(const std::vector<std::string>& program) {
    const std::string file = (dir_ / "program.sgb").string();
    auto base = DogNewXmlBase(file);
    // Segment 1 is the root. The base must be saved because the tests open the file again through
    // OLDBASE.
    base->FindSegment(1)->ProgramLines() = program;
    base->SaveToFile();
    return file;
  }
};

TEST_F(Bases, FileNamesGetTheDogExtensionExceptAnXmlBase) {
  struct {
    const char* operand;
    bool inside;
    const char* name;
    bool xml;
  } cases[] = {
      {"PART", false, "PART.dog", false},         {"dir/PART.vez", false, "dir/PART.dog", false},
      {"C:\\A.B\\PART", false, "C:\\A.B\\PART.dog", false}, {"x.SGB", false, "x.SGB", true},
      {"x.sgb", true, "x.dog", false},
  };
  for (const auto& c : cases) {
    // The same ending is judged by this flag: outside the editor .sgb names an XML base, inside it
    // is replaced by .dog. The case with the folder A.B shows that a dot before the last separator
    // is no extension.
    ApIInsideCad = c.inside;
    std::string name;
    bool xml = false;
    EXPECT_TRUE(Name(StrCell(c.operand), name, xml)) << c.operand;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(xml, c.xml) << c.operand;
  }
  ApIInsideCad = 0;
  std::string name;
  bool xml = false;
  // An empty name, a folder without a file name and a number all give error 73.
  for (const TOperandCell& bad : {StrCell(""), StrCell("dir/"), NumCell(3)}) {
    EXPECT_FALSE(Name(bad, name, xml));
    EXPECT_EQ(ErrorByte, 73);
  }
  ErrorByte = 0;
}

TEST_F(Bases, AMissingOldBaseLeavesANewEmptyOneOpen) {
  TVezStatement old(kOldBase);
  // Even the folder is absent, so the statement reports an error. The program can still go on
  // drawing, because an empty base is opened in place of the missing one.
  old << StrCell((dir_ / "none" / "missing").string());
  EXPECT_NE(old.Run(), 0);
  ErrorByte = 0;
  EXPECT_TRUE(Dog.Base[1].Open);
  EXPECT_EQ(DogSegments.Working, 0);
  EXPECT_TRUE(DogBaseIsEmpty());
}

TEST_F(Bases, AnXmlBaseIsWellFormedAndReopensToTheSameTree) {
  const std::string file = (dir_ / "tree.sgb").string();
  ASSERT_EQ((TVezStatement(kNewBase) << StrCell(file)).Run(), 0);
  ASSERT_TRUE(DogXmlBaseActive());
  for (const char* path : {"A", "\\A\\B", "\\C"}) ASSERT_EQ((TVezStatement(kMkSegm) << StrCell(path)).Run(), 0) << path;
  const std::vector<std::string> made = XmlPaths();
  // The root takes its name from the file, and both the relative "A" and the absolute paths end up
  // below it.
  EXPECT_EQ(made, (std::vector<std::string>{"\\tree", "\\tree\\A", "\\tree\\A\\B", "\\tree\\C"}));
  // The base is let go first, so that xmllint and the OLDBASE below work from the file and not
  // from the tree in memory.
  DogXmlRelease();
  const int64_t pid = platform::StartProcess({"xmllint", "--noout", file});
  ASSERT_GE(pid, 0);
  // xmllint ends with 0 only for well-formed XML.
  EXPECT_EQ(platform::WaitProcess(pid, 50, [] {}), 0);
  ASSERT_EQ((TVezStatement(kOldBase) << StrCell(file)).Run(), 0);
  EXPECT_EQ(XmlPaths(), made);
}

TEST_F(Bases, ASegmentProgramThatCouldNotRunIsReported) {
  // No program runs in this process, so the segment's cannot be called.
  const std::string file = XmlBaseWithProgram({"{$DEFVAR}", "NN = 7", "{$ENDDEF}",
                                               "FOR II = 0 TO 2 DO cut p[x(0), y(II)], p[x(10), y(II)]"});
  // The error comes from running the program and not from opening the file, which is why the base
  // stays active.
  EXPECT_EQ((TVezStatement(kOldBase) << StrCell(file)).Run(), 141);
  ErrorByte = 0;
  EXPECT_TRUE(DogXmlBaseActive()) << "the base itself is open";
}

TEST_F(Bases, ProgramsThatReachOutsideTheDrawingAreRefused) {
  const char* refused[] = {"RUNDLL KvExtTest.dll:KvExtIncrement(^NN)", "SYSTEM SETS", "EXEC \"ls\"",
                           "oldbase \"other\"", "savewind \"x.bmp\""};
  for (const char* line : refused) {
    // Each case puts a harmless CUT before the forbidden line. The wrapping into a subroutine
    // succeeds, and it is the translation that refuses the text and gives the reason.
    std::vector<std::string> text;
    ASSERT_TRUE(DogSegmentSubroutine({"cut p[x(0), y(0)], p[x(1), y(0)]", line}, text));
    std::string why;
    EXPECT_FALSE(DogTranslateSegment(text, (dir_ / "seg.obj3").string(), why)) << line;
  }
  std::vector<std::string> text;
  ASSERT_TRUE(DogSegmentSubroutine({"cut p[x(0), y(0)], p[x(1), y(0)]", "grcol 3"}, text));
  std::string why;
  // The counterpart: with an ordinary drawing statement as second line the same steps succeed, so
  // the refusals above are due to the line itself.
  EXPECT_TRUE(DogTranslateSegment(text, (dir_ / "seg.obj3").string(), why)) << why;
  EXPECT_FALSE(DogSegmentSubroutine({"{$DEFVAR}", "var n"}, text)) << "no {$ENDDEF}";

  // Opening the base reports the refusal and runs nothing of it.
  const std::string file = XmlBaseWithProgram({"cut p[x(0), y(0)], p[x(10), y(0)]",
                                               "RUNDLL KvExtTest.dll:KvExtIncrement(^NN)"});
  EXPECT_EQ((TVezStatement(kOldBase) << StrCell(file)).Run(), 141);
  ErrorByte = 0;
  // Not even the CUT before the forbidden line was drawn, so a program is refused as a whole
  // before its first statement runs.
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace kv::test
