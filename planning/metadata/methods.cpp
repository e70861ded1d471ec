/*
 * Loads methods and their actions from the database or XML, writes them to XML, and handles the
 * users' rights on an action. Each method read from METHODS has its action list run a query of its
 * own while the METHODS query is still open. Actions reach the root through their owners: action
 * list, method, method list. The root supplies the connection number for ACTIONS, the common
 * rights list and the HotKeys collection.
 */
#include "planning/metadata/methods.h"

#include <charconv>

#include "planning/metadata/class_documents.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/users.h"
#include "planning/metadata/xml_writer.h"
#include "platform/ansi_text.h"
#include "platform/bde.h"
#include "platform/xml_document.h"

namespace kv::planning {

namespace {

// Keeps the low eight bits: 257 becomes 1, 256 becomes 0 and -1 becomes 255.
uint8_t MethodLowByte(const platform::bde::TQuery& row, std::string_view field) {
  return static_cast<uint8_t>(row.FieldByName(field).AsInteger() & 0xFF);
}

// A flag of the XML form: "1"/"0" or "true"/"false" in any letter case, else `unreadable`.
uint8_t FlagAttribute(const TXmlElement& element, std::string_view name, uint8_t unreadable) {
  std::string text;
  element.Attribute(name).Value(text);
  if (platform::AnsiSameText(text, "true")) return 1;
  if (platform::AnsiSameText(text, "false")) return 0;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits: "2" and "-1" give 1, while "1 ", "+1" and empty
  // text give `unreadable`.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return unreadable;
  return value != 0 ? 1 : 0;
}

std::string TextAttribute(const TXmlElement& element, std::string_view name) {
  std::string text;
  element.Attribute(name).Value(text);
  return text;
}

}  // namespace

// TTPAction

TTPAction::TTPAction(TTPActionList* list, std::string kod) : TCommon(list, std::move(kod)) {}

TTPAction::~TTPAction() { delete UserRights; }

TTPMethod* TTPAction::GetMethod() const { return Owner ? static_cast<TTPActionList*>(Owner)->GetMethod() : nullptr; }

TTPMethadata* TTPAction::GetMethadata() const {
  const TTPMethod* method = GetMethod();
  return method ? method->GetMethadata() : nullptr;
}

void TTPAction::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_ACTION").AsString());
  SetName(row.FieldByName("CAPTION").AsString());
  Hint = row.FieldByName("HINT").AsString();
  ActionType = row.FieldByName("TYPE_ACTION").AsString();
  BitmapPath = row.FieldByName("BITMAP").AsString();
  HotKey = row.FieldByName("HOTKEY").AsString();
  Down = MethodLowByte(row, "DOWN");
  Style = MethodLowByte(row, "STYLE");
  Checked = MethodLowByte(row, "CHECKED");
  IsLoged = MethodLowByte(row, "ISLOGED");
  TTPMethadata* root = GetMethadata();
  if (HotKey.empty() || !root) return;
  std::vector<std::string>& keys = root->Methods->HotKeys;
  // The first spelling stays: after "Ctrl+S", a "CTRL+S" adds nothing.
  for (const std::string& key : keys)
    if (platform::AnsiSameText(key, HotKey)) return;
  keys.push_back(HotKey);
}

// GetMethod cannot be null where its Kod is read, since the root was reached through it. Without a
// root the action gets an empty list of its own.
TTPUserActionRightsList* TTPAction::GetUserRights() {
  if (!UserRights) {
    TTPMethadata* root = GetMethadata();
    UserRights = root ? static_cast<TTPUserActionRightsList*>(root->ActionRights->BuildForObject({GetMethod()->Kod, Kod}))
                      : new TTPUserActionRightsList(nullptr, true);
  }
  return UserRights;
}

// Takes ownership of `list`. Without the first test, setting the same list again would delete it
// and keep a dangling pointer. After a null, the next GetUserRights builds a new list.
void TTPAction::SetUserRights(TTPUserActionRightsList* list) {
  if (list == UserRights) return;
  delete UserRights;
  UserRights = list;
}

int32_t TTPAction::UpdateRights(const std::string& databaseName) {
  TTPMethadata* root = GetMethadata();
  if (!root) return 0;
  TTPUserActionRightsList* list = GetUserRights();
  try {
    // Members read the list read again: nothing is carried over in memory.
    root->ActionRights->StoreObjectList(databaseName, *list, false);
  } catch (...) {
    // An error while reading again is dropped here, so the `throw` below passes on the one from
    // storing.
    try {
      root->ActionRights->LoadFromDB(root->Kod);
    } catch (...) {
    }
    throw;
  }
  root->ActionRights->LoadFromDB(root->Kod);
  list->DoSaveItem(list, list->Count() - 1);
  return 0;
}

// HotKey has no XML form, so an action created from XML has none and adds nothing to the root's
// HotKeys.
void TTPAction::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("Hint", Hint);
  element.Attribute("ActionType", ActionType);
  element.Attribute("Down", std::to_string(Down));
  element.Attribute("Style", std::to_string(Style));
  element.Attribute("BitmapPath", BitmapPath);
  element.Attribute("Checked", std::to_string(Checked));
  element.Attribute("IsLoged", std::to_string(IsLoged));
}

void TTPAction::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  Hint = TextAttribute(element, "Hint");
  ActionType = TextAttribute(element, "ActionType");
  BitmapPath = TextAttribute(element, "BitmapPath");
  // These flags come back as 0 or 1: a Down of 2 is written as "2" and read as 1. Style keeps its
  // low byte instead.
  Down = FlagAttribute(element, "Down", 0);
  Checked = FlagAttribute(element, "Checked", 0);
  IsLoged = FlagAttribute(element, "IsLoged", 0);
  Style = static_cast<uint8_t>(IntegerAttribute(element, "Style") & 0xFF);
}

// TTPActionList

TTPMethod* TTPActionList::GetMethod() const { return static_cast<TTPMethod*>(Owner); }

// The method must already have its Kod and hang below a root, as both go into the query's
// parameters.
void TTPActionList::LoadFromDB(const std::string& databaseName) {
  const TTPMethadata* root = GetMethod()->GetMethadata();
  // The actions are the session's: without one nothing is read.
  LoggedInUserCode(root);
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from ACTIONS(:CUR_CONNECT) where KOD_METHOD = :KOD_METHOD"});
  q.ParamByName("CUR_CONNECT").AsInteger(root->Connection->CurConnect);
  q.ParamByName("KOD_METHOD").AsString(GetMethod()->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // The new action has its owner at once, so LoadFromQuery can climb to the root. It joins the
    // list after loading, when its code is known.
    AddItem(LoadedItem(new TTPAction(this, {}), [&](TTPAction& item) { item.LoadFromQuery(q); }));
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
}

void TTPActionList::SaveToXML(TXmlWriter& element) const {
  element.Attribute("EXCEPT", std::to_string(Except));
  for (const TCommon* item : Items) {
    element.StartElement("TPAction");
    item->SaveToXML(element);
    element.EndElement();
  }
}

void TTPActionList::LoadFromXML(const TXmlElement& element) {
  Clear();
  // A missing EXCEPT leaves the current value; an unreadable one gives 0.
  if (element.Attribute("EXCEPT")) Except = FlagAttribute(element, "EXCEPT", 0);
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    // Skips text and other nodes between the elements. The element's name is not checked.
    if (!child.IsElement()) continue;
    AddItem(LoadedItem(new TTPAction(this, {}), [&](TTPAction& item) { item.LoadFromXML(child); }));
  }
}

// TTPMethod

TTPMethod::TTPMethod(TTPMethodList* list, std::string kod)
    : TCommon(list, std::move(kod)), Actions(new TTPActionList(this, true)) {}

TTPMethod::~TTPMethod() { delete Actions; }

// Null when the method is in no list, or when the list's owner is not a metadata root.
TTPMethadata* TTPMethod::GetMethadata() const {
  return Owner ? dynamic_cast<TTPMethadata*>(Owner->GetOwner()) : nullptr;
}

void TTPMethod::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_METHOD").AsString());
  SetName(row.FieldByName("NAME_METHOD").AsString());
  Path = row.FieldByName("PATH").AsString();
  // Comes last, because the action query is bound to the Kod set above. With 40 methods the whole
  // load runs 41 queries.
  Actions->LoadFromDB(row.DatabaseName);
}

void TTPMethod::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("Path", Path);
  element.StartElement("TPActionList");
  Actions->SaveToXML(element);
  element.EndElement();
}

void TTPMethod::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  Path = TextAttribute(element, "Path");
  // Without the element the actions are emptied, so none stay from an earlier load.
  if (const TXmlElement actions = element.Child("TPActionList")) Actions->LoadFromXML(actions);
  else Actions->Clear();
}

// TTPMethodList

void TTPMethodList::LoadFromDB(const std::string& databaseName) {
  Except = 0;
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from METHODS"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TTPMethaList::AddItem(this, LoadedItem(new TTPMethod(this, {}), [&](TTPMethod& item) { item.LoadFromQuery(q); }));
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
}

void TTPMethodList::SaveToXML(TXmlWriter& element) const {
  for (const TCommon* item : Items) {
    element.StartElement("TPMethod");
    item->SaveToXML(element);
    element.EndElement();
  }
}

void TTPMethodList::LoadFromXML(const TXmlElement& element) {
  Clear();
  // A missing or unreadable EXCEPT gives 1 here, unlike in an action list. SaveToXML writes none
  // for this list, and a database load sets 0.
  Except = element.Attribute("EXCEPT") ? FlagAttribute(element, "EXCEPT", 1) : 1;
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    TTPMethaList::AddItem(this, LoadedItem(new TTPMethod(this, {}), [&](TTPMethod& item) { item.LoadFromXML(child); }));
  }
}

}  // namespace kv::planning
