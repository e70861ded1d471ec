// A norm dialog's description from outside bytes, walked over a fixed method list (PRINT with
// the actions NEW and OPEN, EDIT with none). Whatever the document holds, the walk ends; below
// the document element every element naming a known method is visible exactly when its ElForm
// is one of that method's actions, every other keeps its Visible; a second walk changes nothing.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "planning/metadata/methadata.h"
#include "planning/metadata/methods.h"
#include "planning/output/norm_dialog.h"
#include "platform/xml_document.h"

namespace {

kv::planning::TTPMethadata& Root() {
  static std::unique_ptr<kv::planning::TTPMethadata> root = [] {
    auto r = std::make_unique<kv::planning::TTPMethadata>("");
    kv::platform::TXmlDocument doc;
    doc.LoadFromBytes(R"(<Methadata><TPDocTemplateClassList/><TPDocumentTemplateList/><TPTypeList/><TPLinkList/>
<TPClassList EXCEPT="0"/><TPMethodList EXCEPT="0">
<TPMethod Kod="PRINT" Name="P" Path=""><TPActionList EXCEPT="0"><TPAction Kod="NEW" Name="N"/><TPAction Kod="OPEN" Name="O"/></TPActionList></TPMethod>
<TPMethod Kod="EDIT" Name="E" Path=""><TPActionList EXCEPT="0"/></TPMethod>
</TPMethodList></Methadata>)");
    r->LoadFromXML(doc.Root());
    return r;
  }();
  return *root;
}

std::string Attr(kv::platform::TXmlNode n, const char* name) {
  std::string v = "\x01none";
  n.Attribute(name).Value(v);
  return v;
}

// Every element below `parent` in walking order with its Visible.
void Collect(kv::platform::TXmlNode parent, std::multimap<int, std::string>& seen, int& order, int depth) {
  if (depth > 10000) return;
  for (kv::platform::TXmlNode n = parent.FirstChild(); n; n = n.Next()) {
    seen.emplace(order++, Attr(n, "Visible"));
    Collect(n, seen, order, depth + 1);
  }
}

bool Known(const std::string& method, const std::string& action, bool& offered) {
  kv::planning::TTPMethod* m = Root().Methods->MethodByKey(method);
  if (!m) return false;
  offered = action != "\x01none" && m->Actions->ActionByKey(action) != nullptr;
  return true;
}

void Check(kv::platform::TXmlNode parent, std::multimap<int, std::string>& before, int& order, int depth) {
  if (depth > 10000) return;
  for (kv::platform::TXmlNode n = parent.FirstChild(); n; n = n.Next()) {
    const std::string was = before.find(order++)->second;
    bool offered = false;
    const std::string method = Attr(n, "LargeImage");
    const std::string now = Attr(n, "Visible");
    if (method != "\x01none" && Known(method, Attr(n, "ElForm"), offered)) {
      if (now != (offered ? "1" : "0")) std::abort();
    } else if (now != was) {
      std::abort();
    }
    Check(n, before, order, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::platform::TXmlDocument doc;
  try {
    doc.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  if (!doc.Root()) return 0;
  std::multimap<int, std::string> before;
  int order = 0;
  Collect(doc.Root(), before, order, 0);
  const std::string rootVisible = Attr(doc.Root(), "Visible");
  const int set = kv::planning::SetDialogElementsVisible(doc.Root(), *Root().Methods);
  if (Attr(doc.Root(), "Visible") != rootVisible) std::abort();
  order = 0;
  Check(doc.Root(), before, order, 0);
  std::multimap<int, std::string> after;
  order = 0;
  Collect(doc.Root(), after, order, 0);
  if (kv::planning::SetDialogElementsVisible(doc.Root(), *Root().Methods) != set) std::abort();
  std::multimap<int, std::string> again;
  order = 0;
  Collect(doc.Root(), again, order, 0);
  if (again != after) std::abort();
  return 0;
}
