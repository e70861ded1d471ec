// The VEZ vocabulary of vez_words.h is the translator's: every word of the module's keyword
// section has its name there, with the code the translator gives the word on the bus.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "graphicsdb/statements/vez_words.h"
#include "runtime/translator/keyword_tables.h"

namespace kv::test {
namespace {

// One expected row: the word as the translator spells it, the constant vez_words.h gives it, and
// whether the keyword table should report the word as a statement.
struct TWordName {
  const char* Word;
  // Already holds the sum, so the test adds 100 to the table's side and leaves this side alone: a
  // keyword with code 14 in the table is expected here as 114.
  int Code;  // on the bus: 100 + the keyword's code
  // False for words the table does not mark as statements, such as AXIS or LEFT.
  bool Statement;
};

// The check runs both ways. The first loop looks up each listed word in the module's section and
// compares code and statement flag; the last loop looks up each word of the section in the list. A
// word added to the table without a row here fails, and so does a row whose word has left the
// table.
TEST(VezWords, EveryWordOfTheModulesSectionIsNamedWithTheTranslatorsCode) {
  // Rows are matched by spelling, so their alphabetical order only helps the reader. A new keyword
  // needs its constant in vez_words.h and a row here with the right statement flag.
  const TWordName names[] = {
      {"ARC", vez::kArc, true},
      {"AREAHIDE", vez::kAreaHide, true},
      {"AXIS", vez::kAxis, false},
      {"BASESEGM", vez::kBaseSegm, true},
      {"BITMAP", vez::kBitmap, true},
      {"BMAP", vez::kBmap, false},
      {"BOX", vez::kBox, true},
      {"CGSEGM", vez::kCgSegm, true},
      {"CLRBLOCK", vez::kClrBlock, true},
      {"CLRLAYER", vez::kClrLayer, true},
      {"CLRSEGM", vez::kClrSegm, true},
      {"COMPRDOG", vez::kComprDog, true},
      {"CONNECT", vez::kConnect, true},
      {"CONV", vez::kConv, false},
      {"COPYSEGM", vez::kCopySegm, true},
      {"CRK", vez::kCrk, true},
      {"CUT", vez::kCut, true},
      {"DEFBLOCK", vez::kDefBlock, true},
      {"DELBLOCK", vez::kDelBlock, true},
      {"DELSEGM", vez::kDelSegm, true},
      {"DOGBLOCK", vez::kDogBlock, true},
      {"DOGFIND", vez::kDogFind, true},
      {"DOGINFO", vez::kDogInfo, true},
      {"DRBLOCK", vez::kDrBlock, true},
      {"EDBLOCK", vez::kEdBlock, true},
      {"ERASE", vez::kErase, true},
      {"EXPORTDXF", vez::kExportDxf, true},
      {"EXPORTXML", vez::kExportXml, true},
      {"FILL", vez::kFill, true},
      {"FINDINBOX", vez::kFindInBox, true},
      {"FONTSIZE", vez::kFontSize, true},
      {"FORMAT", vez::kFormat, true},
      {"FRACT", vez::kFract, false},
      {"FRIZE", vez::kFrize, true},
      {"FROMBASE", vez::kFromBase, true},
      {"GET", vez::kGet, false},
      {"GETBLOCK", vez::kGetBlock, true},
      {"GETCODE", vez::kGetCode, true},
      {"GETDATA", vez::kGetData, true},
      {"GETINSP", vez::kGetInsp, true},
      {"GETKCADEL", vez::kGetKcadEl, true},
      {"GETMODEL", vez::kGetModel, false},
      {"GTABL", vez::kGTabl, true},
      {"GTABLOUT", vez::kGTablOut, true},
      {"HATCH", vez::kHatch, true},
      {"HIDE", vez::kHide, false},
      {"ID", vez::kId, false},
      {"IMPORTDXF", vez::kImportDxf, true},
      {"INIFILE", vez::kIniFile, false},
      {"INSERT", vez::kInsert, false},
      {"INTER", vez::kInter, false},
      {"KAVWIND", vez::kKavWind, true},
      {"KCADACTSET", vez::kKcadActSet, true},
      {"KCADBREAK", vez::kKcadBreak, true},
      {"KCADBTN", vez::kKcadBtn, true},
      {"KCADCLICK", vez::kKcadClick, true},
      {"KCADEVENT", vez::kKcadEvent, true},
      {"KCADFONTS", vez::kKcadFonts, true},
      {"KCADFREEIND", vez::kKcadFreeInd, true},
      {"KCADINFO", vez::kKcadInfo, true},
      {"KCADMESS", vez::kKcadMess, true},
      {"KCADMODE", vez::kKcadMode, true},
      {"KCADMODEL", vez::kKcadModel, true},
      {"KCADPREVIEW", vez::kKcadPreview, true},
      {"KCADRUNPROG", vez::kKcadRunProg, true},
      {"KCADUNDO", vez::kKcadUndo, true},
      {"KCADUPDATE", vez::kKcadUpdate, true},
      {"KCADVAR", vez::kKcadVar, true},
      {"KCADWIND", vez::kKcadWind, true},
      {"LAYER", vez::kLayer, true},
      {"LEFT", vez::kLeft, false},
      {"LOOKBASE", vez::kLookBase, true},
      {"LOOKSEGM", vez::kLookSegm, true},
      {"MAXBLOCK", vez::kMaxBlock, true},
      {"MKSEGM", vez::kMkSegm, true},
      {"MODE", vez::kMode, false},
      {"NEWBASE", vez::kNewBase, true},
      {"NOSCALE", vez::kNoScale, false},
      {"NOSHELL", vez::kNoShell, false},
      {"NOTEXT", vez::kNoText, false},
      {"OLDBASE", vez::kOldBase, true},
      {"OUT", vez::kOut, false},
      {"OUTBMP", vez::kOutBmp, true},
      {"OUTKONT", vez::kOutKont, true},
      {"OUTSEGM", vez::kOutSegm, true},
      {"OUTTREE", vez::kOutTree, true},
      {"POZ", vez::kPoz, true},
      {"PUTDATA", vez::kPutData, true},
      {"PUTINSP", vez::kPutInsp, true},
      {"READINI", vez::kReadIni, true},
      {"RENSEGM", vez::kRenSegm, true},
      {"RGT", vez::kRgt, false},
      {"ROT", vez::kRot, false},
      {"S", vez::kS, false},
      {"SEGNAMES", vez::kSegNames, true},
      {"SELSEGM", vez::kSelSegm, true},
      {"SETFOCUS", vez::kSetFocus, false},
      {"SHELSEGM", vez::kShelSegm, true},
      {"SHER", vez::kSher, true},
      {"SHIFT", vez::kShift, false},
      {"SHOW", vez::kShow, false},
      {"SIZE", vez::kSize, false},
      {"SIZEA", vez::kSizeA, true},
      {"SIZEL", vez::kSizeL, true},
      {"SIZER", vez::kSizeR, true},
      {"SIZETX", vez::kSizeTx, false},
      {"STRING", vez::kString, true},
      {"STROKE", vez::kStroke, true},
      {"STROKEU", vez::kStrokeU, true},
      {"TOKCADMODEL", vez::kToKcadModel, true},
      {"TRANSPARENT", vez::kTransparent, false},
      {"TRS", vez::kTrs, true},
      {"TYPL", vez::kTypl, false},
      {"UNFRIZE", vez::kUnfrize, true},
      {"UPDATE", vez::kUpdate, true},
      {"USTRKNAME", vez::kUStrkName, true},
      {"VISIBLE", vez::kVisible, false},
      {"WRITEINI", vez::kWriteIni, true},
  };
  // The section does not hold its words; it gives a range, First and Count, in the KeywordTable
  // shared by the sections.
  const TKeywordSection* section = FindKeywordSection("VEZ");
  // An assertion rather than an expectation, since both loops below dereference the section.
  ASSERT_NE(section, nullptr);
  std::set<std::string> named;
  for (const TWordName& n : names) {
    // Recorded before the lookup, so a listed word the section lacks is reported once, by the
    // found check, and the last loop reports only table words without a row.
    named.insert(n.Word);
    bool found = false;
    // Half open: with First 40 and Count 3 the entries 40, 41 and 42 are visited, and the next
    // section's first word is left out.
    for (int i = section->First; i < section->First + section->Count; ++i) {
      const TKeywordEntry& e = KeywordTable[i];
      // The loop does not stop at a match, so if a word stood twice in the section both entries
      // would be compared with the row.
      if (e.Name() != n.Word) continue;
      found = true;
      // Expectations let the loop go on, so one run lists all words that differ; the word is
      // streamed because the numbers alone would not tell which row failed.
      EXPECT_EQ(100 + e.Code, n.Code) << n.Word;
      EXPECT_EQ(e.IsStatement(), n.Statement) << n.Word;
    }
    // Without this flag a misspelt row would pass silently, as neither comparison above would run
    // for it.
    EXPECT_TRUE(found) << n.Word << " is no word of the module";
  }
  // The reverse pass catches what the first cannot see: a word of the section that no row
  // mentions.
  for (int i = section->First; i < section->First + section->Count; ++i)
    EXPECT_TRUE(named.count(std::string(KeywordTable[i].Name()))) << KeywordTable[i].Name() << " has no name";
}

}  // namespace
}  // namespace kv::test
