#pragma once
// A class's document kinds: each keyed by its document attribute code, with its page, the
// templates it may be made from (the root's, not owned), its default template and its life
// cycle of states with their transitions and the logged-in user's rights in each state, and the
// records, fields and buttons of its form.
// KavroTP reads these fields directly, in this order.
#include <cstdint>
#include <string>

#include "planning/metadata/blanks.h"
#include "planning/metadata/common_object.h"
#include "planning/metadata/document_forms.h"
#include "planning/metadata/document_templates.h"
#include "planning/metadata/rights.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPClass;
class TTPClassDocument;
class TTPClassDocumentList;
class TTPDocumentStatusList;
class TTPMethadata;

class TTPDocumentStatus : public TCommon {
 public:
  TTPDocumentStatus(TTPDocumentStatusList* list, std::string kod);
  ~TTPDocumentStatus() override;
  // "Kod", "Name", "IsDefaultStatus" and "Rights.<flag>"; any letter case.
  void GetPropValue(std::string_view property, std::string& value) const override;
  void MapToStruct(int32_t handle, int32_t row) const override;
  // A row of DEF_STATUS_DOC, then the user's rights in the state.
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPClassDocument* GetDocument() const;

  TTPDocumentClassRights* Rights = nullptr;  // owned
  uint8_t IsDefaultStatus = 0;
  TTPDocumentStatusList* NextStatuses = nullptr;  // owned list, states not owned
  TTPDocumentStatusList* PrevStatuses = nullptr;  // owned list, states not owned
};

class TTPDocumentStatusList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPDocumentStatusList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // Appends the document's states in the database's order, then links their transitions.
  void LoadFromDB(const std::string& databaseName);
  TTPClassDocument* GetDocument() const;
  TTPDocumentStatus* GetStatus(int32_t position) const { return static_cast<TTPDocumentStatus*>(GetItem(position)); }
};

// The buttons of a document page: none are read or written.
class TTPDocumentPageButtonList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPDocumentPageButtonList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
};

// The document's form page as a whole: nothing fills it, it keeps its empty values.
class TTPDocumentPage : public TCommon {
 public:
  explicit TTPDocumentPage(TTPClassDocument* document);
  ~TTPDocumentPage() override;

  TTPClassDocument* Document = nullptr;  // not owned
  int32_t PageOrder = 0;
  std::string Caption;
  uint8_t Enabled = 0;
  uint8_t Visible = 0;
  std::string Hint;
  TTPDocumentPageButtonList* Buttons = nullptr;  // owned
};

class TTPClassDocument : public TCommon {
 public:
  TTPClassDocument(TTPClassDocumentList* list, std::string kod);
  ~TTPClassDocument() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // "PublicAttr", "Quantity", "Kod", "Name", "TPDocumentPage.<field>" and, with a default
  // template, "DefaultTemplate.<the template's property>"; any letter case.
  void GetPropValue(std::string_view property, std::string& value) const override;
  // A row of DOC_CLASS_, then its templates, states, records, buttons and fields.
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPClass* GetClass() const;
  TTPMethadata* GetMethadata() const;
  // The working lists, built from the root's lists on first use and kept.
  TTPUserClassDocumentRightsList* GetUserRights();
  TTPUserClassDocumentRightsWithStatusList* GetUserRightsWithStatus();
  TTPDocBlankLinksList* GetBlankLinks();
  // Stores the marked entries of the two rights lists (their users' lists follow), drops
  // both lists, then stores the marked template links; the root's links are read again
  // whatever failed. Database errors propagate.
  int32_t UpdateRights(const std::string& databaseName);

  TTPUserClassDocumentRightsList* UserRights = nullptr;                       // owned, built on use
  TTPUserClassDocumentRightsWithStatusList* UserRightsWithStatus = nullptr;   // owned, built on use
  TTPDocBlankLinksList* BlankLinks = nullptr;                                 // owned, built on use
  uint8_t PublicAttr = 1;
  int32_t Quantity = 1;
  TTPDocumentPage* Page = nullptr;                 // owned
  TTPDocumentTemplateList* Templates = nullptr;    // owned list of the root's templates
  TTPDocumentTemplate* DefaultTemplate = nullptr;  // one of Templates, or none
  TTPDocumentStatusList* Statuses = nullptr;       // owned
  TTPRecordList* Records = nullptr;                // owned
  TTPFieldList* Fields = nullptr;                  // owned
  TTPButtonList* Buttons = nullptr;                // owned

 private:
  void StoreRightsAndLinks(const std::string& databaseName, TTPMethadata& root);
};

class TTPClassDocumentList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPClassDocumentList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  void LoadFromDB(const std::string& databaseName);
  TTPClass* GetClass() const;
  TTPClassDocument* GetDocument(int32_t position) const { return static_cast<TTPClassDocument*>(GetItem(position)); }
  TTPClassDocument* DocumentByKey(std::string_view kod) { return static_cast<TTPClassDocument*>(ItemByKey(kod)); }
};

// A right of a rights row: granted when the low byte of the integer is not zero.
bool RightGranted(const platform::bde::TQuery& row, std::string_view field);

// The code of the user of the root's open session; throws when no session is open.
std::string LoggedInUserCode(const TTPMethadata* root);

}  // namespace kv::planning
