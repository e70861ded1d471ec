/*
 * Builds the metadata root, fills its lists from the database or from XML, and writes them to XML.
 * The constructor takes the alias from the connection text and sets Kod to the database's name,
 * which LoadFromDB hands to the lists. Both loads keep a fixed order, since link attributes look
 * up types and class structure rows point at links. A load that fails throws and leaves in place
 * what was filled before.
 */
#include "planning/metadata/methadata.h"

#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/xml_writer.h"
#include "platform/ansi_text.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/database_aliases.h"
#include "platform/xml_document.h"

namespace kv::planning {

// `Alias="MY PLAN", X=1` splits into `Alias=MY PLAN` and `X=1`, which gives MY PLAN. No blanks may
// stand around the equals sign: `Alias = PLAN` falls into three entries, none of them names an
// alias, and the result is empty.
std::string AliasOfConnectionText(std::string_view text) {
  // Delimited text: commas and blanks separate entries, double quotes group (a doubled quote
  // inside stands for one).
  std::vector<std::string> items;
  std::string item;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        item += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        item += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',' || c == ' ' || c == '\t') {
      if (any || !item.empty()) items.push_back(item);
      item.clear();
      any = false;
    } else {
      item += c;
      any = true;
    }
  }
  // The last entry has no separator after it. A quote left open also ends here, with the commas
  // and blanks inside it kept.
  if (any || !item.empty()) items.push_back(item);
  std::string alias;
  // The loop runs to the end, so of several Alias entries the last one wins.
  for (const std::string& it : items) {
    const size_t eq = it.find('=');
    if (eq != std::string::npos && platform::AnsiSameText(std::string_view(it).substr(0, eq), "Alias"))
      alias = it.substr(eq + 1);
  }
  return alias;
}

// The connection comes first, since Kod is taken from its database. Each list gets the root as
// owner, which is how methods and actions climb back to it.
TTPMethadata::TTPMethadata(std::string_view connectionText) : TCommon(nullptr, {}) {
  Connection = new TConnection(this);
  platform::bde::TDatabase& db = *Connection->Database;
  db.AliasName = AliasOfConnectionText(connectionText);
  // The two parameters: the account of the alias's entry; its password is read from the
  // entry's password file when the database opens and is never held here.
  db.Params.clear();
  // An alias missing from the table leaves Params empty; no error is raised here.
  if (const auto alias = platform::db::FindAlias(db.AliasName)) db.Params.emplace_back("USER NAME", alias->user);
  SetKod(db.DatabaseName());
  Users = new TUserList(this, true);
  Types = new TTPTypeList(this, true);
  DocTemplateClasses = new TTPDocTemplateClassList(this, true);
  DocumentTemplates = new TTPDocumentTemplateList(this, true);
  Classes = new TTPClassList(this, true);
  Links = new TTPLinkList(this, true);
  Methods = new TTPMethodList(this, true);
  Blanks = new TTPBlankList(this, true);
  ActionRights = new TTPUserActionRightsList(this, true);
  ClassRights = new TTPUserClassRightsList(this, true);
  AttrRights = new TTPUserClassAttrRightsList(this, true);
  DocRights = new TTPUserClassDocumentRightsList(this, true);
  LinkRights = new TTPUserLinkRightsList(this, true);
  LinkAttrRights = new TTPUserLinkAttrRightsList(this, true);
  RecordRights = new TTPUserRecordRightsList(this, true);
  DocBlankLinks = new TTPDocBlankLinksList(this, true);
  FieldRights = new TTPUserFieldRightsList(this, true);
  DocStatusRights = new TTPUserDocStatusRightsList(this, true);
  DocRightsWithStatus = new TTPUserClassDocumentRightsWithStatusList(this, true);
  RecordRightsWithStatus = new TTPUserRecordRightsWithStatusList(this, true);
  FieldRightsWithStatus = new TTPUserFieldRightsWithStatusList(this, true);
}

TTPMethadata::~TTPMethadata() {
  delete AttrRights;
  delete ClassRights;
  delete DocRights;
  delete ActionRights;
  delete LinkRights;
  delete LinkAttrRights;
  delete RecordRights;
  delete FieldRights;
  delete DocStatusRights;
  delete DocRightsWithStatus;
  delete RecordRightsWithStatus;
  delete FieldRightsWithStatus;
  delete Classes;
  delete DocBlankLinks;
  delete Links;
  delete DocumentTemplates;
  delete DocTemplateClasses;
  delete Types;
  // The connection's user is an item of the list: it goes with it.
  if (Connection) Connection->User = nullptr;
  delete Users;
  delete Connection;
  delete Methods;
  delete Blanks;
}

// Empties the six lists that have an XML form; users, rights, blanks and blank links keep their
// items. Class link entries and link attributes hold unowned pointers to links and types, so
// classes go before links and links before types.
void TTPMethadata::ClearMetadata() {
  Classes->Clear();
  Links->Clear();
  // The templates refer to their template classes: they go with them.
  DocumentTemplates->Clear();
  DocTemplateClasses->Clear();
  Types->Clear();
  Methods->Clear();
}

void TTPMethadata::LoadFromDB() {
  const std::pair<TTPMethaList*, const char*> order[] = {
      {DocTemplateClasses, "TPDocTemplateClassList"}, {DocumentTemplates, "TPDocumentTemplateList"},
      {Types, "TPTypeList"}, {Links, "TPLinkList"}, {Methods, "TPMethodList"}, {Classes, "TPClassList"},
      {Blanks, "TPBlankList"}, {DocBlankLinks, "TPDocBlankLinksLst"}};
  // One read transaction for the whole load: the lists see one state of the database, and
  // thousands of statements do not each begin and commit their own.
  platform::bde::TDatabase& database = *Connection->Database;
  // Stays null when the database is not connected, or when the caller already has a transaction,
  // which is then neither committed nor rolled back here.
  platform::db::TDbConnection* own = nullptr;
  if (database.Connected() && !database.Connection().InTransaction()) {
    own = &database.Connection();
    own->StartTransaction();
  }
  for (const auto& [list, name] : order) {
    try {
      list->LoadFromDB(Kod);
    } catch (...) {
      // An error from the rollback is swallowed so that the caller still gets the one naming the
      // list, which replaces the original exception.
      if (own && own->InTransaction()) {
        try {
          own->Rollback();
        } catch (...) {
        }
      }
      throw TTavikError(platform::FromUtf8("Не удалось загрузить ") + name);
    }
  }
  if (own && own->InTransaction()) own->Commit();
}

namespace {

// Index i here belongs to index i of the `lists` arrays in SaveToXML and LoadFromXML; change all
// three together.
const char* const kXmlLists[] = {"TPDocTemplateClassList", "TPDocumentTemplateList", "TPTypeList",
                                 "TPLinkList",             "TPMethodList",           "TPClassList"};

}  // namespace

void TTPMethadata::SaveToXML(TXmlWriter& element) const {
  const TCommonList* lists[] = {DocTemplateClasses, DocumentTemplates, Types, Links, Methods, Classes};
  for (size_t i = 0; i < std::size(lists); ++i) {
    element.StartElement(kXmlLists[i]);
    lists[i]->SaveToXML(element);
    element.EndElement();
  }
}

void TTPMethadata::LoadFromXML(const TXmlElement& element, const std::string& documentFile) {
  // The destructor clears the path on a throw as well, so a later load without a file does not see
  // it.
  struct TDocumentFile {
    TTPClassList* classes;
    ~TDocumentFile() { classes->XmlDocumentFile.clear(); }
  } scope{Classes};
  Classes->XmlDocumentFile = documentFile;
  LoadFromXML(element);
}

void TTPMethadata::LoadFromXML(const TXmlElement& element) {
  TCommonList* lists[] = {DocTemplateClasses, DocumentTemplates, Types, Links, Methods, Classes};
  for (size_t i = 0; i < std::size(lists); ++i) {
    const TXmlElement child = element.Child(kXmlLists[i]);
    // The lists before the missing element have been loaded by now and stay so.
    if (!child) throw TTavikError(std::string("XML element ") + kXmlLists[i] + " not found");
    lists[i]->LoadFromXML(child);
  }
}

}  // namespace kv::planning
