#pragma once
// The metadata root: owns the connection and every metadata list. Tavik keeps
// one in a global; KavroTP reads its fields directly, in this order.
#include <string>

#include "planning/metadata/blanks.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/common_object.h"
#include "planning/metadata/document_templates.h"
#include "planning/metadata/methods.h"
#include "planning/metadata/rights.h"
#include "planning/metadata/types.h"
#include "planning/metadata/users.h"

namespace kv::planning {

class TConnection;

class TTPMethadata : public TCommon {
 public:
  // `connectionText`: name=value pairs separated by commas or blanks (double quotes group);
  // "Alias" names the database's entry of the alias table, nothing else is taken.
  explicit TTPMethadata(std::string_view connectionText);
  ~TTPMethadata() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // The same, from the document in the file `documentFile`, whose folder holds the icons.
  void LoadFromXML(const TXmlElement& element, const std::string& documentFile);

  void ClearMetadata();
  // Throws TTavikError "Не удалось загрузить <list>" for the list that failed.
  void LoadFromDB();

  TConnection* Connection = nullptr;
  TUserList* Users = nullptr;
  TTPLinkList* Links = nullptr;
  TTPClassList* Classes = nullptr;
  TTPBlankList* Blanks = nullptr;
  TTPDocTemplateClassList* DocTemplateClasses = nullptr;
  TTPDocumentTemplateList* DocumentTemplates = nullptr;
  TTPTypeList* Types = nullptr;
  TTPMethodList* Methods = nullptr;
  TTPUserActionRightsList* ActionRights = nullptr;
  TTPUserClassRightsList* ClassRights = nullptr;
  TTPUserClassAttrRightsList* AttrRights = nullptr;
  TTPUserLinkRightsList* LinkRights = nullptr;
  TTPUserLinkAttrRightsList* LinkAttrRights = nullptr;
  TTPUserClassDocumentRightsList* DocRights = nullptr;
  TTPUserClassDocumentRightsWithStatusList* DocRightsWithStatus = nullptr;
  TTPUserRecordRightsList* RecordRights = nullptr;
  TTPUserRecordRightsWithStatusList* RecordRightsWithStatus = nullptr;
  TTPUserFieldRightsList* FieldRights = nullptr;
  TTPUserFieldRightsWithStatusList* FieldRightsWithStatus = nullptr;
  TTPUserDocStatusRightsList* DocStatusRights = nullptr;
  TTPDocBlankLinksList* DocBlankLinks = nullptr;
};

// The alias named by a connection text ("Alias=PLAN, ..."); empty when it names none.
std::string AliasOfConnectionText(std::string_view text);

}  // namespace kv::planning
