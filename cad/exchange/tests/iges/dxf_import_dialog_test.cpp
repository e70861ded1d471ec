// The editor's DXF import: the dialog answered with a file, the generated program put into the
// debugger and run, its contours drawn as contour records into the graphics base, and the
// messages of a missing or unreadable file.
#include "cad/exchange/tfrmdxf_imp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "runtime/translator/lexer.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

// Literals here are UTF-8, while the messages are in the program's own code page, so expected
// texts are converted before they are compared.
std::string DialogU(const char* utf8) { return platform::FromUtf8(utf8); }

// The entities come as single lines, group code and value in turn, and are wrapped in one ENTITIES
// section with its EOF.
std::string Dxf(const std::vector<std::string>& entities) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  for (const auto& e : entities) s += e + "\n";
  return s + "0\nENDSEC\n0\nEOF\n";
}

// Stands in for the editor around the import: message boxes are recorded and answered with OK, the
// file dialog gives the prepared answer, and the debugger runs a small replacement for the
// run-time. The geometry tables, debugger, graphics base and dialog form are global, so SetUp
// builds them afresh and TearDown takes them down.
struct DxfImportDialog : ::testing::Test {
  kv::test::TempDir tmp;
  std::vector<std::string> boxes;
  platform::MessageBoxResponder savedBox;
  platform::TFileDialogResponder savedDialog;
  std::string answer;
  void SetUp() override {
    TKAnalizator::MessageFileName = std::string(KV_BUILD_DIR) + "/lib/QEL.ERR";
    // The previous responder is kept because this one refers to the fixture and must not outlive
    // it.
    savedBox = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return platform::IDOK;
    });
    // The answer is read when the dialog opens, so a test may set it at any time before the
    // import. An empty answer stands for a cancelled dialog.
    savedDialog = platform::SetFileDialogResponder(
        [this](const platform::TFileDialogRequest&) -> std::optional<std::string> { return answer; });
    KigiCreateGeometryTables(tmp.path());
    KigiRunTime() = {};
    KigiCreateDebugger();
    // The run-time's part: each definition line goes into the tables (its bracketed numbers
    // plain, as the interpreter takes them without the run-time's calculator).
    KigiDeb()->CallSub = [](const std::string&) {
      // Each line is copied, since the brackets are erased from the copy and the program in the
      // debugger must stay as it was generated.
      for (std::string l : KigiDeb()->Lines()) {
        // Definitions start with P, L, C or K and contain an equals sign; the other statements of
        // the program are skipped.
        if (l.empty() || !std::strchr("PLCK", l[0]) || l.find('=') == std::string::npos) continue;
        std::erase_if(l, [](char c) { return c == '(' || c == ')'; });
        KigiInterpretDefinition(l);
      }
      return 0;
    };
    DogCreateNewBase(1, (tmp / "drawing.dog").string());
    DogReadPage(0);
    Dog.Segment = 0;
    DogSegmEnd();
  }
  void TearDown() override {
    DogCloseBase(1);
    KigiDestroyDebugger();
    KigiDestroyGeometryTables();
    platform::SetMessageBoxResponder(savedBox);
    platform::SetFileDialogResponder(savedDialog);
    // The form is shared by the whole program, so it is replaced to keep a file name from showing
    // up in the next test.
    KcadDxfImportForm() = TFrmDXF_Imp();
  }
  // The codes of the records of segment 0, in order.
  static std::vector<int> Codes() {
    std::vector<int> codes;
    GetData1(0);
    int32_t page = 0, offset = 0;
    uint8_t code = 0;
    // GetBaseAdr gives the first record and SetNextRecord moves on until the end code, which is
    // not put into the list. This moves the base's current record, so a test that is reading
    // records must not call it halfway.
    for (GetBaseAdr(&page, &offset, &code); code != kDogEnd; code = SetNextRecord()) codes.push_back(code);
    return codes;
  }
};

// A line from (0,0) to (50,0) and a closed polyline with four corners, a square of side 10.
const std::vector<std::string> kSquareAndLine = {
    "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "50", "21", "0",
    "0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1", "10", "0", "20", "0", "10", "10", "20", "0", "10", "10", "20", "10",
    "10", "0", "20", "10"};

TEST_F(DxfImportDialog, TheDialogsFileIsImportedItsProgramRunAndItsContourDrawnAsRecords) {
  const fs::path file = tmp / "plan.dxf";
  kv::test::WriteFileBytes(file, Dxf(kSquareAndLine));
  answer = file.string();
  ASSERT_TRUE(KcadImportDxf());
  EXPECT_EQ(KcadDxfImportForm().Caption, "DXFImport (" + file.string() + ")");
  // The line went in as its record at once; the square became the program's contour, then its
  // contour record with five element records (the end node the last).
  const std::vector<int> codes = Codes();
  // One record for the line, one for the contour and five for its elements make seven; others may
  // stand before them.
  ASSERT_GE(codes.size(), 7u);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kDogCut), 1);
  const auto k = std::find(codes.begin(), codes.end(), kDogKont);
  ASSERT_NE(k, codes.end());
  // Four elements of code 2 and the end node of code 1. Comparing up to the end of the list also
  // shows that nothing follows the contour.
  EXPECT_EQ(std::vector<int>(k + 1, codes.end()), (std::vector<int>{2, 2, 2, 2, 1}));
  bool sawContour = false;
  // rfind with position 0 tests whether the line begins with the text, so a mention of K11 further
  // along does not count.
  for (const std::string& l : KigiDeb()->Lines()) sawContour |= l.rfind("K11=", 0) == 0;
  EXPECT_TRUE(sawContour);
  // Comparing the whole list shows that the closing message was the one box raised during the
  // import.
  EXPECT_EQ(boxes, std::vector<std::string>{DialogU("Импорт завершен.")});
}

TEST_F(DxfImportDialog, ContourRecordsCarryTheContoursAttributesAndElements) {
  // The contour is defined straight through the interpreter, so this test needs neither a drawing
  // nor a generated program.
  for (const char* d : {"P11=X0,Y0", "P12=X10,Y0", "P13=X10,Y10", "K11=P11,P12,P13"}) ASSERT_EQ(KigiInterpretDefinition(d), 0);
  KvrDrawContourRecords(11, {3, 5, 2});
  GetData1(0);
  int32_t page = 0, offset = 0;
  uint8_t code = 0;
  GetBaseAdr(&page, &offset, &code);
  while (code != kDogKont && code != kDogEnd) code = SetNextRecord();
  ASSERT_EQ(code, kDogKont);
  // GetBuff is given no size, so the buffer must be as long as the record: 13 bytes here and 37
  // for an element, which is also what the second byte of each record says.
  uint8_t head[13] = {};
  GetBuff(head);
  // The 3, 5 and 2 passed to the call come back in the header, along with the contour's number 11.
  const uint8_t expected[13] = {20, 13, 0, 0, 0, 3, 5, 0, 11, 0, 2, 3, 0};
  EXPECT_EQ(std::memcmp(head, expected, 13), 0);
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(SetNextRecord(), kDogEnd);
    uint8_t e[37] = {};
    GetBuff(e);
    // The last of the three elements is the end node with code 1, the two before it have code 2.
    EXPECT_EQ(e[0], i < 2 ? 2 : 1);
    EXPECT_EQ(e[1], 37);
    Real48 x, y;
    // x and y are six-byte reals at offsets 7 and 13. They are copied out because the record's
    // bytes are not aligned for direct access.
    std::memcpy(&x, e + 7, 6), std::memcpy(&y, e + 13, 6);
    points.push_back({Real48Decode(x), Real48Decode(y)});
  }
  EXPECT_EQ(points, (std::vector<std::array<double, 2>>{{0, 0}, {10, 0}, {10, 10}}));
  // A contour of one record draws nothing.
  const size_t before = Codes().size();
  KvrDrawContourRecords(12, {1, 1, 1});
  EXPECT_EQ(Codes().size(), before);
}

TEST_F(DxfImportDialog, AMissingOrUnreadableFileIsItsMessageAndNothingElse) {
  TFrmDXF_Imp form;
  TExtraOpenDialog options;
  form.SetFileName((tmp / "none.dxf").string());
  // Setting the name of a missing file raises no message; the import itself does, and returns
  // false.
  EXPECT_FALSE(form.ImportBtnClick(options));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], DialogU("Файл ") + (tmp / "none.dxf").string() + DialogU(" не найден!"));
  // The reader's error about the bad number is replaced by a message that names the file alone.
  kv::test::WriteFileBytes(tmp / "bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
  form.SetFileName((tmp / "bad.dxf").string());
  EXPECT_FALSE(form.ImportBtnClick(options));
  // The boxes add up over the test, so the second failure is at index 1 and a count of 2 shows
  // that it raised one box.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], DialogU("Не могу загрузить файл ") + (tmp / "bad.dxf").string());
  // Neither failure left any program text in the debugger, so a failed import does not touch the
  // user's program.
  EXPECT_TRUE(KigiDeb()->Lines().empty());
  form.SetFileName("");
  EXPECT_EQ(form.Caption, "DXFImport");
  // A dialog cancelled imports nothing.
  answer.clear();
  EXPECT_FALSE(KcadImportDxf());
}

TEST_F(DxfImportDialog, ContoursOnlyWritesDefinitionsAndNoGraphicsRecords) {
  const fs::path file = tmp / "plan.dxf";
  kv::test::WriteFileBytes(file, Dxf(kSquareAndLine));
  TFrmDXF_Imp form;
  TExtraOpenDialog options;
  // The same drawing gives a line record in the first test; with Graphics off its geometry reaches
  // the program as definitions and no line record is written.
  options.Graphics = false;
  form.SetFileName(file.string());
  ASSERT_TRUE(form.ImportBtnClick(options));
  // The first letter decides: a line of any other statement, such as a drawing command, would fail
  // here.
  for (const std::string& l : KigiDeb()->Lines()) EXPECT_TRUE(std::strchr("PLCK", l[0])) << l;
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kDogCut), 0);
}

}  // namespace
}  // namespace kv::cad
