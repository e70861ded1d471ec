// The common library's texts: code pages, digests, regular expressions, path texts and dates,
// through its exports as a program calls them.
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <string>

#include "planning/common/common_exports.h"
#include "planning/common/koi8_tables.h"
#include "planning/common/path_texts.h"
#include "platform/call_failure.h"
#include "platform/codepage.h"

namespace kv::planning {
namespace {

std::string W(const char* utf8) { return platform::FromUtf8(utf8); }

template <class F, class... A>
std::string Out(F export_, A... args) {
  char* out = nullptr;
  export_(&out, args...);
  return out ? out : "";
}

// The byte KOI8-R (RFC 1489) has for the Windows-1251 byte, by the system's iconv; the byte
// itself when KOI8-R lacks the character.
uint8_t StandardConversion(uint8_t byte, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  char in[1] = {static_cast<char>(byte)}, result[8] = {};
  char* inp = in;
  char* outp = result;
  size_t inLeft = 1, outLeft = sizeof result;
  const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  return done == static_cast<size_t>(-1) || outp - result != 1 ? byte : static_cast<uint8_t>(result[0]);
}

TEST(KoiTables, EveryByteIsTheStandardsOrOneOfTheFamilysExceptions) {
  const std::map<uint8_t, uint8_t> winExceptions = {
      {0x8A, 0x3C}, {0xAB, 0x3C}, {0x9B, 0x3E}, {0xBB, 0x3E}, {0x95, 0xA9}, {0x9C, 0xB0}, {0x9E, 0xB7},
      {0xAF, 0xB7}, {0xA1, 0xF6}, {0xA2, 0xF7}, {0xA3, 0x4A}, {0xA5, 0xE7}, {0xAA, 0xB4}, {0xB2, 0x49},
      {0xB3, 0x69}, {0xB4, 0xC7}, {0xB9, 0xBF}, {0xBA, 0xA4}, {0xBC, 0x6A}, {0xBF, 0xA7}, {0xDA, 0x9A},
      {0xA0, 0xA0}, {0xA9, 0xA9}};
  const std::map<uint8_t, uint8_t> koiExceptions = {{0x9A, 0xDA}, {0xA4, 0xBA}, {0xA7, 0xBF}, {0xB0, 0x9C},
                                                    {0xB4, 0xAA}, {0xB7, 0xAF}, {0xBF, 0xB9}};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const std::string one(1, static_cast<char>(byte));
    uint8_t win = b < 128 ? byte : StandardConversion(byte, "CP1251", "KOI8-R");
    if (auto e = winExceptions.find(byte); e != winExceptions.end()) win = e->second;
    uint8_t koi = b < 128 ? byte : StandardConversion(byte, "KOI8-R", "CP1251");
    if (auto e = koiExceptions.find(byte); e != koiExceptions.end()) koi = e->second;
    EXPECT_EQ(static_cast<uint8_t>(WinToKoi(one)[0]), win) << "1251 byte " << b;
    EXPECT_EQ(static_cast<uint8_t>(KoiToWin(one)[0]), koi) << "KOI8-R byte " << b;
  }
}

TEST(KoiTables, TheRussianAlphabetComesBackAndTheHardSignIs9A) {
  const std::string alphabet = W("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя");
  const std::string koi = Out(kvWinToKoi, alphabet.c_str());
  EXPECT_EQ(Out(kvKoiToWin, koi.c_str()), alphabet);
  EXPECT_EQ(Out(kvWinToKoi, W("Ъ").c_str()), "\x9A");
  EXPECT_EQ(Out(kvWinToKoi, "plain ASCII 0-9"), "plain ASCII 0-9");
  // The OEM code page round trip of the same alphabet.
  EXPECT_EQ(Out(kvDosToWin, Out(kvWinToDos, alphabet.c_str()).c_str()), alphabet);
}

TEST(Digests, Md5OfTheWindows1251BytesInCapitals) {
  EXPECT_EQ(Out(kvStrMD5, ""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Out(kvStrMD5, "abc"), "900150983CD24FB0D6963F7D28E17F72");
  // "Привет" in Windows-1251 (CF F0 E8 E2 E5 F2).
  EXPECT_EQ(Out(kvStrMD5, W("Привет").c_str()), "43A3F987A7AF93811B7682E43ED0752A");
  EXPECT_EQ(Out(kvFileMD5, "/no/such/file"), "");
}

TEST(RegularExpressions, TheDefaultsOfTheFamilysPrograms) {
  struct Case {
    std::string pattern, text;
    int32_t matches;
  } cases[] = {
      {"b+", "abbbc", 1},
      {"^abc$", "abc\n", 0},               // "$" only at the very end of the text
      {"^b", "a\nb", 0},                   // "^" only at its start
      {"a.b", "a\nb", 1},                  // "." over line breaks
      {"ABC", "abc", 0},                   // letter case counts
      {"(?i)ABC", "abc", 1},               // ... unless the pattern says otherwise
      {W("^[а-я]+$"), W("ёлка"), 1},      // ё is among а-я
      {W("^[А-Я]+$"), W("ЁЛКА"), 1},      // Ё among А-Я
      {W("^[а-е]+$"), W("ё"), 0},         // but not among a part of the alphabet
      {"(?-g)a+", "aaa", 1},
      {W("(?i)^привет, ёж$"), W("ПРИВЕТ, ЁЖ"), 1},  // (?i) folds Cyrillic letters too
      {W("(?i)ЇЖАК"), W("їжак"), 1},
      {W("ПРИВЕТ"), W("привет"), 0},            // and without it letter case counts
      {W("^\\w+$"), W("Ёлка_1"), 1},             // a word holds them
      {W("^\\w+$"), W("ёлка»"), 0},              // and no quotation mark
  };
  for (const Case& c : cases) EXPECT_EQ(kvRegExpr(c.pattern.c_str(), c.text.c_str()), c.matches) << c.pattern;
  platform::TakeCallFailure();
  EXPECT_EQ(kvRegExpr("a(", "a"), 0);
  const auto failure = platform::TakeCallFailure();
  ASSERT_TRUE(failure) << "an invalid pattern fails the call";
  EXPECT_NE(failure->find("TRegExpr"), std::string::npos) << *failure;
}

TEST(PathTexts, DrivesNetworkSharesAndNames) {
  struct Case {
    const char* path;
    const char* name;
    const char* ext;
    const char* drive;
    const char* dir;
    const char* filePath;
  } cases[] = {
      {"C:\\Work\\Part.dxf", "Part.dxf", ".dxf", "C:", "C:\\Work", "C:\\Work\\"},
      {"C:\\Part.dxf", "Part.dxf", ".dxf", "C:", "C:\\", "C:\\"},
      {"C:Part", "Part", "", "C:", "C:", "C:"},
      {"\\\\srv\\share\\dir\\a.b.c", "a.b.c", ".c", "\\\\srv\\share", "\\\\srv\\share\\dir", "\\\\srv\\share\\dir\\"},
      {"/home/user/a.txt", "a.txt", ".txt", "", "/home/user", "/home/user/"},
      {"dir.x\\name", "name", "", "", "dir.x", "dir.x\\"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Out(kvExtractFileName, c.path), c.name) << c.path;
    EXPECT_EQ(Out(kvExtractFileExt, c.path), c.ext) << c.path;
    EXPECT_EQ(Out(kvExtractFileDrive, c.path), c.drive) << c.path;
    EXPECT_EQ(Out(kvExtractFileDir, c.path), c.dir) << c.path;
    EXPECT_EQ(Out(kvExtractFilePath, c.path), c.filePath) << c.path;
  }
  EXPECT_EQ(Out(kvChangeFileExt, "C:\\a.b\\part.dxf", ".kav"), "C:\\a.b\\part.kav");
  EXPECT_EQ(Out(kvChangeFileExt, "C:\\a.b\\part", ".kav"), "C:\\a.b\\part.kav");
  EXPECT_EQ(Out(kvExtractRelativePath, "C:\\Work\\Plans\\list.txt", "C:\\Work\\Parts\\a\\p.dxf"),
            "..\\Parts\\a\\p.dxf");
  EXPECT_EQ(Out(kvExtractRelativePath, "C:\\Work\\x.txt", "D:\\Other\\p.dxf"), "D:\\Other\\p.dxf");
  EXPECT_EQ(Out(kvGetCorrectFileName, "a:b/c?.txt"), "abc.txt");
  EXPECT_EQ(Out(kvGetCorrectFileName, "\"q\\|*<>\".txt"), "\"q\".txt");
}

TEST(Dates, ReadComparedAndWritten) {
  EXPECT_EQ(kvCompareDates("01.02.2010", "01.01.2010"), -1);
  EXPECT_EQ(kvCompareDates("01.01.2010", "01.02.2010"), 1);
  EXPECT_EQ(kvCompareDates("01.01.2010 0:00:00", "1.1.10"), 0);
  EXPECT_EQ(kvCompareDates("01.01.2010 12:30", "01.01.2010 12:29:59"), -1);
  EXPECT_EQ(kvCompareDates("tomorrow", "01.01.2010"), -2);
  EXPECT_EQ(kvCorrectDate("29.02.2012"), 1);
  EXPECT_EQ(kvCorrectDate("29.02.2011"), 0);
  EXPECT_EQ(kvCorrectDate("01.01.2010 25:00"), 0);
  // A part of more than four digits is no date, however many digits it has.
  for (const char* long_ : {"01.01.20100", "01.01.99999999999999999999", "1.1.2010 99999999999999:00"})
    EXPECT_EQ(kvCorrectDate(long_), 0) << long_;
  const std::string now = Out(kvGetNow);
  EXPECT_EQ(kvCorrectDate(now.c_str()), 1) << now;
  int32_t year = 0, month = 0, day = 0;
  kvDecodeNow(&year, &month, &day);
  EXPECT_GE(year, 2024);
  EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31);
}

}  // namespace
}  // namespace kv::planning
