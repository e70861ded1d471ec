/*
 * Loads attribute types from the database or from XML, writes them back to XML and finds them by
 * exact code. Both loaders clear the list and go over their source twice: the first pass creates
 * the types with their values, the second turns the codes of base and complex types into pointers,
 * because a type may refer to one that comes later or to itself. Those pointers aim into the same
 * list and hold only as long as it keeps its types.
 */
#include "planning/metadata/types.h"

#include "planning/metadata/xml_writer.h"
#include "platform/bde.h"
#include "platform/xml_document.h"

namespace kv::planning {

TTPType::TTPType(TTPTypeList* list, std::string kod) : TCommon(list, std::move(kod)) {}

void TTPType::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  Values.clear();
  for (TXmlElement item = element.Child("ValueList").FirstChild(); item; item = item.Next()) {
    // Nodes between the items that are not elements are passed over. An item without a Value still
    // adds an entry, so positions match the document.
    if (!item.IsElement()) continue;
    std::string value;
    item.Attribute("Value").Value(value);
    Values.push_back(std::move(value));
  }
}

void TTPType::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  // A missing reference writes no attribute at all, which the list's second pass reads back as
  // nullptr.
  if (BaseType) element.Attribute("KodBaseType", BaseType->Kod);
  if (ComplexType) element.Attribute("KodComplexType", ComplexType->Kod);
  element.StartElement("ValueList");
  for (const std::string& v : Values) {
    element.StartElement("Item");
    element.Attribute("Value", v);
    element.EndElement();
  }
  element.EndElement();
}

void TTPType::LoadFromQuery(const platform::bde::TQuery& row) {
  if (row.Active()) {
    SetKod(row.FieldByName("KOD_TYPE").AsString());
    SetName(row.FieldByName("NAME_TYPE").AsString());
  }
  platform::bde::TQuery values;
  values.DatabaseName = row.DatabaseName;
  values.SetSQL({"select v.VALUE_ATTR", "from DEF_VALUE v", "where v.KOD_TYPE = :KOD_TYPE", "order by v.ID_VALUE"});
  // Kod is already the row's code here, so each type gets its own values; without an active row
  // the code it had before is used.
  values.ParamByName("KOD_TYPE").AsString(Kod);
  values.Open();
  for (; !values.Eof(); values.Next()) Values.push_back(values.FieldByName("VALUE_ATTR").AsString());
  values.Close();
}

int32_t TTPTypeList::IndexOfKod(std::string_view kod) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items[static_cast<size_t>(i)]->Kod == kod) return i;
  return -1;
}

TTPType* TTPTypeList::ItemByKod(std::string_view kod) const {
  const int32_t i = IndexOfKod(kod);
  return i < 0 ? nullptr : GetType(i);
}

TTPType* TTPTypeList::ItemByKodOrString(std::string_view kod) const {
  TTPType* type = ItemByKod(kod);
  return type ? type : ItemByKod("STRING");
}

void TTPTypeList::LoadFromDB(const std::string& databaseName) {
  Clear();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select t.*", "from DEF_TYPE t", "order by t.KOD_TYPE"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // Until AddItem takes it over, the type belongs to this loop, hence the delete when loading it
    // fails.
    auto* type = new TTPType(this, {});
    try {
      type->LoadFromQuery(q);
    } catch (...) {
      delete type;
      throw;
    }
    TTPMethaList::AddItem(this, type);
  }
  // With rows in code order GRADE comes before its base STRING, so a single pass would not find it
  // yet. An unknown code leaves nullptr.
  q.First();
  for (; !q.Eof(); q.Next()) {
    const int32_t i = IndexOfKod(q.FieldByName("KOD_TYPE").AsString());
    if (i < 0) continue;
    TTPType* type = GetType(i);
    type->BaseType = ItemByKod(q.FieldByName("KOD_BASE_TYPE").AsString());
    type->ComplexType = ItemByKod(q.FieldByName("KOD_COMPLEX_TYPE").AsString());
  }
  q.Close();
}

void TTPTypeList::LoadFromXML(const TXmlElement& element) {
  Clear();
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement() || !child.NameIs("TPType")) continue;
    auto* type = new TTPType(this, {});
    try {
      type->LoadFromXML(child);
    } catch (...) {
      delete type;
      throw;
    }
    TTPMethaList::AddItem(this, type);
  }
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement() || !child.NameIs("TPType")) continue;
    std::string kod, base, complex;
    child.Attribute("Kod").Value(kod);
    const int32_t i = IndexOfKod(kod);
    if (i < 0) continue;
    TTPType* type = GetType(i);
    type->BaseType = child.Attribute("KodBaseType").Value(base) ? ItemByKod(base) : nullptr;
    type->ComplexType = child.Attribute("KodComplexType").Value(complex) ? ItemByKod(complex) : nullptr;
  }
}

void TTPTypeList::SaveToXML(TXmlWriter& element) const {
  // Writes the types alone; no element is opened around them here.
  for (TCommon* item : Items) {
    element.StartElement("TPType");
    item->SaveToXML(element);
    element.EndElement();
  }
}

}  // namespace kv::planning
