#include "planning/metadata/links.h"

#include "planning/metadata/class_documents.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/types.h"
#include "planning/metadata/xml_writer.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/xml_document.h"

namespace kv::planning {

// TTPLinkAttr

TTPLinkAttr::TTPLinkAttr(TTPLinkAttrList* list) : TCommon(list, {}), Rights(new TTPAttrClassRights) {}

TTPLinkAttr::~TTPLinkAttr() {
  delete UserRights;
  delete Rights;
}

TTPMethadata* TTPLinkAttr::GetMethadata() const {
  const TTPLink* link = Owner ? static_cast<TTPLinkAttrList*>(Owner)->GetLink() : nullptr;
  return link ? link->GetMethadata() : nullptr;
}

void TTPLinkAttr::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_ATTR").AsString());
  SetName(row.FieldByName("NAME_ATTR").AsString());
  PublicAttr = static_cast<uint8_t>(row.FieldByName("PUBLIC_").AsInteger() & 0xFF);
  ReadOnly = static_cast<uint8_t>((row.FieldByName("EDIT_PROP").AsInteger() ^ 1) & 0xFF);
  TTPMethadata* root = GetMethadata();
  const std::string typeCode = row.FieldByName("KOD_TYPE").AsString();
  Type = root ? root->Types->ItemByKod(typeCode) : nullptr;
  if (!Type) throw TTavikError(platform::FromUtf8("Не найден тип ") + typeCode);
  ValueAttr = row.FieldByName("VALUE_ATTR").AsString();
  platform::bde::TQuery rights;
  rights.DatabaseName = row.DatabaseName;
  rights.SetSQL({"select * from GET_ATTR_LINK_RIGHTS(:KOD_LINK, :KOD_ATTR, :KOD_USER)"});
  rights.ParamByName("KOD_LINK").AsString(static_cast<TTPLinkAttrList*>(Owner)->GetLink()->Kod);
  rights.ParamByName("KOD_ATTR").AsString(Kod);
  rights.ParamByName("KOD_USER").AsString(LoggedInUserCode(root));
  rights.Open();
  if (!rights.Eof()) {
    Rights->SetRightView(RightGranted(rights, "RIGHT_VIEW"));
    Rights->SetRightEdit(RightGranted(rights, "RIGHT_EDIT"));
  }
  rights.Close();
}

void TTPLinkAttr::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("PublicAttr", std::to_string(PublicAttr));
  element.Attribute("ReadOnly", std::to_string(ReadOnly));
  element.Attribute("KodType", Type ? Type->Kod : std::string());
  element.Attribute("ValueAttr", ValueAttr.value_or(std::string()));
}

void TTPLinkAttr::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  PublicAttr = IntegerAttribute(element, "PublicAttr") != 0 ? 1 : 0;
  ReadOnly = IntegerAttribute(element, "ReadOnly") != 0 ? 1 : 0;
  const std::string typeCode = RequiredAttribute(element, "KodType");
  TTPMethadata* root = GetMethadata();
  Type = root ? root->Types->ItemByKodOrString(typeCode) : nullptr;
  ValueAttr = OptionalAttribute(element, "ValueAttr");
}

// TTPLinkAttrList

TTPLink* TTPLinkAttrList::GetLink() const { return static_cast<TTPLink*>(Owner); }

void TTPLinkAttrList::LoadFromDB(const std::string& databaseName) {
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from DEF_ATTR_LINK where KOD_LINK = :KOD_LINK"});
  q.ParamByName("KOD_LINK").AsString(GetLink()->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* attr = LoadedItem(new TTPLinkAttr(this), [&](TTPLinkAttr& item) { item.LoadFromQuery(q); });
    AddItem(attr);
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
}

void TTPLinkAttrList::LoadFromXML(const TXmlElement& element) {
  Clear();
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    auto* attr = LoadedItem(new TTPLinkAttr(this), [&](TTPLinkAttr& item) { item.LoadFromXML(child); });
    AddItem(attr);
  }
}

void TTPLinkAttrList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPLinkAttr");
    item->SaveToXML(element);
    element.EndElement();
  }
}

// TTPLink

TTPLink::TTPLink(TTPLinkList* list, std::string kod)
    : TCommon(list, std::move(kod)), Attrs(new TTPLinkAttrList(this, true)) {}

TTPLink::~TTPLink() {
  delete UserRights;
  delete Attrs;
}

TTPMethadata* TTPLink::GetMethadata() const {
  return Owner ? static_cast<TTPMethadata*>(Owner->GetOwner()) : nullptr;
}

void TTPLink::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_LINK").AsString());
  SetName(row.FieldByName("NAME_LINK").AsString());
  BackLinkName = row.FieldByName("NAME_BACKLINK").AsString();
  Vertical = static_cast<uint8_t>(row.FieldByName("ISVERTICAL").AsInteger() & 0xFF);
  const TTPMethadata* root = GetMethadata();
  Attrs->LoadFromDB(root ? root->Kod : row.DatabaseName);
}

void TTPLink::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("BackLinkName", BackLinkName);
  element.Attribute("Vertical", std::to_string(Vertical));
  element.StartElement("TPLinkAttrList");
  Attrs->SaveToXML(element);
  element.EndElement();
}

void TTPLink::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  BackLinkName = RequiredAttribute(element, "BackLinkName");
  Vertical = IntegerAttribute(element, "Vertical") != 0 ? 1 : 0;
  if (const TXmlElement attrs = element.Child("TPLinkAttrList")) Attrs->LoadFromXML(attrs);
  else Attrs->Clear();
}

// TTPLinkList

void TTPLinkList::LoadFromDB(const std::string& databaseName) {
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from DEF_LINKS"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* link = LoadedItem(new TTPLink(this, {}), [&](TTPLink& item) { item.LoadFromQuery(q); });
    TTPMethaList::AddItem(this, link);
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
}

void TTPLinkList::LoadFromXML(const TXmlElement& element) {
  Clear();
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    auto* link = LoadedItem(new TTPLink(this, {}), [&](TTPLink& item) { item.LoadFromXML(child); });
    TTPMethaList::AddItem(this, link);
  }
}

void TTPLinkList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPLink");
    item->SaveToXML(element);
    element.EndElement();
  }
}

// TTPLinkClass

TTPLinkClass::TTPLinkClass(TTPLink* link, uint8_t isParent, TTPClass* otherClass, uint8_t pmChange)
    : TCommon(nullptr, {}), IsParent(isParent), Link(link), OtherClass(otherClass), PMChange(pmChange) {}

void TTPLinkClass::SaveToXML(TXmlWriter& element) const {
  element.Attribute("KodLink", Link ? Link->Kod : std::string());
  element.Attribute("Kod", OtherClass ? OtherClass->Kod : std::string());
  element.Attribute("PMChange", std::to_string(PMChange));
}

void TTPLinkClassList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPLinkClass");
    item->SaveToXML(element);
    element.EndElement();
  }
}

void AddClassLink(TTPClass* holder, TTPClass* held, TTPLink* link, uint8_t pmChange) {
  const std::pair<TTPLinkClassList*, TTPLinkClass*> ends[] = {
      {holder->Children, new TTPLinkClass(link, 1, held, pmChange)},
      {held->Parents, new TTPLinkClass(link, 0, holder, pmChange)}};
  for (const auto& [list, entry] : ends) {
    list->AddItem(entry);
    entry->Owner = list;
  }
}

}  // namespace kv::planning
