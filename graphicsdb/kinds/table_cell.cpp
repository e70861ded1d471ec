// Table cell "gTablOut" (9): its text in a cell of its table, found when the pick position lies
// in the cell.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool TableCellInBox(const uint8_t*, TDogFindProbe& probe) { return probe.PickInTableCell(); }

// The pick position itself, at the catch radius.
void TableCellPicked(const uint8_t*, TDogFindProbe& probe) { probe.Take(probe.PickX(), probe.PickY(), probe.Zone()); }

std::string TableCellDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogTableCellView r(record);
  std::string s = "\xC7\xE0\xEF\xE8\xF1\xFC \xF2\xE0\xE1\xEB\xE8\xF6\xFB";  // "Запись таблицы"
  s += kDogCrLf;
  s += "\xCF\xEE\xEB\xEE\xE6\xE5\xED\xE8\xE5: " + std::to_string(r.Column()) + "x" + std::to_string(r.Row());
  s += kDogCrLf;
  s += "\xD2\xE5\xEA\xF1\xF2: " + DogTextDecode(r.Text().View());  // "Текст: "
  s += kDogCrLf;
  s += info.FontLine(r.FontSlot(), r.Height());
  return s;
}

// The node's attributes in the XML exchange.
void TableCellXml(const uint8_t* record, TDogAttributes& f) {
  const TDogTableCellView r(record);
  f.Real("h", r.Height()), f.Int("mode", r.Align()), f.Int("x1", r.Row()), f.Int("y1", r.Column());
  f.StoredText("tx1", r.Text().Str(), true);
}

}  // namespace

const TDogKind kDogTableCellKind = {
    .Code = kDogTableCell, .Name = "gTablOut", .Xml = TableCellXml, .InBox = TableCellInBox, .Picked = TableCellPicked, .Describe = TableCellDescribe, .ExportFlag = 7,
    .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize};

}  // namespace kv
