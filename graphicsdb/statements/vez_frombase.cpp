// FROMBASE: picked elements of the base into the language's points, circles and contours
// (the contours' elements appended to the GPS element store); ERASE: a picked element or a
// whole model out of the base, its picture erased.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/editorlink/dog_model_matrices.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_point.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_model_header.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using namespace vez;

// These kinds go to QelElementVarAccess and are also the values of TFromOperands::TargetKind,
// where 0 means that no target has been read.
constexpr int kElementKind = 1, kCircleKind = 3, kContourKind = 12;

// Elements appended to the GPS store from its next free index on.
class TGpsAppender {
 public:
  // first_ stays fixed while next_ moves, so First() to Last() is the run written through this
  // object. Indices start at 1 or above. While nothing has been written, Last() is First() - 1.
  TGpsAppender() {
    if (!GpsStore()) GpsCreateStore();
    first_ = next_ = std::max(GpsWritePos, 1);
  }
  void Put(int16_t kind, double x, double y, double p1 = 0, double p2 = 0, double p3 = 0, int16_t word2 = 0) {
    const TGpsElement e{kind, word2, x, y, p1, p2, p3};
    // next_ moves only after a successful write, so a failed element leaves no gap: the next one
    // takes its index.
    if (GpsWriteElement(e, next_)) ++next_;
  }
  // A line element at (x1, y1) carrying the line through both points.
  void Line(double x1, double y1, double x2, double y2) {
    double a = 0, b = 0, c = 0;
    LineThroughPoints(Real48Encode(x1), Real48Encode(y1), Real48Encode(x2), Real48Encode(y2), a, b, c);
    GeoState = 0;
    Put(2, x1, y1, a, b, c);
  }
  int32_t First() const { return first_; }
  int32_t Last() const { return next_ - 1; }

 private:
  int32_t first_ = 1, next_ = 1;
};

// A record's outline as contour elements, each from its start, and the end of the last one;
// the centre lines take no part.
class TOutlineElements final : public TDogOutlineSink {
 public:
  explicit TOutlineElements(TGpsAppender& gps) : gps_(gps) {}
  // A span is stored with its start only. Its end is remembered by EndAt, and Finish writes the
  // last one as a closing element of kind 1. Two sides (0, 0)-(10, 0) and (10, 0)-(10, 5) give
  // elements at (0, 0) and (10, 0), then the closing one at (10, 5).
  void Line(double x1, double y1, double x2, double y2) override {
    gps_.Line(x1, y1, x2, y2);
    EndAt(x2, y2);
  }
  void Arc(double xc, double yc, double x1, double y1, double x2, double y2, double r) override {
    gps_.Put(3, x1, y1, xc, yc, r);
    EndAt(x2, y2);
  }
  // From the point at the signed radius's length to the right of the centre.
  void Circle(double xc, double yc, double r) override {
    // The circle starts and ends at one point: centre (5, 5) with r = 2 gives (7, 5), with r = -2
    // it gives (3, 5).
    gps_.Put(3, xc + r, yc, xc, yc, r);
    EndAt(xc + r, yc);
  }
  void CentreLine(double, double, double, double) override {}
  void Finish() {
    if (ended_) gps_.Put(1, endX_, endY_);
  }

 private:
  void EndAt(double x, double y) { ended_ = true, endX_ = x, endY_ = y; }
  TGpsAppender& gps_;
  bool ended_ = false;
  double endX_ = 0, endY_ = 0;
};

// A contour record's elements as they stand, a straight span's equation made from its points.
void AppendContourElements(const uint8_t* r, TGpsAppender& gps) {
  // A span needs the point of the element after it, so prev lags one step behind cur. Elements 1,
  // 2 and 3 give the spans 1-2 and 2-3, then a closing element at 3. DogStep moves the store's
  // position through the elements, so a caller that is walking the segment must save its position
  // first.
  const uint16_t n = TDogKontView(r).Count();
  TDogContourElement prev{};
  bool have = false;
  for (uint16_t k = 0; k < n; ++k) {
    const uint8_t code = DogStep();
    // A code outside the contour range ends the contour early, even if Count promised more
    // elements.
    if (code < kDogContourLast || code > kDogContourArc) break;
    TDogContourElement cur;
    std::memcpy(&cur, DogRecordPtr(), sizeof cur);
    if (have) {
      const double x1 = Real48Decode(prev.X), y1 = Real48Decode(prev.Y);
      const double x2 = Real48Decode(cur.X), y2 = Real48Decode(cur.Y);
      if (prev.Code == kDogContourArc) {
        // An arc's three values are passed on as stored; of its Kind only the sign is kept, as 3
        // or -3.
        gps.Put(prev.Kind < 0 ? -3 : 3, x1, y1, Real48Decode(prev.A), Real48Decode(prev.B), Real48Decode(prev.C));
      } else if (std::hypot(x2 - x1, y2 - y1) >= 0.001) {
        // A straight span shorter than 0.001 is left out, as points that close do not fix a line's
        // direction reliably.
        double a = 0, b = 0, c = 0;
        LineThroughPoints(prev.X, prev.Y, cur.X, cur.Y, a, b, c);
        GeoState = 0;
        gps.Put(prev.Code, x1, y1, a, b, c);
      }
    }
    prev = cur;
    have = true;
  }
  if (have) gps.Put(prev.Code, Real48Decode(prev.X), Real48Decode(prev.Y));
}

// The record at the position as a contour variable: a contour's elements, the outline of the
// other records that draw in a line type.
void RecordToContour(int32_t number) {
  const uint8_t* r = DogRecordPtr();
  TGpsAppender gps;
  const TDogKind* kind = DogKind(r[0]);
  if (r[0] == kDogKont) {
    AppendContourElements(r, gps);
  } else if (kind && kind->LineTyped() && kind->Outline) {
    TOutlineElements elements(gps);
    kind->Outline(r, elements);
    elements.Finish();
  } else {
    return;
  }
  // The contour variable gets only the range of store indices, not the elements. Five elements
  // written from index 40 on are stored as 40 and 44.
  double first = gps.First(), last = gps.Last(), third = 0;
  QelElementVarAccess(true, kContourKind, number, first, last, third);
}

struct TFromOperands {
  bool HavePick = false, HaveNumber = false, HaveBlock = false, Inter = false;
  double X = 0, Y = 0;
  int32_t Number = 0, Size = 1, Block = 0;
  int TargetKind = 0;  // 1 point, 3 circle, 12 contour
  int32_t Target = 0;
  // The index of the operand cell, not a variable number; 0 means that none was given.
  int CountVar = 0;
};

// Returns false with ErrorByte set at the first bad operand. The first P is the pick point and a
// second P the target, while C and K are targets wherever they stand. So P1, K5 and a number
// variable mean: pick at P1, fill contour 5 and put the result in the variable.
bool ReadFromOperands(TFromOperands& o) {
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP || t == kC || t == kK) {
      TElementOperand e;
      if (!ElementAt(i, e)) return ErrorByte = err::vez::BadOperand, false;
      if (t == kP && !o.HavePick) {
        if (!e.Defined) return ErrorByte = err::vez::PointUndefined, false;
        o.HavePick = true;
        o.X = e.X;
        o.Y = e.Y;
      } else {
        if (o.TargetKind) return ErrorByte = err::vez::ExtraNumber, false;
        o.TargetKind = t == kP ? kElementKind : t == kC ? kCircleKind : kContourKind;
        o.Target = e.Number;
      }
      i += 4;
    } else if (t == kN) {
      o.HaveNumber = true;
      o.Number = static_cast<int32_t>(std::clamp(Vez.NumberAt(i), -1.0, 32766.0));
      ++i;
    } else if (t == kSize) {
      o.Size = static_cast<int32_t>(std::clamp(Vez.NumberAt(i), 0.0, 65535.0));
      ++i;
    } else if (t == kGetBlock) {
      if (!(Vez.NumberAt(i) >= 0 && Vez.NumberAt(i) <= 65535)) return ErrorByte = err::vez::BadOperand, false;
      o.HaveBlock = true;
      o.Block = static_cast<int32_t>(Vez.NumberAt(i));
      ++i;
    } else if (t == kInter) {
      o.Inter = true;
      ++i;
    } else if (IsNumberVariable(i)) {
      o.CountVar = i;
      ++i;
    } else {
      return ErrorByte = err::vez::BadOperand, false;
    }
  }
  // A block number can do without pick, target and variable, and only an N above 0 conflicts with
  // it. Without a block, the variable, the target and either a pick or an N must all be present.
  if (o.HaveBlock) {
    if (o.HaveNumber && o.Number > 0) return ErrorByte = err::vez::ExtraNumber, false;
  } else if (!o.CountVar || !o.TargetKind || !(o.HavePick || o.HaveNumber)) {
    return ErrorByte = err::vez::TooFewOperands, false;
  }
  return true;
}

const TDogCodeSet& ContourCodes() {
  static const TDogCodeSet codes = TDogCodeSet::Of({kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont});
  return codes;
}

// On success the store is left on the found record, which the callers read next. The user is asked
// only when inter was given.
bool FoundAndConfirmed(const TFromOperands& o) {
  if (!DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset)) return false;
  return !o.Inter || VezConfirmElement();
}

void FromBase() {
  const int first = Vez.Word + 1;
  // The statement's cells are copied here and put back before SetNumberVariable, because
  // o.CountVar is an index into them and must still refer to the same operand after the search and
  // the confirmation. The std::max makes the copy empty when there are no operands.
  std::vector<TOperandCell> cells(OperandBus.Cells + first, OperandBus.Cells + std::max(first, Vez.Count + 1));
  TFromOperands o;
  if (!ReadFromOperands(o)) return;
  TVezKeptState kept;
  DogReadPage(Dog.Segment);
  if (o.Inter) DogWaitIdle();
  double result = 0;
  bool found = false;
  DogFind.FindX = o.X;
  DogFind.FindY = o.Y;
  if (o.HaveBlock) {
    DogFind.FindCodes = ContourCodes();
    DogLoadVisibleLayers();
    int32_t number = o.Target;
    int32_t count = 0;
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) {
      const uint8_t* r = DogRecordPtr();
      if (!ContourCodes().Has(c) || !DogLayerVisible(TDogElementHeadView(r).Layer()) ||
          static_cast<int16_t>(TDogElementHeadView(r).Block()) != o.Block)
        continue;
      // RecordToContour may step through a contour's own elements, so the position is saved and
      // restored for the walk to go on from the record itself. Matches take consecutive contour
      // numbers: with target 5 and three matches, contours 5, 6 and 7 are used and the result is
      // 3.
      const TDogSavedPosition at = DogSavePositionState();
      RecordToContour(number++);
      DogRestorePositionState(at);
      ++count;
    }
    result = count;
    found = count > 0;
  } else if (o.TargetKind == kElementKind) {
    DogFind.FindCodes = ContourCodes();
    if (FindNearestCharPoint() && (!o.Inter || DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset))) {
      // The point is copied before VezConfirmElement, so the value stored is the one found,
      // whatever the confirmation does to the search state.
      const double x = DogFind.FindX, y = DogFind.FindY;
      if (!o.Inter || VezConfirmElement()) {
        double fx = x, fy = y, third = 0;
        QelElementVarAccess(true, kElementKind, o.Target, fx, fy, third);
        found = true;
      }
    }
  } else if (o.TargetKind == kCircleKind) {
    DogFind.FindCodes = TDogCodeSet::Of({kDogCrk});
    // The code is tested again after the confirmation, before the record is read through the
    // circle view.
    if (FindNearestOnElement() && FoundAndConfirmed(o) && DogCode() == kDogCrk) {
      const uint8_t* r = DogRecordPtr();
      double cx = TDogCrkView(r).CX(), cy = TDogCrkView(r).CY(), rr = TDogCrkView(r).Radius();
      QelElementVarAccess(true, kCircleKind, o.Target, cx, cy, rr);
      found = true;
    }
  } else if (o.HaveNumber) {
    DogFind.FindCodes = ContourCodes();
    int32_t number = o.Target, count = 0;
    DogReadPage(Dog.Segment);
    // The first search is for match o.Number, at least 1, and each later one for the next match. N
    // 3, size 2 and target 10 put the third match into contour 10 and the fourth into 11. The
    // position is restored after each conversion because the next search goes on from it. With
    // size 0 the loop does not run and the result is 0.
    bool ok = DogFindNext(std::max(o.Number, 1), true, false);
    while (ok && count < o.Size) {
      const TDogSavedPosition walk = DogSavePositionState();
      if (!DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset)) break;
      RecordToContour(number++);
      ++count;
      DogRestorePositionState(walk);
      if (count < o.Size) ok = DogFindNext(1, true, false);
    }
    result = count;
    found = count > 0;
  } else {
    DogFind.FindCodes = ContourCodes();
    if (FindNearestOnElement() && FoundAndConfirmed(o)) {
      RecordToContour(o.Target);
      found = true;
    }
  }
  // The branches for a single element set only found, so their result becomes 1 here; the block
  // and N branches already hold a count.
  if (found && result == 0) result = 1;
  DogFind.FindedFlag = found ? 1 : 0;
  std::copy(cells.begin(), cells.end(), OperandBus.Cells + first);
  if (o.CountVar) SetNumberVariable(o.CountVar, result);
}

// ------------------------------------------------------------------------------------ ERASE

void Erase() {
  int32_t mode = 1, modelId = 0;
  bool haveModel = false, havePick = false, inter = false;
  double x = 0, y = 0;
  int resultVar = 0;
  TDogCodeSet codes;
  bool haveCodes = false;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kMode) {
      mode = static_cast<int32_t>(Vez.NumberAt(i));
      ++i;
    } else if (t == kSetsStruct) {
      if (!(Vez.NumberAt(i) > 0)) {
        ErrorByte = err::vez::StructNumberNotPositive;
        return;
      }
      haveModel = true;
      modelId = static_cast<int32_t>(std::min(Vez.NumberAt(i), 2147483647.0));
      ++i;
    } else if (t == kP) {
      TElementOperand e;
      if (!ElementAt(i, e) || !e.Defined) {
        ErrorByte = err::vez::PointUndefined;
        return;
      }
      havePick = true;
      x = e.X;
      y = e.Y;
      i += 4;
    } else if (t == kK) {
      codes.Add(kDogKont);
      haveCodes = true;
      i += 4;
    } else if ((t >= 104 && t <= 111) || (t >= 113 && t <= 119) || t == kHatch || t == kBitmap ||
               t == kStrokeU) {
      // For the tags in the two ranges the record code is the tag less 100, so 104 selects code 4.
      // Several type operands add up to one set.
      codes.Add(t == kHatch ? kDogHatchLine : t == kBitmap ? kDogBitmap : t == kStrokeU ? kDogStrokeU : t - 100);
      haveCodes = true;
      ++i;
    } else if (t == kInter) {
      inter = true;
      ++i;
    } else if (IsNumberVariable(i)) {
      resultVar = i;
      ++i;
    } else {
      ErrorByte = err::vez::BadOperand;
      return;
    }
  }
  if (!resultVar) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  TVezKeptState kept;
  DogReadPage(Dog.Segment);
  double result = 0;
  if (haveModel) {
    std::vector<uint8_t> header(kDogPageSize);
    int32_t page = -1, offset = -1;
    // The model is drawn with 0, 255 to erase its picture while its header can still be found, so
    // this has to come before DogEraseModel. Mode 2 skips the drawing but not the deletion.
    if (mode != 2 && drawCurrentModel && DogGetModelHeader(modelId, header.data(), page, offset) &&
        DogSetPointer(page, offset))
      drawCurrentModel(0, 255);
    DogEraseModel(static_cast<uint32_t>(modelId), true);
    DogFlushPage();
  } else if (havePick) {
    // Without type operands the pick searches this fixed list of codes; otherwise only the types
    // named.
    DogFind.FindCodes =
        haveCodes ? codes : TDogCodeSet::Of({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 29, 30, 34, 35, 36});
    DogFind.FindX = x;
    DogFind.FindY = y;
    double distance = 0;
    if (DogFindElement(distance, false) && DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset) &&
        (!inter || VezConfirmElement())) {
      result = 1;
      // The position is taken before the drawing, and the deletion uses that saved page and
      // offset. The element must be drawn first, while its record still exists.
      const TDogSavedPosition at = DogSavePositionState();
      DogDrawElem(0, 255, nullptr);
      DogDeleteRecordAt(true, at.Page, at.Offset);
      DogFlushPage();
    }
  }
  SetNumberVariable(resultVar, result);
}

}  // namespace

void InstallVezFromBaseStatements() {
  VezSetHandler(kFromBase, FromBase);
  VezSetHandler(kErase, Erase);
}

}  // namespace kv
