/*
 * Checks the line scanner behind the syntax colours, its word lookup and its small text helpers. A
 * line is handed over with SetLine, then tokens are read and stepped through with Next until the
 * end is reached. Words the scanner does not know itself are passed to a lookup function shared by
 * all scanners, which decides whether they are keys.
 */
#include "cad/base/syn_kavro_syn.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kv::cad {
namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

// SetLine already stands on the first token, so each token is read before the test for the end.
// This adds the closing tkNull token to the result, also for an empty line. The guard stops the
// loop if Next makes no progress.
Tokens Scan(TSynKavroSyn& h, const std::string& line) {
  Tokens out;
  h.SetLine(line, 0);
  for (int guard = 0; guard < 1000; ++guard) {
    out.emplace_back(h.GetTokenKind(), std::string(h.GetToken()));
    if (h.GetEol()) break;
    h.Next();
  }
  return out;
}

// Matching upper case alone shows that the scanner converts a word before asking, since the tests
// pass "cut".
bool KnowsCut(void*, const ShortString& word) { return std::string_view(word.Chars, word.Length) == "CUT"; }
bool Raises(void*, const ShortString&) { throw std::runtime_error("lookup failed"); }
// Just the address is used, as an object that is not null.
int gDummy;

TEST(SynKavroSyn, TokensOfALine) {
  TSynKavroSyn h;
  EXPECT_EQ(Scan(h, ""), (Tokens{{tkNull, ""}}));
  // Each digit is a token of its own, so "10" gives "1" and "0". A digit after a letter stays in
  // the word, as in "P1".
  EXPECT_EQ(Scan(h, "for i=1 to 10 do"),
            (Tokens{{tkStruct, "for"}, {tkSpace, " "}, {tkUnknown, "i"}, {tkSymbol, "="}, {tkNumber, "1"},
                    {tkSpace, " "}, {tkStruct, "to"}, {tkSpace, " "}, {tkNumber, "1"}, {tkNumber, "0"},
                    {tkSpace, " "}, {tkStruct, "do"}, {tkNull, ""}}));
  EXPECT_EQ(Scan(h, "P1"), (Tokens{{tkUnknown, "P1"}, {tkNull, ""}}));
  EXPECT_EQ(Scan(h, "1P"), (Tokens{{tkNumber, "1"}, {tkUnknown, "P"}, {tkNull, ""}}));
  const Tokens s = Scan(h, "String P1, \"Text\" ! note");
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[5], (std::pair<int, std::string>{tkString, "\"Text\""}));
  EXPECT_EQ(s[7], (std::pair<int, std::string>{tkComment, "! note"}));
  // An unclosed string runs to the end of the line and takes the exclamation mark with it, so no
  // comment starts there.
  EXPECT_EQ(Scan(h, "a \"open ! still"),
            (Tokens{{tkUnknown, "a"}, {tkSpace, " "}, {tkString, "\"open ! still"}, {tkNull, ""}}));
  EXPECT_EQ(Scan(h, "subend")[0].first, tkStruct);
  EXPECT_EQ(Scan(h, "SubEnd")[0].first, tkStruct);
  EXPECT_EQ(Scan(h, "endif")[0].first, tkUnknown);
  EXPECT_EQ(h.GetTokenAttribute(), nullptr);  // at the end of the line
  EXPECT_EQ(h.GetRange(), 7);
}

TEST(SynKavroSyn, WordLookup) {
  TSynKavroSyn h;
  EXPECT_EQ(Scan(h, "cut")[0].first, tkUnknown);
  SynKavroSetWordLookup(&KnowsCut, &gDummy);
  EXPECT_EQ(Scan(h, "cut")[0].first, tkKey);
  h.SetLine("cut", 0);
  EXPECT_EQ(h.GetTokenAttribute(), &h.KeyAttri);
  SynKavroSetWordLookup(&KnowsCut, nullptr);  // a lookup without its object
  EXPECT_EQ(Scan(h, "cut")[0].first, tkUnknown);
  // An exception from the lookup does not leave the scanner; the word is treated as unknown.
  SynKavroSetWordLookup(&Raises, &gDummy);
  EXPECT_EQ(Scan(h, "cut")[0].first, tkUnknown);
  SynKavroSetWordLookup(&KnowsCut, &gDummy);
  // Because the binding is shared, a lookup has to be set after the last scanner has been
  // constructed.
  TSynKavroSyn second;  // every construction unbinds it
  EXPECT_EQ(Scan(second, "cut")[0].first, tkUnknown);
}

TEST(SynKavroSyn, UpperCase866AndPositions) {
  std::string lower;
  for (int b = 0xE0; b <= 0xEF; ++b) lower.push_back(static_cast<char>(b));
  // The two lower-case ranges move by different amounts: 0xE0 to 0xEF drop by 0x50 and 0xA0 to
  // 0xAF by 0x20.
  const std::string up = UpperCase866(lower + "az\xA0\xAF\xF0{");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(static_cast<unsigned char>(up[i]), 0x90 + i);
  EXPECT_EQ(up.substr(16, 2), "AZ");
  EXPECT_EQ(static_cast<unsigned char>(up[18]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>(up[19]), 0x8F);
  EXPECT_EQ(static_cast<unsigned char>(up[20]), 0xF0);  // not a letter of the rule
  // Positions count from 1, which leaves 0 free to mean that nothing was found.
  EXPECT_EQ(PosOfAnyChar(",;", "ab;c,d"), 3);
  EXPECT_EQ(LastPosOfAnyChar(",;", "ab;c,d"), 5);
  EXPECT_EQ(PosOfAnyChar(",;", ""), 0);
}

TEST(SynKavroSyn, DefaultsAndStorageNames) {
  TSynKavroSyn h;
  EXPECT_EQ(h.KeyAttri.Name, "Reserved Word");
  EXPECT_EQ(h.KeyAttri.Foreground, 0xFF0000u);
  EXPECT_EQ(h.CommentAttri.Style, kSynItalic);
  EXPECT_EQ(h.GetDefaultAttribute(0), &h.CommentAttri);
  EXPECT_EQ(h.GetDefaultAttribute(4), &h.SpaceAttri);
  // An index without a default attribute gives null, so callers must check the result.
  EXPECT_EQ(h.GetDefaultAttribute(1), nullptr);
  EXPECT_STREQ(TSynKavroSyn::LanguageName(), "KAVRO language");
  // Characters above 0x7F can be negative as plain char, and this one must still count as a
  // letter.
  EXPECT_TRUE(TSynKavroSyn::IsIdentChar('\xC0'));
  EXPECT_FALSE(TSynKavroSyn::IsIdentChar('!'));
}

}  // namespace
}  // namespace kv::cad
