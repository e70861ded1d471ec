/*
 * Tests a reference-counted string whose pointer leads straight to the characters, with its header
 * in front of them. LongString manages the references over the raw LongStr functions: copies share
 * one block until data() or resize() needs a private one. Reference counts are checked after each
 * hand-over to catch a lost or doubled release.
 */
#include "core/long_string.h"

#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(LongString, LayoutBeforeTheFirstCharacter) {
  // The explicit length is needed because the text contains a zero byte.
  PLongStr s = LongStrNew(std::string_view("ab\0c", 4));
  ASSERT_TRUE(s);
  int32_t header[2];
  // The header takes the eight bytes before the text: the count at -8 and the length at -4.
  std::memcpy(header, s - 8, sizeof header);
  EXPECT_EQ(header[0], 1);  // reference count
  EXPECT_EQ(header[1], 4);  // length, zero bytes of the text included
  EXPECT_EQ(s[4], '\0');
  EXPECT_EQ(LongStrView(s), std::string_view("ab\0c", 4));
  LongStrRelease(s);
  // Empty text has no block at all; null stands for it, and the length and view functions accept
  // null.
  EXPECT_EQ(LongStrNew(""), nullptr);
  EXPECT_EQ(LongStrLength(nullptr), 0);
  EXPECT_EQ(LongStrView(nullptr), "");
}

TEST(LongString, ReferencesAndCopyOnWrite) {
  LongString a("\xCA\xC0\xC2\xD0\xCE");  // КАВРО
  LongString b = a;
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(LongStrRefCount(a.get()), 2);
  b.data()[0] = 'k';  // b gets its own copy, a is untouched
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a.view(), "\xCA\xC0\xC2\xD0\xCE");
  EXPECT_EQ(b.view(), "k\xC0\xC2\xD0\xCE");
  EXPECT_EQ(LongStrRefCount(a.get()), 1);
  b = a;
  EXPECT_EQ(LongStrRefCount(a.get()), 2);
  // A move hands over the reference of b, so the count stays at 2.
  LongString c = std::move(b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(LongStrRefCount(a.get()), 2);
  PLongStr raw = c.Detach();  // handed out with its reference
  LongString back = LongString::Adopt(raw);
  EXPECT_EQ(LongStrRefCount(a.get()), 2);
  // Assigning a string to itself must leave the count unchanged; raw still names the block that
  // back owns.
  LongStrAssign(raw, raw);
  EXPECT_EQ(LongStrRefCount(a.get()), 2);
}

TEST(LongString, Resize) {
  struct Case {
    const char* start;
    int32_t length;
    bool shared;
    std::string expected;
  } cases[] = {
      {"abc", 5, false, std::string("abc\0\0", 5)},
      {"abc", 2, false, "ab"},
      {"abc", 5, true, std::string("abc\0\0", 5)},
      {"abc", 1, true, "a"},
      {"", 3, false, std::string(3, '\0')},
      {"abc", 0, false, ""},
  };
  for (const auto& c : cases) {
    LongString s(c.start);
    LongString other = c.shared ? s : LongString();
    s.resize(c.length);
    EXPECT_EQ(s.view(), c.expected) << c.start << " " << c.length;
    // The terminator must be there for length 0 too, where c_str() still has to return a readable
    // zero.
    EXPECT_EQ(s.c_str()[c.length], '\0');
    if (c.shared) {
      EXPECT_EQ(other.view(), c.start);
    }
  }
  LongString s("x");
  // Both failures must happen before anything is changed, since s is still "x" afterwards.
  EXPECT_THROW(s.resize(-1), std::length_error);
  EXPECT_THROW(s.resize(kLongStrMaxLength + 1), std::length_error);
  EXPECT_EQ(s.view(), "x");
}

TEST(LongString, ConstantsAreNeverFreedNorChanged) {
  static LongStrConstant kName("KAVRO");
  // The count of -1 marks a constant: copying and releasing leave it alone, so adopting it without
  // a reference of its own is fine.
  LongString a = LongString::Adopt(kName.get());
  LongString b = a;
  EXPECT_EQ(LongStrRefCount(kName.get()), -1);
  b.data()[0] = 'k';
  EXPECT_EQ(a.view(), "KAVRO");
  EXPECT_EQ(b.view(), "kAVRO");
  // Shrinking also counts as a change, so a moves to its own block and the constant keeps its full
  // text.
  a.resize(2);
  EXPECT_EQ(a.view(), "KA");
  EXPECT_STREQ(kName.get(), "KAVRO");
}

}  // namespace
}  // namespace kv
