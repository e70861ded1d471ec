/*
 * Loads a class's documents with their templates, states, records, buttons and fields from the
 * database or from XML, writes them back to XML, and stores changed rights and template links.
 * Control runs top down: the document list makes each document with itself as owner, the document
 * loads its parts, and those climb the owner pointers back up for the class code, the document
 * code and the root. An item must therefore have its owner and its code before its parts are
 * loaded. The working lists of rights and links are built from the root's lists on first use and
 * go back through UpdateRights.
 */
#include "planning/metadata/class_documents.h"

#include "planning/common/bindings.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/users.h"
#include "planning/metadata/xml_writer.h"
#include "platform/ansi_text.h"
#include "platform/bde.h"
#include "platform/xml_document.h"

namespace kv::planning {

namespace {

const char* Flag(bool value) { return value ? "1" : "0"; }

// Compares at most the prefix's length from position 0, so a name shorter than the prefix simply
// fails to match: "KOD" against "RIGHTS." gives false and does not throw. Both arguments must
// already be upper case.
bool StartsWithUpper(const std::string& upperName, std::string_view upperPrefix) {
  return upperName.compare(0, upperPrefix.size(), upperPrefix) == 0;
}

}  // namespace

// Just the low byte counts: 1 and -1 grant the right, while 256 (0x100) has a zero low byte and
// does not.
bool RightGranted(const platform::bde::TQuery& row, std::string_view field) {
  return (row.FieldByName(field).AsInteger() & 0xFF) != 0;
}

// The tests run from left to right, so each pointer is checked before it is followed, and a null
// root ends in the same error as a closed session. Callers can therefore pass the result of
// GetMethadata() without testing it first.
std::string LoggedInUserCode(const TTPMethadata* root) {
  // After a logout the user stays known but has no session.
  if (!root || !root->Connection || !root->Connection->User || root->Connection->CurConnect == -1)
    throw TTavikError("No user is logged in");
  return root->Connection->User->Kod;
}

// TTPDocumentStatus

TTPDocumentStatus::TTPDocumentStatus(TTPDocumentStatusList* list, std::string kod)
    : TCommon(list, std::move(kod)),
      Rights(new TTPDocumentClassRights),
      NextStatuses(new TTPDocumentStatusList(this, false)),
      PrevStatuses(new TTPDocumentStatusList(this, false)) {}

// Deleting the two transition lists leaves their states alone. Those belong to the document's
// Statuses list, and a state can stand in the lists of several neighbours, so owning them here
// would destroy it more than once.
TTPDocumentStatus::~TTPDocumentStatus() {
  delete Rights;
  delete NextStatuses;
  delete PrevStatuses;
}

// Takes Owner to be the document's own Statuses list, whose owner is the document. The transition
// lists are owned by a state instead, so GetDocument and LoadFromDB must not be called on them.
TTPClassDocument* TTPDocumentStatus::GetDocument() const {
  return Owner ? static_cast<TTPDocumentStatusList*>(Owner)->GetDocument() : nullptr;
}

// Needs a state already attached to a document that has a class, because both codes are bound as
// query parameters below. Throws when no user is logged in, which ends the load of the whole list.
void TTPDocumentStatus::LoadFromQuery(const platform::bde::TQuery& row) {
  const std::string kod = row.FieldByName("KOD_STATUS").AsString();
  SetKod(kod);
  // The row's code serves as the name too, so Kod and Name start out equal.
  SetName(kod);
  IsDefaultStatus = static_cast<uint8_t>(row.FieldByName("DEFAULT_STATUS").AsInteger() & 0xFF);
  TTPClassDocument* document = GetDocument();
  platform::bde::TQuery rights;
  rights.DatabaseName = row.DatabaseName;
  rights.SetSQL({"select * from GET_DOC_RIGHTS_W_STATUS (:KOD_CLASS, :KOD_ATTR, :KOD_USER, :KOD_STATUS)"});
  rights.ParamByName("KOD_CLASS").AsString(document->GetClass()->Kod);
  rights.ParamByName("KOD_ATTR").AsString(document->Kod);
  rights.ParamByName("KOD_USER").AsString(LoggedInUserCode(document->GetMethadata()));
  // Binds the code set at the top of this method, so SetKod has to come before this query.
  rights.ParamByName("KOD_STATUS").AsString(Kod);
  rights.Open();
  // With no row the rights stay as the constructor made them. Just the first row is used.
  if (!rights.Eof()) {
    Rights->SetRightView(RightGranted(rights, "RIGHT_VIEW"));
    Rights->SetRightEdit(RightGranted(rights, "RIGHT_EDIT"));
    Rights->SetRightChangeStatus(RightGranted(rights, "RIGHT_CH_STATUS"));
    Rights->SetRightDropStatus(RightGranted(rights, "RIGHT_DROP_STATUS"));
    Rights->SetRightCreate(RightGranted(rights, "RIGHT_CREATE"));
    Rights->SetRightDelete(RightGranted(rights, "RIGHT_DELETE"));
  }
  rights.Close();
}

void TTPDocumentStatus::GetPropValue(std::string_view property, std::string& value) const {
  // An unknown property, or an unknown flag after "Rights.", leaves this text in place, so the
  // caller gets "null" and not an error.
  value = "null";
  const std::string name = UpperKey(property);
  if (name == "KOD") value = Kod;
  else if (name == "NAME") value = Name;
  else if (name == "ISDEFAULTSTATUS") value = std::to_string(IsDefaultStatus);
  else if (Rights && StartsWithUpper(name, "RIGHTS.")) {
    // 7 is the length of "RIGHTS.": "Rights.RightView" becomes "RIGHTS.RIGHTVIEW", and what
    // remains to compare is "RIGHTVIEW".
    const std::string flag = name.substr(7);
    if (flag == "RIGHTCHANGESTATUS") value = Flag(Rights->RightChangeStatus);
    else if (flag == "RIGHTDROPSTATUS") value = Flag(Rights->RightDropStatus);
    else if (flag == "RIGHTVIEW") value = Flag(Rights->RightView);
    else if (flag == "RIGHTEDIT") value = Flag(Rights->RightEdit);
    else if (flag == "RIGHTCREATE") value = Flag(Rights->RightCreate);
    else if (flag == "RIGHTDELETE") value = Flag(Rights->RightDelete);
  }
}

// The base class fills its own fields of the row first. The names passed here must match the
// fields of the caller's structure.
void TTPDocumentStatus::MapToStruct(int32_t handle, int32_t row) const {
  TCommon::MapToStruct(handle, row);
  CallPutStructFldInt(handle, row, "IsDefaultStatus", IsDefaultStatus);
  if (!Rights) return;
  const std::pair<const char*, bool> flags[] = {
      {"RightChangeStatus", Rights->RightChangeStatus}, {"RightDropStatus", Rights->RightDropStatus},
      {"RightView", Rights->RightView}, {"RightEdit", Rights->RightEdit},
      {"RightCreate", Rights->RightCreate}, {"RightDelete", Rights->RightDelete}};
  for (const auto& [field, granted] : flags) CallPutStructFldInt(handle, row, field, granted ? 1 : 0);
}

// TTPDocumentStatusList

TTPClassDocument* TTPDocumentStatusList::GetDocument() const { return static_cast<TTPClassDocument*>(Owner); }

// Works in two passes, because a transition may name a state that comes later in the first result.
// The list is not cleared first, so a second call on a filled list would append the states again.
void TTPDocumentStatusList::LoadFromDB(const std::string& databaseName) {
  TTPClassDocument* document = GetDocument();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from DEF_STATUS_DOC", "where KOD_CLASS = :KOD_CLASS", "  and KOD_ATTR = :KOD_ATTR"});
  q.ParamByName("KOD_CLASS").AsString(document->GetClass()->Kod);
  q.ParamByName("KOD_ATTR").AsString(document->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // The state gets this list as owner before it is loaded, since its LoadFromQuery reaches the
    // document through that owner.
    auto* status = LoadedItem(new TTPDocumentStatus(this, {}), [&](TTPDocumentStatus& item) { item.LoadFromQuery(q); });
    AddItem(status);
  }
  q.Close();
  // The same query object is used again with new SQL, so both parameters are bound once more.
  q.SetSQL({"select *", "from STRUCT_STATUS_DOC", "where KOD_CLASS = :KOD_CLASS", "  and KOD_ATTR = :KOD_ATTR"});
  q.ParamByName("KOD_CLASS").AsString(document->GetClass()->Kod);
  q.ParamByName("KOD_ATTR").AsString(document->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* from = static_cast<TTPDocumentStatus*>(ItemByKey(q.FieldByName("KOD_STATUS").AsString()));
    auto* to = static_cast<TTPDocumentStatus*>(ItemByKey(q.FieldByName("KOD_NEXT_STATUS").AsString()));
    // A transition is skipped when either end is not among the loaded states.
    if (!from || !to) continue;
    // Each row is entered on both sides: a row from A to B puts B in A's NextStatuses and A in B's
    // PrevStatuses. Change the two lines together, or walking forward and back will disagree.
    from->NextStatuses->AddItem(to);
    to->PrevStatuses->AddItem(from);
  }
  q.Close();
}

// States add nothing to what TCommon reads, so after an XML load the default flag, the rights and
// the transitions keep the values the constructor gave them.
void TTPDocumentStatusList::LoadFromXML(const TXmlElement& element) {
  Clear();
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    // Child elements are accepted under whatever name they have, while text and comment nodes are
    // passed over above.
    AddItem(LoadedItem(new TTPDocumentStatus(this, {}), [&](TTPDocumentStatus& item) { item.LoadFromXML(child); }));
  }
}

void TTPDocumentStatusList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPDocumentStatus");
    item->SaveToXML(element);
    element.EndElement();
  }
}

// TTPDocumentPage

TTPDocumentPage::TTPDocumentPage(TTPClassDocument* document)
    : TCommon(nullptr, {}), Document(document), Buttons(new TTPDocumentPageButtonList(this, true)) {}

TTPDocumentPage::~TTPDocumentPage() { delete Buttons; }

// TTPClassDocument

TTPClassDocument::TTPClassDocument(TTPClassDocumentList* list, std::string kod)
    : TCommon(list, std::move(kod)),
      Page(new TTPDocumentPage(this)),
      Templates(new TTPDocumentTemplateList(this, false)),
      Statuses(new TTPDocumentStatusList(this, true)),
      Records(new TTPRecordList(this, true)),
      Fields(new TTPFieldList(this, true)),
      Buttons(new TTPButtonList(this, true)) {}

// The three lists built on use may still be null, which delete allows. DefaultTemplate is not
// deleted, because it points at one of the root's templates, just as the entries of Templates do.
TTPClassDocument::~TTPClassDocument() {
  delete UserRights;
  delete UserRightsWithStatus;
  delete BlankLinks;
  delete Page;
  delete Templates;
  delete Statuses;
  delete Records;
  delete Buttons;
  delete Fields;
}

TTPClass* TTPClassDocument::GetClass() const {
  return Owner ? static_cast<TTPClassDocumentList*>(Owner)->GetClass() : nullptr;
}

// Null when the document has no list or its class has no root. Callers here test for that and do
// without the root's lists.
TTPMethadata* TTPClassDocument::GetMethadata() const {
  const TTPClass* owner = GetClass();
  return owner ? owner->GetMethadata() : nullptr;
}

// The code is set first because the template query here and the status list's queries bind it. The
// document must already be in a class's list, since GetClass() is followed without a test.
void TTPClassDocument::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_ATTR").AsString());
  SetName(row.FieldByName("NAME_ATTR").AsString());
  PublicAttr = static_cast<uint8_t>(row.FieldByName("PUBLIC_").AsInteger() & 0xFF);
  Quantity = static_cast<int32_t>(row.FieldByName("ATTR_QUANTITY").AsInteger());
  TTPMethadata* root = GetMethadata();
  platform::bde::TQuery blanks;
  blanks.DatabaseName = row.DatabaseName;
  blanks.SetSQL({"select * from ATTR_BLANK", "where KOD_CLASS = :KOD_CLASS", "  and KOD_ATTR = :KOD_ATTR"});
  blanks.ParamByName("KOD_CLASS").AsString(GetClass()->Kod);
  blanks.ParamByName("KOD_ATTR").AsString(Kod);
  blanks.Open();
  for (; !blanks.Eof(); blanks.Next()) {
    TTPDocumentTemplate* blank =
        root ? root->DocumentTemplates->TemplateByKey(blanks.FieldByName("KOD_BLANK").AsString()) : nullptr;
    // Templates the root does not know are skipped before the default flag is looked at, so the
    // default set here is also in Templates. If several rows carry DEFAULT_BLANK = 1, the last one
    // wins.
    if (!blank) continue;
    Templates->AddItem(blank);
    if (blanks.FieldByName("DEFAULT_BLANK").AsInteger() == 1) DefaultTemplate = blank;
  }
  blanks.Close();
  // The root's Kod doubles as the database name for the parts below. The row's own database is
  // used when there is no root.
  const std::string& databaseName = root ? root->Kod : row.DatabaseName;
  Statuses->LoadFromDB(databaseName);
  Records->LoadFromDB(databaseName);
  Buttons->LoadFromDB(databaseName);
  Fields->LoadFromDB(databaseName);
}

// The root's rights are narrowed to this class and document code and the result is kept, so edits
// made through the pointer last until UpdateRights. Storing deletes the list, so callers must
// fetch it again afterwards and not hold on to the old pointer.
TTPUserClassDocumentRightsList* TTPClassDocument::GetUserRights() {
  if (!UserRights) {
    TTPMethadata* root = GetMethadata();
    // The class code comes first in the key and the document code second, as in the two getters
    // below.
    UserRights = root ? static_cast<TTPUserClassDocumentRightsList*>(root->DocRights->BuildForObject({GetClass()->Kod, Kod}))
                      : new TTPUserClassDocumentRightsList(nullptr, true);
  }
  return UserRights;
}

TTPUserClassDocumentRightsWithStatusList* TTPClassDocument::GetUserRightsWithStatus() {
  if (!UserRightsWithStatus) {
    TTPMethadata* root = GetMethadata();
    UserRightsWithStatus = root ? static_cast<TTPUserClassDocumentRightsWithStatusList*>(
                                      root->DocRightsWithStatus->BuildForObject({GetClass()->Kod, Kod}))
                                : new TTPUserClassDocumentRightsWithStatusList(nullptr, true);
  }
  return UserRightsWithStatus;
}

// Unlike the two rights lists, this one outlives UpdateRights, so pointers to it stay good until
// the document is destroyed.
TTPDocBlankLinksList* TTPClassDocument::GetBlankLinks() {
  if (!BlankLinks) {
    TTPMethadata* root = GetMethadata();
    BlankLinks = root ? root->DocBlankLinks->BuildForDocument(GetClass()->Kod, Kod) : new TTPDocBlankLinksList(nullptr, true);
  }
  return BlankLinks;
}

// Returns 0 both after storing and when there is no root, in which case nothing is stored.
// Failures are reported by exception.
int32_t TTPClassDocument::UpdateRights(const std::string& databaseName) {
  TTPMethadata* root = GetMethadata();
  if (!root) return 0;
  // The root's links are read again however far storing got.
  try {
    StoreRightsAndLinks(databaseName, *root);
  } catch (...) {
    // An error from this second read is swallowed, so that the caller sees the one that stopped
    // the storing.
    try {
      root->DocBlankLinks->LoadFromDB(root->Kod);
    } catch (...) {
    }
    throw;
  }
  // After a successful store an error from the reload does reach the caller, although the changes
  // have already been sent.
  root->DocBlankLinks->LoadFromDB(root->Kod);
  return 0;
}

void TTPClassDocument::StoreRightsAndLinks(const std::string& databaseName, TTPMethadata& root) {
  // A list that was never built cannot hold changes, so it is not built just to be stored.
  if (UserRights) root.DocRights->StoreObjectList(databaseName, *UserRights, true);
  if (UserRightsWithStatus) root.DocRightsWithStatus->StoreObjectList(databaseName, *UserRightsWithStatus, true);
  // Both lists are dropped once both stores have gone through, and the next use builds them anew
  // from the root. If a store throws, these lines are not reached and the edits stay in memory.
  delete UserRights;
  UserRights = nullptr;
  delete UserRightsWithStatus;
  UserRightsWithStatus = nullptr;
  if (!BlankLinks) return;
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  for (int32_t i = 0; i < BlankLinks->Count(); ++i) {
    const TTPDocBlankLink& link = *BlankLinks->GetLink(i);
    // One procedure call is made for each link marked as modified, and the others cost no database
    // work.
    if (!link.Modified) continue;
    q.Close();
    q.SetSQL({"execute procedure SET_DOC_BLANK_LINK", "(:KOD_CLASS, :KOD_BLANK, :KOD_ATTR, :LINK_EXISTS, :DEFAULT_BLANK)"});
    q.ParamByName("KOD_CLASS").AsString(GetClass()->Kod);
    q.ParamByName("KOD_BLANK").AsString(link.KodBlank);
    q.ParamByName("KOD_ATTR").AsString(Kod);
    // Both flags travel as text, "1" for any value other than zero.
    q.ParamByName("LINK_EXISTS").AsString(Flag(link.Link.LinkExists != 0));
    q.ParamByName("DEFAULT_BLANK").AsString(Flag(link.Link.IsDefaultBlank != 0));
    q.ExecSQL();
    // The blank keeps its own cached links, which the call above has just made stale. Clearing
    // comes after ExecSQL, so a failed call leaves the cache as it was.
    if (TTPBlank* blank = root.Blanks->BlankByKey(link.KodBlank)) blank->SetLinkCache(nullptr);
  }
}

void TTPClassDocument::GetPropValue(std::string_view property, std::string& value) const {
  value = "null";
  const std::string name = UpperKey(property);
  if (name == "PUBLICATTR") value = std::to_string(PublicAttr);
  else if (name == "QUANTITY") value = std::to_string(Quantity);
  else if (name == "KOD") value = Kod;
  else if (name == "NAME") value = Name;
  else if (StartsWithUpper(name, "TPDOCUMENTPAGE.")) {
    // 15 is the length of "TPDOCUMENTPAGE.", so "TPDocumentPage.Caption" is compared as "CAPTION".
    const std::string field = name.substr(15);
    if (field == "KOD") value = Page->Kod;
    else if (field == "NAME") value = Page->Name;
    else if (field == "PAGEORDER") value = std::to_string(Page->PageOrder);
    else if (field == "CAPTION") value = Page->Caption;
    else if (field == "ENABLED") value = std::to_string(Page->Enabled);
    else if (field == "VISIBLE") value = std::to_string(Page->Visible);
    else if (field == "HINT") value = Page->Hint;
  } else if (DefaultTemplate && StartsWithUpper(name, "DEFAULTTEMPLATE.")) {
    // The 16 characters of "DEFAULTTEMPLATE." are cut off and the template answers for the rest.
    // Without a default template this branch is not taken and the result stays "null".
    DefaultTemplate->GetPropValue(name.substr(16), value);
  }
}

// The document's own attributes are written before the first child element, since in XML they
// belong to the start tag.
void TTPClassDocument::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("PublicAttr", std::to_string(PublicAttr));
  element.Attribute("Quantity", std::to_string(Quantity));
  element.StartElement("TPDocumentTemplateList");
  for (const TCommon* t : Templates->Items) {
    element.StartElement("TPDocumentTemplate");
    t->SaveToXML(element);
    element.EndElement();
  }
  element.EndElement();
  element.StartElement("TPDocumentStatusList");
  Statuses->SaveToXML(element);
  element.EndElement();
}

// The root's DocumentTemplates must be loaded before this runs, because templates are looked up
// there and not created from the XML.
void TTPClassDocument::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  // Any value other than zero becomes 1 here, whereas the database load keeps the low byte as it
  // is.
  PublicAttr = IntegerAttribute(element, "PublicAttr") != 0 ? 1 : 0;
  Quantity = IntegerAttribute(element, "Quantity");
  TTPMethadata* root = GetMethadata();
  if (const TXmlElement templates = element.Child("TPDocumentTemplateList"); templates && root) {
    for (TXmlElement t = templates.FirstChild(); t; t = t.Next()) {
      std::string kod;
      if (!t.IsElement() || !t.Attribute("Kod").Value(kod)) continue;
      // Of a saved template just its Kod is used, and a code the root does not know is passed over
      // silently.
      if (TCommon* found = root->DocumentTemplates->ItemByKey(kod)) Templates->AddItem(found);
    }
  }
  if (const TXmlElement statuses = element.Child("TPDocumentStatusList")) Statuses->LoadFromXML(statuses);
}

// TTPClassDocumentList

TTPClass* TTPClassDocumentList::GetClass() const { return static_cast<TTPClass*>(Owner); }

// Replaces what the list held, so pointers to its earlier documents must not be used afterwards.
void TTPClassDocumentList::LoadFromDB(const std::string& databaseName) {
  Clear();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from DOC_CLASS_ where KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("KOD_CLASS").AsString(GetClass()->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* document = LoadedItem(new TTPClassDocument(this, {}), [&](TTPClassDocument& item) { item.LoadFromQuery(q); });
    AddItem(document);
    // Runs after AddItem, because it is given the new document's position, Count() - 1.
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
}

void TTPClassDocumentList::LoadFromXML(const TXmlElement& element) {
  Clear();
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    auto* document = LoadedItem(new TTPClassDocument(this, {}), [&](TTPClassDocument& item) { item.LoadFromXML(child); });
    AddItem(document);
  }
}

void TTPClassDocumentList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPClassDocument");
    item->SaveToXML(element);
    element.EndElement();
  }
}

}  // namespace kv::planning
