#pragma once
// Typed views of the records of dog_records.h over their bytes, read-only (`...View`, over
// const bytes) and writable (`...Edit`):
//
//   TDogCutView r(bytes);  r.X1()          TDogCrkEdit w(bytes);  w.SetRadius(5);
//
// Every accessor takes its offset from the record's packed struct (offsetof), so the structs
// and their static_asserts stay the one table of the layout; the 6-byte reals are decoded and
// encoded here only. A view copies nothing: it reads and writes the bytes it was given, which
// need not be aligned. Array fields take an index (TDogTrsView::X(i)); texts come back as
// their short strings.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {

// The bytes of one record: its code and the readers and writers the views are made of.
template <class Byte>
class TDogRecordViewT {
 public:
  static constexpr bool kWritable = !std::is_const_v<Byte>;

  explicit TDogRecordViewT(Byte* bytes) : bytes_(bytes) {}
  Byte* Bytes() const { return bytes_; }
  uint8_t Code() const { return bytes_[0]; }

  template <class T>
  T Get(size_t at) const {
    return LoadUnaligned<T>(bytes_ + at);
  }
  template <class T>
  void Put(size_t at, T v) const
    requires kWritable
  {
    StoreUnaligned(bytes_ + at, v);
  }
  double Real(size_t at) const { return Real48Decode(LoadUnaligned<Real48>(bytes_ + at)); }
  void PutReal(size_t at, double v) const
    requires kWritable
  {
    StoreUnaligned(bytes_ + at, Real48Encode(v));
  }

 private:
  Byte* bytes_;
};

using TDogRecordView = TDogRecordViewT<const uint8_t>;
using TDogRecordEdit = TDogRecordViewT<uint8_t>;

// The declared type of field F of struct S. Written as a member access of an S rather than as
// S::F: inside a view that has a function named F, clang takes S::F for a member of the view.
#define KV_DOG_FIELD_TYPE(S, F) decltype(std::declval<S&>().F)

// A field F of the record struct Rec (an alias every view declares).
#define KV_DOG_REAL(F)                                                     \
  double F() const { return this->Real(offsetof(Rec, F)); }                \
  void Set##F(double v) const                                              \
    requires TDogRecordViewT<Byte>::kWritable                              \
  {                                                                        \
    this->PutReal(offsetof(Rec, F), v);                                    \
  }                                                                        \
  /* The stored 6 bytes, undecoded. */                                     \
  Real48 F##Raw() const { return this->template Get<Real48>(offsetof(Rec, F)); } \
  void Set##F##Raw(Real48 v) const                                         \
    requires TDogRecordViewT<Byte>::kWritable                              \
  {                                                                        \
    this->Put(offsetof(Rec, F), v);                                        \
  }
#define KV_DOG_INT(F)                                                                  \
  KV_DOG_FIELD_TYPE(Rec, F) F() const { return this->template Get<KV_DOG_FIELD_TYPE(Rec, F)>(offsetof(Rec, F)); } \
  void Set##F(KV_DOG_FIELD_TYPE(Rec, F) v) const                                                \
    requires TDogRecordViewT<Byte>::kWritable                                          \
  {                                                                                    \
    this->Put(offsetof(Rec, F), v);                                                    \
  }
// A short string field (also any other trivially copied field, taken whole).
#define KV_DOG_TEXT(F) KV_DOG_INT(F)
#define KV_DOG_REALS(F)                                                                 \
  double F(int i) const { return this->Real(offsetof(Rec, F) + sizeof(Real48) * i); }   \
  void Set##F(int i, double v) const                                                    \
    requires TDogRecordViewT<Byte>::kWritable                                           \
  {                                                                                     \
    this->PutReal(offsetof(Rec, F) + sizeof(Real48) * i, v);                            \
  }
#define KV_DOG_INTS(F)                                                                       \
  std::remove_extent_t<KV_DOG_FIELD_TYPE(Rec, F)> F(int i) const {                                    \
    using E = std::remove_extent_t<KV_DOG_FIELD_TYPE(Rec, F)>;                                        \
    return this->template Get<E>(offsetof(Rec, F) + sizeof(E) * i);                          \
  }                                                                                          \
  void Set##F(int i, std::remove_extent_t<KV_DOG_FIELD_TYPE(Rec, F)> v) const                         \
    requires TDogRecordViewT<Byte>::kWritable                                                \
  {                                                                                          \
    this->Put(offsetof(Rec, F) + sizeof(v) * i, v);                                          \
  }
#define KV_DOG_TEXTS(F) KV_DOG_INTS(F)
// The address of a field's bytes, for a field read or written whole (a layer bit set, the
// four reals of a shell).
#define KV_DOG_AT(F) \
  Byte* F##At() const { return this->Bytes() + offsetof(Rec, F); }
// A field of the record's head struct, which stands at offset 0.
#define KV_DOG_HEAD_INT(H, F)                                                        \
  KV_DOG_FIELD_TYPE(H, F) F() const { return this->template Get<KV_DOG_FIELD_TYPE(H, F)>(offsetof(H, F)); } \
  void Set##F(KV_DOG_FIELD_TYPE(H, F) v) const                                                \
    requires TDogRecordViewT<Byte>::kWritable                                        \
  {                                                                                  \
    this->Put(offsetof(H, F), v);                                                    \
  }

// The three heads.
template <class Byte>
class TDogShortHeadViewT : public TDogRecordViewT<Byte> {
 public:
  using TDogRecordViewT<Byte>::TDogRecordViewT;
  KV_DOG_HEAD_INT(TDogShortHeader, Length)
  KV_DOG_HEAD_INT(TDogShortHeader, Block)
  KV_DOG_HEAD_INT(TDogShortHeader, Layer)
  KV_DOG_HEAD_INT(TDogShortHeader, Color)
  KV_DOG_HEAD_INT(TDogShortHeader, Flags)
};
template <class Byte>
class TDogElementHeadViewT : public TDogShortHeadViewT<Byte> {
 public:
  using TDogShortHeadViewT<Byte>::TDogShortHeadViewT;
  KV_DOG_HEAD_INT(TDogElementHeader, Number)
  KV_DOG_HEAD_INT(TDogElementHeader, LineType)
};
template <class Byte>
class TDogTextHeadViewT : public TDogShortHeadViewT<Byte> {
 public:
  using TDogShortHeadViewT<Byte>::TDogShortHeadViewT;
  KV_DOG_HEAD_INT(TDogTextHeader, FontSlot)
};
using TDogElementHeadView = TDogElementHeadViewT<const uint8_t>;
using TDogElementHeadEdit = TDogElementHeadViewT<uint8_t>;
using TDogShortHeadView = TDogShortHeadViewT<const uint8_t>;
using TDogShortHeadEdit = TDogShortHeadViewT<uint8_t>;
using TDogTextHeadView = TDogTextHeadViewT<const uint8_t>;
using TDogTextHeadEdit = TDogTextHeadViewT<uint8_t>;

// A view Name##View / Name##Edit of the struct Record on the head view Base.
#define KV_DOG_VIEW(Name, Record, Base, ...)              \
  template <class Byte>                                   \
  class Name##ViewT : public Base<Byte> {                 \
   public:                                                \
    using Rec = Record;                                   \
    using Base<Byte>::Base;                               \
    __VA_ARGS__                                           \
  };                                                      \
  using Name##View = Name##ViewT<const uint8_t>;          \
  using Name##Edit = Name##ViewT<uint8_t>;

KV_DOG_VIEW(TDogContourElement, TDogContourElement, TDogRecordViewT,
            KV_DOG_INT(Kind) KV_DOG_INT(Word2) KV_DOG_REAL(X) KV_DOG_REAL(Y) KV_DOG_REAL(A) KV_DOG_REAL(B)
                KV_DOG_REAL(C))
KV_DOG_VIEW(TDogSizeL, TDogSizeL, TDogTextHeadViewT,
            KV_DOG_INT(Fract) KV_DOG_REAL(Offset) KV_DOG_REAL(Angle) KV_DOG_REAL(Value) KV_DOG_REAL(UpperDev)
                KV_DOG_REAL(LowerDev) KV_DOG_REAL(X1) KV_DOG_REAL(X2) KV_DOG_REAL(Y1) KV_DOG_REAL(Y2)
                    KV_DOG_INT(TextX) KV_DOG_INT(TextY) KV_DOG_INT(Shift) KV_DOG_TEXT(Text1) KV_DOG_TEXT(Text2)
                        KV_DOG_REAL(Height) KV_DOG_REAL(TolHeight))
KV_DOG_VIEW(TDogSizeR, TDogSizeR, TDogTextHeadViewT,
            KV_DOG_INT(Kind) KV_DOG_INT(Fract) KV_DOG_REAL(CX) KV_DOG_REAL(CY) KV_DOG_REAL(Radius) KV_DOG_REAL(Angle)
                KV_DOG_REAL(Value) KV_DOG_TEXT(Text1) KV_DOG_TEXT(Text2) KV_DOG_REAL(UpperDev) KV_DOG_REAL(LowerDev)
                    KV_DOG_INT(TextX) KV_DOG_INT(TextY) KV_DOG_INT(Shelf) KV_DOG_INT(Shift) KV_DOG_REAL(Height)
                        KV_DOG_REAL(TolHeight))
KV_DOG_VIEW(TDogSizeA, TDogSizeA, TDogTextHeadViewT,
            KV_DOG_REAL(CX) KV_DOG_REAL(LX) KV_DOG_REAL(CY) KV_DOG_REAL(LY) KV_DOG_REAL(StartAngle)
                KV_DOG_REAL(EndAngle) KV_DOG_REAL(Radius) KV_DOG_REAL(ExtRadius) KV_DOG_INT(Degrees)
                    KV_DOG_INT(Minutes) KV_DOG_INT(Seconds) KV_DOG_INT(Form) KV_DOG_INT(Leader) KV_DOG_INT(TextX)
                        KV_DOG_INT(TextY) KV_DOG_TEXT(Text1) KV_DOG_TEXT(Text2) KV_DOG_INT(Shift)
                            KV_DOG_REAL(Height) KV_DOG_REAL(CharWidth))
KV_DOG_VIEW(TDogFormat, TDogFormat, TDogTextHeadViewT,
            KV_DOG_INT(Number) KV_DOG_INT(Rotated) KV_DOG_REAL(X) KV_DOG_REAL(Y) KV_DOG_INTS(FieldFlag)
                KV_DOG_INTS(FieldHeight) KV_DOG_TEXTS(FieldText))
KV_DOG_VIEW(TDogTable, TDogTable, TDogShortHeadViewT,
            KV_DOG_INT(TableNumber) KV_DOG_INT(Columns) KV_DOG_INT(Rows) KV_DOG_REAL(X) KV_DOG_REAL(Y)
                KV_DOG_INTS(Width) KV_DOG_INTS(Height))
KV_DOG_VIEW(TDogTableCell, TDogTableCell, TDogTextHeadViewT,
            KV_DOG_INT(Carried) KV_DOG_REAL(Height) KV_DOG_INT(Align) KV_DOG_INT(OwnerPage) KV_DOG_INT(OwnerOffset)
                KV_DOG_INT(Row) KV_DOG_INT(Column) KV_DOG_TEXT(Text))
KV_DOG_VIEW(TDogPoz, TDogPoz, TDogTextHeadViewT,
            KV_DOG_INT(Count) KV_DOG_REAL(X1) KV_DOG_REAL(X2) KV_DOG_REAL(Y1) KV_DOG_REAL(Y2) KV_DOG_INT(Right)
                KV_DOG_TEXTS(Text) KV_DOG_REAL(Height))
KV_DOG_VIEW(TDogTrs, TDogTrs, TDogTextHeadViewT,
            KV_DOG_INT(Count) KV_DOG_INT(Letter) KV_DOG_INT(Right) KV_DOG_REALS(X) KV_DOG_REALS(Y)
                KV_DOG_REAL(Height))
KV_DOG_VIEW(TDogSher, TDogSher, TDogTextHeadViewT,
            KV_DOG_INT(Kind) KV_DOG_REAL(X) KV_DOG_REAL(Y) KV_DOG_TEXT(Text) KV_DOG_REAL(Angle) KV_DOG_REAL(Height))
KV_DOG_VIEW(TDogCut, TDogCut, TDogElementHeadViewT,
            KV_DOG_REAL(X1) KV_DOG_REAL(X2) KV_DOG_REAL(Y1) KV_DOG_REAL(Y2))
KV_DOG_VIEW(TDogCrk, TDogCrk, TDogElementHeadViewT,
            KV_DOG_INT(Axis) KV_DOG_REAL(CX) KV_DOG_REAL(CY) KV_DOG_REAL(Radius))
KV_DOG_VIEW(TDogArc, TDogArc, TDogElementHeadViewT,
            KV_DOG_REAL(StartAngle) KV_DOG_REAL(EndAngle) KV_DOG_REAL(CX) KV_DOG_REAL(CY) KV_DOG_REAL(Radius))
KV_DOG_VIEW(TDogBox, TDogBox, TDogElementHeadViewT,
            KV_DOG_REAL(X) KV_DOG_REAL(Y) KV_DOG_REAL(Angle) KV_DOG_INT(AxisX) KV_DOG_INT(AxisY) KV_DOG_REAL(Width)
                KV_DOG_REAL(Height))
KV_DOG_VIEW(TDogStroke, TDogStroke, TDogShortHeadViewT, KV_DOG_REAL(Angle) KV_DOG_REAL(Step))
KV_DOG_VIEW(TDogString, TDogString, TDogTextHeadViewT,
            KV_DOG_REAL(X) KV_DOG_REAL(Y) KV_DOG_REAL(Angle) KV_DOG_REAL(Height) KV_DOG_TEXT(Text)
                KV_DOG_INT(Carried))
KV_DOG_VIEW(TDogKont, TDogKont, TDogElementHeadViewT, KV_DOG_INT(Count))
KV_DOG_VIEW(TDogContinue, TDogContinue, TDogRecordViewT, KV_DOG_INT(Page))
KV_DOG_VIEW(TDogSegmentHeader, TDogSegmentHeader, TDogRecordViewT,
            KV_DOG_INT(Parent) KV_DOG_TEXT(Name) KV_DOG_INTS(Sub) KV_DOG_REAL(BaseX) KV_DOG_REAL(BaseY)
                KV_DOG_REAL(ShellXMin) KV_DOG_REAL(ShellYMin) KV_DOG_REAL(ShellXMax) KV_DOG_REAL(ShellYMax)
                    KV_DOG_INTS(Visible) KV_DOG_INT(CurrentLayer) KV_DOG_TEXT(Comment) KV_DOG_INT(Notch)
                        KV_DOG_TEXT(Connection) KV_DOG_TEXT(ConnectionName) KV_DOG_AT(Visible) KV_DOG_AT(ShellXMin))
KV_DOG_VIEW(TDogRefListHead, TDogRefListHead, TDogRecordViewT, KV_DOG_INT(Length) KV_DOG_INT(Count))
KV_DOG_VIEW(TDogRefEntry, TDogRefEntry, TDogRecordViewT, KV_DOG_INT(Number) KV_DOG_INT(Page) KV_DOG_INT(Offset))
KV_DOG_VIEW(TDogSegment3D, TDogSegment3D, TDogElementHeadViewT,
            KV_DOG_REAL(X1) KV_DOG_REAL(Y1) KV_DOG_REAL(Z1) KV_DOG_REAL(X2) KV_DOG_REAL(Y2) KV_DOG_REAL(Z2))
template <class Byte>
class TDogKont3DViewT : public TDogElementHeadViewT<Byte> {
 public:
  using Rec = TDogKont3D;
  using TDogElementHeadViewT<Byte>::TDogElementHeadViewT;
  KV_DOG_INT(Count)
  double Matrix(int i, int j) const { return this->Real(offsetof(Rec, Matrix) + sizeof(Real48) * (4 * i + j)); }
};
using TDogKont3DView = TDogKont3DViewT<const uint8_t>;
using TDogKont3DEdit = TDogKont3DViewT<uint8_t>;
KV_DOG_VIEW(TDogFontTable, TDogFontTable, TDogRecordViewT, KV_DOG_TEXTS(Name) KV_DOG_INTS(Slant) KV_DOG_INTS(IsFnt))
KV_DOG_VIEW(TDogStrokeU, TDogStrokeU, TDogShortHeadViewT,
            KV_DOG_REAL(Angle) KV_DOG_TEXT(Pattern) KV_DOG_REAL(Scale))
KV_DOG_VIEW(TDogHatch, TDogHatch, TDogShortHeadViewT,
            KV_DOG_INT(Zero) KV_DOG_REAL(X) KV_DOG_REAL(Y) KV_DOG_REAL(Angle) KV_DOG_REAL(Step) KV_DOG_REAL(One)
                KV_DOG_TEXT(Name) KV_DOG_INT(Generated) KV_DOG_INTS(Carried))
KV_DOG_VIEW(TDogModel, TDogModel, TDogRecordViewT,
            KV_DOG_INT(Length) KV_DOG_TEXT(Name) KV_DOG_INT(Id) KV_DOG_INT(Carried) KV_DOG_INT(EntryCount)
                KV_DOG_INT(TextLength))
KV_DOG_VIEW(TDogModelEntry, TDogModelEntry, TDogRecordViewT, KV_DOG_INT(Index) KV_DOG_INT(Group) KV_DOG_INT(TextAt))
KV_DOG_VIEW(TDogModelEnd, TDogModelEnd, TDogRecordViewT, KV_DOG_INT(Id))
KV_DOG_VIEW(TDogModelMatrix, TDogModelMatrix, TDogRecordViewT,
            KV_DOG_INT(NoTransform) KV_DOG_INT(Mirror) KV_DOG_REAL(CX) KV_DOG_REAL(CY) KV_DOG_REAL(DX) KV_DOG_REAL(DY)
                KV_DOG_REAL(Angle) KV_DOG_REAL(Scale) KV_DOG_REAL(MirrorA) KV_DOG_REAL(MirrorB) KV_DOG_REAL(MirrorC))
KV_DOG_VIEW(TDogHatchLine, TDogHatchLine, TDogRecordViewT,
            KV_DOG_INT(Block) KV_DOG_INT(Layer) KV_DOG_INT(Color) KV_DOG_INT(Flags) KV_DOG_INT(One)
                KV_DOG_INT(OwnerPage) KV_DOG_INT(OwnerOffset) KV_DOG_REAL(X1) KV_DOG_REAL(Y1) KV_DOG_REAL(X2)
                    KV_DOG_REAL(Y2))
KV_DOG_VIEW(TDogBitmap, TDogBitmap, TDogShortHeadViewT,
            KV_DOG_REAL(X) KV_DOG_REAL(Y) KV_DOG_REAL(Angle) KV_DOG_INT(PixelWidth) KV_DOG_INT(PixelHeight)
                KV_DOG_TEXT(FileName) KV_DOG_REAL(Scale) KV_DOG_INT(Visible) KV_DOG_INT(Transparent)
                    KV_DOG_INT(TransparentColor) KV_DOG_INT(NoScale) KV_DOG_INT(Resolution))
KV_DOG_VIEW(TDogLayerRecord, TDogLayerRecord, TDogRecordViewT,
            KV_DOG_INT(Number) KV_DOG_TEXT(Name) KV_DOG_INT(InUse) KV_DOG_INT(Frozen) KV_DOG_INT(Carried1)
                KV_DOG_INT(Carried2))

#undef KV_DOG_VIEW
#undef KV_DOG_HEAD_INT
#undef KV_DOG_AT
#undef KV_DOG_TEXTS
#undef KV_DOG_INTS
#undef KV_DOG_REALS
#undef KV_DOG_TEXT
#undef KV_DOG_INT
#undef KV_DOG_REAL

}  // namespace kv
