// The parameter editor through kvrun: a new parameter with the value "0" in every existing row,
// a duplicate refused, a parameter deleted with its values and dictionary, a sketch loaded over
// a zipped one (stored raw, ISZIPPED 0), and the reference handed back.
#include <gtest/gtest.h>

#include "planning/module/tests/planning_session.h"
#include "platform/bitmap.h"

namespace kv::planning {
namespace {

// Seeds a typical process, drives its parameter editor with scripted keys and answers, then reads
// the database back to see what was stored. In the starting state D and N both have a value in
// occurrence 5, only D has a dictionary value, and the sketch is marked as zipped. The test
// compares the program's output as well as the tables, so seed, key script and expected text must
// change together.
const char* const kTipParametersTypical =
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPTP', 'Typical process', 4);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('T1', 'TIPTP', 'Turning');\n"
    "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('float', 'Real');\n"
    "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('integer', 'Whole');\n"
    "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'D', 'Diam', 'float');\n"
    "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'N', 'Count', 'integer');\n"
    "insert into ATTR_TIPDET (KOD_ATTR, KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS) values ('D', 'T1', 5, 'A-5', '10', 'TIPTP');\n"
    "insert into ATTR_TIPDET (KOD_ATTR, KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS) values ('N', 'T1', 5, 'A-5', '2', 'TIPTP');\n"
    "insert into ATTR_DIC_VALUE (KOD_CLASS, KOD_OBJ, KOD_ATTR, ORDER_, DIC_VALUE) values ('TIPTP', 'T1', 'D', 1, '10');\n"
    "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, ISZIPPED, FILE_) values ('T1', 'TIPTP', 'PICTURE', 0, 1, x'0102');\n"
    "commit;\n";

// R$ goes by reference to two calls in a row, so the prints show it overwritten: first with the
// chosen code between # signs, then with an empty text, although it still held #N# when the second
// call began.
const char* const kTipParametersProgram = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255, "ApplName" = STRING 80
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 3, 1: "ApplName" = "Plan"
HH = 3
R$ = "x"
RUNDLL "KavroTP.dll":TipDetAttr(^R$, HH, "T1")
PRINT "[", R$, "]"
RUNDLL "KavroTP.dll":TipDetAttr(^R$, HH, "T1")
PRINT "[", R$, "]"
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

TEST(TypicalParametersProgram, CreateDeleteAndTheSketch) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kTipParametersTypical, &code);
  ASSERT_EQ(code, 0) << out;
  platform::TBitmap sketch(40, 30);
  sketch.Canvas().Brush() = {0x00C0FF, platform::TBrushStyle::bsSolid};
  sketch.Canvas().FillRect({0, 0, 40, 30});
  const std::string bmp = sketch.EncodedAs("BMP");
  ASSERT_FALSE(bmp.empty());
  // The file must exist before the program starts, as its path is the last scripted answer.
  kv::test::WriteFileBytes(db.Folder() / "sketch.bmp", bmp);
  // One key script serves both calls: N and ОК end the first, the last Esc cancels the second. The
  // code typed as L#/ ends up stored as L.
  const test::TProgramRun run = test::RunProgram(
      db.Folder(), "tipattr.kav", kTipParametersProgram,
      "KV_KEYS='{Press Создать параметр}L#/{Tab}Length{Press Real}{Press ОК}"
      "{Press Создать параметр}D{Tab}again{Press ОК}"
      "{Press D}{Press Удалить}{Press Загрузить эскиз из файла}{Press Эскиз}{Esc}{Press N}{Press ОК}{Esc}' "
      "KV_ANSWERS='1,6,6," + (db.Folder() / "sketch.bmp").string() + "'");
  EXPECT_EQ(run.out, "[#N#]\n[]\n") << run.err;
  std::istringstream rows(db.Isql(
      "set heading off;\nselect KOD_ATTR, KOD_TYPE from DEF_ATTR_TIPDET order by KOD_ATTR;\n"
      "select KOD_ATTR, NUM_OCCURRENCE, VALUE_ATTR from ATTR_TIPDET order by KOD_ATTR;\n"
      "select count(*) from ATTR_DIC_VALUE;\n"
      "select ISZIPPED, octet_length(FILE_) from DOC_OBJ;\n"));
  // Reading word by word drops the padding and line breaks of the SQL output, so only the values
  // and their order count.
  std::string word, joined;
  while (rows >> word) joined += (joined.empty() ? "" : " ") + word;
  // L has 0 in occurrence 5 and N keeps its 2; the single 0 after them is the dictionary count,
  // the next is ISZIPPED.
  EXPECT_EQ(joined, "L float N integer L 5 0 N 5 2 0 0 " + std::to_string(bmp.size()));
}

}  // namespace
}  // namespace kv::planning
