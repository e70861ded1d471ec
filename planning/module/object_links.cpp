// Structure links between objects (STRUCT_OBJ rows) and their attribute values.
#include <climits>
#include <cstdlib>

#include "planning/metadata/errors.h"
#include "planning/metadata/types.h"
#include "planning/module/object_model.h"
#include "platform/bde.h"
#include "platform/codepage.h"

namespace kv::planning {

using platform::bde::TQuery;

namespace {

std::string LinksText(const char* utf8) { return platform::FromUtf8(utf8); }

// A second query on the same database. Nested loads need it because running them on the caller's
// query would replace its SQL and lose the cursor the caller is still stepping through.
std::unique_ptr<TQuery> LinkPrivateQuery(const TQuery& like) {
  auto q = std::make_unique<TQuery>();
  q->DatabaseName = like.DatabaseName;
  return q;
}

// For these types the save turns an empty text into null; for other types an empty text is stored
// as it is.
bool LinkNumericType(const std::string& typeCode) {
  return typeCode == "REAL" || typeCode == "INTEGER" || typeCode == "TIMESTAMP";
}

// The holder in the first pair, the target in the second, for links of both directions.
void BindLinkKey(TQuery& q, const TTPObjectLink& link) {
  // The holder and Target must be set, as neither is checked here; TTPObjectLink::SaveToDB returns
  // early without a Target for that reason.
  const TTPObject* holder = link.GetHolder();
  q.ParamByName("KOD_CLASS").AsString(holder->Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(holder->DBKod);
  q.ParamByName("KOD_SUBCLASS").AsString(link.Target->Class->Kod);
  q.ParamByName("KOD_SUBOBJ").AsString(link.Target->DBKod);
  q.ParamByName("KOD_LINK").AsString(link.LinkType->Kod);
}

}  // namespace

// TTPObjectLinkAttr

TTPObjectLinkAttr::TTPObjectLinkAttr(TTPObjectLinkAttrList* list, TTPLinkAttr* linkAttr)
    : TCommon(list, {}), LinkAttr(linkAttr) {
  if (linkAttr) SetKod(linkAttr->Kod);
}

// An attribute is owned by its attribute list and that list by the link, so the link is two steps
// up. Gives null for an attribute without a list.
TTPObjectLink* TTPObjectLinkAttr::GetLink() const {
  return Owner ? static_cast<TTPObjectLinkAttrList*>(Owner)->GetLink() : nullptr;
}

void TTPObjectLinkAttr::SaveToDB(TQuery& q, TTPSaveOptions options) {
  const TTPObjectLink& link = *GetLink();
  // With soKeepStoredLinkAttrs a value already in the database wins: it is copied into Value and
  // nothing is written. When no row comes back, or ISNULL is not 0, the value in memory is saved
  // as it would be without the flag.
  if (options & soKeepStoredLinkAttrs) {
    q.SetSQL({"select ISNULL, VALUE_ATTR from GET_ATTR_LINK (:KOD_CLASS, :KOD_OBJ, :KOD_SUBCLASS, :KOD_SUBOBJ, "
              ":KOD_LINK, :KOD_ATTR)"});
    BindLinkKey(q, link);
    q.ParamByName("KOD_ATTR").AsString(Kod);
    q.Open();
    const bool stored = !q.Eof() && q.FieldByName("ISNULL").AsInteger() == 0;
    if (stored) Value = q.FieldByName("VALUE_ATTR").AsString();
    q.Close();
    if (stored) return;
  }
  q.SetSQL({"execute procedure SET_ATTR_LINK_VALUE (:KOD_CLASS, :KOD_OBJ, :KOD_SUBCLASS, :KOD_SUBOBJ, :KOD_LINK, "
            ":KOD_ATTR, :VALUE_ATTR)"});
  BindLinkKey(q, link);
  q.ParamByName("KOD_ATTR").AsString(Kod);
  const std::string type = LinkAttr && LinkAttr->Type ? LinkAttr->Type->Kod : std::string();
  // For INTEGER both an unset value and an empty text become null. For a type outside
  // LinkNumericType, or with no type at all, only an unset value does.
  if (!Value || (Value->empty() && LinkNumericType(type))) q.ParamByName("VALUE_ATTR").Clear();
  else q.ParamByName("VALUE_ATTR").AsString(*Value);
  q.ExecSQL();
}

// TTPObjectLinkAttrList

TTPObjectLink* TTPObjectLinkAttrList::GetLink() const { return static_cast<TTPObjectLink*>(Owner); }

TTPObjectLinkAttr* TTPObjectLinkAttrList::AttrByKod(std::string_view kod) {
  for (TCommon* item : Items)
    if (item->Kod == kod) return static_cast<TTPObjectLinkAttr*>(item);
  return nullptr;
}

// Fills the attributes that the link's constructor made and adds none. An attribute the procedure
// does not return keeps the value it had.
void TTPObjectLinkAttrList::LoadFromDB(TQuery& q) {
  TTPObjectLink& link = *GetLink();
  q.SetSQL({"select KOD_ATTR, VALUE_ATTR, ISNULL",
            "from GET_ATTR_LINK_LIST(:KOD_CLASS, :KOD_OBJ, :KOD_SUBCLASS, :KOD_SUBOBJ, :KOD_LINK)"});
  // Bound by hand because BindLinkKey would bind DBKod, while the load looks the link up by Kod.
  const TTPObject* holder = link.GetHolder();
  q.ParamByName("KOD_CLASS").AsString(holder->Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(holder->Kod);
  q.ParamByName("KOD_SUBCLASS").AsString(link.Target->Class->Kod);
  q.ParamByName("KOD_SUBOBJ").AsString(link.Target->Kod);
  q.ParamByName("KOD_LINK").AsString(link.LinkType->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TTPObjectLinkAttr* attr = AttrByKod(q.FieldByName("KOD_ATTR").AsString());
    if (!attr) continue;
    const platform::bde::TField& v = q.FieldByName("VALUE_ATTR");
    // Null and empty text stay apart: null leaves Value unset, which CompareLinks sorts ahead of
    // an empty SECTION.
    if (v.IsNull()) attr->Value.reset();
    else attr->Value = v.AsString();
  }
  q.Close();
  q.SQL.clear();
  // Set even when no row came back: it tells that the load ran, not that values were found.
  link.AttrsLoaded = 1;
}

void TTPObjectLinkAttrList::SaveToDB(TQuery& q, TTPSaveOptions options) {
  for (int32_t i = 0; i < Count(); ++i) GetAttr(i)->SaveToDB(q, options);
}

// Values are paired by position, not by code, so both lists should come from the same link type,
// as they do in AssignLinks. With 3 attributes here and 5 in the other list, the first 3 are
// copied.
void TTPObjectLinkAttrList::AssignValues(const TTPObjectLinkAttrList& other) {
  for (int32_t i = 0; i < Count() && i < other.Count(); ++i) GetAttr(i)->Value = other.GetAttr(i)->Value;
}

// TTPObjectLink

TTPObjectLink::TTPObjectLink(TTPObjectLinkList* list, uint8_t forward, TTPLink* linkType)
    : TCommon(list, {}), IsForward(forward), LinkType(linkType) {
  // Checked before Attrs is allocated: the destructor does not run for a constructor that throws,
  // so an earlier allocation would leak. The holder serves only the message and may be absent.
  if (!linkType) {
    const TTPObject* holder = list ? list->GetObject() : nullptr;
    throw std::runtime_error(FormatText(LinksText("Ошибка создания связи c объектом %s. Не указан тип связи"),
                                        {holder ? holder->DisplayName() : std::string()}));
  }
  // One attribute for each attribute of the link type, in the same order, which AssignValues
  // relies on.
  Attrs = new TTPObjectLinkAttrList(this, true);
  if (linkType->Attrs)
    for (int32_t i = 0; i < linkType->Attrs->Count(); ++i)
      Attrs->AddItem(new TTPObjectLinkAttr(Attrs, linkType->Attrs->GetAttr(i)));
}

// Only the attributes go with the link. Target and LinkType are merely pointed at and stay alive.
TTPObjectLink::~TTPObjectLink() { delete Attrs; }

TTPObject* TTPObjectLink::GetHolder() const {
  return Owner ? static_cast<TTPObjectLinkList*>(Owner)->GetObject() : nullptr;
}

// An unknown code gives the same unset value as a null attribute, so a caller cannot tell the two
// apart.
TTPValue TTPObjectLink::GetAttrValue(std::string_view kod) const {
  const TTPObjectLinkAttr* a = Attrs->AttrByKod(kod);
  return a ? a->Value : TTPValue();
}

// A code the link type does not define is ignored silently. The new value reaches the database
// only with SaveToDB.
void TTPObjectLink::SetAttrValue(std::string_view kod, TTPValue value) {
  if (TTPObjectLinkAttr* a = Attrs->AttrByKod(kod)) a->Value = std::move(value);
}

// Reads the current row of the cursor that TTPObjectLinkList::LoadFromDB has open: the columns of
// the object at the other end, plus KOD_LINK and N_. Target stays null when that object's class is
// unknown or the object may not be created, and the list then drops the link.
void TTPObjectLink::LoadFromQuery(TQuery& q, TTPLoadOptions options) {
  LinkOrder = static_cast<int32_t>(q.FieldByName("N_").AsInteger());
  TTPObject* holder = GetHolder();
  TTPObjectList* objects = holder->GetObjectList();
  TTPClassList* classes = objects ? objects->GetClassList() : nullptr;
  TTPClass* tpClass = classes ? classes->ClassByKey(q.FieldByName("KOD_CLASS").AsString()) : nullptr;
  if (!tpClass) return;
  const std::string kod = q.FieldByName("KOD_OBJ").AsString();
  const int32_t at = objects->IndexOfObject(tpClass->Kod, kod);
  // An object already in the list is shared, so one reached through several links exists once. Its
  // own children and owners are not loaded by this call.
  if (at >= 0) {
    Target = objects->GetObject(at);
  } else if (!(options & loOnlySpecifiedChild)) {
    // The object gets its code and enters the list before its own links load. If B is created here
    // and a deeper row leads back to B, IndexOfObject finds it and the recursion ends. Key mask 3
    // builds the key from code and class, the form IndexOfObject searches for.
    auto* object = new TTPObject(objects, 3, tpClass);
    object->SetKod(kod);
    TTPMethaList::AddItem(objects, object);
    Target = object;
    // Without loChildRecursive the new object is loaded but its children are not. loOwners is left
    // as it is, so an owner load goes on to the owners of owners.
    if (!(options & loChildRecursive)) options &= ~loChild;
    object->LoadFromQuery(q, options);
  }
  if ((options & loLinkAttr) && Target) {
    auto own = LinkPrivateQuery(q);
    Attrs->LoadFromDB(*own);
  }
}

// Writes the STRUCT_OBJ row, then the attributes. In an existing row only N_ changes, since the
// other columns are the key it was found by. The options can switch off insert and update
// separately.
void TTPObjectLink::SaveToDB(TQuery& q, TTPSaveOptions options) {
  if (!Target) return;
  const TTPObject* holder = GetHolder();
  q.SetSQL({"select count(*) from STRUCT_OBJ", "where KOD_OBJ = :KOD_OBJ", "and KOD_CLASS = :KOD_CLASS",
            "and KOD_SUBOBJ = :KOD_SUBOBJ", "and KOD_SUBCLASS = :KOD_SUBCLASS", "and KOD_LINK = :KOD_LINK"});
  BindLinkKey(q, *this);
  q.Open();
  const bool exists = q.FieldByName("COUNT").AsInteger() > 0;
  q.Close();
  bool stamped = false;
  if (!exists && !(options & soLinkNoInsert)) {
    q.SetSQL({"insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK)",
              "values (:KOD_OBJ, :KOD_CLASS, :KOD_SUBOBJ, :KOD_SUBCLASS, :N_, :KOD_LINK)"});
    BindLinkKey(q, *this);
    q.ParamByName("N_").AsInteger(LinkOrder);
    q.ExecSQL();
    stamped = true;
  } else if (exists && !(options & soLinkNoUpdate)) {
    q.SetSQL({"update STRUCT_OBJ", "set N_ = :N_", "where KOD_OBJ = :KOD_OBJ", "and KOD_CLASS = :KOD_CLASS",
              "and KOD_SUBOBJ = :KOD_SUBOBJ", "and KOD_SUBCLASS = :KOD_SUBCLASS", "and KOD_LINK = :KOD_LINK"});
    BindLinkKey(q, *this);
    q.ParamByName("N_").AsInteger(LinkOrder);
    q.ExecSQL();
    stamped = true;
  }
  // The holder is stamped only after a real insert or update of the link row. With soLinkNoUpdate
  // and an existing row, USER_MODIFY stays as it was.
  if (stamped) {
    q.SetSQL({"update OBJ", "set USER_MODIFY = :USER_MODIFY", "where KOD_OBJ = :KOD_OBJ", "and KOD_CLASS = :KOD_CLASS"});
    q.ParamByName("USER_MODIFY").AsString(holder->CurrentUser());
    q.ParamByName("KOD_OBJ").AsString(holder->Kod);
    q.ParamByName("KOD_CLASS").AsString(holder->Class->Kod);
    q.ExecSQL();
  }
  Attrs->SaveToDB(q, options);
}

// TTPObjectLinkList

TTPObject* TTPObjectLinkList::GetObject() const { return static_cast<TTPObject*>(Owner); }

// All three codes must match, because the same two objects may be linked under several link types.
// Links without a Target never match.
int32_t TTPObjectLinkList::IndexOfLink(std::string_view classCode, std::string_view objectCode,
                                       std::string_view linkCode) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TTPObjectLink* l = GetLink(i);
    if (l->Target && l->Target->Class->Kod == classCode && l->Target->Kod == objectCode && l->LinkType->Kod == linkCode)
      return i;
  }
  return -1;
}

// Replaces the list with the stored links. With loOwners the holder is matched as the lower end,
// KOD_SUBOBJ, otherwise as the upper end, KOD_OBJ. Either way o.* describes the object at the
// other end, so the loop reads KOD_CLASS and KOD_OBJ alike for both directions. Objects marked
// deleted are left out.
void TTPObjectLinkList::LoadFromDB(TQuery& q, TTPLoadOptions options) {
  Clear();
  TTPObject* holder = GetObject();
  const bool owners = options & loOwners;
  if (owners)
    q.SetSQL({"select o.*, so.KOD_LINK, so.N_", "from STRUCT_OBJ so left join OBJ o on", "(so.KOD_OBJ = o.KOD_OBJ",
              " and so.KOD_CLASS = o.KOD_CLASS), CLASS_ c", "where c.KOD_CLASS = so.KOD_CLASS",
              " and so.KOD_SUBCLASS = :KOD_CLASS", " and so.KOD_SUBOBJ = :KOD_OBJ", " and o.ISDELETED = 0",
              "order by so.KOD_LINK, c.ORDER_, so.N_, so.KOD_SUBOBJ"});
  else
    q.SetSQL({"select o.*, so.KOD_LINK, so.N_", "from STRUCT_OBJ so left join OBJ o on", "(so.KOD_SUBOBJ = o.KOD_OBJ",
              " and so.KOD_SUBCLASS = o.KOD_CLASS), CLASS_ c", "where c.KOD_CLASS = so.KOD_SUBCLASS",
              " and so.KOD_CLASS = :KOD_CLASS", " and so.KOD_OBJ = :KOD_OBJ", " and o.ISDELETED = 0",
              "order by so.KOD_LINK, c.ORDER_, so.N_, so.KOD_SUBOBJ"});
  q.ParamByName("KOD_CLASS").AsString(holder->Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(holder->Kod);
  q.Open();
  const TTPMethadata* root = holder->GetMethadata();
  for (; !q.Eof(); q.Next()) {
    const std::string linkCode = q.FieldByName("KOD_LINK").AsString();
    if (IndexOfLink(q.FieldByName("KOD_CLASS").AsString(), q.FieldByName("KOD_OBJ").AsString(), linkCode) >= 0)
      continue;
    TTPLink* type = root && root->Links ? root->Links->LinkByKey(linkCode) : nullptr;
    // A link type missing from the metadata stops the whole load, whereas an unknown class only
    // drops its row.
    if (!type) throw std::runtime_error(FormatText(LinksText("Не найдена связь %s"), {linkCode}));
    // The link stays outside the list while it loads, so a failure has to delete it by hand, and
    // it is added only once it has a Target.
    auto* link = new TTPObjectLink(this, owners ? 0 : 1, type);
    try {
      link->LoadFromQuery(q, options);
    } catch (...) {
      delete link;
      throw;
    }
    if (link->Target) AddItem(link);
    else delete link;
  }
  q.Close();
  (owners ? holder->OwnersLoaded : holder->ChildrenLoaded) = 1;
  q.SQL.clear();
}

// Deletes the holder's stored rows and writes the list afresh, so a link removed from memory also
// leaves the table. Without soLinkDeleteAll this reaches only the link types still present in the
// list.
void TTPObjectLinkList::SaveToDB(TQuery& q, TTPSaveOptions options) {
  DoSaveCount(this, Count());
  if (!(options & soLinkKeepRows)) DeleteStructure(q, options);
  for (int32_t i = 0; i < Count(); ++i) {
    DoSaveItem(this, i);
    GetLink(i)->SaveToDB(q, options);
  }
}

void TTPObjectLinkList::DeleteStructure(TQuery& q, TTPSaveOptions options) {
  if (options & soLinkKeepRows) return;
  const TTPObject* holder = GetObject();
  std::vector<std::string> lines = {"delete from STRUCT_OBJ", "where KOD_CLASS = :KOD_CLASS", "and KOD_OBJ = :KOD_OBJ"};
  std::vector<std::string> codes;
  if (!(options & soLinkDeleteAll)) {
    // An empty list names no link type, so nothing is deleted; going on would build an empty pair
    // of brackets.
    if (Count() == 0) return;
    std::string alternatives;
    // Two links give "KOD_LINK = :KOD_LINK0 or KOD_LINK = :KOD_LINK1". The brackets added below
    // keep the "or" inside the class and object conditions; without them rows of other objects
    // would go too. A repeated link type only repeats a condition.
    for (int32_t i = 0; i < Count(); ++i) {
      const std::string p = "KOD_LINK" + std::to_string(i);
      alternatives += (i ? " or KOD_LINK = :" : "KOD_LINK = :") + p;
      codes.push_back(GetLink(i)->LinkType->Kod);
    }
    lines.push_back("and (" + alternatives + ")");
  }
  q.SQL = lines;
  q.ParamByName("KOD_CLASS").AsString(holder->Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(holder->DBKod);
  for (size_t i = 0; i < codes.size(); ++i) q.ParamByName("KOD_LINK" + std::to_string(i)).AsString(codes[i]);
  q.ExecSQL();
}

void TTPObjectLinkList::RemoveLink(TTPObjectLink* link) { RemoveItem(link); }

int32_t TTPObjectLinkList::RemoveLinksTo(const TTPObject* object) {
  int32_t removed = 0;
  // Runs from the end because a deletion shifts the later links down; a forward loop would skip
  // the link after each deleted one.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (GetLink(i)->Target == object) {
      DeleteItem(i);
      ++removed;
    }
  return removed;
}

// Appends copies without clearing the list first. A copy shares Target and LinkType with its
// source but has its own attributes, and nothing is written to the database.
void TTPObjectLinkList::AssignLinks(const TTPObjectLinkList& other) {
  for (int32_t i = 0; i < other.Count(); ++i) {
    const TTPObjectLink* source = other.GetLink(i);
    auto* link = new TTPObjectLink(this, source->IsForward, source->LinkType);
    link->Target = source->Target;
    link->LinkOrder = source->LinkOrder;
    link->Attrs->AssignValues(*source->Attrs);
    AddItem(link);
  }
}

void TTPObjectLinkList::DeleteLink(TQuery& q, TTPObjectLink* link) {
  TTPObject* holder = GetObject();
  TTPObject* target = link->Target;
  const bool forward = link->IsForward;
  q.SetSQL({"delete from STRUCT_OBJ", "where KOD_OBJ = :KOD_OBJ", "and KOD_SUBOBJ = :KOD_SUBOBJ",
            "and KOD_CLASS = :KOD_CLASS", "and KOD_SUBCLASS = :KOD_SUBCLASS", "and KOD_LINK = :KOD_LINK"});
  // KOD_OBJ is the containing object. For an owner link the holder is the lower end, so the two
  // swap roles, and the modification stamp goes to the other object.
  const TTPObject* up = forward ? holder : target;
  const TTPObject* down = forward ? target : holder;
  q.ParamByName("KOD_OBJ").AsString(up->Kod);
  q.ParamByName("KOD_CLASS").AsString(up->Class->Kod);
  q.ParamByName("KOD_SUBOBJ").AsString(down->Kod);
  q.ParamByName("KOD_SUBCLASS").AsString(down->Class->Kod);
  q.ParamByName("KOD_LINK").AsString(link->LinkType->Kod);
  q.ExecSQL();
  q.SetSQL({"update OBJ", "set USER_MODIFY = :USER_MODIFY", "where KOD_OBJ = :KOD_OBJ", "and KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("USER_MODIFY").AsString(holder->CurrentUser());
  q.ParamByName("KOD_OBJ").AsString(up->Kod);
  q.ParamByName("KOD_CLASS").AsString(up->Class->Kod);
  q.ExecSQL();
  if (target) {
    // The other end may hold the same link in its opposite list, where the holder is the target;
    // hence the search by the holder's codes. If the link is not loaded there, the index is -1 and
    // that list is left alone.
    TTPObjectLinkList* mirror = forward ? target->Owners : target->Children;
    const int32_t at = mirror->IndexOfLink(holder->Class->Kod, holder->Kod, link->LinkType->Kod);
    if (at >= 0) mirror->DeleteItem(at);
  }
  // Done last, because the steps above still read the link.
  RemoveLink(link);
}

// The order of an object's child links.
int32_t TTPObjectList::CompareLinks(const TTPObjectLink* a, const TTPObjectLink* b) {
  if (!a->Target || !b->Target) return 0;
  const auto sign = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
  if (int c = a->LinkType->Kod.compare(b->LinkType->Kod)) return sign(c);
  // SECTION is compared as text, so "10" comes before "2". An unset section precedes any set one.
  const TTPValue sa = a->GetAttrValue("SECTION"), sb = b->GetAttrValue("SECTION");
  if (sa != sb) {
    if (!sa) return -1;
    if (!sb) return 1;
    return sign(sa->compare(*sb));
  }
  const int32_t oa = a->Target->Class->ClassOrder, ob = b->Target->Class->ClassOrder;
  if (oa != ob) return oa < ob ? -1 : 1;
  if (a->LinkOrder != b->LinkOrder) return a->LinkOrder < b->LinkOrder ? -1 : 1;
  // Turns POSITION into a sort number. "12" gives 12; an unset, empty or partly numeric text such
  // as "12a" gives INT32_MAX. Zero and negative numbers move behind the usual positive ones: -5
  // gives 2147483642, and 0 gives 2147483647, the same as no position.
  const auto position = [](const TTPValue& v) -> int64_t {
    if (!v || v->empty()) return INT32_MAX;
    char* end = nullptr;
    const long long n = std::strtoll(v->c_str(), &end, 10);
    if (*end != '\0') return INT32_MAX;
    return n <= 0 ? n + INT32_MAX : n;
  };
  const int64_t pa = position(a->GetAttrValue("POSITION")), pb = position(b->GetAttrValue("POSITION"));
  if (pa != pb) return pa < pb ? -1 : 1;
  if (int c = a->Target->DisplayKod().compare(b->Target->DisplayKod())) return sign(c);
  return sign(a->Target->Name.compare(b->Target->Name));
}

// Adding and removing child links

void TTPObject::AddLink(TQuery& q, TTPObject* target, TTPObjectLink* link) {
  // AddLink takes over the link at once: each refusal deletes it before throwing, so a caller must
  // not use the link after one.
  if (target == this) {
    delete link;
    throw EModifyObject(LinksText("Невозможно создать связь одинаковых объектов."));
  }
  if (!Class->Rights || !Class->Rights->RightEdit) {
    delete link;
    throw EModifyObject(FormatText(LinksText("У Вас нет прав на редактирование объектов %s"), {Class->Name}));
  }
  // Only an existing link class with PMChange 0 forbids the change; a pair of classes without an
  // entry passes.
  const int32_t at = IndexOfLinkClassByLink(Class->Children, target->Class->Kod, link->LinkType->Kod);
  if (at >= 0 && Class->Children->GetLinkClass(at)->PMChange == 0) {
    delete link;
    throw EModifyObject(FormatText(
        LinksText("Из менеджера проектов нельзя изменять состав объекта \"%s\" . Для объектов типа \"%s\" состав определяется по документу(спецификации)!"),
        {DisplayName(), Class->Name}));
  }
  // Stored children must be in memory before the duplicate check below. q is closed first, since
  // LoadFromQuery would take an open row for this object's own.
  if (!ChildrenLoaded) {
    q.Close();
    LoadFromQuery(q, loChild);
  }
  if (Children->IndexOfLink(target->Class->Kod, target->Kod, link->LinkType->Kod) >= 0) {
    delete link;
    throw EModifyObject(LinksText("Невозможно создать связь. Данные объекты уже связаны."));
  }
  link->Target = target;
  // SaveToDB finds the holder through Owner, so it must be set before the save.
  link->Owner = Children;
  Children->AddItem(link);
  link->SaveToDB(q, 0);
}

TTPObjectLink* TTPObject::AddLinkByType(TQuery& q, TTPObject* target, TTPLink* linkType) {
  auto* link = new TTPObjectLink(Children, 1, linkType);
  AddLink(q, target, link);
  return link;
}

void TTPObject::DeleteLink(TQuery& q, TTPObjectLink* link) {
  if (!Class->Rights || !Class->Rights->RightEdit)
    throw EModifyObject(FormatText(LinksText("У Вас нет прав на редактирование объектов %s"), {Class->Name}));
  if (link->Target) {
    const int32_t at = IndexOfLinkClassByLink(Class->Children, link->Target->Class->Kod, link->LinkType->Kod);
    if (at >= 0 && Class->Children->GetLinkClass(at)->PMChange == 0)
      throw EModifyObject(FormatText(
          LinksText("Из менеджера проектов нельзя изменять состав объекта \"%s\" . Для объектов типа \"%s\" состав определяется по документу(спецификации)!"),
          {DisplayName(), Class->Name}));
  }
  // Asked only after the checks that need no query. The list that matches the link's direction
  // then does the removal at both ends.
  if (IsLocked(q))
    throw std::runtime_error(
        FormatText(LinksText("Невозможно удалить связь.\rОбъект \"%s\" редактируется в данный момент."), {DisplayName()}));
  (link->IsForward ? Children : Owners)->DeleteLink(q, link);
}

}  // namespace kv::planning
