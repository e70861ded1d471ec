#pragma once
// The graphics base file: a headerless run of 4096-byte pages of variable-length records.
//
//   page p = file bytes p*4096 .. p*4096+4095
//   +-----------+---------------+-----+----------------+----+----------------------+
//   | record 22 | record ...    | ... | record ...     | 21 | (rest of page)       |
//   +-----------+---------------+-----+----------------+----+----------------------+
//    0           314                                    a     a+5
//
// A segment's record stream starts at its header (code 22, always at offset 0 of its page)
// and runs on through the records behind it. When a record does not leave 5 bytes free on
// its page a continuation (21) stands in its place and names the page whose offset 0 carries
// the stream on. The stream ends at an end marker (23, one byte). Deleted records become
// fillers (99) of the same length, so every later offset stays valid. A record never spans
// two pages.
//
// A record's length is fixed by its code (kDogRecordSize), except for codes 24, 31 and 99,
// which carry their total length as uint16 at offset 1. Codes 0 and 12 have no length: a
// walk that meets them, any code outside 1..36 and 99, an own length below 3 or a record
// that runs past its page takes the place for the end of the segment.
//
// Integers little-endian; reals are 6-byte reals (1e37 = not given); texts are short
// strings of a fixed capacity. Texts of annotation records are in code page 866, layer and
// font names in 1251. Angles are radians.
//
// Common element head (most drawing records):
//
//   0 code  1-2 own length / repeated length   3-4 block number   5 layer   6 colour
//   7 element flags (bit 0: part of a block model)   8-9 element number (or: 8 font slot)
//   10 line type
#include <cstddef>
#include <cstdint>

#include "core/real48.h"
#include "core/short_string.h"

namespace kv {

inline constexpr int kDogPageSize = 4096;
// A record needs room for itself and a continuation behind it.
inline constexpr int kDogContinuationSize = 5;
inline constexpr int kDogFirstLayer = 1;
inline constexpr int kDogLastLayer = 255;
inline constexpr char kDogVersion[] = "1.9w   ";      // 7 characters at offset 7 of the root
inline constexpr char kDogOldVersion[] = "1.8w   ";

enum TDogRecordCode : uint8_t {
  kDogNone = 0,
  kDogContourLast = 1,  // contour element: the last point
  kDogContourLine = 2,  // contour element: a straight span to the next point
  kDogContourArc = 3,   // contour element: an arc span to the next point
  kDogSizeL = 4,
  kDogSizeR = 5,
  kDogSizeA = 6,
  kDogFormat = 7,
  kDogTable = 8,
  kDogTableCell = 9,
  kDogPoz = 10,
  kDogTrs = 11,
  kDogUnused12 = 12,
  kDogSher = 13,
  kDogCut = 14,
  kDogCrk = 15,
  kDogArc = 16,
  kDogBox = 17,
  kDogStroke = 18,
  kDogString = 19,
  kDogKont = 20,
  kDogContinue = 21,
  kDogSegment = 22,
  kDogEnd = 23,
  kDogRefList = 24,
  kDogSegment3D = 25,
  kDogKont3D = 26,
  kDogFill = 27,
  kDogFontTable = 28,
  kDogStrokeU = 29,
  kDogHatch = 30,
  kDogModel = 31,
  kDogModelEnd = 32,
  kDogModelMatrix = 33,
  kDogHatchLine = 34,
  kDogBitmap = 35,
  kDogLayer = 36,
  kDogFiller = 99,
};

inline constexpr int kDogCodeCount = 37;

// Length by code; entries 24, 31 and 99 are not used for sizing (their own length counts).
// The reference-list writer sets entry 24 to the list it is about to append.
extern int16_t kDogRecordSize[kDogCodeCount];

// Codes whose length is at offset 1.
inline constexpr bool DogOwnLength(uint8_t code) {
  return code == kDogRefList || code == kDogModel || code == kDogFiller;
}
// A code a walk may stand on: 1..36 or 99.
inline constexpr bool DogValidCode(uint8_t code) {
  return (code >= 1 && code <= 36) || code == kDogFiller;
}
// Drawing element records: what the editor hears of, and what makes a segment non-empty.
inline constexpr bool DogElementCode(uint8_t code) {
  return (code >= 4 && code <= 20) || code == 27 || code == 29 || code == 30 || code == 35;
}

// The length of the record at `offset` of a page of `pageSize` bytes: 0 for the end marker,
// -1 for a place a walk may not stand on (a code outside 1..36 and 99, 0, 12, an own length
// below 3, a record that runs past the page or leaves no byte behind it for the next code;
// a continuation needs its 5 bytes only).
int DogRecordLengthIn(const uint8_t* page, int32_t offset, int32_t pageSize);

#pragma pack(push, 1)

struct TDogAddress {
  int32_t Page;
  int32_t Offset;
};

// Head of element records, bytes 0..10.
struct TDogElementHeader {
  uint8_t Code;
  uint16_t Length;
  uint16_t Block;
  uint8_t Layer;
  uint8_t Color;
  uint8_t Flags;
  int16_t Number;
  uint8_t LineType;
};
static_assert(sizeof(TDogElementHeader) == 11);

// Head of annotation records, bytes 0..8 (8 = font slot 1..10).
struct TDogTextHeader {
  uint8_t Code;
  uint16_t Length;
  uint16_t Block;
  uint8_t Layer;
  uint8_t Color;
  uint8_t Flags;
  uint8_t FontSlot;
};
static_assert(sizeof(TDogTextHeader) == 9);

// Head of records that stop after the flags, bytes 0..7.
struct TDogShortHeader {
  uint8_t Code;
  uint16_t Length;
  uint16_t Block;
  uint8_t Layer;
  uint8_t Color;
  uint8_t Flags;
};
static_assert(sizeof(TDogShortHeader) == 8);

// 1, 2, 3: contour element, only behind a record 20 or 26; its head bytes 3..6 are the
// geometric processor's element kind and second word.
struct TDogContourElement {
  uint8_t Code;
  uint8_t Unused[2];
  int16_t Kind;  // 1 node, 2 line, +-3 arc
  int16_t Word2;
  Real48 X, Y;   // the element's point
  Real48 A, B;   // line: equation; arc: centre x, y
  Real48 C;      // line: equation; arc: signed radius
};
static_assert(sizeof(TDogContourElement) == 37);

// 4: linear dimension "sizeL".
struct TDogSizeL {
  TDogTextHeader Head;
  uint8_t Fract;
  Real48 Offset, Angle, Value, UpperDev, LowerDev;  // Value 1e37: measured at drawing
  Real48 X1, X2, Y1, Y2;
  int16_t TextX, TextY;
  int16_t Shift;  // 9999 automatic
  TShortStr<40> Text1, Text2;
  Real48 Height, TolHeight;
};
static_assert(sizeof(TDogSizeL) == 164 && offsetof(TDogSizeL, Value) == 22 &&
              offsetof(TDogSizeL, TextX) == 64 && offsetof(TDogSizeL, Text2) == 111);

// 5: radial dimension "sizeR".
struct TDogSizeR {
  TDogTextHeader Head;
  uint8_t Kind;  // 1 R, 2 D, 3 S
  uint8_t Fract;
  Real48 CX, CY, Radius, Angle, Value;
  TShortStr<40> Text1, Text2;
  Real48 UpperDev, LowerDev;
  int16_t TextX, TextY, Shelf, Shift;
  Real48 Height, TolHeight;
};
static_assert(sizeof(TDogSizeR) == 155 && offsetof(TDogSizeR, Text1) == 41 &&
              offsetof(TDogSizeR, TextX) == 135 && offsetof(TDogSizeR, Height) == 143);

// 6: angular dimension "sizeA".
struct TDogSizeA {
  TDogTextHeader Head;
  Real48 CX, LX, CY, LY;  // centre, leader point (LX 1e37: computed at drawing)
  Real48 StartAngle, EndAngle, Radius, ExtRadius;
  int16_t Degrees, Minutes, Seconds;
  uint8_t Form;
  uint8_t Leader;
  int16_t TextX, TextY;
  TShortStr<40> Text1, Text2;
  int16_t Shift;
  Real48 Height, CharWidth;
};
static_assert(sizeof(TDogSizeA) == 165 && offsetof(TDogSizeA, Degrees) == 57 &&
              offsetof(TDogSizeA, Text1) == 69 && offsetof(TDogSizeA, Shift) == 151);

// 7: sheet format "format": fifteen text fields with a flag and a height (x 10) each.
struct TDogFormat {
  TDogTextHeader Head;
  uint8_t Number;  // 11 A4, 12 A3, 22 A2, 24 A1, 44 A0
  uint8_t Rotated;
  Real48 X, Y;
  uint8_t FieldFlag[15];
  uint8_t FieldHeight[15];
  TShortStr<40> FieldText[15];
};
static_assert(sizeof(TDogFormat) == 668 && offsetof(TDogFormat, FieldFlag) == 23 &&
              offsetof(TDogFormat, FieldHeight) == 38 && offsetof(TDogFormat, FieldText) == 53);

// 8: table "gTabl"; its cells are records 9 behind it.
struct TDogTable {
  TDogShortHeader Head;
  int16_t TableNumber;
  uint8_t Columns, Rows;
  Real48 X, Y;
  int16_t Width[30];
  int16_t Height[30];
};
static_assert(sizeof(TDogTable) == 144 && offsetof(TDogTable, Width) == 24 && offsetof(TDogTable, Height) == 84);

// 9: table cell "gTablOut".
struct TDogTableCell {
  TDogTextHeader Head;
  uint16_t Carried;
  Real48 Height;
  uint8_t Align;  // 1 left, 2 centred
  int16_t OwnerPage, OwnerOffset;
  uint8_t Row, Column;
  TShortStr<80> Text;
};
static_assert(sizeof(TDogTableCell) == 105 && offsetof(TDogTableCell, OwnerPage) == 18 &&
              offsetof(TDogTableCell, Text) == 24);

// 10: position "poz".
struct TDogPoz {
  TDogTextHeader Head;
  uint8_t Count;
  Real48 X1, X2, Y1, Y2;
  uint8_t Right;
  TShortStr<4> Text[6];
  Real48 Height;
};
static_assert(sizeof(TDogPoz) == 71 && offsetof(TDogPoz, Text) == 35 && offsetof(TDogPoz, Height) == 65);

// 11: section line "trs".
struct TDogTrs {
  TDogTextHeader Head;
  uint8_t Count;  // 2..20
  char Letter;
  uint8_t Right;
  Real48 X[20];
  Real48 Y[20];
  Real48 Height;
};
static_assert(sizeof(TDogTrs) == 258 && offsetof(TDogTrs, X) == 12 && offsetof(TDogTrs, Y) == 132);

// 13: roughness sign "sher".
struct TDogSher {
  TDogTextHeader Head;
  uint8_t Kind;
  Real48 X, Y;
  TShortStr<20> Text;
  Real48 Angle, Height;
};
static_assert(sizeof(TDogSher) == 55 && offsetof(TDogSher, Angle) == 43);

// 14: line "cut".
struct TDogCut {
  TDogElementHeader Head;
  Real48 X1, X2, Y1, Y2;
};
static_assert(sizeof(TDogCut) == 35 && offsetof(TDogCut, Y1) == 23);

// 15: circle "crk".
struct TDogCrk {
  TDogElementHeader Head;
  uint8_t Axis;
  Real48 CX, CY, Radius;
};
static_assert(sizeof(TDogCrk) == 30 && offsetof(TDogCrk, CX) == 12);

// 16: arc "arc"; the radius's sign gives the direction.
struct TDogArc {
  TDogElementHeader Head;
  Real48 StartAngle, EndAngle, CX, CY, Radius;
};
static_assert(sizeof(TDogArc) == 41 && offsetof(TDogArc, Radius) == 35);

// 17: rectangle "box", turned about its corner.
struct TDogBox {
  TDogElementHeader Head;
  Real48 X, Y, Angle;
  uint8_t AxisX, AxisY;
  Real48 Width, Height;
};
static_assert(sizeof(TDogBox) == 43 && offsetof(TDogBox, AxisX) == 29 && offsetof(TDogBox, Width) == 31);

// 18: hatching "stroke", followed by its boundary list (24).
struct TDogStroke {
  TDogShortHeader Head;
  Real48 Angle, Step;
};
static_assert(sizeof(TDogStroke) == 20);

// 19: text "string".
struct TDogString {
  TDogTextHeader Head;
  Real48 X, Y, Angle, Height;
  TShortStr<80> Text;
  uint16_t Carried;
};
static_assert(sizeof(TDogString) == 116 && offsetof(TDogString, Text) == 33);

// 20: contour "kont": Count element records (1..3) follow, the last of code 1.
struct TDogKont {
  TDogElementHeader Head;
  uint16_t Count;
};
static_assert(sizeof(TDogKont) == 13);

// 21: continuation: the stream goes on at offset 0 of Page.
struct TDogContinue {
  uint8_t Code;
  uint8_t Unused[2];
  uint16_t Page;
};
static_assert(sizeof(TDogContinue) == kDogContinuationSize);

// 22: segment header. The root is named "\" and keeps the version text in bytes 7..13
// (inside the name's capacity).
struct TDogSegmentHeader {
  uint8_t Code;
  uint8_t Unused[2];
  int16_t Parent;
  TShortStr<8> Name;
  int16_t Sub[32];  // 0 = empty slot
  Real48 BaseX, BaseY;
  Real48 ShellXMin, ShellYMin, ShellXMax, ShellYMax;
  uint8_t Visible[32];  // bit n of byte n div 8: layer n visible
  uint8_t CurrentLayer;
  TShortStr<77> Comment;
  uint8_t Notch;
  TShortStr<78> Connection;
  TShortStr<8> ConnectionName;
};
static_assert(sizeof(TDogSegmentHeader) == 314 && offsetof(TDogSegmentHeader, Sub) == 14 &&
              offsetof(TDogSegmentHeader, ShellXMin) == 90 && offsetof(TDogSegmentHeader, Visible) == 114 &&
              offsetof(TDogSegmentHeader, CurrentLayer) == 146 && offsetof(TDogSegmentHeader, Notch) == 225 &&
              offsetof(TDogSegmentHeader, ConnectionName) == 305);
inline constexpr int kDogVersionOffset = 7;

// 24: reference list, 7 bytes an entry from offset 10, behind a record 18, 27 or 29.
struct TDogRefEntry {
  uint8_t Code;
  int16_t Number;
  int16_t Page;
  int16_t Offset;
};
static_assert(sizeof(TDogRefEntry) == 7);
struct TDogRefListHead {
  uint8_t Code;
  uint16_t Length;  // 7n + 10
  uint8_t Head1[3];
  int16_t Count;
  uint8_t Head2[2];
};
static_assert(sizeof(TDogRefListHead) == 10 && offsetof(TDogRefListHead, Count) == 6);

// 25: 3-D segment.
struct TDogSegment3D {
  TDogElementHeader Head;
  Real48 X1, Y1, Z1, X2, Y2, Z2;
};
static_assert(sizeof(TDogSegment3D) == 47);

// 26: 3-D contour head with the 4 x 4 transformation of its elements.
struct TDogKont3D {
  TDogElementHeader Head;
  uint16_t Count;
  Real48 Matrix[4][4];
};
static_assert(sizeof(TDogKont3D) == 109);

// 27: fill, followed by its boundary list (24).
struct TDogFill {
  TDogShortHeader Head;
};
static_assert(sizeof(TDogFill) == 8);

// 28: font table, directly behind the root header.
struct TDogFontTable {
  uint8_t Code;
  uint16_t Length;  // 163
  TShortStr<12> Name[10];
  int16_t Slant[10];
  uint8_t IsFnt[10];  // 1 when the name contains ".FNT"
};
static_assert(sizeof(TDogFontTable) == 163 && offsetof(TDogFontTable, Slant) == 133 &&
              offsetof(TDogFontTable, IsFnt) == 153);

// 29: pattern hatching "strokeU", followed by its boundary list (24).
struct TDogStrokeU {
  TDogShortHeader Head;
  Real48 Angle;
  TShortStr<8> Pattern;
  Real48 Scale;
};
static_assert(sizeof(TDogStrokeU) == 29);

// 30: hatch definition; its generated lines are records 34.
struct TDogHatch {
  TDogShortHeader Head;
  int16_t Zero;
  Real48 X, Y, Angle, Step, One;
  TShortStr<8> Name;
  uint8_t Generated;
  int32_t Carried[4];
};
static_assert(sizeof(TDogHatch) == 66 && offsetof(TDogHatch, X) == 10 && offsetof(TDogHatch, Generated) == 49);

// 31: model header, fixed part; value entries and their text area may follow.
struct TDogModel {
  uint8_t Code;
  uint16_t Length;
  TShortStr<255> Name;
  uint32_t Id;
  int32_t Carried;
  uint16_t EntryCount;
  uint16_t TextLength;
};
static_assert(sizeof(TDogModel) == 271 && offsetof(TDogModel, Id) == 259);
inline constexpr int kDogModelReserved = 279;
// A model header's value entry. EntryCount of them follow the fixed part; the text area, the
// values as short strings, follows them.
struct TDogModelEntry {
  uint8_t Index;
  uint8_t Group;  // 255: a single value; the values of one list share their group
  uint16_t Unused;
  uint16_t TextAt;  // from the start of the text area
};
static_assert(sizeof(TDogModelEntry) == 6);

// 32: model end.
struct TDogModelEnd {
  uint8_t Code;
  uint8_t Unused[2];
  int32_t Id;
};
static_assert(sizeof(TDogModelEnd) == 7);

// 33: model matrix, behind the model header.
struct TDogModelMatrix {
  uint8_t Code;
  uint16_t Length;  // 159
  uint8_t NoTransform;
  uint8_t Mirror;
  Real48 CX, CY, DX, DY, Angle, Scale;
  Real48 MirrorA, MirrorB, MirrorC;
  uint8_t Carried[100];
};
static_assert(sizeof(TDogModelMatrix) == 159 && offsetof(TDogModelMatrix, DX) == 17 &&
              offsetof(TDogModelMatrix, Scale) == 35 && offsetof(TDogModelMatrix, Carried) == 59);

// 34: generated hatch line of the hatch (30) at OwnerPage, OwnerOffset.
struct TDogHatchLine {
  uint8_t Code;
  uint16_t Length;  // 41
  int16_t Block;
  uint8_t Layer;
  uint8_t Color;
  uint8_t Flags;
  uint8_t One;
  int32_t OwnerPage, OwnerOffset;
  Real48 X1, Y1, X2, Y2;
};
static_assert(sizeof(TDogHatchLine) == 41 && offsetof(TDogHatchLine, X1) == 17);

// 35: bitmap.
struct TDogBitmap {
  TDogShortHeader Head;
  Real48 X, Y, Angle;
  int32_t PixelWidth, PixelHeight;
  TShortStr<255> FileName;
  Real48 Scale;
  uint8_t Visible;
  uint8_t Transparent;
  int32_t TransparentColor;  // 3330710: automatic
  uint8_t NoScale;
  int32_t Resolution;        // pixels per metre
  uint8_t Unused[36];
};
static_assert(sizeof(TDogBitmap) == 343 && offsetof(TDogBitmap, FileName) == 34 &&
              offsetof(TDogBitmap, Scale) == 290 && offsetof(TDogBitmap, Resolution) == 303);

// 36: layer; usable for drawing when in use and not frozen.
struct TDogLayerRecord {
  uint8_t Code;
  uint16_t Length;  // 95
  uint8_t Number;
  TShortStr<80> Name;
  uint8_t InUse;
  uint8_t Frozen;
  int32_t Carried1, Carried2;
};
static_assert(sizeof(TDogLayerRecord) == 95 && offsetof(TDogLayerRecord, InUse) == 85);

// 99: filler in place of a deleted record.
struct TDogFiller {
  uint8_t Code;
  uint16_t Length;
};
static_assert(sizeof(TDogFiller) == 3);

#pragma pack(pop)

// The undefined value of the language, as a 6-byte real (FB BB 1A C2 BD 70).
inline constexpr double kDogUndefined = 1e37;

}  // namespace kv
