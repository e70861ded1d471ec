// The test exchange plug-ins, one source for four libraries: TPTake takes the exported list,
// TPRefuse refuses it (and edits the list it refuses), TPEdit edits the objects it is handed,
// TPBuild builds an assembly with three parts for an import.
#include <cstdint>
#include <fstream>

#include "planning/module/object_model.h"
#include "platform/export.h"

using namespace kv::planning;

namespace {

[[maybe_unused]] TTPObjectList* built = nullptr;

// What the plug-in was handed, for the test to read: "count options-of-first-object".
[[maybe_unused]] void Note(const TTPObjectList& list) {
  std::ofstream out("plugin.txt", std::ios::app);
  out << list.Count();
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TTPObject* o = list.GetObject(i);
    out << " " << o->Kod << ":" << int(o->AttrsLoaded) << int(o->ChildrenLoaded) << int(o->DocsLoaded);
  }
  out << "\n";
}

[[maybe_unused]] void Edit(TTPObjectList& list, const char* suffix) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    TTPObject* o = list.GetObject(i);
    o->SetName(o->Name + suffix);
    if (TTPObjectAttr* a = o->Attrs->AttrByKod("MAT")) a->Value = suffix;
  }
}

[[maybe_unused]] TTPObject* Add(TTPObjectList& list, TTPClassList* classes, const char* cls, const char* kod, const char* name) {
  auto* o = new TTPObject(&list, 3, classes->ClassByKey(cls));
  o->SetKod(kod);
  o->SetName(name);
  o->ShowKod = 1;
  TTPMethaList::AddItem(&list, o);
  return o;
}

}  // namespace

extern "C" {

#if defined(KV_PLUGIN_TAKE) || defined(KV_PLUGIN_REFUSE)
KV_EXPORT bool ImportFromKavroTP(TTPClassList*, TTPObjectList* list) {
  Note(*list);
#ifdef KV_PLUGIN_TAKE
  return true;
#else
  return false;
#endif
}
#endif

#if defined(KV_PLUGIN_EDIT) || defined(KV_PLUGIN_REFUSE)
KV_EXPORT bool ExportImportTPObjects(TTPClassList*, TTPObjectList* list, uint16_t* options) {
  Note(*list);
  *options = 0x0010;
#ifdef KV_PLUGIN_EDIT
  Edit(*list, " edited");
  return true;
#else
  Edit(*list, " refused");
  return false;
#endif
}
#endif

#ifdef KV_PLUGIN_BUILD
KV_EXPORT bool ExportToKavroTP(TTPClassList* classes, TTPObjectList** list, uint16_t* options) {
  delete built;
  built = new TTPObjectList(static_cast<TTPMethadata*>(classes->Owner), true);
  TTPObject* a = Add(*built, classes, "ASM", "A1", "Gearbox");
  TTPLink* holds = static_cast<TTPMethadata*>(classes->Owner)->Links->LinkByKey("HOLDS");
  const char* parts[][3] = {{"P1", "Shaft", "3"}, {"P2", "Gear", "1"}, {"P3", "Cover", "2"}};
  for (const auto& p : parts) {
    TTPObject* part = Add(*built, classes, "PART", p[0], p[1]);
    part->Attrs->AttrByKod("MAT")->Value = std::string("steel ") + p[0];
    auto* link = new TTPObjectLink(a->Children, 1, holds);
    link->Target = part;
    link->SetAttrValue("POSITION", p[2]);
    a->Children->AddItem(link);
  }
  *list = built;
  *options = 0;
  return true;
}

KV_EXPORT void DestroyTPObjectList() {
  delete built;
  built = nullptr;
  std::ofstream("plugin.txt", std::ios::app) << "destroyed\n";
}
#endif
}
