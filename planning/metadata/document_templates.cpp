#include "planning/metadata/document_templates.h"

#include "core/number_text.h"
#include "planning/common/bindings.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/xml_writer.h"
#include "platform/bde.h"
#include "platform/xml_document.h"

namespace kv::planning {

namespace {

double RequiredNumber(const TXmlElement& element, std::string_view name) {
  const std::string text = RequiredAttribute(element, name);
  size_t used = 0;
  const double v = std::stod(text, &used);
  if (used != text.size()) throw std::runtime_error("'" + text + "' is not a valid floating point value");
  return v;
}

TTPMethadata* RootOf(const TCommonList* list) { return static_cast<TTPMethadata*>(list->GetOwner()); }

}  // namespace

// TTPDocTemplateClass

TTPDocTemplateClass::TTPDocTemplateClass(TTPDocTemplateClassList* list, std::string kod)
    : TCommon(list, std::move(kod)) {}

void TTPDocTemplateClass::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_TEMPLATE_CLASS").AsString());
  SetName(row.FieldByName("NAME_TEMPLATE_CLASS").AsString());
  EditorPath = row.FieldByName("EDITOR_PATH").AsString();
  ViewerPath = row.FieldByName("VIEWER_PATH").AsString();
  ExtensionList = row.FieldByName("EXTENSION_LIST").AsString();
}

void TTPDocTemplateClass::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  EditorPath = RequiredAttribute(element, "EditorPath");
  ViewerPath = RequiredAttribute(element, "ViewerPath");
  ExtensionList = RequiredAttribute(element, "ExtensionList");
}

void TTPDocTemplateClass::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("EditorPath", EditorPath);
  element.Attribute("ViewerPath", ViewerPath);
  element.Attribute("ExtensionList", ExtensionList);
}

// TTPDocTemplateClassList

void TTPDocTemplateClassList::LoadFromDB(const std::string& databaseName) {
  Clear();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select t.*", "from DEF_TEMPLATE_CLASS t", "order by t.KOD_TEMPLATE_CLASS"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TTPMethaList::AddItem(this, LoadedItem(new TTPDocTemplateClass(this, {}),
                                           [&](TTPDocTemplateClass& item) { item.LoadFromQuery(q); }));
  }
  q.Close();
}

void TTPDocTemplateClassList::LoadFromXML(const TXmlElement& element) {
  Clear();
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    auto* added = LoadedItem(new TTPDocTemplateClass(this, {}), [&](TTPDocTemplateClass& item) { item.LoadFromXML(child); });
    TTPMethaList::AddItem(this, added);
  }
}

void TTPDocTemplateClassList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPDocTemplateClass");
    item->SaveToXML(element);
    element.EndElement();
  }
}

// TTPDocumentTemplate

TTPDocumentTemplate::TTPDocumentTemplate(TTPDocumentTemplateList* list, std::string kod,
                                         TTPDocTemplateClass* templateClass)
    : TCommon(list, std::move(kod)), TemplateClass(templateClass) {}

void TTPDocumentTemplate::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_BLANK").AsString());
  SetName(row.FieldByName("NAME_BLANK").AsString());
  TemplateVersion = row.FieldByName("VER_BLANK").AsFloat();
  KodMethod = row.FieldByName("KOD_METHOD").AsString();
  MD5 = row.FieldByName("MD5BLANK").AsString();
}

void TTPDocumentTemplate::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  TemplatePath = RequiredAttribute(element, "TemplatePath");
  TemplateVersion = RequiredNumber(element, "TemplateVersion");
  MD5 = RequiredAttribute(element, "MD5");
}

void TTPDocumentTemplate::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("KodAttrTemplateClass", TemplateClass ? TemplateClass->Kod : std::string());
  element.Attribute("TemplatePath", TemplatePath);
  element.Attribute("TemplateVersion", FloatToGeneralText(TemplateVersion));
  element.Attribute("MD5", MD5);
}

void TTPDocumentTemplate::GetPropValue(std::string_view property, std::string& value) const {
  value = "null";
  const std::string name = UpperKey(property);
  if (name == "KOD") value = Kod;
  else if (name == "NAME") value = Name;
  else if (name == "TEMPLATEPATH") value = TemplatePath;
  else if (name == "TEMPLATEVERSION") value = FloatToGeneralText(TemplateVersion);
  else if (name == "KODMETHOD") value = KodMethod;
  else if (name == "MD5") value = MD5;
  else if (TemplateClass && name.starts_with("TPTEMPLATECLASS.")) {
    const std::string field = name.substr(16);
    if (field == "KOD") value = TemplateClass->Kod;
    else if (field == "NAME") value = TemplateClass->Name;
    else if (field == "EDITORPATH") value = TemplateClass->EditorPath;
    else if (field == "VIEWERPATH") value = TemplateClass->ViewerPath;
  }
}

void TTPDocumentTemplate::MapToStruct(int32_t handle, int32_t row) const {
  TCommon::MapToStruct(handle, row);
  PutStructFldLStr(handle, row, "TemplatePath", TemplatePath);
  PutStructFldLStr(handle, row, "KodMethod", KodMethod);
  CallPutStructFldReal(handle, row, "TemplateVersion", TemplateVersion);
  PutStructFldLStr(handle, row, "MD5", MD5);
  if (!TemplateClass) return;
  PutStructFldLStr(handle, row, "tmplt.Kod", TemplateClass->Kod);
  PutStructFldLStr(handle, row, "tmplt.Name", TemplateClass->Name);
  PutStructFldLStr(handle, row, "tmplt.EditorPath", TemplateClass->EditorPath);
  PutStructFldLStr(handle, row, "tmplt.ViewerPath", TemplateClass->ViewerPath);
}

// TTPDocumentTemplateList

void TTPDocumentTemplateList::LoadFromDB(const std::string& databaseName) {
  Clear();
  TTPMethadata* root = RootOf(this);
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select t.*", "from BLANK t", "order by t.KOD_BLANK"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* templateClass = static_cast<TTPDocTemplateClass*>(
        root->DocTemplateClasses->ItemByKey(q.FieldByName("KOD_TEMPLATE_CLASS").AsString()));
    if (!templateClass) continue;
    AddItem(LoadedItem(new TTPDocumentTemplate(this, {}, templateClass),
                       [&](TTPDocumentTemplate& item) { item.LoadFromQuery(q); }));
  }
  q.Close();
}

void TTPDocumentTemplateList::LoadFromXML(const TXmlElement& element) {
  TTPMethadata* root = RootOf(this);
  DoLoadCount(this, static_cast<int32_t>(element.ChildCount()));
  Clear();
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    std::string classCode;
    child.Attribute("KodAttrTemplateClass").Value(classCode);
    auto* templateClass = static_cast<TTPDocTemplateClass*>(root->DocTemplateClasses->ItemByKey(classCode));
    if (!templateClass) continue;
    auto* added = LoadedItem(new TTPDocumentTemplate(this, {}, templateClass), [&](TTPDocumentTemplate& item) { item.LoadFromXML(child); });
    DoLoadItem(this, AddItem(added));
  }
}

void TTPDocumentTemplateList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPDocumentTemplate");
    item->SaveToXML(element);
    element.EndElement();
  }
}

}  // namespace kv::planning
