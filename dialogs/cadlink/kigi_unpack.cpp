// Command 7 of GetCommand: the elements the user picked in the editor, put onto the operand
// bus from the waiting statement's position on, four cells each, closed by a tag-92 cell.
// Every record and contour must fit the bytes given; an unknown kind, a record that does not
// fit or a number answer for a variable the request did not send ends the unpacking with
// KigiErrorCode 3. Answers stop at the bus's last cell with the bus error.
#include <cstring>

#include "core/error_byte.h"
#include "core/real48.h"
#include "dialogs/cadlink/kcad_bridge.h"
#include "dialogs/cadlink/kigi_records.h"
#include "errors/kigi.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv::kigi {

namespace {

constexpr int kBusOverflowError = 191;

class TReader {
 public:
  TReader(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}
  bool AtEnd() const { return offset_ >= length_; }
  // Copies the next sizeof(T) bytes; false (nothing read) when they are not all there.
  template <class T>
  bool Read(T& out) {
    if (length_ - offset_ < sizeof(T)) return false;
    std::memcpy(&out, data_ + offset_, sizeof(T));
    offset_ += sizeof(T);
    return true;
  }
  uint64_t Left() const { return length_ - offset_; }

 private:
  const uint8_t* data_;
  uint64_t length_;
  uint64_t offset_ = 0;
};

// The string operands the answer overwrites are released first.
void BusFreeStringCells(int from, int to) {
  for (int i = from; i <= to && i < BusCells; ++i)
    if (BusCellIsString(i) && OperandBus.Cells[i].HeapStr()) BusFreeCells(i, i);
}

// The three value cells keep their tags, except that none may still claim to hold a string.
void PutGroup(int n, int16_t kind, int16_t number, double a, double b, double c) {
  OperandBus.Cells[n] = MakeCell(kind, number);
  const double values[3] = {a, b, c};
  for (int i = 1; i <= 3; ++i) {
    if (BusTagIsString(OperandBus.Cells[n + i].Tag)) OperandBus.Cells[n + i].Tag = tag::Number;
    OperandBus.Cells[n + i].SetNumber(values[i - 1]);
  }
}

bool StorePending(const TKigiVarRec& r) {
  for (const TPendingVariable& v : KigiPendingVariables())
    if (v.Code == r.Code && v.Token == r.Address) {
      Real48 real;
      std::memcpy(&real, r.Value, sizeof real);
      QelStoreNumber(v.Code, v.Address, v.ElementType, Real48Decode(real));
      return true;
    }
  return false;
}

}  // namespace

void KigiUnpackAnswer(const uint8_t* data, uint32_t length) {
  int n = OperandBus.ArgBase();
  const int saved = OperandBus.ArgEnd();
  if (n < 1) n = 1;
  BusFreeStringCells(n, saved);
  if (length == 0) {
    OperandBus.SetArgEnd(OperandBus.ArgBase());
    return;
  }
  TReader in(data, length);
  while (!in.AtEnd()) {
    int16_t kind = 0;
    if (!in.Read(kind)) {
      KigiErrorCode = err::kigi::BadRequest;
      break;
    }
    const bool takesCells = kind == kPoint || kind == kLine || kind == kCircle || kind == kContour;
    if (takesCells && n + 4 >= BusCells) {
      ErrorByte = kBusOverflowError;
      break;
    }
    bool ok = true;
    if (kind == kPoint) {
      TKigiPointRec r;
      if ((ok = in.Read(r))) PutGroup(n, kind, r.Number, r.X, r.Y, 0.0), n += 4;
    } else if (kind == kLine) {
      TKigiLineRec r;
      if ((ok = in.Read(r))) PutGroup(n, kind, r.Number, r.Values[0], r.Values[1], r.Values[2]), n += 4;
    } else if (kind == kCircle) {
      TKigiCircleRec r;
      if ((ok = in.Read(r))) PutGroup(n, kind, r.Number, r.X, r.Y, r.R), n += 4;
    } else if (kind == kContour) {
      TKigiContourRec r;
      ok = in.Read(r);
      const int64_t count = ok ? static_cast<int64_t>(r.Last) - r.First + 1 : 0;
      if (ok && count > 0 && static_cast<uint64_t>(count) * sizeof(TGpsElement) > in.Left()) ok = false;
      if (ok) {
        if (!GpsStore()) GpsCreateStore();
        GpsWritePos = GpsHighWater;  // the end of the file
        const int32_t first = GpsWritePos;
        for (int64_t i = 0; i < count && ok; ++i) {
          TGpsElement e;
          in.Read(e);
          ok = GpsWriteElement(e, GpsWritePos);
        }
        if (ok) PutGroup(n, kind, r.Number, first, GpsWritePos - 1, 0.0), n += 4;
      }
    } else if (kind == kNumber) {
      TKigiVarRec r;
      ok = in.Read(r) && StorePending(r);
    } else {
      ok = false;
    }
    if (!ok) {
      KigiErrorCode = err::kigi::BadRequest;
      break;
    }
  }
  if (n > 1) {
    OperandBus.Cells[n] = MakeCell(tag::OpenArgList, 0);
    OperandBus.SetArgEnd(n);
  } else {
    OperandBus.SetArgBase(0);
    OperandBus.SetArgEnd(0);
  }
}

}  // namespace kv::kigi
