/*
 * Builds message files from small text tables, writes them as QEL.ERR into a temporary directory
 * and reads them back through TKvErrors. One file is also spelled out by hand, which fixes the
 * layout apart from the writer: a 16-byte header, blocks of 81-byte messages and an index of
 * 92-byte records. A missing file or a wrong signature gives an empty table, whereas damage behind
 * a good signature throws. The later tests work on the text table itself, its optional names, and
 * the header and reference generated from them. The checks of the real message file are compiled
 * only when KV_QEL_ERR is defined.
 */
#include "runtime/vm/kv_errors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/codepage.h"
#include "runtime/vm/message_file_writer.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::FromUtf8;

class KvErrorsTest : public ::testing::Test {
 protected:
  // Each call writes the same QEL.ERR again and returns its path for Open, so a test that loops
  // over variants has just the latest one on disk.
  std::string Put(const std::string& bytes) {
    test::WriteFileBytes(dir_ / "QEL.ERR", bytes);
    return (dir_ / "QEL.ERR").string();
  }
  test::TempDir dir_;
};

// Holds the awkward inputs together: a gap at KGR 1, trailing spaces before a CRLF, an empty line,
// KG as the beginning of KGR, and kgr differing from KGR in letter case only.
const char* kTable =
    "# test table\n"
    "[KGR]\n"
    "0 Первое\n"
    "2   Третье с пробелами  \r\n"
    "\n"
    "[KAVRO]\n"
    "116 Индекс вне границ массива\n"
    "[KG]\n"
    "1 короче\n"
    "[kgr]\n"
    "1 строчными\n";

// An unknown module, a gap in the numbers and a closed table all answer with an empty string, so a
// caller cannot tell them apart by the text.
TEST_F(KvErrorsTest, MessagesByExactModuleNameAndNumber) {
  TKvErrors errors;
  errors.Open(Put(WriteMessageFile(ParseMessageTable(kTable))));
  ASSERT_TRUE(errors.Opened());
  struct Case {
    const char* module;
    int number;
    const char* utf8;
  };
  for (const Case& k : {Case{"KGR", 0, "Первое"}, Case{"KGR", 1, ""},
                        Case{"KGR", 2, "Третье с пробелами"},
                        Case{"KAVRO", 116, "Индекс вне границ массива"}, Case{"KG", 1, "короче"},
                        Case{"kgr", 1, "строчными"}, Case{"Kgr", 0, ""}, Case{"KAVR", 116, ""},
                        Case{"NONE", 0, ""}}) {
    SCOPED_TRACE(std::string(k.module) + " " + std::to_string(k.number));
    EXPECT_EQ(errors.GetMessage(k.module, k.number), FromUtf8(k.utf8));
  }
  // Zero means that there is no such module. It cannot be a real block offset, because the header
  // fills the first 16 bytes.
  EXPECT_EQ(errors.FindModule("Kgr"), 0);
  EXPECT_GT(errors.FindModule("KGR"), 0);
  // Message 0 is the record at the block offset itself.
  const std::string bytes = test::ReadFileBytes(dir_ / "QEL.ERR");
  const int32_t at = errors.FindModule("KGR");
  // A record begins with its length byte: for this word it is 6, followed by six bytes in the 1251
  // code page.
  EXPECT_EQ(bytes.substr(at + 1, static_cast<uint8_t>(bytes[at])), FromUtf8("Первое"));
  // Past the end of the file the read fails loudly.
  EXPECT_THROW(errors.GetMessage("KAVRO", 100000), StreamError);
  errors.Close();
  EXPECT_EQ(errors.GetMessage("KGR", 0), "");
}

// A message file spelled out byte by byte, so that a layout mistake the writer and the reader
// share cannot pass. Two modules: "KGR" with messages 0 (empty) and 1 ("Ок"), "X" with
// message 0 ("x"). `pad` fills the bytes the reader must not read: the header's three after
// "ERR20", the index records' three after the name, the tails of the texts.
std::string HandMadeFile(char pad) {
  const auto tail = [&](size_t n) { return std::string(n, pad); };
  std::string f;
  f += "ERR20" + tail(3);
  // The explicit length is needed because the literal contains zero bytes; without it the string
  // would end at the first of them.
  f += std::string("\x01\x00\x00\x00", 4);  // 8: highest index record number: 1
  // 0x0103 is 259, the 16 bytes of the header plus blocks of 162 and 81 bytes.
  f += std::string("\x03\x01\x00\x00", 4);  // 12: index at 259
  // 16: block of "KGR", 162 bytes
  f += std::string("\x00", 1) + tail(80);       // message 0: empty
  // Length byte, two bytes of text and 78 of filler make up the fixed 81 bytes. With equal sizes,
  // message n is found at the block offset plus 81 * n.
  f += std::string("\x02\xCE\xEA", 3) + tail(78);  // message 1: "Ок"
  // 178: block of "X", 81 bytes
  f += "\x01x" + tail(79);
  // 259: the index, sorted by name
  f += "\x03KGR" + std::string(77, '\0') + tail(3);
  // An index record is 81 bytes of name, 3 of filler and two 4-byte numbers, 92 in all. The
  // numbers are little-endian: 0x10 is 16, and 0xA2 is 162, two messages of 81.
  f += std::string("\x10\x00\x00\x00\xA2\x00\x00\x00", 8);  // block at 16, 162 bytes
  f += "\x01X" + std::string(79, '\0') + tail(3);
  f += std::string("\xB2\x00\x00\x00\x51\x00\x00\x00", 8);  // block at 178, 81 bytes
  return f;
}

// The writer is compared with the zero-filled version, as it pads with zeros. The reader gets the
// version with other filler.
TEST_F(KvErrorsTest, FileMadeByHandIsReadAndWrittenAlike) {
  const std::string zeroPadded = HandMadeFile('\0');
  ASSERT_EQ(zeroPadded.size(), 259u + 2 * 92);
  // The table has no message 0 for KGR, so the writer has to put in the empty record itself to
  // keep message 1 in its place.
  EXPECT_EQ(WriteMessageFile(ParseMessageTable("[KGR]\n1 Ок\n[X]\n0 x\n")), zeroPadded);

  TKvErrors errors;
  // Non-zero filler makes it visible if the reader goes beyond a length byte or takes filler for
  // data.
  errors.Open(Put(HandMadeFile('\xEE')));
  ASSERT_TRUE(errors.Opened());
  EXPECT_EQ(errors.FindModule("KGR"), 16);
  EXPECT_EQ(errors.FindModule("X"), 178);
  EXPECT_EQ(errors.GetMessage("KGR", 0), "");
  EXPECT_EQ(errors.GetMessage("KGR", 1), "\xCE\xEA");
  EXPECT_EQ(errors.GetMessage("X", 0), "x");
}

// Turns the index round and leaves the blocks alone. The offsets in the records count from the
// start of the file, so they stay right wherever a record stands.
TEST_F(KvErrorsTest, IndexOrderInTheFileDoesNotMatter) {
  std::string bytes = WriteMessageFile(ParseMessageTable(kTable));
  int32_t high, at;
  std::memcpy(&high, bytes.data() + 8, 4);
  std::memcpy(&at, bytes.data() + 12, 4);
  std::vector<std::string> records;
  // The header holds the highest record number, not the count, hence the "<=": the four modules of
  // kTable give 3.
  for (int i = 0; i <= high; ++i) records.push_back(bytes.substr(at + 92 * i, 92));
  std::string reversed = bytes.substr(0, at);
  for (auto it = records.rbegin(); it != records.rend(); ++it) reversed += *it;
  TKvErrors errors;
  errors.Open(Put(reversed));
  EXPECT_EQ(errors.GetMessage("KAVRO", 116), FromUtf8("Индекс вне границ массива"));
  EXPECT_EQ(errors.GetMessage("KG", 1), FromUtf8("короче"));
}

TEST_F(KvErrorsTest, ForeignOrMissingFilesGiveAnEmptyTable) {
  const std::string good = WriteMessageFile(ParseMessageTable(kTable));
  // Spoils each of the five signature bytes in turn, so that a comparison of only some of them
  // would be noticed. Flipping this bit turns the E into a small e, for example.
  for (int i = 0; i < 5; ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0x20);
    TKvErrors errors;
    EXPECT_NO_THROW(errors.Open(Put(bad))) << i;
    EXPECT_FALSE(errors.Opened());
    EXPECT_EQ(errors.GetMessage("KGR", 0), "");
  }
  TKvErrors errors;
  EXPECT_NO_THROW(errors.Open((dir_ / "MISSING.ERR").string()));
  EXPECT_EQ(errors.GetMessage("KGR", 0), "");
}

TEST_F(KvErrorsTest, DamagedFilesRaiseTheFormatError) {
  const std::string good = WriteMessageFile(ParseMessageTable(kTable));
  // Overwrites one 32-bit field in a copy of the good file: offset 8 is the highest index record
  // number, offset 12 the position of the index.
  auto patched = [&](size_t at, int32_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cut header keeps its whole signature, so it counts as damaged and not as foreign. The huge
  // count would need about 49 GB of index records, a size that does not fit in 32 bits.
  for (const Case& k : {Case{"cut header", good.substr(0, 10)},
                        Case{"cut index", good.substr(0, good.size() - 50)},
                        Case{"index offset past the end", patched(12, 1 << 30)},
                        Case{"negative index offset", patched(12, -1)},
                        Case{"huge count", patched(8, 1 << 29)},
                        Case{"negative count", patched(8, -3)}}) {
    SCOPED_TRACE(k.what);
    TKvErrors errors;
    try {
      errors.Open(Put(k.bytes));
      // Reached only when Open returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const KvErrorsFormatError& e) {
      EXPECT_EQ(e.what(), FromUtf8("Ошибка формата файла"));
    }
    // After the exception the object has to be closed and still usable: a lookup answers 0 and
    // does not read a half-loaded index.
    EXPECT_FALSE(errors.Opened());
    EXPECT_EQ(errors.FindModule("KGR"), 0);
  }
}

// The limits follow from the file: 81 bytes of text do not fit into a record that has 80 beside
// its length byte, and text has to be expressible in 1251. In that case the euro sign would pass;
// the Chinese character after it is what fails.
TEST(MessageTable, RejectsWhatTheFileCannotHold) {
  struct Case {
    const char* what;
    std::string text;
  };
  for (const Case& k : {Case{"before a module", "1 text\n"},
                        Case{"number twice", "[A]\n1 x\n1 y\n"},
                        Case{"module twice", "[A]\n[A]\n"},
                        Case{"no number", "[A]\nx text\n"},
                        Case{"negative", "[A]\n-1 text\n"},
                        Case{"glued", "[A]\n12text\n"},
                        Case{"over 80 bytes", "[A]\n1 " + std::string(81, 'x') + "\n"},
                        Case{"not 1251", "[A]\n1 \xe2\x82\xac\xe4\xb8\xad\n"},
                        Case{"bad section", "[A\n"}}) {
    EXPECT_THROW(ParseMessageTable(k.text), MessageTableError) << k.what;
  }
  // Exactly 80 bytes are still accepted, which fixes the limit from the other side.
  EXPECT_EQ(ParseMessageTable("[A]\n1 " + std::string(80, 'x') + "\n").at("A").at(1).size(), 80u);
}

// A line may read "number Name = text". The name goes into the separate TMessageNames and the text
// into the table, so the file written from it is the same as without names.
TEST(MessageTable, NamesGoWithTheirNumbersAndLeaveTheFileAsItWas) {
  // The equals sign in quotes follows something that is not a plain name, so that line stays a
  // message as a whole. "A=b" shows that spaces around the sign are optional, and "NoText =" is a
  // name without a message.
  const std::string named = "[VEZ]\n3 ElementNotFound = Элемент не найден\n1 Ожидается \"=\"\n[KGR]\n2 A=b\n5 NoText =\n";
  TMessageNames names;
  const TMessageTable table = ParseMessageTable(named, &names);
  EXPECT_EQ(table.at("VEZ").at(3), FromUtf8("Элемент не найден"));
  EXPECT_EQ(table.at("VEZ").at(1), FromUtf8("Ожидается \"=\""));
  EXPECT_EQ(table.at("KGR").at(2), "b");
  EXPECT_EQ(names.at("VEZ"), (std::map<int, std::string>{{3, "ElementNotFound"}}));
  EXPECT_EQ(WriteMessageFile(table),
            WriteMessageFile(ParseMessageTable("[VEZ]\n3 Элемент не найден\n1 Ожидается \"=\"\n[KGR]\n2 b\n")));
  // A module with names only gets its header and leaves the file alone.
  const TMessageTable namesOnly = ParseMessageTable(named + "[KIGI]\n1 BadElement =\n", &names);
  // KIGI has no message text, so it must get neither a block nor an index record.
  EXPECT_EQ(WriteMessageFile(namesOnly), WriteMessageFile(table));
  EXPECT_NE(WriteErrorNamesHeader("KIGI", namesOnly.at("KIGI"), names).find("inline constexpr int BadElement = 1;"),
            std::string::npos);

  // The module name becomes a lower-case namespace, and each message follows its constant as a
  // comment. An error without a message is still given a constant.
  const std::string header = WriteErrorNamesHeader("KGR", table.at("KGR"), names);
  EXPECT_NE(header.find("namespace kv::err::kgr {"), std::string::npos) << header;
  EXPECT_NE(header.find("inline constexpr int A = 2;  // b\n"), std::string::npos) << header;
  EXPECT_NE(header.find("inline constexpr int NoText = 5;  // no message\n"), std::string::npos) << header;
  EXPECT_FALSE(table.at("KGR").count(5));
  // Every message of a module with a header has its name.
  EXPECT_THROW(WriteErrorNamesHeader("VEZ", table.at("VEZ"), names), MessageTableError);
  // Two numbers with one name in the same module would define one constant twice, so parsing
  // refuses them.
  EXPECT_THROW(ParseMessageTable("[A]\n1 Same = x\n2 Same = y\n", &names), MessageTableError);
}

// The input puts KGR before GPS and number 5 before 2, so the order expected below can only come
// from sorting.
TEST(MessageTable, TheReferenceListsEveryMessageWithItsNameAndText) {
  TMessageNames names;
  const TMessageTable table = ParseMessageTable("[KGR]\n5 NoText =\n2 Split = a | b\n[GPS]\n1 Missing = Ошибка\n", &names);
  const std::string reference = WriteErrorReference(table, names);
  // Modules as the table sorts them, rows by number; a bar stays inside its cell; an error
  // without a message keeps its row.
  const size_t gps = reference.find("\n## GPS\n"), kgr = reference.find("\n## KGR\n");
  ASSERT_NE(gps, std::string::npos) << reference;
  EXPECT_LT(gps, kgr);
  EXPECT_NE(reference.find("| 1 | `Missing` | Ошибка |\n"), std::string::npos) << reference;
  const size_t split = reference.find("| 2 | `Split` | a \\| b |\n"), empty = reference.find("| 5 | `NoText` |  |\n");
  EXPECT_NE(split, std::string::npos) << reference;
  EXPECT_LT(split, empty);
}

#ifdef KV_QEL_ERR
// The names changed the table's source, never the file: programs and peers read its bytes.
TEST(QelErr, TheBuiltFileIsTheCommittedOneByteForByte) {
  const std::string built = test::ReadFileBytes(KV_QEL_ERR);
  const std::string committed = test::ReadFileBytes(std::string(KV_TEST_DATA) + "/messages/QEL.ERR");
  // Two empty strings would compare equal and prove nothing.
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(built.size(), committed.size());
  // Compared inside EXPECT_TRUE so that a mismatch prints this message and not the binary contents
  // of both files.
  EXPECT_TRUE(built == committed) << "QEL.ERR differs from tests/data/messages/QEL.ERR";
}

TEST(QelErr, TheBuiltFileHoldsTheSystemsMessages) {
  TKvErrors errors;
  errors.Open(KV_QEL_ERR);
  ASSERT_TRUE(errors.Opened());
  EXPECT_EQ(errors.GetMessage("KAVRO", 88), FromUtf8("Модуль не установлен"));
  EXPECT_EQ(errors.GetMessage("KAVRO", 116), FromUtf8("Индекс вне границ массива"));
  EXPECT_EQ(errors.GetMessage("KGR", 12), FromUtf8("Неизвестный оператор"));
  // Module names are matched with their letter case, so the lower-case one finds nothing.
  EXPECT_EQ(errors.GetMessage("kavro", 88), "");
  for (int n : {86, 88, 131}) EXPECT_FALSE(errors.GetMessage("KAVRO", n).empty()) << n;
  // A refused segment program and the technology files' faults say what went wrong.
  EXPECT_EQ(errors.GetMessage("VEZ", 141), FromUtf8("Сегмент не построен: нет его элемента или его программа не выполнена"));
  for (int n : {62, 67, 68, 69}) EXPECT_FALSE(errors.GetMessage("TPS", n).empty()) << n;
  // The two numbers stand for different faults, so one text shared by both would not be enough.
  EXPECT_NE(errors.GetMessage("TPS", 62), errors.GetMessage("TPS", 67));
}
#endif

}  // namespace
}  // namespace kv
