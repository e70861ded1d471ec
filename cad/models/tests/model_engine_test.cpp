// The model engine's pieces: library paths, the parameter section, the translation input, the
// header and end records, the compiled code file and the call statement.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>

#include "cad/editor/kcad_folders.h"
#include "cad/models/kcad_model_exports.h"
#include "cad/models/kcad_model_paths.h"
#include "cad/models/model_call.h"
#include "cad/models/model_obj_file.h"
#include "cad/models/model_records.h"
#include "cad/models/model_source.h"
#include "core/real48.h"
#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

TEST(ModelPaths, TheExportExpandsAliasesAndTheBlocksFolder) {
  // The alias list and the folders are shared by the whole process, so they are kept here and put
  // back at the end. The checks between are EXPECTs, since a failing ASSERT would return before
  // the restore.
  const tModelAliases keep = ModelAliases();
  const TKcadFolders folders = KcadFolders();
  ModelAliases() = {{FromUtf8("Конструкторская"), "{Model}\\k", "/opt/m\\k"}};
  KcadFolders().BlocksDir = "/conf/Blocks/";
  // The export fills a long string that starts as null. The text is copied out before both strings
  // are released.
  const auto expand = [](const std::string& in) {
    PLongStr out = nullptr;
    PLongStr path = LongStrNew(in);
    KCADGetModelFullPath(&out, path);
    std::string s(LongStrView(out));
    LongStrRelease(out);
    LongStrRelease(path);
    return s;
  };
  // The folder ends in "/" and the rest begins with "\"; the result keeps a single separator, the
  // backslash.
  EXPECT_EQ(expand("{$blocks$}\\" + FromUtf8("Болт.s")), "/conf/Blocks\\" + FromUtf8("Болт.s"));
  // The alias is found in another letter case, Cyrillic included, and its third field, the
  // expanded folder, is used rather than "{Model}\k".
  EXPECT_EQ(expand("{" + FromUtf8("КОНСТРУКТОРСКАЯ") + "}\\a\\b.s"), "/opt/m\\k\\a\\b.s");
  // An unknown alias leaves the path as it was, braces included.
  EXPECT_EQ(expand("{" + FromUtf8("Нет") + "}\\x.s"), "{" + FromUtf8("Нет") + "}\\x.s");
  EXPECT_EQ(expand("/plain/x.s"), "/plain/x.s");
  ModelAliases() = keep;
  KcadFolders() = folders;
}

TEST(ModelPaths, NamesFromProgramsStayInsideTheirFolder) {
  EXPECT_EQ(KcadPathInside("/b/", "\\x\\y.s"), "/b\\x\\y.s");
  // Refused are steps upwards, even after a folder name, a drive letter, an empty name, a
  // single-dot part and a line end.
  for (const char* bad : {"..\\..\\etc\\passwd", "a/../../x.s", "c:\\x.s", "", "a\\.\\b", "a\nb"})
    EXPECT_FALSE(KcadPathInside("/b/", bad)) << bad;
}

// A model with every kind of parameter.
const std::vector<std::string> kModelUtf8 = {
    "! a bolt",
    "{$DEFVAR}",
    "  Kind = 6,8,10;2 ! Резьба",
    "Name$ = \"bolt\" !!Имя",
    "L = 40 ! Длина болта, мм и еще много слов",
    "X1 = 10 {$X}",
    "X2 = 5 {$X}",
    "Y1 = 7 {$Y} {$H}",
    "Ang = 30 {$A}",
    "E =",
    "k = L*2",
    "no equals sign here",
    "{$ENDDEF}",
    "line x1, y1, x1 + l, y1",
    "circle x2, y1, 3"};
// The same lines in the editor's code page, which has one byte per letter. Captions are compared
// and cut in that form.
const std::vector<std::string> kModel = [] {
  std::vector<std::string> lines;
  for (const std::string& l : kModelUtf8) lines.push_back(FromUtf8(l));
  return lines;
}();

TEST(ModelSource, TheSectionGivesRowsValuesAndTheTranslationInput) {
  const auto m = ParseModelSource(kModel, 100, 50);
  ASSERT_TRUE(m);
  // Eight of the ten lines in the section are parameters. "k = L*2" has a value that is no number,
  // so it goes to the body, and the line without "=" is dropped.
  ASSERT_EQ(m->Params.size(), 8u);
  struct TRow {
    const char* name;
    std::string caption;
    int32_t type, mark, list;
    bool visible;
  };
  // A caption loses its leading "!" marks and is cut to 20 letters, as the one of L shows. Without
  // a caption the parameter's name stands in.
  const TRow rows[] = {{"Kind", FromUtf8("Резьба"), kParamList, kMarkNone, 2, true},
                       {"Name$", FromUtf8("Имя"), kParamText, kMarkNone, kNoList, true},
                       {"L", FromUtf8("Длина болта, мм и ещ"), kParamReal, kMarkNone, kNoList, true},
                       {"X1", "X1", kParamReal, kMarkX, kNoList, true},
                       {"X2", "X2", kParamReal, kMarkX, kNoList, true},
                       {"Y1", "Y1", kParamReal, kMarkY, kNoList, false},
                       {"Ang", "Ang", kParamReal, kMarkA, kNoList, true},
                       {"E", "E", kParamReal, kMarkNone, kNoList, true}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const TModelParam& p = m->Params[i];
    EXPECT_EQ(p.Name, rows[i].name);
    EXPECT_EQ(p.Caption, rows[i].caption);
    EXPECT_EQ(p.Type, rows[i].type);
    EXPECT_EQ(p.Mark, rows[i].mark);
    EXPECT_EQ(p.ListNumber, rows[i].list);
    EXPECT_EQ(p.Visible, rows[i].visible);
  }
  EXPECT_EQ(m->Params[0].List.Items, (std::vector<std::string>{"6", "8", "10"}));
  // The ";2" in the source counts from 1 and Index counts from 0, so the chosen item is "8".
  EXPECT_EQ(m->Params[0].List.Index, 1);
  EXPECT_EQ(m->Params[1].Text, "bolt");
  // The 10 written in the source for X1 is replaced, not added to.
  EXPECT_EQ(m->Params[3].Number, 100);  // the first X takes the base point
  EXPECT_EQ(m->Params[4].Number, 105);  // a later one has it added
  // Y1 is the first Y, so it becomes 50 and its 7 is dropped.
  EXPECT_EQ(m->Params[5].Number, 50);
  EXPECT_EQ(m->Params[7].Number, 0);
  // Offsets and raw bytes: list index (2), text (1 + 4), then 6-byte reals.
  const int32_t offsets[] = {0, 2, 7, 13, 19, 25, 31, 37};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m->Params[i].Offset, offsets[i]) << i;
  // The last real starts at 37 and takes 6 bytes, which makes 43.
  ASSERT_EQ(m->RawValues.size(), 43u);
  // The list index takes two bytes, low byte first.
  EXPECT_EQ(m->RawValues[0], 1);
  EXPECT_EQ(m->RawValues[1], 0);
  EXPECT_EQ(std::string(m->RawValues.begin() + 2, m->RawValues.begin() + 7), "\x04" "bolt");
  // Offset 19 belongs to X2, whose 5 + 100 survives the 6-byte real exactly.
  Real48 r{};
  std::memcpy(&r, m->RawValues.data() + 19, 6);
  EXPECT_EQ(Real48Decode(r), 105);
  // The header names come first, then the fixed prologue, then the body. The statement from the
  // section has lost its blanks, the lines after the section are untouched, and the "! a bolt"
  // line ahead of it is gone.
  std::vector<std::string> expected = {"sub(Kind,Name$,L,X1,X2,Y1,Ang,E)",
                                       "system kgr",
                                       "system gps",
                                       "system dog",
                                       "positiv off",
                                       "messages off",
                                       "psLT____=1; psCol___=15; psF____$=\"\"; psFS____=5; psLN____=1; i=0;",
                                       "KCADInfo psLT____,psCol___,i,psLN____,i,i,i,psFS____,i,i,psF____$",
                                       "if psLT____>0 then begin",
                                       "setLine  psLT____",
                                       "grCol    psCol___",
                                       "font     psF____$",
                                       "fontSize real psFS____",
                                       "layer  n.psLN____",
                                       "end",
                                       "k=L*2",
                                       "line x1, y1, x1 + l, y1",
                                       "circle x2, y1, 3",
                                       "subend"};
  EXPECT_EQ(m->TranslationInput(), expected);
}

TEST(ModelSource, HandedOverValuesAndBrokenSections) {
  // Names are handed over in upper case and still match "Kind" and "Name$".
  tModelRec external{"x", {{"X1", kElemNumber, "", 33}, {"KIND", kElemNumber, "", 3}, {"NAME$", kElemText, "nut", 0},
                           {"L", kElemText, "not a number", 0}}};
  const auto m = ParseModelSource(kModel, 100, 50, &external);
  ASSERT_TRUE(m);
  // The number handed over for a list is the item's place counted from 1: 3 selects index 2.
  EXPECT_EQ(m->Params[0].List.Index, 2);
  EXPECT_EQ(m->Params[1].Text, "nut");
  EXPECT_EQ(m->Params[2].Number, 40);   // a text for a number is not used
  EXPECT_EQ(m->Params[3].Number, 33);   // handed over: not the first X
  EXPECT_EQ(m->Params[4].Number, 100);  // so this one takes the base point
  EXPECT_FALSE(ParseModelSource({"{$ENDDEF}", "{$DEFVAR}"}, 0, 0));
  EXPECT_FALSE(ParseModelSource({"{$DEFVAR}", "a=1"}, 0, 0));
  const auto none = ParseModelSource({"{$DEFVAR}", "{$ENDDEF}", "line 0,0,1,1"}, 0, 0);
  // An empty section is still a model. It has no parameters, so its header is a bare "sub" without
  // brackets.
  ASSERT_TRUE(none);
  EXPECT_EQ(none->TranslationInput().front(), "sub");
}

TEST(ModelRecords, TheHeaderAndEndBytes) {
  const auto m = ParseModelSource(kModel, 100, 50);
  ASSERT_TRUE(m);
  const auto entries = ModelHeaderEntries(m->Params, 1000, 0);
  // The seven other parameters give one entry each and the list gives four, so 7 + 4 = 11.
  ASSERT_EQ(entries.size(), 11u);  // the list's value and its three items
  EXPECT_EQ(entries[0].Text, "8");
  EXPECT_EQ(entries[3].Text, "10");
  EXPECT_EQ(entries[3].Param, 0);
  EXPECT_EQ(entries[3].List, 2);
  // Every item of the list carries the index of the chosen one, so the entry for "10" also says 1.
  EXPECT_EQ(entries[3].Selected, 1);
  // Entry 7 is X2, because the list's extra entries push it three places on: 105 + 1000.
  EXPECT_EQ(entries[7].Text, "1105");  // X with the origin offset
  const auto rec = ModelHeaderRecord(":lib\\bolt.s", 7, 8, entries);
  ASSERT_TRUE(rec);
  size_t text = 0;
  for (const auto& e : entries) text += 1 + e.Text.size();
  // A fixed part of 271 bytes, 6 bytes for each entry, then the texts with a length byte each.
  ASSERT_EQ(rec->size(), 271 + 6 * 11 + text);
  // Reads two bytes, low byte first. The casts come before the shift because a plain char can be
  // negative and would spread its sign over the upper bits.
  const auto u16 = [&](size_t at) { return static_cast<uint8_t>((*rec)[at]) | static_cast<uint8_t>((*rec)[at + 1]) << 8; };
  EXPECT_EQ(static_cast<uint8_t>((*rec)[0]), 31);
  EXPECT_EQ(u16(1), static_cast<int>(rec->size()));
  // The name has a length byte (11 here) and a field of 255 bytes, from 3 up to the next value at
  // 259.
  EXPECT_EQ(rec->substr(3, 12), "\x0b:lib\\bolt.s");
  EXPECT_EQ(u16(259), 7);
  EXPECT_EQ(u16(263), 8);
  EXPECT_EQ(u16(267), 11);
  EXPECT_EQ(u16(269), static_cast<int>(text));
  // Entry 1: the first list item, its text after the value's "8".
  EXPECT_EQ(rec->substr(277, 6), std::string("\x00\x02\x01\x00\x02\x00", 6));
  // The texts start after the 11 entries, at 271 + 66 = 337: the chosen "8", then the first item
  // "6".
  EXPECT_EQ(rec->substr(271 + 66, 4), "\x01" "8\x01" "6");
  // The end record holds its kind, its own length 7 in two bytes and the number in four, low bytes
  // first. The length given to the string is needed because the bytes contain a zero.
  EXPECT_EQ(ModelEndRecord(0x01020304), std::string("\x20\x07\x00\x04\x03\x02\x01", 7));
  // Too long a name or record is not written.
  EXPECT_FALSE(ModelHeaderRecord(std::string(256, 'n'), 1, 0, {}));
  // 255 is the longest name that one length byte can describe.
  EXPECT_TRUE(ModelHeaderRecord(std::string(255, 'n'), 1, 0, {}));
  // Fifteen entries of 6 + 256 bytes and the fixed 271 come to 4201, which is refused.
  std::vector<TModelHeaderEntry> many(15, {0, kNoList, 0, std::string(255, 't')});
  EXPECT_FALSE(ModelHeaderRecord("n", 1, 1, many));
}

TEST(ModelRecords, AProgramsHeaderText) {
  uint32_t count = 0;
  // The entries come out in reverse: the last value is parameter 0. Quotes are removed, and the
  // comma at the end adds no fourth value.
  const auto entries = ModelHeaderEntriesFromText("1.5, \"abc\",2,", count);
  EXPECT_EQ(count, 3u);
  ASSERT_EQ(entries.size(), 3u);
  const char* texts[] = {"2", "abc", "1.5"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].Text, texts[i]);
    EXPECT_EQ(entries[i].Param, i);
    EXPECT_EQ(entries[i].List, kNoList);
  }
  // ".s" is added only when the name lacks it in either case, so "bolt.S" stays as it is.
  EXPECT_EQ(ModelHeaderNameFromText("{$lib$}\\a\\bolt"), ":lib\\a\\bolt.s");
  EXPECT_EQ(ModelHeaderNameFromText("{$lib$}\\a\\bolt.S"), ":lib\\a\\bolt.S");
}

TEST(ModelObjFile, FreshCodeIsReusedAPlantedOneIsNot) {
  kv::test::TempDir tmp;
  fs::create_directories(tmp / "lib");
  const std::string source = (tmp / "lib" / "bolt.s").string();
  kv::test::WriteFileBytes(source, "{$DEFVAR}\n{$ENDDEF}\n");
  const std::vector<std::string> input = {"sub", "subend"};
  EXPECT_EQ(ModelObjFileName(source), (tmp / "lib" / "BOLT.OBJ3").string());  // the folder keeps its case
  // A source name that does not end in ".s" has no code file, and the answer is an empty name.
  EXPECT_EQ(ModelObjFileName("/x/bolt.txt"), "");
  // Starts as true, so the false expected below must have been written by the call.
  bool reused = true;
  const std::string obj = MakeModelObjFile(source, input, "CODE", &reused);
  ASSERT_EQ(obj, (tmp / "lib" / "BOLT.OBJ3").string());
  EXPECT_FALSE(reused);
  EXPECT_EQ(kv::test::ReadFileBytes(obj), "CODE");
  EXPECT_EQ(MakeModelObjFile(source, input, "CODE", &reused), obj);
  EXPECT_TRUE(reused);
  // Someone else's code with a fresh date: written over.
  kv::test::WriteFileBytes(obj, "EVIL");
  EXPECT_EQ(MakeModelObjFile(source, input, "CODE", &reused), obj);
  EXPECT_FALSE(reused);
  EXPECT_EQ(kv::test::ReadFileBytes(obj), "CODE");
  // Another input: written anew.
  MakeModelObjFile(source, {"sub", "line 0,0,1,1", "subend"}, "CODE2", &reused);
  EXPECT_FALSE(reused);
  EXPECT_EQ(kv::test::ReadFileBytes(obj), "CODE2");
  // With the user's key, a digest file anyone can compute is not enough.
  const std::string key = ModelObjKey(tmp.path().string());
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(ModelObjKey(tmp.path().string()), key);  // kept
  EXPECT_EQ(fs::status(tmp / "kcadmodels.key").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The same lines as in the call before. Source, input and code are unchanged, so the key alone
  // decides whether the file is reused.
  const std::vector<std::string> input2 = {"sub", "line 0,0,1,1", "subend"};
  MakeModelObjFile(source, input2, "CODE2", &reused, key);
  EXPECT_FALSE(reused);  // the unkeyed digest is not the keyed one
  MakeModelObjFile(source, input2, "CODE2", &reused, key);
  EXPECT_TRUE(reused);
  kv::test::WriteFileBytes(obj, "EVIL");
  // The digest fits the replaced bytes but was made without the key, so the keyed call does not
  // accept it and writes the code again.
  kv::test::WriteFileBytes(obj + ".sha256", ModelObjDigest(input2, "EVIL"));
  MakeModelObjFile(source, input2, "CODE2", &reused, key);
  EXPECT_FALSE(reused);
  EXPECT_EQ(kv::test::ReadFileBytes(obj), "CODE2");
  // A source newer than the code.
  fs::last_write_time(source, fs::last_write_time(obj) + std::chrono::seconds(5));
  MakeModelObjFile(source, {"sub", "line 0,0,1,1", "subend"}, "CODE2", &reused);
  EXPECT_FALSE(reused);
  // A missing source always writes.
  fs::remove(source);
  MakeModelObjFile(source, {"sub", "line 0,0,1,1", "subend"}, "CODE2", &reused);
  EXPECT_FALSE(reused);
}

TEST(ModelCall, ValuesStayValues) {
  auto m = ParseModelSource(kModel, 100, 50);
  ASSERT_TRUE(m);
  // A list passes its chosen item, bare when it reads as a number; texts are quoted.
  EXPECT_EQ(MakeModelCall("{lib}\\bolt", m->Params, 0, 0),
            "call \"{lib}\\bolt\"(8, \"bolt\", 40, 100, 105, 50, 30, 0)");
  // A list item that is no number goes as a literal; quotes and line ends inside texts too.
  m->Params[0].List.Items[1] = "8\"); system(\"rm";
  m->Params[1].Text = "a\"b\r\nc";
  // A quote, CR or LF inside a text is cut out and joined back as chr(34), chr(13) or chr(10).
  // Whatever the text holds, it stays one argument on one line.
  EXPECT_EQ(*MakeModelCall("{lib}\\bolt", m->Params),
            "call \"{lib}\\bolt\"(\"8\"+chr(34)+\"); system(\"+chr(34)+\"rm\", \"a\"+chr(34)+\"b\"+chr(13)+\"\"+chr(10)+\"c\", "
            "40, 100, 105, 50, 30, 0)");
  EXPECT_EQ(MakeModelCall("{lib}\\nuts", {}), "call \"{lib}\\nuts\"");
  // The model's name is not rewritten in that way: a quote or a line end in it means no call at
  // all.
  EXPECT_FALSE(MakeModelCall("{lib}\\bo\"lt", {}));
  EXPECT_FALSE(MakeModelCall("{lib}\\bo\nlt", {}));
  // The leading backslash and the ending are removed, whatever the ending's case. The point comes
  // first and zeros fill the remaining arguments.
  EXPECT_EQ(MakeBlockCall("\\sub\\bolt.S", 1.5, -2),
            "call \"{$BLOCKS$}\\sub\\bolt\"(1.5, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
  EXPECT_FALSE(MakeBlockCall("b\"x.s", 0, 0));
}

TEST(ModelCall, TheCallLineReadsBack) {
  auto m = ParseModelSource(kModel, 100, 50);
  m->Params[1].Text = "a\"b, \"c";
  const auto line = MakeModelCall("{lib}\\bolt", m->Params);
  // substr(5) takes off "call ", so the line is read again with the word in capitals and blanks
  // around it.
  const auto call = ParseModelCall("  CALL " + line->substr(5) + "  ");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->Name, "{lib}\\bolt");
  ASSERT_EQ(call->Args.size(), 8u);
  EXPECT_TRUE(call->Args[1].IsText);
  // The chr(34) pieces are joined back into one text, and the comma inside it does not split the
  // argument.
  EXPECT_EQ(call->Args[1].Value, "a\"b, \"c");
  EXPECT_FALSE(call->Args[2].IsText);
  EXPECT_EQ(call->Args[2].Value, "40");
  EXPECT_EQ(ParseModelCall("call \"x\"")->Args.size(), 0u);
  // The failures are another statement, a name without quotes, an unclosed name, list or text, and
  // a text joined to something that is neither a literal nor chr().
  for (const char* bad : {"line 0,0,1,1", "call x", "call \"x", "call \"x\"(1", "call \"x\"(\"a)", "call \"x\"(\"a\"+b)"})
    EXPECT_FALSE(ParseModelCall(bad)) << bad;
}

}  // namespace
}  // namespace kv::cad
