// The built-in vocabulary, its dictionaries, the module list and the keyword lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "runtime/translator/dictionary.h"
#include "runtime/translator/keyword_tables.h"
#include "runtime/sets/sets_module.h"
#include "runtime/translator/lexer.h"

namespace kv {
namespace {

// One row of the expected vocabulary: the module's index in ModuleList, its name, which is also
// its section's name, and its number of words. A count of zero stands for a module that has a
// place in the list but no section in the keyword table.
struct ModuleSize {
  int index;
  const char* name;
  int entries;
};

// Module indexes and section sizes as the vocabulary is documented.
const ModuleSize kModules[] = {
    {module::Core, "KAVRO", 148}, {module::Kgr, "KGR", 55},     {module::Kdb, "KDB", 42},
    {module::Tps, "TPS", 103},    {module::Kims, "KIMS", 52},   {module::Kigi, "KIGI", 5},
    {module::Vez, "VEZ", 118},    {module::Docum, "DOCUM", 0},  {module::Tbl, "TBL", 0},
    {module::Gm3, "GM3", 93},     {module::Gps, "GPS", 5},      {module::Sets, "SETS", 14},
    {module::Kgm, "KGM", 21},     {module::Shell, "SHELL", 31}, {module::Kbde, "KBDE", 19},
    {module::Kvm, "KVM", 156},    {module::Jex, "JEX", 27},     {module::Cam, "CAM", 4},
    {module::Jex3r, "JEX3R", 31}, {module::Tree, "TREE", 38},
};

// Reaches each section by three routes that must agree: a TDic made here by name, the dictionary
// hung on ModuleList, and FindKeywordSection. Adding a word to a section means changing its count
// above and the total of 962 below.
TEST(KeywordTable, SectionSizesAndModuleOrderAreTheDocumentedOnes) {
  TKAnalizator lex;  // sets the module list up
  int total = 0, sections = 0;
  for (const ModuleSize& m : kModules) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(ModuleList[m.index].Name, m.name);
    TDic dic(m.name);
    EXPECT_EQ(dic.Count(), m.entries);
    // An assertion rather than an expectation, because the next check reads through this pointer.
    ASSERT_NE(ModuleList[m.index].Dictionary, nullptr);
    EXPECT_EQ(ModuleList[m.index].Dictionary->Count(), m.entries);
    total += m.entries;
    // The comparison adds 1 for a module with words and 0 for DOCUM and TBL, so the 20 rows give
    // 18 sections.
    sections += m.entries > 0;
    EXPECT_EQ(FindKeywordSection(m.name) != nullptr, m.entries > 0);
  }
  EXPECT_EQ(total, 962);
  EXPECT_EQ(sections, 18);
  EXPECT_EQ(KeywordCount, total);
  EXPECT_EQ(KeywordSectionCount, sections);
  // Sections are contiguous and cover the whole table.
  int next = 0;
  // A gap or an overlap shows as a First that differs from the sum of the counts before it: after
  // a first section of 148 words the second has to start at 148.
  for (const TKeywordSection& s : KeywordSections) {
    EXPECT_EQ(s.First, next) << s.Name;
    next += s.Count;
  }
  // The sum has to end at the table's size, otherwise trailing entries would belong to no section.
  EXPECT_EQ(next, KeywordCount);
}

// Names have to be unique within a section only, so the set is made anew for each one. STRING, for
// example, is a word of KAVRO, VEZ and SETS at the same time.
TEST(KeywordTable, EntriesAreUpperCaseUniqueAndZeroPadded) {
  for (const TKeywordSection& s : KeywordSections) {
    std::set<std::string> names;
    for (int i = s.First; i < s.First + s.Count; ++i) {
      const TKeywordEntry& e = KeywordTable[i];
      const std::string name(e.Name());
      SCOPED_TRACE(std::string(s.Name) + " " + name);
      ASSERT_GE(e.NameLength, 1);
      // The length is settled before the padding loop, which starts at it: for PRINT, length 5,
      // the bytes 5 to 22 have to be zero.
      ASSERT_LE(e.NameLength, 23);
      for (int k = e.NameLength; k < 23; ++k) EXPECT_EQ(e.NameChars[k], 0);
      // Dictionary lookup is exact and the lexer finds "print" as PRINT, so an entry with a
      // lower-case letter would be out of reach of a word that has been upper-cased.
      EXPECT_EQ(platform::AnsiUpperCase(name), name);
      // Kind 1 is a word that can open a statement. Kind 0 is a modifier, which the lookup in
      // statement position passes over.
      EXPECT_TRUE(e.Kind == 0 || e.Kind == 1);
      // The second part of insert's result is false when the name was already in the set.
      EXPECT_TRUE(names.insert(name).second) << "twice in its section";
    }
  }
}

// An expected entry with the code as its own section stores it. The lexer adds 100 to the codes of
// module words, so VEZ's STRING is 19 here and 119 when looked up through TKAnalizator.
struct Sample {
  const char* section;
  const char* name;
  int code;
  int kind;
};

// A spread of entries, the awkward ones (quotes, the backslash, the comma, synonyms, "$"
// words, words shared by several sections) among them.
const Sample kSamples[] = {
    {"KAVRO", "PROGRAM", -50, 1},  {"KAVRO", "RESERVED", -16, 1}, {"KAVRO", "Z", 15, 1},
    {"KAVRO", "K", 12, 1},         {"KAVRO", ";", 85, 1},         {"KAVRO", "NEXTFREE", 142, 1},
    {"KAVRO", "LX", 13, 0},        {"KAVRO", "\"-\"", 48, 0},     {"KAVRO", "\">\"", 79, 0},
    {"KAVRO", ",", 69, 0},         {"KAVRO", ":", 68, 0},         {"KAVRO", "\\", 84, 0},
    {"KAVRO", "><", 72, 0},        {"KAVRO", "=<", 74, 0},        {"KAVRO", "EXECUTABLE", 121, 0},
    {"KAVRO", "STRING", 113, 0},   {"KGR", "CLRVIEW", 73, 1},     {"KGR", "HP", 96, 0},
    {"KGR", "DISP", 100, 0},       {"KDB", "MIN$", 15, 1},        {"KDB", "SETFLOATPRECISION", 78, 1},
    {"KDB", "LIKE", 76, 0},        {"TPS", "ON", 2, 1},           {"TPS", "CUTS", 2, 0},
    {"TPS", "NOLOOP", 92, 0},      {"KIMS", "SAVEFILE", 70, 1},   {"KIMS", "FONT", 67, 0},
    {"KIGI", "SAVE", 5, 0},        {"VEZ", "STRING", 19, 1},      {"VEZ", "EXPORTXML", 108, 1},
    {"VEZ", "INSERT", 6, 0},       {"VEZ", "NOSCALE", 75, 0},     {"GM3", "TOBASE3D", 46, 1},
    {"GM3", "QUASIEQU", 87, 1},    {"GM3", "DISCR", 59, 0},       {"GM3", "SELECT", 90, 0},
    {"GPS", "ANG", 2, 0},          {"SETS", "STRUCT$", 2, 1},     {"SETS", "STRING", 13, 0},
    {"KGM", "TOLPROC", 22, 1},     {"KGM", "KGMTEST", 19, 0},     {"SHELL", "SETTIMER", 31, 1},
    {"SHELL", "SFONT", 29, 0},     {"KBDE", "DBGRIDCOLUMN$", 17, 1}, {"KBDE", "COLWIDTH", 14, 0},
    {"KVM", "CONTIN$", 35, 1},     {"KVM", "ISVALID", 62, 1},     {"KVM", "TRANS", 100, 0},
    {"KVM", "BREPBLDR", 192, 0},   {"JEX", "JEXBASES$", 6, 1},    {"JEX", "GROUPREC", 53, 0},
    {"JEX3R", "JEX", 1, 1},        {"JEX3R", "JEXLOADINI", 9, 1}, {"JEX3R", "TREEID", 60, 0},
    {"CAM", "IMPORTPROFILES", 4, 1}, {"TREE", "TRUNCATETREE", 33, 1}, {"TREE", "COLWIDTH", 38, 0},
};

// Codes need not be unique within a section: in TPS both ON, of kind 1, and CUTS, of kind 0, have
// code 2. That is why the kind is compared along with the code.
TEST(KeywordTable, SampleEntriesCarryTheirCodesAndKinds) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(std::string(s.section) + " " + s.name);
    TDic dic(s.section);
    const TKeywordEntry* e = dic.Lookup(ShortString(s.name));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Code, s.code);
    EXPECT_EQ(e->Kind, s.kind);
  }
}

// The names the translator, the interpreter and the statement modules share stand for the
// codes the core section gives the words.
TEST(KeywordTable, TheSharedVocabularyNamesTheCoreSectionsCodes) {
  // Pairs each spelling with the constant that code elsewhere uses for it. Renumbering a word in
  // the table or changing a constant alone makes the pair disagree.
  const struct {
    const char* name;
    int32_t code;
  } words[] = {
      {"PROGRAM", kw::Program},   {"LIBRARY", kw::Library},     {"MODULES", kw::Modules},
      {"PICTS", kw::Picts},       {"KMD", kw::Kmd},             {"ENVIRONMENT", kw::Environment},
      {"ICON", kw::Icon},         {"SETFLOATPREC", kw::SetFloatPrec}, {"SETERRORMSG", kw::SetErrorMsg},
      {"GETERRORMSG", kw::GetErrorMsg}, {"UNLOADMODEL", kw::UnloadModel},
      {"LEAVEMSGLOOP", kw::LeaveMsgLoop}, {"HIDEDISP", kw::HideDisp}, {"SHOWDISP", kw::ShowDisp},
      {"ENTERMSGLOOP", kw::EnterMsgLoop}, {"GETPROP", kw::GetProp}, {"PUTPROP", kw::PutProp},
      {"ACTIONS", kw::Actions},   {"RESERVED", kw::Reserved},   {"P", kw::P},
      {"L", kw::L},               {"C", kw::C},                 {"O", kw::O},
      {"K", kw::K},               {"X", kw::X},                 {"Y", kw::Y},
      {"N", kw::N},               {"Z", kw::Z},                 {"LX", kw::LX},
      {"LY", kw::LY},             {"UNTIL", kw::Until},         {"REPEAT", kw::Repeat},
      {"WHILE", kw::While},       {"IMPORT", kw::Import},       {"COMMON", kw::Common},
      {"JUMP", kw::Jump},         {"IF", kw::If},               {"AND", kw::And},
      {"OR", kw::Or},             {"THEN", kw::Then},           {"ELSE", kw::Else},
      {"FOR", kw::For},           {"TO", kw::To},               {"STEP", kw::Step},
      {"MESSAGES", kw::Messages}, {"SUB", kw::Sub},             {"CALL", kw::Call},
      {"KILL", kw::Kill},         {"TRASE", kw::Trase},         {"SYSTEM", kw::System},
      {"EXPORT", kw::Export},     {"BEGIN", kw::Begin},         {"PROC", kw::Proc},
      {"INPUT", kw::Input},       {"PRINT", kw::Print},         {"OFF", kw::Off},
      {"COLOR", kw::Color},       {"SUBEND", kw::SubEnd},       {"END", kw::End},
      {"DO", kw::Do},             {"ASIN", kw::Asin},           {"LOG", kw::Log},
      {"RETURN", kw::Return},     {"+", kw::Plus},              {"-", kw::Minus},
      {"*", kw::Times},           {"/", kw::Slash},             {"^", kw::Caret},
      {"CLS", kw::Cls},           {"(", kw::LeftParen},         {")", kw::RightParen},
      {":", kw::Colon},           {",", kw::Comma},             {"<", kw::Less},
      {">", kw::Greater},         {"#", kw::NotEqual},          {">=", kw::GreaterEqual},
      {"<=", kw::LessEqual},      {"=", kw::Equal},             {">>", kw::Append},
      {"<<", kw::Prepend},        {"METHOD", kw::Method},       {"V", kw::V},
      {"ORD", kw::Ord},           {"[", kw::LeftBracket},       {"]", kw::RightBracket},
      {"\\", kw::Backslash},      {";", kw::Semicolon},         {"COPY", kw::Copy},
      {"POS", kw::Pos},           {"LEN", kw::Len},             {"NUM", kw::Num},
      {"STR", kw::Str},           {"UPCASE", kw::Upcase},       {"CHR", kw::Chr},
      {"SAVEMODEL", kw::SaveModel}, {"LOADMODEL", kw::LoadModel}, {"CASE", kw::Case},
      {"OF", kw::Of},             {"SETLEN", kw::SetLen},       {"RESET", kw::Reset},
      {"VIRTUAL", kw::Virtual},   {"RUNDLL", kw::RunDll},       {"CONST", kw::Const},
      {"IN", kw::In},             {"REAL", kw::Real},           {"INTEGER", kw::Integer},
      {"STRING", kw::String},     {"KONTUR", kw::Kontur},       {"ARRAY", kw::Array},
      {"EXECUTABLE", kw::Executable}, {"BREAK", kw::Break},     {"CONTINUE", kw::Continue},
      {"RECORD", kw::Record},     {"ADDHND", kw::AddHnd},       {"INSERTHND", kw::InsertHnd},
      {"DELETEHND", kw::DeleteHnd}, {"SENDMSG", kw::SendMsg},   {"POSTMSG", kw::PostMsg},
      {"PROCMSG", kw::ProcMsg},   {"TERMMSG", kw::TermMsg},     {"CUREVENT", kw::CurEvent},
      {"CURHND", kw::CurHnd},     {"NEXTFREE", kw::NextFree},
  };
  TDic core("KAVRO");
  for (const auto& w : words) {
    const TKeywordEntry* e = core.Lookup(ShortString(w.name));
    ASSERT_NE(e, nullptr) << w.name;
    EXPECT_EQ(e->Code, w.code) << w.name;
  }
  // A SETS word reads as 100 + its code, the code its dispatcher switches on.
  TDic setsWords("SETS");
  // Both sides are built separately: the left adds the base to the code found in the SETS
  // dictionary, the right is the constant from the sets module. A change to either has to be made
  // in both places.
  EXPECT_EQ(tag::StatementWordBase + setsWords.Lookup(ShortString("LENOFSET"))->Code, sets::kWordLenOfSet);
  EXPECT_EQ(tag::StatementWordBase + setsWords.Lookup(ShortString("TYPESET"))->Code, sets::kWordTypeSet);
}

// A JEX word must mean the same with either module, so every entry of the smaller section is
// looked up in the larger and compared by code and kind.
TEST(KeywordTable, Jex3rHoldsEveryJexWordWithItsCodeAndKind) {
  TDic jex("JEX"), jex3r("JEX3R");
  for (int32_t i = 0; i < jex.Count(); ++i) {
    const TKeywordEntry* a = jex.Entry(i);
    const TKeywordEntry* b = jex3r.Lookup(ShortString(a->Name()));
    ASSERT_NE(b, nullptr) << a->Name();
    EXPECT_EQ(b->Code, a->Code);
    EXPECT_EQ(b->Kind, a->Kind);
  }
  // Names are unique within a section, so with all the JEX words found a difference of 4 means
  // that JEX3R has exactly four words of its own (31 - 27).
  EXPECT_EQ(jex3r.Count() - jex.Count(), 4);
}

// Read before main, before any dictionary could have sorted a section in place: the table as
// compiled must already be in each dictionary's order, or every start pays for the sort.
bool SectionsAsCompiledAreInOrder() {
  // Each entry is compared with its predecessor in the same section, starting from the second. Two
  // equal names count as out of order too, since the order has to be strict, and a section of one
  // word passes.
  for (const TKeywordSection& s : KeywordSections)
    for (int32_t i = s.First + 1; i < s.First + s.Count; ++i)
      if (DmaCompareShortStr(&KeywordTable[i - 1], &KeywordTable[i]) >= 0) return false;
  return true;
}
// The initializer of this namespace-scope constant keeps the answer for the test below. Computed
// inside the test, it could describe a table that dictionaries made by earlier tests had already
// sorted.
const bool kSectionsCompiledInOrder = SectionsAsCompiledAreInOrder();

TEST(KeywordTable, SectionsAreCompiledInTheirDictionarysOrder) {
  EXPECT_TRUE(kSectionsCompiledInOrder);
}

// Covers the order of the keys, the way back from a name to its entry, and the words and sections
// that must not be found.
TEST(Dictionary, SortsItsSectionAndSearchesByExactName) {
  for (const TKeywordSection& s : KeywordSections) {
    TDic dic(s.Name);
    for (int32_t i = 1; i < dic.Count(); ++i)
      EXPECT_LT(DmaCompareShortStr(dic.KeyAt(i - 1), dic.KeyAt(i)), 0) << s.Name << " at " << i;
    // The pointers are compared, not the contents: looking up an entry's name has to lead to that
    // same entry in the dictionary.
    for (int32_t i = 0; i < dic.Count(); ++i)
      EXPECT_EQ(dic.Lookup(ShortString(dic.Entry(i)->Name())), dic.Entry(i));
  }
  TDic core("KAVRO");
  EXPECT_EQ(core.Lookup(ShortString("print")), nullptr);  // the caller upper-cases
  // The beginning of a keyword is not a match, although PRINT is in the section.
  EXPECT_EQ(core.Lookup(ShortString("PRIN")), nullptr);
  TDic none("DOCUM");
  EXPECT_EQ(none.Count(), 0);
  // Last is the index of the last entry, so an empty dictionary has -1 and a loop up to Last does
  // not run at all.
  EXPECT_EQ(none.Last, -1);
  EXPECT_EQ(none.Lookup(ShortString("PRINT")), nullptr);
  TDic lower("kavro");  // section names are exact
  EXPECT_EQ(lower.Count(), 0);
}

// Makes a dictionary of one section twice and compares the entries, so that anything the first
// one's destructor did to them shows in the second.
TEST(Dictionary, DestroyingLeavesTheBuiltInTableIntact) {
  std::vector<TKeywordEntry> before;
  {
    TDic dic("KVM");
    // The entries are copied while the dictionary is alive, so the comparison below does not
    // depend on its Data pointer after destruction.
    before.assign(reinterpret_cast<TKeywordEntry*>(dic.Data),
                  reinterpret_cast<TKeywordEntry*>(dic.Data) + dic.Count());
  }
  TDic again("KVM");
  // The sizes have to agree first, because memcmp reads as many entries from the new dictionary as
  // were saved.
  ASSERT_EQ(again.Count(), static_cast<int32_t>(before.size()));
  // Comparing bytes covers the codes, the kinds and the padding after the names as well as the
  // names themselves.
  EXPECT_EQ(std::memcmp(again.Data, before.data(), before.size() * sizeof(TKeywordEntry)), 0);
  EXPECT_NE(again.Lookup(ShortString("BREPBLDR")), nullptr);
}

// ---------------------------------------------------------------- lookup through the lexer

class KeywordLookup : public ::testing::Test {
 protected:
  // Modules start out active, and switching on an active one is error 84. Reset switches them off
  // first, so that KAVRO can be activated without an error and is the only module on when a test
  // begins.
  void SetUp() override {
    lex.Reset();
    ASSERT_EQ(lex.ActivateModule("KAVRO"), 0);
    ASSERT_EQ(lex.ErrorCode, 0);
  }
  TKAnalizator lex;
};

// A result of 0 means that the word is no keyword. GROUT gives 0 here because its module KGR is
// off, while synonyms such as "#", "<>" and "><" share one code.
TEST_F(KeywordLookup, CoreWordsSynonymsAndLetterCase) {
  const struct {
    const char* word;
    int code;
  } cases[] = {
      {"PRINT", 40}, {"print", 40}, {"Print", 40}, {"#", 72},        {"<>", 72},
      {"><", 72},    {">=", 73},    {"=>", 73},    {"LITER", 113},   {"string", 113},
      {"ACTIONS", -17}, {"program", -50}, {"P", 1}, {"OFF", 41},     {"PRINTX", 0},
      {"GROUT", 0},  {"", 0},       {"==", 0},
  };
  for (const auto& c : cases) {
    // Cleared before each lookup, so that the module left by the previous word cannot pass for
    // this one's.
    lex.LastModule = -1;
    EXPECT_EQ(lex.LookupWord(c.word, false), c.code) << c.word;
    if (c.code != 0) {
      EXPECT_EQ(lex.LastModule, 0) << c.word;
    }
  }
  // Only the first 20 characters are looked up; a long word is simply no keyword.
  EXPECT_EQ(lex.LookupWord(std::string(300, 'P'), false), 0);
  // The word has 21 characters; cut to 20 it is PRINT followed by 15 spaces. Those spaces count,
  // so it does not match PRINT.
  EXPECT_EQ(lex.LookupWord(std::string("PRINT") + std::string(16, ' '), false), 0);
}

// The second argument says that the word stands where a statement begins. OFF and STRING, both of
// kind 0, then give 0, although the core knows them as 41 and 113.
TEST_F(KeywordLookup, StatementPositionSkipsModifiers) {
  EXPECT_EQ(lex.LookupWord("OFF", true), 0);
  EXPECT_EQ(lex.LookupWord("STRING", true), 0);
  EXPECT_EQ(lex.LookupWord("PRINT", true), 40);
}

// The steps build on one another: each lookup in statement position may change SearchOrder, and
// the next one depends on the order left behind.
TEST_F(KeywordLookup, ModuleWordsAndTheSearchOrder) {
  EXPECT_EQ(lex.LookupWord("STRING", false), 113);
  ASSERT_EQ(lex.ActivateModule("VEZ"), 6);
  ASSERT_EQ(lex.ErrorCode, 0);
  // Statement position: the core's STRING is a modifier, so VEZ's statement word wins and
  // VEZ goes first.
  EXPECT_EQ(lex.LookupWord("STRING", true), 119);
  // LastModule holds the index of the module in which the word was found, here 6 for VEZ.
  EXPECT_EQ(lex.LastModule, 6);
  // Moving 6 to the front turns 0 1 2 3 4 5 6 7 into 6 0 1 2 3 4 5 7: the modules before it shift
  // by one place and those after it stay.
  EXPECT_EQ(lex.SearchOrder[0], 6);
  EXPECT_EQ(lex.SearchOrder[1], 0);
  EXPECT_EQ(lex.SearchOrder[6], 5);
  EXPECT_EQ(lex.SearchOrder[7], 7);
  // Operand position follows the search order.
  EXPECT_EQ(lex.LookupWord("STRING", false), 119);
  EXPECT_EQ(lex.LookupWord("PRINT", true), 40);  // brings the core back to the front
  EXPECT_EQ(lex.SearchOrder[0], 0);
  // With the core in front again, the same word in operand position is the core's 113 and no
  // longer VEZ's 119.
  EXPECT_EQ(lex.LookupWord("string", false), 113);
  EXPECT_EQ(lex.LastModule, 0);
  // Module words arrive as 100 + code.
  ASSERT_EQ(lex.ActivateModule("kgr"), 1);
  // GROUT has code 2 in KGR, hence 102; DISP has code 100 there, hence 200.
  EXPECT_EQ(lex.LookupWord("GROUT", false), 102);
  EXPECT_EQ(lex.LastModule, 1);
  EXPECT_EQ(lex.LookupWord("Disp", false), 200);
}

// The rows run in order on one lexer: "kgr" switches the module on, so "KGR" right after it fails
// with 84. Error 50 is a listed module without words, 89 an unknown name. The index is returned
// even with an error, and -1 only for an unknown name; a success sets ErrorCode back to 0.
TEST_F(KeywordLookup, ActivationErrors) {
  const struct {
    const char* name;
    int result;
    int error;
  } cases[] = {
      {"DOCUM", 7, 50}, {"TBL", 8, 50}, {"FOO", -1, 89}, {"", -1, 89},
      {"KAVRO", 0, 84}, {"kgr", 1, 0},  {"KGR", 1, 84},  {"Tree", 19, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lex.ActivateModule(c.name), c.result) << c.name;
    EXPECT_EQ(lex.ErrorCode, c.error) << c.name;
  }
  // The refused activation of DOCUM must not have left the module marked as on.
  EXPECT_FALSE(ModuleList[7].IsActive());

  // Starts at a value that is no module's index, so that the -1 and the 1 expected below can only
  // come from the calls.
  int32_t index = 99;
  // The core cannot be switched off: the call sets error 85 and leaves KAVRO active.
  lex.DeactivateModule("KAVRO", index);
  EXPECT_EQ(lex.ErrorCode, 85);
  EXPECT_TRUE(ModuleList[0].IsActive());
  lex.DeactivateModule("FOO", index);
  EXPECT_EQ(lex.ErrorCode, 86);
  EXPECT_EQ(index, -1);
  // The failed calls above must not have touched KGR, whose words are still found.
  EXPECT_EQ(lex.LookupWord("GROUT", false), 102);
  lex.DeactivateModule("Kgr", index);
  EXPECT_EQ(lex.ErrorCode, 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(lex.LookupWord("GROUT", false), 0);
  // Switched off, it can be switched on again.
  EXPECT_EQ(lex.ActivateModule("KGR"), 1);
  EXPECT_EQ(lex.ErrorCode, 0);
  EXPECT_EQ(lex.LookupWord("GROUT", false), 102);
  // The flags are shared: another lexer switching a module off takes its words from this one.
  {
    TKAnalizator other;
    // With this off, the end of the block leaves the dictionaries in place. The lookup after it
    // then misses GROUT because of the shared flag, not because a dictionary is gone.
    other.FreeDictionaries = false;
    other.DeactivateModule("KGR", index);
    EXPECT_EQ(other.ErrorCode, 0);
  }
  EXPECT_EQ(lex.LookupWord("GROUT", false), 0);
}

// ActivateCoreDictionary is silent on success; on failure it returns false and shows a message
// box. A second call provokes the failure, since KAVRO is already on by then.
TEST(KeywordCore, SwitchingTheCoreOnTellsOfAFailure) {
  std::vector<std::string> shown;
  // Takes the place of the dialog: it records the text and answers as if OK had been pressed, so
  // the test does not wait for a user.
  auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    shown.push_back(r.text);
    return platform::IDOK;
  });
  TKAnalizator lex;
  // Needed for the first call to succeed, as a module that is still on would count as a failure.
  lex.Reset();
  EXPECT_TRUE(lex.ActivateCoreDictionary());
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(lex.ActivateCoreDictionary());  // already on: a pending error
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], platform::FromUtf8("Ошибка загрузки словаря KAV.DIC."));
  // The responder refers to the local vector, so the previous one is put back before that vector
  // goes away.
  platform::SetMessageBoxResponder(previous);
}

TEST_F(KeywordLookup, MoveToFront) {
  lex.MoveToFront(5);
  // The 5 leaves its place, 0 to 4 move up by one, and 6 keeps its position.
  const uint8_t moved[] = {5, 0, 1, 2, 3, 4, 6};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lex.SearchOrder[i], moved[i]) << i;
  lex.MoveToFront(5);
  lex.MoveToFront(77);  // not present: nothing changes
  for (int i = 0; i < 7; ++i) EXPECT_EQ(lex.SearchOrder[i], moved[i]) << i;
  // The far end of the order is untouched, and SearchHigh stays the index of the last of the 20
  // places.
  EXPECT_EQ(lex.SearchOrder[19], 19);
  EXPECT_EQ(lex.SearchHigh, 19);
}

// The dictionaries in ModuleList are shared by the lexers. The inner blocks fix the order in which
// lexers come and go, which is what decides whether the dictionaries are freed.
TEST(KeywordLifecycle, DictionariesOutliveEveryLexerButTheLast) {
  {
    TKAnalizator first;
    for (int i = 0; i < DicModuleCount; ++i) {
      EXPECT_EQ(first.SearchOrder[i], i);
      EXPECT_NE(ModuleList[i].Dictionary, nullptr);
      EXPECT_TRUE(ModuleList[i].IsActive());  // until the first reset
    }
    EXPECT_EQ(first.SearchHigh, 19);
    first.Reset();
    first.ActivateModule("KAVRO");
    {
      TKAnalizator second;  // made in the middle of a translation
      EXPECT_EQ(second.SearchHigh, 19);
      // A second constructor must not switch the modules on again, as that would undo the first
      // lexer's Reset. The loop starts at 1 because KAVRO was activated on purpose.
      for (int i = 1; i < DicModuleCount; ++i) EXPECT_FALSE(ModuleList[i].IsActive()) << i;
    }
    // The other lexer is still working with them.
    ASSERT_NE(ModuleList[0].Dictionary, nullptr);
    EXPECT_EQ(first.LookupWord("PRINT", false), 40);
  }
  // Both lexers are gone here, so the last one has freed every dictionary and cleared its pointer.
  for (const TDicModule& m : ModuleList) EXPECT_EQ(m.Dictionary, nullptr);
  {
    TKAnalizator constants;
    // Even as the last lexer alive, one with this flag off leaves the dictionaries behind for a
    // later one.
    constants.FreeDictionaries = false;
  }
  EXPECT_NE(ModuleList[0].Dictionary, nullptr);
  TKAnalizator later;
  later.Reset();
  later.ActivateModule("KAVRO");
  later.ActivateModule("KVM");
  // BREPBLDR has code 192 in KVM and arrives as 292, while the core's EXECUTABLE keeps its bare
  // 121.
  EXPECT_EQ(later.LookupWord("BREPBLDR", false), 292);
  EXPECT_EQ(later.LookupWord("EXECUTABLE", false), 121);
}

}  // namespace
}  // namespace kv
