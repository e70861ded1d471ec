/*
 * Loads, saves, renames, copies and deletes planning objects kept as OBJ rows, with their
 * attribute values, documents and links. A TTPObjectList runs a selection and makes a TTPObject
 * for each row not yet listed; the object reads its fields from the open cursor and fills its
 * sub-lists through a second query, so the cursor survives. Objects are found by a key of code and
 * class, which lets links share one instance. A list is saved in passes, objects before links, so
 * link rows follow the rows they join. Before an object leaves the list, links to it are removed.
 */
#include "planning/module/object_model.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "planning/common/bindings.h"
#include "planning/common/date_texts.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/types.h"
#include "planning/metadata/users.h"
#include "platform/bde.h"
#include "platform/codepage.h"

namespace kv::planning {

using platform::bde::TQuery;

namespace {

std::string ModelText(const char* utf8) { return platform::FromUtf8(utf8); }

}  // namespace

// Local time as a day number counted from 1899-12-30, with the time of day as the fraction.
// 1970-01-01 06:00 gives 25569.25.
double NowDateTime() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Days from 1899-12-30 to the date, by the civil-from-days inverse.
  int y = tm.tm_year + 1900, m = tm.tm_mon + 1;
  const int d = tm.tm_mday;
  // The year is counted from March, which puts the leap day at its end; January and February
  // therefore belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years as well, so that yoe below stays within 0 to 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day within the March-based year: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 + 1 -
  // 1 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // Adds a day for every fourth year and takes one back for each century; the 400-year leap day is
  // already part of the era length of 146097 days.
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4, yoe 369 and doe 135080, so 584388 + 135080 - 719468 = 0.
  const long days = era * 146097L + static_cast<long>(doe) - 719468L;  // from 1970-01-01
  // 25569 is the number of days from 1899-12-30 to 1970-01-01.
  return static_cast<double>(days + 25569) + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

namespace {

// A timestamp field as the database layer gives it.
double DateOrNow(std::string_view text) {
  // A timestamp that cannot be read becomes the current time, so a loaded object has a date in any
  // case.
  return ReadDateTime(text, DatabaseDateTimeFormats()).value_or(NowDateTime());
}

bool ModelNumericType(const std::string& typeCode) {
  return typeCode == "REAL" || typeCode == "INTEGER" || typeCode == "TIMESTAMP";
}

// The value a SET_*_VALUE procedure gets: null for an empty numeric value and for Null.
void BindValue(platform::bde::TParam& param, const TTPValue& value, const std::string& typeCode) {
  if (!value || (value->empty() && ModelNumericType(typeCode))) param.Clear();
  else param.AsString(*value);
}

// Runs on the same database but apart from the caller's query, whose open cursor would be lost if
// its SQL were replaced.
std::unique_ptr<TQuery> ModelPrivateQuery(const TQuery& like) {
  auto q = std::make_unique<TQuery>();
  q->DatabaseName = like.DatabaseName;
  return q;
}

}  // namespace

// Link-class lookups

int32_t IndexOfLinkClass(const TTPLinkClassList* list, std::string_view classCode) {
  // A missing list counts as an empty one. The first match wins.
  if (!list) return -1;
  for (int32_t i = 0; i < list->Count(); ++i) {
    const TTPLinkClass* lc = list->GetLinkClass(i);
    if (lc->OtherClass && lc->OtherClass->Kod == classCode) return i;
  }
  return -1;
}

// Matches both the class at the other end and the link type. Callers read PMChange from the entry
// found and treat -1 as no restriction.
int32_t IndexOfLinkClassByLink(const TTPLinkClassList* list, std::string_view classCode, std::string_view linkCode) {
  if (!list) return -1;
  for (int32_t i = 0; i < list->Count(); ++i) {
    const TTPLinkClass* lc = list->GetLinkClass(i);
    if (lc->OtherClass && lc->OtherClass->Kod == classCode && lc->Link && lc->Link->Kod == linkCode) return i;
  }
  return -1;
}

// TTPObjectAttr

TTPObjectAttr::TTPObjectAttr(TTPObjectAttrList* list, TTPClassAttr* classAttr)
    : TCommon(list, {}), ClassAttr(classAttr) {
  // The class attribute supplies the code and the starting value. The default stays until a load,
  // a copy or a save with soKeepStoredAttrs replaces it.
  if (classAttr) SetKod(classAttr->Kod);
  if (classAttr) Value = classAttr->DefaultValue;
}

TTPObject* TTPObjectAttr::GetObject() const {
  return Owner ? static_cast<TTPObjectAttrList*>(Owner)->GetObject() : nullptr;
}

// An attribute without a type gives an empty code, which counts as neither numeric nor STRING.
std::string TTPObjectAttr::TypeCode() const {
  return ClassAttr && ClassAttr->AttrType ? ClassAttr->AttrType->Kod : std::string();
}

void TTPObjectAttr::SaveToDB(TQuery& q, TTPSaveOptions options) {
  TTPObject* object = GetObject();
  const std::string classCode = object->Class->Kod;
  // With soKeepStoredAttrs a stored value wins over the one in memory: it is read back into Value
  // and the write is skipped. Only an attribute with no stored value goes on to be written.
  if (options & soKeepStoredAttrs) {
    q.SetSQL({"select ISNULL, VALUE_ATTR from GET_ATTR_OBJ (:KOD_CLASS, :KOD_OBJ, :KOD_ATTR)"});
    q.ParamByName("KOD_CLASS").AsString(classCode);
    q.ParamByName("KOD_OBJ").AsString(object->DBKod);
    q.ParamByName("KOD_ATTR").AsString(Kod);
    q.Open();
    const bool stored = !q.Eof() && q.FieldByName("ISNULL").AsInteger() == 0;
    if (stored) Value = q.FieldByName("VALUE_ATTR").AsString();
    q.Close();
    if (stored) return;
  }
  q.SetSQL({"execute procedure SET_ATTR_OBJ_VALUE (:KOD_CLASS, :KOD_OBJ, :KOD_ATTR, :VALUE_ATTR)"});
  q.ParamByName("KOD_CLASS").AsString(classCode);
  q.ParamByName("KOD_OBJ").AsString(object->DBKod);
  q.ParamByName("KOD_ATTR").AsString(Kod);
  BindValue(q.ParamByName("VALUE_ATTR"), Value, TypeCode());
  q.ExecSQL();
}

// TTPObjectAttrList

TTPObject* TTPObjectAttrList::GetObject() const { return static_cast<TTPObject*>(Owner); }

TTPObjectAttr* TTPObjectAttrList::AttrByKod(std::string_view kod) {
  for (TCommon* item : Items)
    if (item->Kod == kod) return static_cast<TTPObjectAttr*>(item);
  return nullptr;
}

// Sets values on the attributes created from the class. Rows for codes the class does not have are
// passed over, and an attribute without a row keeps its value, which in a new object is the class
// default.
void TTPObjectAttrList::LoadFromDB(TQuery& q) {
  TTPObject* object = GetObject();
  q.SetSQL({"select KOD_ATTR, VALUE_ATTR", "from GET_ATTR_OBJ_LIST(:KOD_CLASS, :KOD_OBJ)"});
  q.ParamByName("KOD_CLASS").AsString(object->Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(object->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TTPObjectAttr* attr = AttrByKod(q.FieldByName("KOD_ATTR").AsString());
    if (!attr) continue;
    const platform::bde::TField& value = q.FieldByName("VALUE_ATTR");
    const std::string text = value.AsString();
    // An empty text counts as a value only for STRING; for any other type it becomes unset. This
    // is wider than ModelNumericType, which covers three types when saving.
    if (attr->TypeCode() != "STRING" && text.empty()) attr->Value.reset();
    else if (value.IsNull()) attr->Value.reset();
    else attr->Value = text;
  }
  q.Close();
  q.SQL.clear();
  object->AttrsLoaded = 1;
}

void TTPObjectAttrList::SaveToDB(TQuery& q, TTPSaveOptions options) {
  for (int32_t i = 0; i < Count(); ++i) GetAttr(i)->SaveToDB(q, options);
}

// Pairs values by position. The order matches when both objects have the same class, because the
// constructor follows the order of the class attributes.
void TTPObjectAttrList::AssignValues(const TTPObjectAttrList& other) {
  for (int32_t i = 0; i < Count() && i < other.Count(); ++i) GetAttr(i)->Value = other.GetAttr(i)->Value;
}

// TTPObject

TTPObject::TTPObject(TTPObjectList* list, uint8_t keyMask, TTPClass* tpClass)
    : TCommon(list, {}), KeyMask(keyMask), Class(tpClass) {
  // Views is created with false where the other lists get true, the flag for owning their items.
  Views = new TTPObjectLinkList(this, false);
  Children = new TTPObjectLinkList(this, true);
  Owners = new TTPObjectLinkList(this, true);
  Attrs = new TTPObjectAttrList(this, true);
  Documents = new TTPObjectDocumentList(this, true);
  // The object is given its full set of attributes here, so later loads only have to fill in
  // values. A null class leaves the list empty.
  if (tpClass && tpClass->Attrs)
    for (int32_t i = 0; i < tpClass->Attrs->Count(); ++i)
      Attrs->AddItem(new TTPObjectAttr(Attrs, tpClass->Attrs->GetAttr(i)));
  DateCreate = DateModify = NowDateTime();
  // CurrentUser goes through Owner and Class, which the initializers above have already set. The
  // constructor does not put the object into the list; its creator does that.
  KodUserCreate = KodUserModify = CurrentUser();
}

TTPObject::~TTPObject() {
  delete Children;
  delete Owners;
  delete Attrs;
  delete Documents;
  delete Views;
}

TTPObjectList* TTPObject::GetObjectList() const { return static_cast<TTPObjectList*>(Owner); }

// The list's metadata comes first; an object without a list falls back to its class.
TTPMethadata* TTPObject::GetMethadata() const {
  if (TTPObjectList* list = GetObjectList()) return list->Methadata();
  return Class ? Class->GetMethadata() : nullptr;
}

// Gives an empty code when there is no metadata, connection or user.
std::string TTPObject::CurrentUser() const {
  const TTPMethadata* root = GetMethadata();
  if (root && root->Connection && root->Connection->User) return root->Connection->User->Kod;
  return {};
}

// KeyMask picks the parts: 1 the code, 2 the class, 4 the name, 8 the attributes marked InKey.
// With mask 3, code A1 and class DET give \x01A1\x01DET. IndexOfObject builds the same form, so
// the order and separators must change in both places together. An unset key attribute counts as
// empty text.
std::string TTPObject::GetKey() const {
  std::string key;
  if (KeyMask & 1) key += '\x01' + Kod;
  if (KeyMask & 2) key += '\x01' + (Class ? Class->Kod : std::string());
  if (KeyMask & 4) key += '\x01' + Name;
  if (KeyMask & 8)
    for (int32_t i = 0; i < Attrs->Count(); ++i)
      if (Attrs->GetAttr(i)->InKey) key += '\x01' + Attrs->GetAttr(i)->Value.value_or(std::string());
  return key;
}

std::string TTPObject::DisplayName() const { return ShowKod ? Kod + " " + Name : Name; }
std::string TTPObject::DisplayKod() const { return ShowKod ? Kod : std::string(); }

// Until the children are loaded the answer rests on HasSubObjects, which may come from a row or
// from a copied object; afterwards the real list decides.
bool TTPObject::HasChildren() const { return ChildrenLoaded ? Children->Count() > 0 : HasSubObjects != 0; }

// Works in two ways. With an open cursor it takes the object's fields from the current row and
// does not move on. With a closed query it fetches its own row if loSelfAttr is set, and otherwise
// leaves the fields alone and loads only the requested sub-lists.
void TTPObject::LoadFromQuery(TQuery& q, TTPLoadOptions options) {
  if ((options & loSelfAttr) && !q.Active()) {
    q.SetSQL({"select * from OBJ where KOD_OBJ=:KOD_OBJ and KOD_CLASS=:KOD_CLASS"});
    q.ParamByName("KOD_OBJ").AsString(Kod);
    q.ParamByName("KOD_CLASS").AsString(Class->Kod);
    q.Open();
  }
  if (q.Active() && !q.Eof()) {
    SetKod(q.FieldByName("KOD_OBJ").AsString());
    SetName(q.FieldByName("NAME_OBJ").AsString());
    ShowKod = q.FieldByName("SHOW_KOD").AsInteger() != 0;
    DateCreate = DateOrNow(q.FieldByName("DATE_CREATE").AsString());
    DateModify = DateOrNow(q.FieldByName("DATE_MODIFY").AsString());
    KodUserCreate = q.FieldByName("USER_CREATE").AsString();
    KodUserModify = q.FieldByName("USER_MODIFY").AsString();
    IsDeleted = q.FieldByName("ISDELETED").AsInteger() != 0;
    // SUBOBJ_COUNT is optional, as not every selection supplies it. It is consulted only while no
    // children are known, so it cannot clear a mark that is already set.
    if (!HasChildren())
      if (const platform::bde::TField* sub = q.FindField("SUBOBJ_COUNT")) HasSubObjects = sub->AsInteger() > 0;
  }
  // q may be the cursor of a surrounding loop, so the sub-lists are read through a query of their
  // own.
  auto own = ModelPrivateQuery(q);
  if (options & loAttr) Attrs->LoadFromDB(*own);
  if (options & loDoc) Documents->LoadFromDB(*own);
  // Each direction drops the flag of the other. Otherwise a child load would also climb to the
  // owners of each child, and an owner load would descend again.
  if (options & loChild) Children->LoadFromDB(*own, options & ~loOwners);
  if (options & loOwners) Owners->LoadFromDB(*own, options & ~loChild);
}

// Updates or inserts the OBJ row, then saves attributes and documents, which need that row.
// Editing asks for RightEdit and creating for RightCreate. With soNoUpdate an existing row is left
// alone, but its attributes and documents are still saved.
void TTPObject::SaveToDB(TQuery& q, TTPSaveOptions options) {
  const std::string classCode = Class->Kod;
  q.SetSQL({"select count(*) cnt from OBJ", "where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :KOD_OBJ"});
  q.ParamByName("KOD_CLASS").AsString(classCode);
  q.ParamByName("KOD_OBJ").AsString(DBKod);
  q.Open();
  const bool exists = q.FieldByName("cnt").AsInteger() > 0;
  q.Close();
  // Shared by both statements and called after SetSQL, since the parameters belong to the
  // statement then in place.
  const auto bind = [&] {
    q.ParamByName("KOD_OBJ").AsString(DBKod);
    q.ParamByName("NAME_OBJ").AsString(DBName);
    q.ParamByName("KOD_CLASS").AsString(classCode);
    q.ParamByName("ISDELETED").AsInteger(IsDeleted);
    q.ParamByName("USER").AsString(CurrentUser());
    q.ParamByName("SHOW_KOD").AsInteger(ShowKod);
  };
  if (exists && !(options & soNoUpdate)) {
    if (!Class->Rights || !Class->Rights->RightEdit)
      throw EModifyObject(FormatText(ModelText("У Вас нет прав на редактирование объектов %s"), {Class->Name}));
    q.SetSQL({"update OBJ set NAME_OBJ = :NAME_OBJ, USER_MODIFY = :USER, ISDELETED = :ISDELETED, SHOW_KOD = :SHOW_KOD",
              "where KOD_OBJ = :KOD_OBJ and KOD_CLASS = :KOD_CLASS"});
    bind();
    q.ExecSQL();
  } else if (!exists && !(options & soNoInsert)) {
    if (!Class->Rights || !Class->Rights->RightCreate)
      throw EModifyObject(ModelText("У Вас нет прав на создание объекта типа") + " \"" + Class->Name + "\".");
    q.SetSQL({"insert into OBJ (KOD_OBJ, NAME_OBJ, KOD_CLASS, ISDELETED, USER_CREATE, USER_MODIFY, SHOW_KOD)",
              "values (:KOD_OBJ, :NAME_OBJ, :KOD_CLASS, :ISDELETED, :USER, :USER, :SHOW_KOD)"});
    bind();
    q.ExecSQL();
  } else if (!exists) {
    // Not stored and not to be inserted: there is no row for its values.
    q.SQL.clear();
    return;
  }
  q.SQL.clear();
  Attrs->SaveToDB(q, options);
  Documents->SaveToDB(q, options);
}

// Objects marked deleted count too, so their codes are still reported as taken.
bool TTPObject::CodeExists(TQuery& q, const std::string& code) {
  q.SetSQL({"select count(*)", "from OBJ", "where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :KOD_OBJ"});
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(code);
  q.Open();
  const bool found = q.FieldByName("count").AsInteger() > 0;
  q.Close();
  return found;
}

// Reads the flag from the database without touching IsDeleted in memory. A missing row reads as 0,
// the same as an object that is not deleted.
int32_t TTPObject::ReadIsDeleted(TQuery& q) {
  q.SetSQL({"select ISDELETED", "from OBJ", "where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :KOD_OBJ"});
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(Kod);
  q.Open();
  const int32_t v = q.Eof() ? 0 : static_cast<int32_t>(q.FieldByName("ISDELETED").AsInteger());
  q.Close();
  return v;
}

// The object is locked when at least one of its document or attribute rows carries a CUR_CONNECT.
// The count runs over DB_INFO, which serves only to carry the two exists tests.
bool TTPObject::IsLocked(TQuery& q) {
  q.SetSQL({"select count(*)", "from DB_INFO db", "where", "exists(select * from DOC_OBJ ao",
            "where ao.KOD_OBJ = :KOD_OBJ", "and ao.KOD_CLASS = :KOD_CLASS", "and ao.CUR_CONNECT is not NULL)", "or",
            "exists(select * from ATTR_OBJ ao", "where ao.KOD_OBJ = :KOD_OBJ", "and ao.KOD_CLASS = :KOD_CLASS",
            "and ao.CUR_CONNECT is not NULL)"});
  q.ParamByName("KOD_OBJ").AsString(Kod);
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.Open();
  const bool locked = q.FieldByName("count").AsInteger() > 0;
  q.Close();
  return locked;
}

namespace {

// Changes the flag and the stamp together, so USER_MODIFY names the user who deleted or restored
// the object.
void SetDeletedFlag(TQuery& q, const TTPObject& o, int flag) {
  q.SetSQL({"update OBJ", flag ? "set ISDELETED = 1, " : "set ISDELETED = 0, ", "USER_MODIFY = :USER_MODIFY",
            "where KOD_OBJ = :KOD_OBJ", "and KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("USER_MODIFY").AsString(o.CurrentUser());
  q.ParamByName("KOD_OBJ").AsString(o.Kod);
  q.ParamByName("KOD_CLASS").AsString(o.Class->Kod);
  q.ExecSQL();
}

}  // namespace

// Only sets ISDELETED; the row stays until DeleteFromDB. The checks go from rights to lock to
// owners, and a failure in any of them leaves the flag unchanged.
void TTPObject::MarkDeleted(TQuery& q) {
  if (!Class->Rights || !Class->Rights->RightDelete)
    throw EModifyObject(FormatText(ModelText("У Вас нет прав на удаление объектов \"%s\""), {Class->Name}));
  if (IsLocked(q))
    throw std::runtime_error(FormatText(ModelText("Невозможно удалить объект %s. Он открыт для редактирования."), {DisplayName()}));
  q.SQL.clear();
  // IsLocked has closed q, so no row is read into this object and only its owners are loaded
  // afresh from the database.
  LoadFromQuery(q, loOwners);
  for (int32_t i = 0; i < Owners->Count(); ++i) {
    const TTPObjectLink* link = Owners->GetLink(i);
    if (!link->Target) continue;
    // The object may not vanish from an owner whose structure is closed to change. One parent
    // entry with PMChange 0 is enough to refuse; a parent without an entry does not object.
    const int32_t at = IndexOfLinkClassByLink(Class->Parents, link->Target->Class->Kod, link->LinkType->Kod);
    if (at >= 0 && Class->Parents->GetLinkClass(at)->PMChange == 0)
      throw EModifyObject(FormatText(
          ModelText("Из менеджера проектов нельзя изменять состав объекта \"%s\". Для объектов типа \"%s\" состав определяется по документу(спецификации)!"),
          {DisplayName(), Class->Name}));
  }
  SetDeletedFlag(q, *this, 1);
  // Set after the update, so a failed statement leaves the object in memory as it was.
  IsDeleted = 1;
}

// Bringing an object back asks for the right to create, not the right to delete.
void TTPObject::Restore(TQuery& q) {
  if (!Class->Rights || !Class->Rights->RightCreate)
    throw EModifyObject(FormatText(ModelText("У Вас нет прав на восстановление объектов \"%s\""), {Class->Name}));
  SetDeletedFlag(q, *this, 0);
  IsDeleted = 0;
}

void TTPObject::DeleteFromDB(TQuery& q) {
  // Removal takes two steps: an object not marked deleted is left in the table, and no error is
  // raised.
  if (!IsDeleted) return;
  if (!Class->Rights || !Class->Rights->RightDelete)
    throw EModifyObject(FormatText(ModelText("У Вас нет прав на удаление объектов \"%s\""), {Class->Name}));
  q.SetSQL({"delete from OBJ", "where KOD_OBJ = :KOD_OBJ", "and KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("KOD_OBJ").AsString(Kod);
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.ExecSQL();
}

void TTPObject::Rename(TQuery& q, const std::string& newKod, uint8_t showKod, const std::string& newName) {
  q.SetSQL({"update OBJ", "set KOD_OBJ = :KOD_OBJ, NAME_OBJ = :NAME_OBJ, SHOW_KOD = :SHOW_KOD",
            "where KOD_OBJ = :OLD_KOD_OBJ and KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("KOD_OBJ").AsString(newKod);
  q.ParamByName("NAME_OBJ").AsString(newName);
  q.ParamByName("SHOW_KOD").AsInteger(showKod);
  // The row is found by the old code, so Kod must not change until the statement has run.
  q.ParamByName("OLD_KOD_OBJ").AsString(Kod);
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.ExecSQL();
  SetKod(newKod);
  SetName(newName);
  ShowKod = showKod;
}

// Copies the source's rows under this object's code, directly from table to table. Both objects
// must have the same class; otherwise nothing happens.
void TTPObject::CopyFrom(TQuery& q, const TTPObject& source) {
  if (source.Class != Class) return;
  // Emptied so that SaveToDB has no documents of its own to write; the DOC_OBJ rows come from the
  // source below.
  Documents->Clear();
  SaveToDB(q, 0);
  Children->SaveToDB(q, 0);
  // Clears this object's document rows so that the insert that follows does not add to them.
  q.SetSQL({"delete from DOC_OBJ where KOD_OBJ = :KOD_OBJ and KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("KOD_OBJ").AsString(Kod);
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.ExecSQL();
  // Each statement reads the rows of OLD_KOD_OBJ and writes them with KOD_OBJ in its place,
  // keeping the class. The statements use the same three parameters, so one loop can bind them.
  const std::vector<std::vector<std::string_view>> copies = {
      {"insert into DOC_OBJ", "(KOD_OBJ, KOD_ATTR, KOD_CLASS, ID_ATTR, FILE_, NAME_ATTR, KOD_BLANK, ISZIPPED)",
       "select :KOD_OBJ, KOD_ATTR, KOD_CLASS, ID_ATTR, FILE_, NAME_ATTR, KOD_BLANK, ISZIPPED",
       "from DOC_OBJ where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :OLD_KOD_OBJ"},
      {"insert into DEF_ATTR_TIPDET", "select KOD_CLASS, :KOD_OBJ, KOD_ATTR, NAME, KOD_TYPE",
       "from DEF_ATTR_TIPDET where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :OLD_KOD_OBJ"},
      {"insert into ATTR_DIC_VALUE", "select KOD_CLASS, :KOD_OBJ, KOD_ATTR, ORDER_, DIC_VALUE",
       "from ATTR_DIC_VALUE where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :OLD_KOD_OBJ"},
      {"insert into ATTR_TIPDET", "select KOD_ATTR, :KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS",
       "from ATTR_TIPDET where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :OLD_KOD_OBJ"}};
  for (const auto& lines : copies) {
    q.SQL.assign(lines.begin(), lines.end());
    q.ParamByName("OLD_KOD_OBJ").AsString(source.Kod);
    q.ParamByName("KOD_OBJ").AsString(Kod);
    q.ParamByName("KOD_CLASS").AsString(Class->Kod);
    q.ExecSQL();
  }
  q.SQL.clear();
  // The copied rows never passed through memory, so the object is loaded again to pick them up.
  LoadFromQuery(q, 0x27);
}

// The mask is separate from the load options: 1 copies attribute values, 2 documents and 4 child
// links, so 5 copies values and links. Code, name and stamps stay, and links are added to those
// already present.
void TTPObject::AssignFrom(const TTPObject& source, uint8_t mask) {
  if (mask & 4) {
    HasSubObjects = source.HasChildren();
    Children->AssignLinks(*source.Children);
  }
  if (mask & 1) Attrs->AssignValues(*source.Attrs);
  if (mask & 2) Documents->AssignDocuments(*source.Documents);
}

// Returns 1 when the procedure gives a row and 0 when it gives none or when the class has no such
// attribute. Without a connection CUR_CONNECT is passed as -1.
int32_t TTPObject::CheckInAttr(TQuery& q, const std::string& attrCode) {
  if (!Attrs->AttrByKod(attrCode)) return 0;
  const TTPMethadata* root = GetMethadata();
  q.SetSQL({"select * from CHECKIN_ATTR_OBJ(:KOD_CLASS, :KOD_OBJ, :KOD_ATTR, :KOD_USER, :CUR_CONNECT)"});
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(Kod);
  q.ParamByName("KOD_ATTR").AsString(attrCode);
  q.ParamByName("KOD_USER").AsString(CurrentUser());
  q.ParamByName("CUR_CONNECT").AsInteger(root && root->Connection ? root->Connection->CurConnect : -1);
  q.Open();
  const int32_t got = q.Eof() ? 0 : 1;
  q.Close();
  return got;
}

void TTPObject::CheckOutAttr(TQuery& q, const std::string& attrCode) {
  const TTPMethadata* root = GetMethadata();
  q.SetSQL({"select * from CHECKOUT_ATTR_OBJ(:KOD_CLASS, :KOD_OBJ, :KOD_ATTR, :CUR_CONNECT)"});
  q.ParamByName("KOD_CLASS").AsString(Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(Kod);
  q.ParamByName("KOD_ATTR").AsString(attrCode);
  q.ParamByName("CUR_CONNECT").AsInteger(root && root->Connection ? root->Connection->CurConnect : -1);
  // The result is not read; the procedure is run for its effect.
  q.Open();
  q.Close();
}

void TTPObject::MapToStruct(int32_t handle, int32_t) const {
  const auto owner = [&](int32_t row) {
    PutStructFldLStr(handle, row, "KOD_OWNERCLASS", Class->Kod);
    PutStructFldLStr(handle, row, "KOD_OWNEROBJ", DBKod);
    PutStructFldLStr(handle, row, "NAME_OWNEROBJ", DBName);
    CallPutStructFldInt(handle, row, "SHOW_OWNERKOD", ShowKod);
  };
  // Row 1 gets the owner's data even when there are no children, so the structure is not left
  // blank.
  owner(1);
  for (int32_t i = 0; i < Children->Count(); ++i) {
    const TTPObjectLink* link = Children->GetLink(i);
    // Structure rows count from 1. Three children fill rows 1 to 3, each repeating the owner's
    // data.
    const int32_t row = i + 1;
    PutStructFldLStr(handle, row, "KOD_LINK", link->LinkType->Kod);
    owner(row);
    const TTPObject* target = link->Target;
    PutStructFldLStr(handle, row, "KOD_CLASS", target ? target->Class->Kod : std::string());
    // The code is left blank for a target whose ShowKod is off, while its name is still passed.
    PutStructFldLStr(handle, row, "KOD_OBJ", target && target->ShowKod ? target->DBKod : std::string());
    PutStructFldLStr(handle, row, "NAME_OBJ", target ? target->DBName : std::string());
    CallPutStructFldInt(handle, row, "LinkOrder", link->LinkOrder);
  }
}

// TTPObjectList

TTPObjectList::TTPObjectList(TTPMethadata* owner, bool ownsObjects) : TTPMethaList(owner, ownsObjects) {}

TTPMethadata* TTPObjectList::Methadata() const { return static_cast<TTPMethadata*>(Owner); }
TTPClassList* TTPObjectList::GetClassList() const { return Methadata() ? Methadata()->Classes : nullptr; }

void TTPObjectList::DoSaveLinks(TTPObjectList* sender, int32_t index) {
  if (OnSaveLinks) OnSaveLinks(sender, index);
}
void TTPObjectList::DoListEvent(TTPObjectList* sender, int32_t index) {
  if (OnListEvent) OnListEvent(sender, index);
}

// The class comes first in the arguments but second in the key, matching GetKey for mask 3.
// Objects with another KeyMask would not be found this way, so the load code creates its objects
// with 3.
int32_t TTPObjectList::IndexOfObject(std::string_view classCode, std::string_view objectCode) {
  std::string key = "\x01";
  key += objectCode;
  key += '\x01';
  key += classCode;
  return IndexOfKey(key);
}

namespace {

// deletedMode 0 keeps deleted objects, 1 keeps the others, and any other value keeps both. Mode 1
// with selection o.SHOW_KOD = 1 gives "where o.ISDELETED = 0 and (o.SHOW_KOD = 1)". The brackets
// stop an "or" in the selection from bypassing the deletion test. A selection of empty brackets
// counts as none.
std::string ConditionLine(const std::string& selection, int32_t deletedMode) {
  const char* deleted = deletedMode == 0 ? "o.ISDELETED = 1" : deletedMode == 1 ? "o.ISDELETED = 0" : nullptr;
  const bool select = !selection.empty() && selection != "(  )";
  if (deleted && select) return std::string("where ") + deleted + " and (" + selection + ")";
  if (deleted) return std::string("where ") + deleted;
  if (select) return "where " + selection;
  return {};
}

}  // namespace

std::vector<std::string> TTPObjectList::SelectionLines(const std::string& selection, int32_t deletedMode, int32_t skip,
                                                       int32_t first) {
  std::vector<std::string> lines;
  lines.push_back(first > 0 ? "select first " + std::to_string(first) + "skip " + std::to_string(skip) + " distinct o.*"
                            : std::string("select distinct o.*"));
  lines.emplace_back("from OBJ o");
  if (std::string c = ConditionLine(selection, deletedMode); !c.empty()) lines.push_back(std::move(c));
  lines.emplace_back("order by o.KOD_OBJ");
  return lines;
}

std::vector<std::string> TTPObjectList::CountLines(const std::string& selection, int32_t deletedMode) {
  // Code and class are joined so that each pair counts once. The separator keeps pairs apart that
  // would otherwise run together, such as A with BC and AB with C.
  std::vector<std::string> lines = {"select count(distinct o.KOD_OBJ||'<~@#~>'||o.KOD_CLASS)", "from OBJ o"};
  if (std::string c = ConditionLine(selection, deletedMode); !c.empty()) lines.push_back(std::move(c));
  return lines;
}

// Failures are swallowed and reported as -1, which differs from 0 for a selection that matches
// nothing.
int32_t TTPObjectList::CountBySelection(TQuery& q, const std::string& selection, int32_t deletedMode) {
  try {
    q.SQL = CountLines(selection, deletedMode);
    q.Open();
    const int32_t n = static_cast<int32_t>(q.FieldByName("COUNT").AsInteger());
    q.Close();
    return n;
  } catch (...) {
    q.Close();
    return -1;
  }
}

// Adds to the list without clearing it; objects already present are not loaded again.
void TTPObjectList::LoadBySelection(TQuery& q, const std::string& selection, int32_t deletedMode, int32_t skip,
                                    int32_t first, TTPLoadOptions options) {
  q.SQL = SelectionLines(selection, deletedMode, skip, first);
  LoadFromQuery(q, options);
}

void TTPObjectList::LoadFromQuery(TQuery& q, TTPLoadOptions options) {
  q.Open();
  std::string lastClass;
  TTPClass* tpClass = nullptr;
  bool first = true;
  TTPClassList* classes = GetClassList();
  for (; !q.Eof(); q.Next()) {
    const std::string classCode = q.FieldByName("KOD_CLASS").AsString();
    // The class is looked up only when the code changes, so runs of rows with one class cost a
    // single lookup. An unknown class is remembered as null and its rows are skipped.
    if (first || classCode != lastClass) {
      tpClass = classes ? classes->ClassByKey(classCode) : nullptr;
      lastClass = classCode;
      first = false;
    }
    if (!tpClass) continue;
    const std::string kod = q.FieldByName("KOD_OBJ").AsString();
    // The object may be here from an earlier load, or because a link of a previous row brought it
    // in.
    if (IndexOfObject(tpClass->Kod, kod) >= 0) continue;
    auto* object = new TTPObject(this, 3, tpClass);
    object->SetKod(kod);
    try {
      // q stands on this object's row, so the object reads its fields from there. It is not in the
      // list yet, which is why a failure must delete it.
      object->LoadFromQuery(q, (options & loOnlySpecifiedChild) ? (options & 0xE3) : options);
    } catch (...) {
      delete object;
      throw;
    }
    const int32_t at = TTPMethaList::AddItem(this, object);
    DoLoadItem(this, at);
  }
  q.Close();
  // Runs once the list is complete, so a link can find its target even if that object came in a
  // later row.
  if (options & loOnlySpecifiedChild)
    for (int32_t i = 0; i < Count(); ++i) GetObject(i)->LoadFromQuery(q, options & 0xA4);
}

// Takes three passes over the list: stored link rows are deleted, objects are written, then links
// are written. A link may join any two objects of the list, so writing it along with its holder
// could put it ahead of its target's row.
void TTPObjectList::SaveToDB(TQuery& q, TTPSaveOptions options) {
  DoSaveCount(this, Count());
  if (!(options & soLinkKeepRows))
    for (int32_t i = 0; i < Count(); ++i) GetObject(i)->Children->DeleteStructure(q, options);
  for (int32_t i = 0; i < Count(); ++i) {
    DoSaveItem(this, i);
    GetObject(i)->SaveToDB(q, options);
  }
  for (int32_t i = 0; i < Count(); ++i) {
    TTPObject* object = GetObject(i);
    // The event is raised only for objects with children, but the list is saved for the others
    // too, because soLinkDeleteAll may have rows to delete.
    if (object->Children->Count() > 0) DoSaveLinks(this, i);
    object->Children->SaveToDB(q, options);
  }
}

// Every link to the object goes, not only those its loaded owner and child links name: a link
// from an object whose owners were never loaded would otherwise point at a freed object.
void TTPObjectList::Unlink(TTPObject* object) {
  // These two loops follow the object's own links and so also reach objects outside this list; the
  // third goes through the list itself.
  for (int32_t i = 0; i < object->Owners->Count(); ++i)
    if (TTPObject* owner = object->Owners->GetLink(i)->Target) owner->Children->RemoveLinksTo(object);
  for (int32_t i = 0; i < object->Children->Count(); ++i)
    if (TTPObject* child = object->Children->GetLink(i)->Target) child->Owners->RemoveLinksTo(object);
  for (int32_t i = 0; i < Count(); ++i) {
    TTPObject* other = GetObject(i);
    if (other == object) continue;
    other->Children->RemoveLinksTo(object);
    other->Owners->RemoveLinksTo(object);
  }
}

// Unlinking comes first, while the object and its link lists can still be read.
int32_t TTPObjectList::RemoveObject(TTPObject* object) {
  Unlink(object);
  return RemoveItem(object);
}

// Other objects lose their links to this one, but the returned object keeps its own lists, whose
// targets still point at those objects.
TTPObject* TTPObjectList::ExtractObject(TTPObject* object) {
  Unlink(object);
  return static_cast<TTPObject*>(ExtractItem(object));
}

int32_t TTPObjectList::PurgeObject(TQuery& q, TTPObject* object) {
  // Comes before the removal, so missing rights or a failed statement throw while the object is
  // still listed and linked.
  object->DeleteFromDB(q);
  return RemoveObject(object);
}

}  // namespace kv::planning
