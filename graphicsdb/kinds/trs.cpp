// Section line "trs" (11): up to 20 points, found and snapped at each.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

namespace {

// The point count; a count lost outside 1..20 is mended to 2 in the store's current record,
// and the mended page is written back.
int Count(const uint8_t* record) {
  const TDogTrsView r(record);
  if (r.Count() >= 1 && r.Count() <= 20) return r.Count();
  if (record == DogRecordPtr()) {
    TDogTrsEdit(DogRecordPtr()).SetCount(2);
    Dog.Dirty = 1;
  }
  return 2;
}

bool TrsInBox(const uint8_t* record, TDogFindProbe& probe) {
  const int n = Count(record);
  const TDogTrsView r(record);
  for (int i = 0; i < n; ++i)
    if (probe.PointInBox(r.X(i), r.Y(i))) return true;
  return false;
}

void TrsReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const int n = Count(record);
  const TDogTrsView r(record);
  for (int i = 0; i < n; ++i) probe.TryPoint(r.X(i), r.Y(i));
}

std::string TrsDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogTrsView r(record);
  std::string s = "\xD2\xF0\xE0\xE5\xEA\xF2\xEE\xF0\xE8\xFF \xF1\xE5\xF7\xE5\xED\xE8\xFF";  // "Траектория сечения"
  s += kDogCrLf;
  s += "\xCB\xE8\xF2\xE5\xF0\xE0: " + std::string(1, static_cast<char>(r.Letter()));  // "Литера: "
  s += kDogCrLf;
  s += info.FontLine(r.FontSlot(), r.Height());
  return s;
}

// The node's attributes in the XML exchange.
void TrsXml(const uint8_t* record, TDogAttributes& f) {
  const TDogTrsView r(record);
  f.Int("num", r.Count()), f.StoredText("tx1", std::string(1, r.Letter()), true), f.Bool("rgt", r.Right() != 0);
  const int num = r.Count() > 20 ? 20 : r.Count();
  for (int k = 1; k <= num; ++k) {
    f.Real(("x" + std::to_string(k)).c_str(), r.X(k - 1));
    f.Real(("y" + std::to_string(k)).c_str(), r.Y(k - 1));
  }
  f.Real("h", r.Height());
}

// The count as the grips and padlocks take it: outside 1..20 it becomes 2 in the record (the
// store's current one, which is marked changed).
uint8_t GripCount(const uint8_t* record) {
  const TDogTrsEdit r(const_cast<uint8_t*>(record));
  if (r.Count() == 0 || r.Count() > 20) {
    r.SetCount(2);
    Dog.Dirty = 1;
  }
  return r.Count();
}

// The line's points.
void TrsPoints(const uint8_t* record, TDogPoints& p) {
  const int n = GripCount(record);
  const TDogTrsView r(record);
  for (int i = 0; i < n; ++i) p.emplace_back(r.X(i), r.Y(i));
}

// At point i: across the line at its ends, out of the corner elsewhere.
bool TrsLockMarker(const uint8_t* record, int32_t i, double& x, double& y, double& angle) {
  const int n = GripCount(record);
  if (i < 1 || i > n) return false;
  const TDogTrsView r(record);
  auto px = [&](int k) { return r.X(k - 1); };
  auto py = [&](int k) { return r.Y(k - 1); };
  x = px(i), y = py(i);
  const bool right = r.Right() != 0;
  if (i == 1) angle = DogDirection(px(1), py(1), px(2), py(2)) + (right ? kDogPi / 2 : -kDogPi / 2);
  else if (i == n) angle = DogDirection(px(n), py(n), px(n - 1), py(n - 1)) + (right ? -kDogPi / 2 : kDogPi / 2);
  else {
    const double a1 = DogDirection(px(i), py(i), px(i - 1), py(i - 1)), a2 = DogDirection(px(i), py(i), px(i + 1), py(i + 1));
    angle = a1 + (a2 - a1) / 2 + kDogPi;
  }
  return true;
}

// What the transformations move: the points by their count (a count lost outside 1..20 is set
// to 2 first) and the letters' height.
TDogRecordFields TrsFields(uint8_t* record) {
  const TDogTrsEdit trs(record);
  if (trs.Count() == 0 || trs.Count() > 20) trs.SetCount(2);
  TDogFieldList f;
  f.S(KV_DOG_PLACE(TDogTrs, Height));
  for (uint16_t i = 0; i < trs.Count(); ++i)
    f.P(static_cast<uint16_t>(KV_DOG_PLACE(TDogTrs, X) + sizeof(Real48) * i),
        static_cast<uint16_t>(KV_DOG_PLACE(TDogTrs, Y) + sizeof(Real48) * i));
  return f;
}

}  // namespace

const TDogKind kDogTrsKind = {.Code = kDogTrs,
                              .Name = "trs",
                              .Points = TrsPoints,
                              .LockMarker = TrsLockMarker,
                              .Xml = TrsXml,
                              .InBox = TrsInBox,
                              .ReferencePoints = TrsReferencePoints,
                              .Describe = TrsDescribe,
                              .ExportFlag = 9,
                              .BlockExtent = true,
                              .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize,
                              .Fields = TrsFields};

}  // namespace kv
