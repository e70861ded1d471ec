#pragma once
// PHeapStr: the compact text of records, operand-bus cells and stored pages, where a counted
// reference string cannot live. One heap block (malloc):
//
//   offset 0      4           4 + n
//          n      characters  0
//          int32  n bytes     1 byte       (n + 5 bytes in all)
//
// nil is the empty text; a block with n = 0 is empty too. The owner frees the pointer; copies
// are deep. Texts are 8-bit (Windows-1251). Allocation failures throw std::bad_alloc.
//
// Stream form: int32 n, then the n characters (no zero byte); nil is written as n = 0.
//
// Texts come in as string views: a long string (core/long_string.h) passes as LongStrView(s),
// and a result goes back through LongStrNew(HeapStrView(p)).
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

class TStream;

struct THeapStr;  // the block above; reach it only through these functions
using PHeapStr = THeapStr*;

PHeapStr HeapStrNew(std::string_view s);  // a block even for an empty s
void HeapStrAssign(PHeapStr& p, std::string_view s);  // resizes p's block in place
// p + s in p's own block, grown in place where the heap can (a new block for nil); s lies
// outside p's block.
void HeapStrAppend(PHeapStr& p, std::string_view s);
void HeapStrAssignPChar(PHeapStr& p, const char* src);  // src zero-terminated; nullptr as ""
void HeapStrFree(PHeapStr& p);     // frees, p := nil
void HeapStrDispose(PHeapStr p);   // frees; the caller's pointer keeps its value
void HeapStrFreeNil(PHeapStr& p);  // HeapStrDispose, then p := nil

std::string HeapStrToStr(PHeapStr p);
std::string HeapStrGetText(PHeapStr p);
int32_t HeapStrLength(PHeapStr p);
// The zero-terminated characters; nullptr for nil.
char* HeapStrChars(PHeapStr p);
std::string_view HeapStrView(PHeapStr p);

PHeapStr HeapStrDup(PHeapStr p);
// From the 1-based index (index <= 0 counts as 1), at most count characters, cut at the end;
// nil when p is nil, index lies past the end, or count is not positive.
PHeapStr HeapStrCopy(PHeapStr p, int32_t index, int32_t count);
// A + B; a copy of the other when one is nil, nil when both are.
PHeapStr HeapStrConcat(PHeapStr a, PHeapStr b);

// Byte-wise over the zero-terminated texts: negative, 0 or positive. nil is the empty text.
int32_t HeapStrCompare(PHeapStr a, PHeapStr b);
int32_t HeapStrCompareStr(PHeapStr p, std::string_view s);
int32_t StrCompareHeapStr(std::string_view s, PHeapStr p);

// Ignoring letter case by the ANSI collation (platform/ansi_text.h): -1, 0 or 1. nil sorts
// before every text, the empty one included; two nils are equal.
int32_t HeapStrCompareText(PHeapStr a, PHeapStr b);
// The sort callback over two PHeapStr variables.
int32_t HeapStrPtrCompareText(const void* pa, const void* pb);
// Against a text, nil counting as an empty text.
int32_t HeapStrCompareTextStr(PHeapStr p, std::string_view s);
int32_t StrCompareTextHeapStr(std::string_view s, PHeapStr p);

// Upper-cases in place by the ANSI code page; nothing for nil.
void HeapStrUpper(PHeapStr p);

void HeapStrWrite(TStream& stream, PHeapStr p);
// Reads one stream form into a new block (also for n = 0) and stores it in p; p's previous
// value is not freed (a fresh record holds none). A negative length, or one beyond what the
// stream still holds, is damage: StreamError, and p is left as it was.
void HeapStrRead(TStream& stream, PHeapStr& p);

// Zero-terminated texts in records (malloc blocks): p gets s and a zero byte; an empty s
// frees p and sets it to nil.
void PCharAssignStr(std::string_view s, char*& p);

// A record of six pointer-sized slots, numbered 1 to 6, of which 1, 2 and 4 hold texts.
struct TTextTriple {
  char* Slots[6];
};
TTextTriple* TextTripleCreate();  // all slots zero
void TextTripleSetFirst(TTextTriple* rec, std::string_view s);   // slot 1
void TextTripleSetSecond(TTextTriple* rec, std::string_view s);  // slot 2
void TextTripleSetFourth(TTextTriple* rec, std::string_view s);  // slot 4
// Frees the texts of slots 1, 2 and 4 and the record.
void TextTripleFree(TTextTriple*& rec);

}  // namespace kv
