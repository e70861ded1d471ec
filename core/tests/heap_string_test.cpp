/*
 * Checks heap strings, single blocks holding a 4-byte length, the characters and a closing zero,
 * together with their stream form and plain zero-terminated texts. The tests keep returning to the
 * difference between nil and an empty block: some calls treat them alike, others order them or
 * turn one into the other. Calls that may replace the block take the pointer by reference, so a
 * saved copy can dangle. Blocks are freed by hand or handed to Owned, which disposes of them when
 * the test ends.
 */
#include "core/heap_string.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/codepage.h"

namespace kv {
namespace {

// Frees its heap strings at the end of a test.
struct Owned {
  std::vector<PHeapStr> all;
  // Takes nil too, and returns its argument so a call can be wrapped in place. The pointer is kept
  // by value, so a string passed here must not later be assigned, appended to or freed, or the
  // destructor could dispose of a stale block.
  PHeapStr operator()(PHeapStr p) {
    all.push_back(p);
    return p;
  }
  ~Owned() {
    for (PHeapStr p : all) HeapStrDispose(p);
  }
};

TEST(HeapStr, BlockLayout) {
  Owned own;
  PHeapStr p = own(HeapStrNew("abc"));
  unsigned char bytes[8];
  std::memcpy(bytes, p, sizeof bytes);
  // Length 3 as four little-endian bytes, then the text, then the terminator, which the length
  // does not count: 4 + 3 + 1 = 8.
  const unsigned char expected[8] = {3, 0, 0, 0, 'a', 'b', 'c', 0};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  EXPECT_EQ(HeapStrChars(p), reinterpret_cast<char*>(p) + 4);

  PHeapStr empty = own(HeapStrNew(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(HeapStrLength(empty), 0);
  EXPECT_EQ(HeapStrChars(empty)[0], '\0');
  EXPECT_EQ(HeapStrToStr(empty), "");
  EXPECT_EQ(HeapStrToStr(nullptr), "");
  EXPECT_EQ(HeapStrGetText(p), "abc");
  EXPECT_EQ(HeapStrLength(nullptr), 0);
  EXPECT_EQ(HeapStrChars(nullptr), nullptr);
  // Embedded zero bytes are characters like any other.
  EXPECT_EQ(HeapStrToStr(own(HeapStrNew(std::string("a\0b", 3)))), std::string("a\0b", 3));
}

TEST(HeapStr, AppendGrowsTheBlockOrMakesOne) {
  PHeapStr p = nullptr;
  HeapStrAppend(p, "");
  ASSERT_NE(p, nullptr);  // as a concatenation with nil gives a block
  EXPECT_EQ(HeapStrLength(p), 0);
  std::string expected;
  for (int k = 0; k < 100; ++k) {
    HeapStrAppend(p, "xy");
    expected += "xy";
  }
  EXPECT_EQ(HeapStrToStr(p), expected);
  // 100 appends of two characters put the terminator at index 200.
  EXPECT_EQ(HeapStrChars(p)[200], '\0');
  HeapStrFree(p);
}

TEST(HeapStr, AssignFreeAndDup) {
  PHeapStr p = nullptr;
  HeapStrAssign(p, "first text");
  EXPECT_EQ(HeapStrToStr(p), "first text");
  HeapStrAssign(p, "2nd");
  EXPECT_EQ(HeapStrToStr(p), "2nd");
  HeapStrAssign(p, HeapStrView(p).substr(1));  // from its own characters
  EXPECT_EQ(HeapStrToStr(p), "nd");
  HeapStrAssignPChar(p, "zero-terminated");
  EXPECT_EQ(HeapStrToStr(p), "zero-terminated");
  // A null source gives an empty block rather than nil.
  HeapStrAssignPChar(p, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(HeapStrLength(p), 0);

  PHeapStr copy = HeapStrDup(p);
  EXPECT_NE(copy, p);
  HeapStrAssign(copy, "changed");
  EXPECT_EQ(HeapStrLength(p), 0);  // deep copy
  EXPECT_EQ(HeapStrDup(nullptr), nullptr);

  HeapStrFree(p);
  EXPECT_EQ(p, nullptr);
  HeapStrFree(p);  // nil: nothing
  HeapStrFreeNil(copy);
  EXPECT_EQ(copy, nullptr);
}

// Freed short strings' blocks are reused: a new string of about the same size gets the block
// with its own length and terminator and grows out of it like any other; a block too small
// for the new text is not taken.
TEST(HeapStr, ShortStringBlocksAreReusedWhole) {
  // Earlier strings of this thread may have filled the kept lists: take their blocks out.
  std::vector<PHeapStr> held;
  // The 5 is four length bytes and the terminator, so 11 characters fill 16 bytes exactly. The
  // strings stay held to the end, since freeing them earlier could put their blocks back on the
  // lists.
  for (size_t room = 16; room <= 64; room += 16)
    for (int i = 0; i < 40; ++i) held.push_back(HeapStrNew(std::string(room - 5, 'h')));
  PHeapStr first = HeapStrNew("A SUBROUTINE NAME");
  // Saved first, because HeapStrFree sets the pointer to nil.
  void* block = first;
  HeapStrFree(first);
  PHeapStr shorter = HeapStrNew("FIB");
  EXPECT_EQ(static_cast<void*>(shorter), block);
  EXPECT_EQ(HeapStrLength(shorter), 3);
  EXPECT_STREQ(HeapStrChars(shorter), "FIB");
  HeapStrAssign(shorter, std::string(200, 'x'));  // out of the kept block
  EXPECT_EQ(HeapStrToStr(shorter), std::string(200, 'x'));
  HeapStrFree(shorter);

  // This text needs 7 bytes and the 60 characters below need 65, so the freed block must not be
  // handed out for them.
  PHeapStr tiny = HeapStrNew("ab");
  void* tinyBlock = tiny;
  HeapStrFree(tiny);
  PHeapStr longer = HeapStrNew(std::string(60, 'y'));
  EXPECT_NE(static_cast<void*>(longer), tinyBlock);
  EXPECT_EQ(HeapStrToStr(longer), std::string(60, 'y'));
  HeapStrFree(longer);
  for (PHeapStr p : held) HeapStrFree(p);
}

TEST(HeapStr, CopyAndConcat) {
  Owned own;
  PHeapStr hello = own(HeapStrNew("Hello"));
  // Positions count from 1. An index below 1 is moved to 1 without shortening the count, so -5
  // with 2 gives He; a count past the end is clipped, and a start past the end or a count below 1
  // gives nil.
  struct {
    int32_t index, count;
    const char* result;  // nullptr: nil
  } cases[] = {
      {0, 3, "Hel"}, {-5, 2, "He"}, {1, 5, "Hello"}, {4, 10, "lo"}, {5, 1, "o"},
      {6, 1, nullptr}, {2, 0, nullptr}, {2, -1, nullptr},
  };
  for (const auto& c : cases) {
    PHeapStr part = own(HeapStrCopy(hello, c.index, c.count));
    if (!c.result)
      EXPECT_EQ(part, nullptr) << c.index << "," << c.count;
    else
      EXPECT_EQ(HeapStrToStr(part), c.result) << c.index << "," << c.count;
  }
  EXPECT_EQ(HeapStrCopy(nullptr, 1, 1), nullptr);

  PHeapStr world = own(HeapStrNew(" world"));
  EXPECT_EQ(HeapStrToStr(own(HeapStrConcat(hello, world))), "Hello world");
  PHeapStr left = own(HeapStrConcat(nullptr, world));
  // Even with one side nil the result is a fresh block; sharing it would make Owned dispose of the
  // same block twice.
  EXPECT_NE(left, world);
  EXPECT_EQ(HeapStrToStr(left), " world");
  EXPECT_EQ(HeapStrToStr(own(HeapStrConcat(hello, nullptr))), "Hello");
  EXPECT_EQ(HeapStrConcat(nullptr, nullptr), nullptr);
}

TEST(HeapStr, ByteComparison) {
  Owned own;
  PHeapStr empty = own(HeapStrNew(""));
  PHeapStr a = own(HeapStrNew("a"));
  PHeapStr b = own(HeapStrNew("b"));
  PHeapStr ab = own(HeapStrNew("ab"));
  PHeapStr high = own(HeapStrNew("\xC0"));  // above every ASCII byte
  // The byte comparison stops at a zero byte, so this three-character text equals a.
  PHeapStr cutAtZero = own(HeapStrNew(std::string("a\0z", 3)));
  EXPECT_EQ(HeapStrCompare(nullptr, empty), 0);
  EXPECT_EQ(HeapStrCompare(nullptr, nullptr), 0);
  EXPECT_LT(HeapStrCompare(nullptr, a), 0);
  EXPECT_GT(HeapStrCompare(a, empty), 0);
  EXPECT_LT(HeapStrCompare(a, b), 0);
  EXPECT_LT(HeapStrCompare(a, ab), 0);
  // Bytes compare unsigned: 0xC0 as a signed char would be -64 and sort before b.
  EXPECT_GT(HeapStrCompare(high, b), 0);
  EXPECT_EQ(HeapStrCompare(cutAtZero, a), 0);
  EXPECT_LT(HeapStrCompare(own(HeapStrNew("A")), a), 0);
  EXPECT_EQ(HeapStrCompareStr(ab, "ab"), 0);
  EXPECT_LT(HeapStrCompareStr(nullptr, "x"), 0);
  EXPECT_EQ(HeapStrCompareStr(nullptr, ""), 0);
  EXPECT_GT(StrCompareHeapStr("b", a), 0);
  EXPECT_LT(StrCompareHeapStr("", a), 0);
}

TEST(HeapStr, TextComparisonIgnoresLetterCase) {
  Owned own;
  PHeapStr lower = own(HeapStrNew("abc"));
  PHeapStr upper = own(HeapStrNew("ABC"));
  PHeapStr empty = own(HeapStrNew(""));
  PHeapStr cyr = own(HeapStrNew(platform::FromUtf8("ёлка")));
  EXPECT_EQ(HeapStrCompareText(lower, upper), 0);
  EXPECT_EQ(HeapStrCompareText(cyr, own(HeapStrNew(platform::FromUtf8("ЁЛКА")))), 0);
  EXPECT_EQ(HeapStrCompareText(lower, own(HeapStrNew("ABD"))), -1);
  EXPECT_EQ(HeapStrCompareText(cyr, lower), 1);
  EXPECT_EQ(HeapStrCompareText(nullptr, empty), -1);  // nil before every text
  EXPECT_EQ(HeapStrCompareText(empty, nullptr), 1);
  EXPECT_EQ(HeapStrCompareText(nullptr, nullptr), 0);
  EXPECT_EQ(HeapStrCompareTextStr(upper, "abc"), 0);
  // Here nil equals the empty text, unlike in the call that takes two heap strings, where it comes
  // first.
  EXPECT_EQ(HeapStrCompareTextStr(nullptr, ""), 0);
  EXPECT_EQ(HeapStrCompareTextStr(nullptr, "a"), -1);
  EXPECT_EQ(StrCompareTextHeapStr("abd", upper), 1);

  std::vector<PHeapStr> list = {own(HeapStrNew("b")), nullptr, upper, own(HeapStrNew("Ab"))};
  // qsort hands over addresses of elements, so the comparer gets pointers to PHeapStr. Ab sorts
  // before ABC because, letter case aside, it is a shorter equal start.
  std::qsort(list.data(), list.size(), sizeof(PHeapStr),
             [](const void* x, const void* y) { return static_cast<int>(HeapStrPtrCompareText(x, y)); });
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(HeapStrToStr(list[1]), "Ab");
  EXPECT_EQ(HeapStrToStr(list[2]), "ABC");
  EXPECT_EQ(HeapStrToStr(list[3]), "b");
}

TEST(HeapStr, UpperCasesInPlace) {
  Owned own;
  PHeapStr p = own(HeapStrNew(platform::FromUtf8("Ёлка and ђ")));
  PHeapStr before = p;
  HeapStrUpper(p);
  EXPECT_EQ(p, before);
  EXPECT_EQ(HeapStrToStr(p), platform::FromUtf8("ЁЛКА AND Ђ"));
  HeapStrUpper(nullptr);
}

// A stream that cannot seek, as a pipe would be.
class ForwardStream final : public TStream {
 public:
  explicit ForwardStream(std::string bytes) : inner_(bytes) {}
  size_t Read(void* b, size_t n) override { return inner_.Read(b, n); }
  size_t Write(const void* b, size_t n) override { return inner_.Write(b, n); }
  // A reader cannot learn how much is left by seeking, so a stored length has to be tested by
  // reading.
  int64_t Seek(int64_t, SeekOrigin) override { return -1; }

 private:
  TMemoryStream inner_;
};

TEST(HeapStr, StreamFormRoundTrips) {
  Owned own;
  TMemoryStream s;
  HeapStrWrite(s, own(HeapStrNew("abc")));
  HeapStrWrite(s, nullptr);
  HeapStrWrite(s, own(HeapStrNew("")));
  // Each length takes 4 bytes and no terminator is stored: 7 + 4 + 4 = 15. nil and the empty
  // string write the same four zeros, which is why nil cannot come back as nil.
  EXPECT_EQ(s.String(), std::string("\x03\0\0\0abc\0\0\0\0\0\0\0\0", 15));

  s.SetPosition(0);
  PHeapStr a = nullptr, b = nullptr, c = nullptr;
  HeapStrRead(s, a);
  HeapStrRead(s, b);
  HeapStrRead(s, c);
  own(a), own(b), own(c);
  EXPECT_EQ(HeapStrToStr(a), "abc");
  EXPECT_EQ(HeapStrChars(a)[3], '\0');
  ASSERT_NE(b, nullptr);  // nil comes back as a block of length 0
  EXPECT_EQ(HeapStrLength(b), 0);
  EXPECT_EQ(HeapStrChars(b)[0], '\0');
  EXPECT_EQ(HeapStrLength(c), 0);

  const std::string big(200000, 'z');
  TMemoryStream m;
  HeapStrWrite(m, own(HeapStrNew(big)));
  ForwardStream forward(m.String());
  PHeapStr d = nullptr;
  HeapStrRead(forward, d);
  EXPECT_EQ(HeapStrToStr(own(d)), big);
}

TEST(HeapStr, DamagedStreamFormIsAnError) {
  const std::string cases[] = {
      std::string(""),                              // no length
      std::string("\x05\0", 2),                     // cut inside the length
      std::string("\x05\0\0\0abc", 7),              // fewer characters than the length
      std::string("\xFF\xFF\xFF\xFF", 4),           // negative
      std::string("\xFF\xFF\xFF\x7F" "abc", 7),     // an absurd length
  };
  for (const std::string& bytes : cases) {
    TMemoryStream s(bytes);
    // Points at the stream, not at a heap string, so a read that freed or changed the old value
    // before succeeding would be caught.
    PHeapStr p = reinterpret_cast<PHeapStr>(&s);  // must stay untouched
    EXPECT_THROW(HeapStrRead(s, p), StreamError) << bytes.size();
    EXPECT_EQ(p, reinterpret_cast<PHeapStr>(&s));
    ForwardStream forward(bytes);
    EXPECT_THROW(HeapStrRead(forward, p), StreamError) << bytes.size();
  }
}

TEST(HeapStr, ZeroTerminatedRecordTexts) {
  char* p = nullptr;
  PCharAssignStr("hello", p);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "hello");
  PCharAssignStr("hi", p);
  EXPECT_STREQ(p, "hi");
  // Empty text is stored as nil, unlike a heap string's empty block.
  PCharAssignStr("", p);
  EXPECT_EQ(p, nullptr);

  TTextTriple* rec = TextTripleCreate();
  for (char* slot : rec->Slots) EXPECT_EQ(slot, nullptr);
  TextTripleSetFirst(rec, "one");
  TextTripleSetSecond(rec, "two");
  TextTripleSetFourth(rec, "four");
  EXPECT_STREQ(rec->Slots[0], "one");
  EXPECT_STREQ(rec->Slots[1], "two");
  // No setter for this slot was called; nil shows that the others left it alone.
  EXPECT_EQ(rec->Slots[2], nullptr);
  EXPECT_STREQ(rec->Slots[3], "four");
  TextTripleSetSecond(rec, "");
  EXPECT_EQ(rec->Slots[1], nullptr);
  TextTripleSetFirst(nullptr, "ignored");
  TextTripleFree(rec);
  EXPECT_EQ(rec, nullptr);
}

}  // namespace
}  // namespace kv
