#pragma once
// Templates (blanks) of documents and their template classes, described once for the whole
// database by the metadata root; a class document refers to the templates allowed for it.
// KavroTP reads these fields directly, in this order.
#include <string>

#include "planning/metadata/common_object.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPDocTemplateClassList;
class TTPDocumentTemplateList;

class TTPDocTemplateClass : public TCommon {
 public:
  TTPDocTemplateClass(TTPDocTemplateClassList* list, std::string kod);
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  void LoadFromQuery(const platform::bde::TQuery& row);

  std::string EditorPath;
  std::string ViewerPath;
  std::string ExtensionList;
};

class TTPDocTemplateClassList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TTPDocTemplateClassList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  void LoadFromDB(const std::string& databaseName) override;
};

class TTPDocumentTemplate : public TCommon {
 public:
  TTPDocumentTemplate(TTPDocumentTemplateList* list, std::string kod, TTPDocTemplateClass* templateClass);
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // "Kod", "Name", "TemplatePath", "TemplateVersion", "KodMethod", "MD5" and
  // "TPTemplateClass.<field>"; any letter case.
  void GetPropValue(std::string_view property, std::string& value) const override;
  void MapToStruct(int32_t handle, int32_t row) const override;
  virtual TTPDocumentTemplate* Create(TTPDocumentTemplateList* list, std::string kod,
                                      TTPDocTemplateClass* templateClass) const {
    return new TTPDocumentTemplate(list, std::move(kod), templateClass);
  }
  void LoadFromQuery(const platform::bde::TQuery& row);

  std::string TemplatePath;
  double TemplateVersion = 0;
  std::string MD5;
  TTPDocTemplateClass* TemplateClass = nullptr;  // not owned
  std::string KodMethod;
};

// The root's templates (owned) or a class document's (the root's, not owned).
class TTPDocumentTemplateList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TTPDocumentTemplateList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // The root's list: BLANK in KOD_BLANK order, each of a known template class.
  void LoadFromDB(const std::string& databaseName) override;
  TTPDocumentTemplate* GetTemplate(int32_t position) const { return static_cast<TTPDocumentTemplate*>(GetItem(position)); }
  TTPDocumentTemplate* TemplateByKey(std::string_view kod) { return static_cast<TTPDocumentTemplate*>(ItemByKey(kod)); }
};

}  // namespace kv::planning
