// The XML form of an object list: objects with their attribute values and child links.
#include <utility>
#include <vector>

#include "planning/common/date_texts.h"
#include "planning/metadata/xml_writer.h"
#include "planning/module/object_model.h"
#include "platform/md5_digest.h"
#include "platform/xml_document.h"

namespace kv::planning {

namespace {

// Writes an object list as nested XML elements and rebuilds it in two passes. Saving goes from the
// list through each object to its attribute values, documents and child links, with a link naming
// its target by class and code instead of nesting it. Loading first creates the objects with their
// values and only then resolves the links, because a target is looked up in the same list.
// Classes, link types and attributes come from the metadata already in memory, and elements that
// match none are skipped.
bool Has(const TXmlElement& e, std::string_view name, std::string& text) {
  const TXmlElement a = e.Attribute(name);
  return a && a.Value(text);
}

// A missing attribute gives empty text here; where absence has its own meaning, call Has instead.
std::string Text(const TXmlElement& e, std::string_view name) {
  std::string text;
  Has(e, name, text);
  return text;
}

// Visits direct children only, so an element of the same name deeper in the tree is not reached.
template <class F>
void EachElement(const TXmlElement& parent, std::string_view name, F&& f) {
  for (TXmlElement c = parent.FirstChild(); c; c = c.Next())
    if (c.IsElement() && c.NameIs(name)) f(c);
}

}  // namespace

// Value must be set, since it is dereferenced unchecked; the list's SaveToXML skips null
// attributes before calling this.
void TTPObjectAttr::SaveToXML(TXmlWriter& w) const {
  w.Attribute("Kod", Kod);
  w.Attribute("ValueAttr", *Value);
}

// An element without ValueAttr sets the value to null, overwriting what was there.
void TTPObjectAttr::LoadFromXML(const TXmlElement& e) {
  std::string v;
  if (Has(e, "ValueAttr", v)) Value = v;
  else Value.reset();
}

void TTPObjectAttrList::SaveToXML(TXmlWriter& w) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TTPObjectAttr* a = GetAttr(i);
    // Null is stored as a missing element. An empty string is not null and is still written.
    if (a->IsNull()) continue;
    w.StartElement("TTPObjectAttr");
    a->SaveToXML(w);
    w.EndElement();
  }
}

void TTPObjectAttrList::LoadFromXML(const TXmlElement& e) {
  EachElement(e, "TTPObjectAttr", [&](const TXmlElement& c) {
    // Fills attributes the list already has and creates none: an unknown Kod is ignored, and an
    // attribute with no element keeps its current value.
    if (TTPObjectAttr* a = AttrByKod(Text(c, "Kod"))) a->LoadFromXML(c);
  });
}

// As with object attributes, the caller must have ruled out null.
void TTPObjectLinkAttr::SaveToXML(TXmlWriter& w) const {
  w.Attribute("Kod", Kod);
  w.Attribute("ValueAttr", *Value);
}

void TTPObjectLinkAttr::LoadFromXML(const TXmlElement& e) {
  std::string v;
  if (Has(e, "ValueAttr", v)) Value = v;
  else Value.reset();
}

void TTPObjectLinkAttrList::SaveToXML(TXmlWriter& w) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TTPObjectLinkAttr* a = GetAttr(i);
    if (a->IsNull()) continue;
    w.StartElement("TTPObjectLinkAttr");
    a->SaveToXML(w);
    w.EndElement();
  }
}

void TTPObjectLinkAttrList::LoadFromXML(const TXmlElement& e) {
  EachElement(e, "TTPObjectLinkAttr", [&](const TXmlElement& c) {
    if (TTPObjectLinkAttr* a = AttrByKod(Text(c, "Kod"))) a->LoadFromXML(c);
  });
}

// The attributes come before the nested list because XML keeps them in the start tag. A link
// without a target still gets its element, with both codes empty.
void TTPObjectLink::SaveToXML(TXmlWriter& w) const {
  w.Attribute("KodObj", Target ? Target->Kod : std::string());
  w.Attribute("KodClass", Target ? Target->Class->Kod : std::string());
  w.Attribute("KodLink", LinkType->Kod);
  w.Attribute("IsForwardLink", IsForward ? "1" : "0");
  w.Attribute("LinkOrder", std::to_string(LinkOrder));
  w.StartElement("TTPObjectLinkAttrList");
  Attrs->SaveToXML(w);
  w.EndElement();
}

void TTPObjectLink::LoadFromXML(const TXmlElement& e) {
  std::string forward;
  // Only the exact text "0" makes the link backward; a missing attribute or "false" leaves it
  // forward.
  IsForward = !(Has(e, "IsForwardLink", forward) && forward == "0");
  LinkOrder = IntegerAttribute(e, "LinkOrder");
  if (const TXmlElement attrs = e.Child("TTPObjectLinkAttrList")) Attrs->LoadFromXML(attrs);
}

void TTPObjectLinkList::SaveToXML(TXmlWriter& w) const {
  for (int32_t i = 0; i < Count(); ++i) {
    w.StartElement("TTPObjectLink");
    GetLink(i)->SaveToXML(w);
    w.EndElement();
  }
}

// Links through the holder's class structure to objects of the holder's list only; an entry or
// target not known is skipped.
void TTPObjectLinkList::LoadFromXML(const TXmlElement& e) {
  // The links read replace the present ones instead of adding to them.
  Clear();
  TTPObject* holder = GetObject();
  TTPObjectList* objects = holder->GetObjectList();
  EachElement(e, "TTPObjectLink", [&](const TXmlElement& c) {
    // The class and link codes together must match an entry of the holder's class, which also
    // supplies the link type that the constructor requires.
    const int32_t entry = IndexOfLinkClassByLink(holder->Class->Children, Text(c, "KodClass"), Text(c, "KodLink"));
    // A holder outside any list has nowhere to find targets, so all its links are skipped.
    const int32_t at = objects ? objects->IndexOfObject(Text(c, "KodClass"), Text(c, "KodObj")) : -1;
    if (entry < 0 || at < 0) return;
    auto* link = new TTPObjectLink(this, 1, holder->Class->Children->GetLinkClass(entry)->Link);
    link->Target = objects->GetObject(at);
    AddItem(link);
    std::string forward;
    if (Has(c, "IsForwardLink", forward) && forward == "0") link->IsForward = 0;
    link->LinkOrder = IntegerAttribute(c, "LinkOrder");
    if (const TXmlElement attrs = c.Child("TTPObjectLinkAttrList")) link->Attrs->LoadFromXML(attrs);
  });
}

void TTPObject::SaveToXML(TXmlWriter& w) const {
  TCommon::SaveToXML(w);
  w.Attribute("ShowKod", ShowKod ? "1" : "0");
  w.Attribute("KodClass", Class->Kod);
  w.Attribute("DateCreate", DateTimeText(DateCreate));
  w.Attribute("DateModify", DateTimeText(DateModify));
  w.Attribute("KodUserCreate", KodUserCreate);
  w.Attribute("KodUserModify", KodUserModify);
  w.StartElement("TTPObjectAttrList");
  Attrs->SaveToXML(w);
  w.EndElement();
  // The loader looks this section up by the same literal, which differs from the list's type name;
  // change both together.
  w.StartElement("TTPObjectDocList");
  Documents->SaveToXML(w);
  w.EndElement();
  w.StartElement("ChildList");
  Children->SaveToXML(w);
  w.EndElement();
}

void TTPObject::LoadFromXML(const TXmlElement& e) {
  TCommon::LoadFromXML(e);
  std::string text;
  ShowKod = 1;
  // Without the attribute the code stays shown. "0", "false" and "False" hide it, while another
  // spelling such as "FALSE" does not.
  if (Has(e, "ShowKod", text)) {
    if (text == "0" || text == "false" || text == "False") ShowKod = 0;
  }
  // Must follow the base load, which supplies Name. Two hidden objects with equal names get equal
  // codes, so within one class the list keeps only the first.
  if (!ShowKod) SetKod(platform::Md5Hex(Name));
  // A missing or unreadable date becomes the current time.
  const auto date = [&](std::string_view name) {
    std::string t;
    if (Has(e, name, t))
      if (std::optional<double> v = ReadDateTime(t)) return *v;
    return NowDateTime();
  };
  DateCreate = date("DateCreate");
  DateModify = date("DateModify");
  KodUserCreate = Text(e, "KodUserCreate");
  KodUserModify = Text(e, "KodUserModify");
  if (const TXmlElement attrs = e.Child("TTPObjectAttrList")) Attrs->LoadFromXML(attrs);
  // ChildList is left to the object list, as the targets may not exist yet.
  if (const TXmlElement docs = e.Child("TTPObjectDocList")) Documents->LoadFromXML(docs);
}

void TTPObjectList::SaveToXML(TXmlWriter& w) const {
  for (int32_t i = 0; i < Count(); ++i) {
    w.StartElement("TTPObject");
    GetObject(i)->SaveToXML(w);
    w.EndElement();
  }
}

void TTPObjectList::LoadFromXML(const TXmlElement& e) {
  // This count is taken before filtering, so fewer objects may be loaded than announced.
  DoLoadCount(this, static_cast<int32_t>(e.ChildCount()));
  Clear();
  TTPClassList* classes = GetClassList();
  // An object is known by the code it has once loaded (a hidden code becomes its name's
  // digest): the first element of a code is kept, with its own children.
  std::vector<std::pair<TXmlElement, TTPObject*>> loaded;
  EachElement(e, "TTPObject", [&](const TXmlElement& c) {
    TTPClass* tpClass = classes ? classes->ClassByKey(Text(c, "KodClass")) : nullptr;
    if (!tpClass) return;
    auto* object = LoadedItem(new TTPObject(this, 3, tpClass), [&](TTPObject& o) { o.LoadFromXML(c); });
    // The check follows loading because that can change Kod, and precedes adding so that the
    // object cannot find itself.
    if (IndexOfObject(tpClass->Kod, object->Kod) >= 0) {
      delete object;
      return;
    }
    const int32_t at = TTPMethaList::AddItem(this, object);
    DoLoadItem(this, at);
    loaded.emplace_back(c, object);
  });
  // If A comes first and links to B, B is not in the list while A is being read; by now both are,
  // so the link resolves.
  for (const auto& [c, object] : loaded)
    if (const TXmlElement children = c.Child("ChildList")) object->Children->LoadFromXML(children);
}

}  // namespace kv::planning
