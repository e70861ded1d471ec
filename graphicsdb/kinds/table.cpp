// Table "gTabl" (8): found and snapped at its position.
#include <algorithm>
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

std::string TableDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogTableView r(record);
  std::string s = "\xD2\xE0\xE1\xEB\xE8\xF6\xE0";  // "Таблица"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X(), r.Y());  // "Точка вставки: "
  s += kDogCrLf;
  s += "\xD0\xE0\xE7\xEC\xE5\xF0: " + std::to_string(r.Columns()) + "x" + std::to_string(r.Rows());  // "Размер: "
  return s;
}

// The step names of table columns (X) and rows (Y), pair k for column and row k.
std::string StepName(bool column, int k) {
  static const int kFirst[4][2] = {{1, 1}, {3, 2}, {2, 3}, {4, 4}};
  const int n = k <= 4 ? kFirst[k - 1][column ? 0 : 1] : k;
  return std::string(column ? "stepX" : "stepY") + std::to_string(n);
}

// The node's attributes in the XML exchange.
void TableXml(const uint8_t* record, TDogAttributes& f) {
  const TDogTableView r(record);
  f.Int("a1", r.Columns()), f.Int("a2", r.Rows()), f.Real("x1", r.X()), f.Real("y1", r.Y());
  const int columns = r.Columns() > 30 ? 30 : r.Columns(), rows = r.Rows() > 30 ? 30 : r.Rows();
  for (int k = 1; k <= columns; ++k) f.Int(StepName(true, k).c_str(), r.Width(k - 1));
  for (int k = 1; k <= rows; ++k) f.Int(StepName(false, k).c_str(), r.Height(k - 1));
}

// The origin, the ends of the columns along the top and of the rows down the left.
void TablePoints(const uint8_t* record, TDogPoints& p) {
  const TDogTableView r(record);
  const double x = r.X(), y = r.Y();
  p.emplace_back(x, y);
  double sum = 0;
  for (int i = 0; i < std::min<int>(r.Columns(), 30); ++i) {
    sum += r.Width(i);
    p.emplace_back(x + sum, y);
  }
  sum = 0;
  for (int j = 0; j < std::min<int>(r.Rows(), 30); ++j) {
    sum += r.Height(j);
    p.emplace_back(x, y - sum);
  }
}

// At the origin, looking up and left.
bool TableLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogTableView r(record);
  x = r.X(), y = r.Y(), angle = 3 * kDogPi / 4;
  return true;
}

// What the transformations move: the corner; the column widths and row heights scale with the
// sizes.
TDogRecordFields TableFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogTable, X), KV_DOG_PLACE(TDogTable, Y))
      .TableSizes();
}

}  // namespace

const TDogKind kDogTableKind = {.Code = kDogTable,
                                .Name = "gTabl",
                                .Points = TablePoints,
                                .LockMarker = TableLockMarker,
                                .Xml = TableXml,
                                .InBox = DogPlaceInBox<TDogTableView>,
                                .ReferencePoints = DogTryPlace<TDogTableView>,
                                .Describe = TableDescribe,
                                .ExportFlag = 6,
                                .BlockExtent = true,
                                .Settings = kDogSetsLayer | kDogSetsColour,
                                .Fields = TableFields};

}  // namespace kv
