// Model "model" (31): the start of a block model's records, up to its end (32), with the
// model's name; the searches take the name for what they find inside.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "platform/codepage.h"

namespace kv {

namespace {

std::string ModelDescribe(const uint8_t* record, const TDogInfo&) {
  const TDogModelView r(record);
  std::string s = "\xCC\xEE\xE4\xE5\xEB\xFC";  // "Модель"
  const std::string name = platform::OemToAnsi(r.Name().View());
  if (!name.empty()) s += std::string(kDogCrLf) + "\xC8\xEC\xFF: " + name;  // "Имя: "
  return s;
}

// The node's attributes in the XML exchange.
void ModelXml(const uint8_t* record, TDogAttributes& f) { f.StoredText("name", TDogModelView(record).Name().Str(), false); }

}  // namespace

const TDogKind kDogModelKind = {.Code = kDogModel, .Name = "model", .Xml = ModelXml, .Describe = ModelDescribe};

}  // namespace kv
