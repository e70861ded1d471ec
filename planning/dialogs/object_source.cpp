#include "planning/dialogs/object_source.h"

#include "planning/common/export_convention.h"
#include "planning/dialogs/session.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/methadata.h"
#include "planning/module/data_module.h"
#include "planning/module/object_model.h"

namespace kv::planning {

std::string ClassSelection(const std::vector<std::string>& classes) {
  std::string in;
  for (const std::string& c : classes) {
    std::string literal = "'";
    for (char ch : c) literal += ch == '\'' ? std::string("''") : std::string(1, ch);
    in += (in.empty() ? "" : ", ") + literal + "'";
  }
  return in.empty() ? std::string() : "o.KOD_CLASS in (" + in + ")";
}

namespace {

class TModelObjectSource : public TObjectSource {
 public:
  std::vector<TObjectChoice> Objects(const std::vector<std::string>& classes) override {
    TTPMethadata* root = SessionMethadata();
    if (!root || !dmMainDM) throw TCallFailure("no project session");
    TTPObjectList list(root);
    auto q = dmMainDM->NewQuery();
    list.LoadBySelection(*q, ClassSelection(classes), 1, 0, 0, 0);
    std::vector<TObjectChoice> out;
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TTPObject* o = list.GetObject(i);
      if (!o->Class || !o->Class->Rights || !o->Class->Rights->RightView) continue;
      out.push_back({o->GetKod(), o->Class->GetKod(), o->Class->GetName(), o->GetName(), o->ShowKod});
    }
    return out;
  }
};

}  // namespace

std::unique_ptr<TObjectSource> ModelObjectSource() { return std::make_unique<TModelObjectSource>(); }

}  // namespace kv::planning
