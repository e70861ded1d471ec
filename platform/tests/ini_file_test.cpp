/*
 * Reads and edits INI text held in memory by IniFile, then does the same on disk through the
 * profile calls. Names are Windows-1251 bytes and match without regard to case, Cyrillic included.
 * Edits are checked against the whole resulting text, so a change to a line that was not meant to
 * change fails the test. The profile calls are given the file anew each time, so what one call
 * wrote is what the next one finds.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// The uneven spacing, the padded and unmatched quotes and the repeated key Left are deliberate:
// the tests below compare against these exact bytes.
const char kSample[] =
    "; settings\r\n"
    "[MainForm]\r\n"
    "Left = 10\r\n"
    "Caption=\"  padded  \"\r\n"
    "Single='q'\r\n"
    "Odd=\"half\r\n"
    "\r\n"
    "[\xCF\xF3\xF2\xE8]\r\n"  // Пути
    "\xD0\xE0\xE1\xEE\xF7\xE8\xE9=C:\\Work\r\n"  // Рабочий
    "[Other]\r\n"
    "Left=99\r\n";

TEST(IniFile, ReadsLikeTheProfileCalls) {
  const IniFile ini(kSample);
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"MainForm", "Left", "10"},
      {"mainform", "LEFT", "10"},                // case of names ignored
      {" MainForm ", " Left", "10"},             // spaces around names ignored
      {"MainForm", "Caption", "  padded  "},     // one pair of outer quotes dropped
      {"MainForm", "Single", "q"},
      {"MainForm", "Odd", "\"half"},             // unmatched quote kept
      {"Other", "Left", "99"},                   // keys belong to their own section
      {"\xEF\xF3\xF2\xE8", "\xF0\xC0\xC1\xCE\xD7\xC8\xC9", "C:\\Work"},  // Cyrillic case folded
      {"MainForm", "Missing", "def"},
      {"Missing", "Left", "def"},
      {"MainForm", "settings", "def"},           // a comment is no key
  };
  // The default is passed with two trailing spaces and comes back as "def", so trailing blanks are
  // cut from a default, while "  padded  " keeps its own because it stood in quotes.
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "def  "), c.expected) << c.section << "/" << c.key;
  EXPECT_TRUE(ini.ValueExists("MAINFORM", "caption"));
  EXPECT_FALSE(ini.ValueExists("MainForm", "Top"));
}

TEST(IniFile, ListsSectionsAndKeys) {
  // The section is repeated in another case. It is listed once, in the spelling met first, and
  // Keys gives only the first block's keys, so Top does not appear.
  const IniFile ini(std::string(kSample) + "[mainform]\r\nTop=1\r\n");
  EXPECT_EQ(ini.Sections(),
            (std::vector<std::string>{"MainForm", "\xCF\xF3\xF2\xE8", "Other"}));
  EXPECT_EQ(ini.Keys("MainForm"), (std::vector<std::string>{"Left", "Caption", "Single", "Odd"}));
  EXPECT_EQ(ini.Values("Other"), (std::vector<std::pair<std::string, std::string>>{{"Left", "99"}}));
  EXPECT_TRUE(ini.Keys("Nowhere").empty());
}

TEST(IniFile, WritesKeepOtherLines) {
  IniFile ini(kSample);
  // The key keeps its spelling but the line is written afresh, so "Left = 10" becomes "Left=20"
  // without the spaces.
  ini.WriteString("mainform", "LEFT", "20");     // replaced in place, file's spelling kept
  // The new line goes in before the blank line that closes the section, not after it.
  ini.WriteString("MainForm", "Top", "5");       // added after the section's last key
  ini.WriteString("New", "Key", "v");            // new section at the end
  EXPECT_EQ(ini.Text(),
            "; settings\r\n"
            "[MainForm]\r\n"
            "Left=20\r\n"
            "Caption=\"  padded  \"\r\n"
            "Single='q'\r\n"
            "Odd=\"half\r\n"
            "Top=5\r\n"
            "\r\n"
            "[\xCF\xF3\xF2\xE8]\r\n"
            "\xD0\xE0\xE1\xEE\xF7\xE8\xE9=C:\\Work\r\n"
            "[Other]\r\n"
            "Left=99\r\n"
            "[New]\r\n"
            "Key=v\r\n");
}

TEST(IniFile, DeletesKeysAndSections) {
  IniFile ini(kSample);
  EXPECT_TRUE(ini.DeleteKey("MAINFORM", "single"));
  EXPECT_FALSE(ini.DeleteKey("MainForm", "single"));
  // The header goes together with its keys. The blank line above it stays, as it belongs to the
  // section before.
  EXPECT_TRUE(ini.EraseSection("\xEF\xF3\xF2\xE8"));
  EXPECT_FALSE(ini.SectionExists("\xCF\xF3\xF2\xE8"));
  EXPECT_EQ(ini.Text(),
            "; settings\r\n[MainForm]\r\nLeft = 10\r\nCaption=\"  padded  \"\r\nOdd=\"half\r\n\r\n"
            "[Other]\r\nLeft=99\r\n");
}

TEST(IniFile, KeepsEachLinesEnd) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[A]\nx=1\n", "[A]\nx=1\ny=2\n"},
      {"[A]\r\nx=1", "[A]\r\nx=1\r\ny=2\r\n"},      // a missing last line end is added
      {"[A]\nx=1\r\n", "[A]\nx=1\r\ny=2\n"},         // mixed ends stay; new lines take the first's
      {"[A]\nx=1\r\r\n", "[A]\nx=1\r\r\ny=2\n"},
  };
  for (const auto& c : cases) {
    IniFile ini(c.text);
    // Loading alone changes nothing: a missing last line end is added by the write, not by the
    // reading.
    EXPECT_EQ(ini.Text(), c.text);
    EXPECT_TRUE(ini.WriteString("A", "y", "2"));
    EXPECT_EQ(ini.Text(), c.expected) << c.text;
  }
}

TEST(IniFile, RefusesTextsThatWouldReadBackAsOtherLines) {
  IniFile ini("[A]\r\nx=1\r\n");
  // Each row would change meaning when read again: a line break starts a new line, "k=v" would
  // read as the key k, a leading semicolon makes a comment, a leading bracket makes a header, and
  // a bracket inside a section name ends it early. An empty key could not be named at all.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "x", "1\r\n[B]\r\ny=2"}, {"A", "k=v", "1"}, {"A", "", "1"},  {"A", ";k", "1"},
      {"A", "[k", "1"},                {"A]x", "k", "1"},  {"A\n", "k", "1"},
  };
  for (const auto& c : cases) EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.key << c.value;
  // A refused write leaves the text exactly as it was.
  EXPECT_EQ(ini.Text(), "[A]\r\nx=1\r\n");
  test::TempDir dir;
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "a\nb", dir / "f.ini"));
}

TEST(IniFile, ProfileCallsGoThroughTheFile) {
  test::TempDir dir;
  // The folder "sub" does not exist yet: reading gives the default, and the first write has to
  // create the folder as well as the file.
  const auto file = dir / "sub" / "kcad.ini";
  EXPECT_EQ(GetPrivateProfileString("General", "ModelDir", "none", file), "none");
  ASSERT_TRUE(WritePrivateProfileString("General", "ModelDir", "C:\\Model", file));
  ASSERT_TRUE(WritePrivateProfileString("General", "Other", "1", file));
  EXPECT_EQ(GetPrivateProfileString("GENERAL", "modeldir", "", file), "C:\\Model");
  // A null value deletes the key; a null key, further down, deletes the whole section. The file
  // itself stays, empty, after its last section is gone.
  ASSERT_TRUE(WritePrivateProfileString("General", "ModelDir", nullptr, file));
  EXPECT_EQ(test::ReadFileBytes(file), "[General]\r\nOther=1\r\n");
  ASSERT_TRUE(WritePrivateProfileString("General", nullptr, nullptr, file));
  EXPECT_EQ(test::ReadFileBytes(file), "");
}

TEST(IniFile, UnwritableFileReportsFailure) {
  test::TempDir dir;
  // An ordinary file stands where a folder is needed, so the path cannot be created whatever the
  // user's permissions are.
  test::WriteFileBytes(dir / "blocker", "x");
  EXPECT_FALSE(WritePrivateProfileString("A", "b", "c", dir / "blocker" / "x.ini"));
}

}  // namespace
}  // namespace kv::platform
