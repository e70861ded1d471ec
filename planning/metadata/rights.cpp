#include "planning/metadata/rights.h"

#include <functional>

#include "planning/metadata/class_documents.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/links.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/methods.h"
#include "planning/metadata/users.h"
#include "platform/bde.h"

namespace kv::planning {

std::string RightsKey(std::initializer_list<std::string_view> codes) {
  std::string key;
  for (std::string_view c : codes) {
    key += '\x01';
    key += c;
  }
  return key;
}

namespace {

using TObjectVisit = std::function<void(std::initializer_list<std::string_view>)>;

template <class E>
struct TFlag {
  const char* column;
  bool (*get)(const E&);
  void (*set)(E&, bool);
};
// A flag of the entry's record (set through its setter) or an inline byte.
#define KV_RECORD_FLAG(Column, Flag) \
  TFlag<E> { Column, [](const E& e) { return e.Rights.Flag; }, [](E& e, bool v) { e.Rights.Set##Flag(v); } }
#define KV_BYTE_FLAG(Column, Flag) \
  TFlag<E> { Column, [](const E& e) { return e.Flag != 0; }, [](E& e, bool v) { e.Flag = v ? 1 : 0; } }

void EachClass(const TTPMethadata& root, const std::function<void(TTPClass&)>& visit) {
  for (int32_t i = 0; i < root.Classes->Count(); ++i) visit(*root.Classes->GetClass(i));
}
void EachDocument(const TTPMethadata& root, const std::function<void(TTPClass&, TTPClassDocument&)>& visit) {
  EachClass(root, [&](TTPClass& c) {
    for (int32_t d = 0; d < c.Documents->Count(); ++d) visit(c, *c.Documents->GetDocument(d));
  });
}
void EachAction(const TTPMethadata& root, const std::function<void(TTPMethod&, TTPAction&)>& visit) {
  for (int32_t m = 0; m < root.Methods->Count(); ++m) {
    TTPMethod& method = *root.Methods->GetMethod(m);
    for (int32_t a = 0; a < method.Actions->Count(); ++a) visit(method, *method.Actions->GetAction(a));
  }
}
// The records or fields of every document, with its states outside them when `withStates`.
template <class List>
void EachBlankPart(const TTPMethadata& root, List* TTPClassDocument::*parts, bool withStates,
                   const TObjectVisit& visit) {
  EachDocument(root, [&](TTPClass& c, TTPClassDocument& d) {
    const List& list = *(d.*parts);
    if (!withStates) {
      for (int32_t i = 0; i < list.Count(); ++i) visit({c.Kod, d.Kod, list.GetItem(i)->Kod});
      return;
    }
    for (int32_t s = 0; s < d.Statuses->Count(); ++s)
      for (int32_t i = 0; i < list.Count(); ++i) visit({c.Kod, d.Kod, list.GetItem(i)->Kod, d.Statuses->GetStatus(s)->Kod});
  });
}
void EachLink(const TTPMethadata& root, const std::function<void(TTPLink&)>& visit) {
  for (int32_t i = 0; i < root.Links->Count(); ++i) visit(*static_cast<TTPLink*>(root.Links->GetItem(i)));
}
// The states of a class's document, in the document's order; none when either is unknown.
void EachStatusOf(TTPMethadata& root, const std::string& kodClass, const std::string& kodDoc,
                  const std::function<void(const std::string&)>& visit) {
  auto* c = static_cast<TTPClass*>(root.Classes->ItemByKey(kodClass));
  auto* d = c ? static_cast<TTPClassDocument*>(c->Documents->ItemByKey(kodDoc)) : nullptr;
  if (!d) return;
  for (int32_t s = 0; s < d->Statuses->Count(); ++s) visit(d->Statuses->GetStatus(s)->Kod);
}

// The working list that the object an entry is about holds of the entry's kind is dropped, so
// that its next use rebuilds it; kinds without object lists here have nothing to drop.
template <class L>
void DropList(L*& list) {
  delete list;
  list = nullptr;
}
TTPClass* ClassOf(TTPMethadata& root, const std::string& kod) {
  return static_cast<TTPClass*>(root.Classes->ItemByKey(kod));
}
TTPClassDocument* DocumentOf(TTPMethadata& root, const std::string& kodClass, const std::string& kodDoc) {
  TTPClass* c = ClassOf(root, kodClass);
  return c ? static_cast<TTPClassDocument*>(c->Documents->ItemByKey(kodDoc)) : nullptr;
}
template <class E>
void DropObjectList(TTPMethadata&, const E&) {}
void DropObjectList(TTPMethadata& root, const TTPUserClassRights& e) {
  if (TTPClass* c = ClassOf(root, e.KodClass)) DropList(c->UserRights);
}
void DropObjectList(TTPMethadata& root, const TTPUserClassAttrRights& e) {
  TTPClass* c = ClassOf(root, e.KodClass);
  if (auto* a = c ? static_cast<TTPClassAttr*>(c->Attrs->ItemByKey(e.KodAttr)) : nullptr) DropList(a->UserRights);
}
void DropObjectList(TTPMethadata& root, const TTPUserClassDocumentRights& e) {
  if (TTPClassDocument* d = DocumentOf(root, e.KodClass, e.KodAttr)) DropList(d->UserRights);
}
void DropObjectList(TTPMethadata& root, const TTPUserClassDocumentRightsWithStatus& e) {
  if (TTPClassDocument* d = DocumentOf(root, e.KodClass, e.KodAttr)) DropList(d->UserRightsWithStatus);
}
void DropObjectList(TTPMethadata& root, const TTPUserActionRights& e) {
  TTPMethod* m = root.Methods->MethodByKey(e.KodMethod);
  if (TTPAction* a = m ? m->Actions->ActionByKey(e.KodAction) : nullptr) DropList(a->UserRights);
}
template <class List>
void DropPartCache(TTPMethadata& root, const std::string& kodClass, const std::string& kodDoc, const std::string& kod,
                   List* TTPClassDocument::*parts) {
  TTPClassDocument* d = DocumentOf(root, kodClass, kodDoc);
  if (auto* part = d ? (d->*parts)->ItemByCode(kod) : nullptr) part->SetRightsCache(nullptr);
}
void DropObjectList(TTPMethadata& root, const TTPUserRecordRights& e) {
  DropPartCache(root, e.KodClass, e.KodAttr, e.KodRec, &TTPClassDocument::Records);
}
void DropObjectList(TTPMethadata& root, const TTPUserRecordRightsWithStatus& e) {
  DropPartCache(root, e.KodClass, e.KodAttr, e.KodRec, &TTPClassDocument::Records);
}
void DropObjectList(TTPMethadata& root, const TTPUserFieldRights& e) {
  DropPartCache(root, e.KodClass, e.KodAttr, e.KodField, &TTPClassDocument::Fields);
}
void DropObjectList(TTPMethadata& root, const TTPUserFieldRightsWithStatus& e) {
  DropPartCache(root, e.KodClass, e.KodAttr, e.KodField, &TTPClassDocument::Fields);
}
void DropObjectList(TTPMethadata& root, const TTPUserLinkRights& e) {
  if (TTPLink* l = root.Links->LinkByKey(e.KodLink)) DropList(l->UserRights);
}
void DropObjectList(TTPMethadata& root, const TTPUserLinkAttrRights& e) {
  TTPLink* l = root.Links->LinkByKey(e.KodLink);
  if (auto* a = l ? static_cast<TTPLinkAttr*>(l->Attrs->ItemByKey(e.KodAttr)) : nullptr) DropList(a->UserRights);
}

// What each kind reads, keys and walks. `codes` are the code fields in their order with the
// columns they come from; `load` the flags in the order a row applies them, `inherit` in the
// order inheritance applies them. `objects` walks every object of the kind.
template <class E>
struct TKind;

template <>
struct TKind<TTPUserClassRights> {
  using E = TTPUserClassRights;
  static constexpr std::string_view sql[] = {"select * from RIGHT_CLASS"};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {{&E::KodClass, "KOD_CLASS"},
                                                                       {&E::KodUser, "KOD_USER"}};
  static constexpr bool keyed = false, withStates = false, loadCountEvent = true;
  static constexpr std::string_view proc = "CLASS_RIGHTS";
  static constexpr std::string_view params = "(:KOD_CLASS, :KOD_USER, :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_CH_STATUS, :RIGHT_DELETE)";
  static constexpr bool asText = true;
  static constexpr std::string_view zeros[] = {"RIGHT_CH_STATUS"};
  static constexpr auto userList = &TUser::ClassRights;
  static inline const TFlag<E> load[] = {KV_RECORD_FLAG("RIGHT_VIEW", RightView), KV_RECORD_FLAG("RIGHT_EDIT", RightEdit),
                                         KV_RECORD_FLAG("RIGHT_CREATE", RightCreate),
                                         KV_RECORD_FLAG("RIGHT_DELETE", RightDelete)};
  static inline const TFlag<E> inherit[] = {load[0], load[1], load[2], load[3]};
  static void objects(TTPMethadata& root, const TObjectVisit& visit) {
    EachClass(root, [&](TTPClass& c) { visit({c.Kod}); });
  }
};

template <>
struct TKind<TTPUserClassAttrRights> {
  using E = TTPUserClassAttrRights;
  static constexpr std::string_view sql[] = {"select * from RIGHT_ATTR"};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {
      {&E::KodUser, "KOD_USER"}, {&E::KodClass, "KOD_CLASS"}, {&E::KodAttr, "KOD_ATTR"}};
  static constexpr bool keyed = true, withStates = false, loadCountEvent = true;
  static constexpr std::string_view proc = "ATTR_RIGHTS";
  static constexpr std::string_view params = "(:KOD_CLASS, :KOD_ATTR, :KOD_USER, :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_DELETE)";
  static constexpr bool asText = true;
  static constexpr std::string_view zeros[] = {"RIGHT_CREATE", "RIGHT_DELETE"};
  static constexpr auto userList = &TUser::AttrRights;
  static inline const TFlag<E> load[] = {KV_RECORD_FLAG("RIGHT_VIEW", RightView), KV_RECORD_FLAG("RIGHT_EDIT", RightEdit)};
  static inline const TFlag<E> inherit[] = {load[0], load[1]};
  static void objects(TTPMethadata& root, const TObjectVisit& visit) {
    EachClass(root, [&](TTPClass& c) {
      for (int32_t a = 0; a < c.Attrs->Count(); ++a) visit({c.Kod, c.Attrs->GetAttr(a)->Kod});
    });
  }
};

template <>
struct TKind<TTPUserClassDocumentRights> {
  using E = TTPUserClassDocumentRights;
  static constexpr std::string_view sql[] = {"select * from right_doc", " order by 2,1,3"};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {
      {&E::KodClass, "KOD_CLASS"}, {&E::KodUser, "KOD_USER"}, {&E::KodAttr, "KOD_ATTR"}};
  static constexpr bool keyed = true, withStates = false, loadCountEvent = true;
  static constexpr std::string_view proc = "DOC_RIGHTS";
  static constexpr std::string_view params = "(:KOD_CLASS, :KOD_ATTR, :KOD_USER, :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_CREATE, :RIGHT_DELETE, :RIGHT_CH_STATUS, :RIGHT_DROP_STATUS)";
  static constexpr bool asText = true;
  static constexpr std::string_view zeros[] = {""};
  static constexpr auto userList = &TUser::DocRights;
  static inline const TFlag<E> load[] = {
      KV_RECORD_FLAG("RIGHT_VIEW", RightView),     KV_RECORD_FLAG("RIGHT_EDIT", RightEdit),
      KV_RECORD_FLAG("RIGHT_CREATE", RightCreate), KV_RECORD_FLAG("RIGHT_DELETE", RightDelete),
      KV_RECORD_FLAG("RIGHT_DROP_STATUS", RightDropStatus), KV_RECORD_FLAG("RIGHT_CH_STATUS", RightChangeStatus)};
  static inline const TFlag<E> inherit[] = {load[0], load[1], load[2], load[3], load[5], load[4]};
  static void objects(TTPMethadata& root, const TObjectVisit& visit) {
    EachDocument(root, [&](TTPClass& c, TTPClassDocument& d) { visit({c.Kod, d.Kod}); });
  }
};

template <>
struct TKind<TTPUserClassDocumentRightsWithStatus> {
  using E = TTPUserClassDocumentRightsWithStatus;
  static constexpr std::string_view sql[] = {"select * from RIGHT_DOC_W_STATUS", " order by 2,1,3"};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {{&E::KodClass, "KOD_CLASS"},
                                                                       {&E::KodUser, "KOD_USER"},
                                                                       {&E::KodAttr, "KOD_ATTR"},
                                                                       {&E::KodStatus, "KOD_STATUS"}};
  static constexpr bool keyed = true, withStates = true, loadCountEvent = true;
  static constexpr std::string_view proc = "DOC_RIGHTS_W_STATUS";
  static constexpr std::string_view params = "(:KOD_CLASS, :KOD_ATTR, :KOD_USER, :KOD_STATUS, :RIGHT_VIEW, :RIGHT_EDIT, :RIGHT_DELETE)";
  static constexpr bool asText = false;
  static constexpr std::string_view zeros[] = {""};
  static constexpr auto userList = &TUser::DocRightsWithStatus;
  static inline const TFlag<E> load[] = {KV_RECORD_FLAG("RIGHT_VIEW", RightView), KV_RECORD_FLAG("RIGHT_EDIT", RightEdit),
                                         KV_RECORD_FLAG("RIGHT_DELETE", RightDelete)};
  static inline const TFlag<E> inherit[] = {load[1], load[0], load[2]};
  static void objects(TTPMethadata& root, const TObjectVisit& visit) {
    EachDocument(root, [&](TTPClass& c, TTPClassDocument& d) {
      for (int32_t s = 0; s < d.Statuses->Count(); ++s) visit({c.Kod, d.Kod, d.Statuses->GetStatus(s)->Kod});
    });
  }
};

template <>
struct TKind<TTPUserActionRights> {
  using E = TTPUserActionRights;
  static constexpr std::string_view sql[] = {"select * from RIGHT_ACTION"};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {
      {&E::KodMethod, "KOD_METHOD"}, {&E::KodAction, "KOD_ACTION"}, {&E::KodUser, "KOD_USER"}};
  static constexpr bool keyed = true, withStates = false, loadCountEvent = false;
  static constexpr std::string_view proc = "ACTION_RIGHTS";
  static constexpr std::string_view params = "(:KOD_METHOD, :KOD_ACTION, :KOD_USER, :RIGHT_EXECUTE)";
  static constexpr bool asText = true;
  static constexpr std::string_view zeros[] = {""};
  static constexpr auto userList = &TUser::ActionRights;
  static inline const TFlag<E> load[] = {KV_BYTE_FLAG("RIGHT_EXECUTE", RightExecute)};
  static inline const TFlag<E> inherit[] = {load[0]};
  static void objects(TTPMethadata& root, const TObjectVisit& visit) {
    EachAction(root, [&](TTPMethod& m, TTPAction& a) { visit({m.Kod, a.Kod}); });
  }
};

template <>
struct TKind<TTPUserLinkRights> {
  using E = TTPUserLinkRights;
  static constexpr std::string_view sql[] = {"select * from RIGHT_LINK"};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {{&E::KodLink, "KOD_LINK"},
                                                                       {&E::KodUser, "KOD_USER"}};
  static constexpr bool keyed = true, withStates = false, loadCountEvent = false;
  static constexpr std::string_view proc = "LINK_RIGHTS";
  static constexpr std::string_view params = "(:KOD_LINK, :KOD_USER, :RIGHT_VIEW, :RIGHT_CREATE, :RIGHT_DELETE)";
  static constexpr bool asText = true;
  static constexpr std::string_view zeros[] = {""};
  static constexpr auto userList = &TUser::LinkRights;
  static inline const TFlag<E> load[] = {KV_RECORD_FLAG("RIGHT_CREATE", RightCreate),
                                         KV_RECORD_FLAG("RIGHT_DELETE", RightDelete),
                                         KV_RECORD_FLAG("RIGHT_VIEW", RightView)};
  static inline const TFlag<E> inherit[] = {load[0], load[1], load[2]};
  static void objects(TTPMethadata& root, const TObjectVisit& visit) {
    EachLink(root, [&](TTPLink& l) { visit({l.Kod}); });
  }
};

template <>
struct TKind<TTPUserLinkAttrRights> {
  using E = TTPUserLinkAttrRights;
  static constexpr std::string_view sql[] = {"select * from RIGHT_ATTR_LINK"};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {
      {&E::KodLink, "KOD_LINK"}, {&E::KodAttr, "KOD_ATTR"}, {&E::KodUser, "KOD_USER"}};
  static constexpr bool keyed = false, withStates = false, loadCountEvent = true;
  static constexpr std::string_view proc = "ATTR_LINK_RIGHTS";
  static constexpr std::string_view params = "(:KOD_LINK, :KOD_ATTR, :KOD_USER, :RIGHT_VIEW, :RIGHT_EDIT)";
  static constexpr bool asText = true;
  static constexpr std::string_view zeros[] = {""};
  static constexpr auto userList = &TUser::LinkAttrRights;
  static inline const TFlag<E> load[] = {KV_RECORD_FLAG("RIGHT_EDIT", RightEdit), KV_RECORD_FLAG("RIGHT_VIEW", RightView)};
  static inline const TFlag<E> inherit[] = {load[0], load[1]};
  static void objects(TTPMethadata& root, const TObjectVisit& visit) {
    EachLink(root, [&](TTPLink& l) {
      for (int32_t a = 0; a < l.Attrs->Count(); ++a) visit({l.Kod, l.Attrs->GetAttr(a)->Kod});
    });
  }
};

#define KV_RECORD_KIND(Entry, Table, States, Proc, Params, AsText, UserList, ...)                                                        \
  template <>                                                                                          \
  struct TKind<Entry> {                                                                                \
    using E = Entry;                                                                                   \
    static constexpr std::string_view sql[] = {Table};                                                 \
    static constexpr std::pair<std::string E::*, const char*> codes[] = {__VA_ARGS__};                 \
    static constexpr bool keyed = true, withStates = States, loadCountEvent = true;                    \
    static constexpr std::string_view proc = Proc, params = Params;                                    \
    static constexpr bool asText = AsText;                                                             \
    static constexpr std::string_view zeros[] = {""};                                                  \
    static constexpr auto userList = UserList;                                                         \
    static inline const TFlag<E> load[] = {KV_BYTE_FLAG("RIGHT_EDIT", RightEdit), KV_BYTE_FLAG("RIGHT_ADD", RightAdd), \
                                           KV_BYTE_FLAG("RIGHT_INSERT", RightInsert),                  \
                                           KV_BYTE_FLAG("RIGHT_DELETE", RightDelete)};                 \
    static inline const TFlag<E> inherit[] = {load[0], load[1], load[2], load[3]};                     \
    static void objects(TTPMethadata& root, const TObjectVisit& visit) {                               \
      EachBlankPart(root, &TTPClassDocument::Records, States, visit);                                  \
    }                                                                                                  \
  };
KV_RECORD_KIND(TTPUserRecordRights, "select * from RIGHT_REC", false, "REC_RIGHTS",
               "(:KOD_CLASS, :KOD_ATTR,:KOD_REC,:KOD_USER,:RIGHT_EDIT, :RIGHT_ADD, :RIGHT_INSERT, :RIGHT_DELETE)", true,
               &TUser::RecordRights, {&E::KodClass, "KOD_CLASS"},
               {&E::KodAttr, "KOD_ATTR"}, {&E::KodRec, "KOD_REC"}, {&E::KodUser, "KOD_USER"})
KV_RECORD_KIND(TTPUserRecordRightsWithStatus, "select * from RIGHT_REC_W_STATUS", true, "REC_RIGHTS_W_STATUS",
               "(:KOD_CLASS, :KOD_ATTR, :KOD_REC, :KOD_USER, :KOD_STATUS, :RIGHT_EDIT, :RIGHT_ADD, :RIGHT_INSERT, "
               ":RIGHT_DELETE)",
               false, &TUser::RecordRightsWithStatus, {&E::KodClass, "KOD_CLASS"},
               {&E::KodAttr, "KOD_ATTR"}, {&E::KodRec, "KOD_REC"}, {&E::KodUser, "KOD_USER"},
               {&E::KodStatus, "KOD_STATUS"})
#undef KV_RECORD_KIND
#define KV_FIELD_KIND(Entry, Table, States, Proc, Params, AsText, UserList, ...)                                                         \
  template <>                                                                                          \
  struct TKind<Entry> {                                                                                \
    using E = Entry;                                                                                   \
    static constexpr std::string_view sql[] = {Table};                                                 \
    static constexpr std::pair<std::string E::*, const char*> codes[] = {__VA_ARGS__};                 \
    static constexpr bool keyed = true, withStates = States, loadCountEvent = true;                    \
    static constexpr std::string_view proc = Proc, params = Params;                                    \
    static constexpr bool asText = AsText;                                                             \
    static constexpr std::string_view zeros[] = {""};                                                  \
    static constexpr auto userList = UserList;                                                         \
    static inline const TFlag<E> load[] = {KV_BYTE_FLAG("RIGHT_EDIT", RightEdit)};                     \
    static inline const TFlag<E> inherit[] = {load[0]};                                                \
    static void objects(TTPMethadata& root, const TObjectVisit& visit) {                               \
      EachBlankPart(root, &TTPClassDocument::Fields, States, visit);                                   \
    }                                                                                                  \
  };
KV_FIELD_KIND(TTPUserFieldRights, "select * from RIGHT_FIELD ", false, "FIELD_RIGHTS",
              "(:KOD_CLASS, :KOD_ATTR,:KOD_FIELD,:KOD_USER,:RIGHT_EDIT)", true, &TUser::FieldRights, {&E::KodClass, "KOD_CLASS"},
              {&E::KodAttr, "KOD_ATTR"}, {&E::KodField, "KOD_FIELD"}, {&E::KodUser, "KOD_USER"})
KV_FIELD_KIND(TTPUserFieldRightsWithStatus, "select * from RIGHT_FIELD_W_STATUS ", true, "FIELD_RIGHTS_W_STATUS",
              "(:KOD_CLASS, :KOD_ATTR, :KOD_FIELD, :KOD_USER, :KOD_STATUS, :RIGHT_EDIT)", false,
              &TUser::FieldRightsWithStatus, {&E::KodClass, "KOD_CLASS"},
              {&E::KodAttr, "KOD_ATTR"}, {&E::KodField, "KOD_FIELD"}, {&E::KodUser, "KOD_USER"},
              {&E::KodStatus, "KOD_STATUS"})
#undef KV_FIELD_KIND

template <>
struct TKind<TTPUserDocStatusRights> {
  using E = TTPUserDocStatusRights;
  static constexpr std::string_view sql[] = {"select * from RIGHT_STATUS "};
  static constexpr std::pair<std::string E::*, const char*> codes[] = {{&E::KodStatus, "KOD_STATUS"},
                                                                       {&E::KodNextStatus, "KOD_NEXT_STATUS"},
                                                                       {&E::KodAttr, "KOD_ATTR"},
                                                                       {&E::KodClass, "KOD_CLASS"},
                                                                       {&E::KodUser, "KOD_USER"}};
  static constexpr bool keyed = true, withStates = false, loadCountEvent = true;
  // State changes are not stored from here.
  static constexpr std::string_view proc = {}, params = {};
  static constexpr bool asText = true;
  static constexpr std::string_view zeros[] = {""};
  static constexpr std::nullptr_t userList = nullptr;
  static inline const TFlag<E> load[] = {KV_BYTE_FLAG("RIGHT_CH_STATUS", RightChangeStatus)};
  static inline const TFlag<E> inherit[] = {load[0]};
  static void objects(TTPMethadata&, const TObjectVisit&) {}
};
#undef KV_RECORD_FLAG
#undef KV_BYTE_FLAG

template <class E>
bool IsUserField(std::string E::*field) {
  return field == &E::KodUser;
}
template <class E>
bool IsStatusField(std::string E::*field) {
  if constexpr (TKind<E>::withStates) return field == &E::KodStatus;
  return false;
}

// Sets the object codes (every code field but the user's, in field order) and the user code.
template <class E, class Codes>
void SetCodes(E& e, const Codes& objectCodes, std::string_view userCode) {
  auto next = std::begin(objectCodes);
  for (const auto& [field, column] : TKind<E>::codes) {
    if (IsUserField(field)) (e.*field).assign(userCode);
    else if (next != std::end(objectCodes)) (e.*field).assign(std::string_view(*next++));
  }
}
template <class E>
std::vector<std::string> ObjectCodes(const E& e) {
  std::vector<std::string> out;
  for (const auto& [field, column] : TKind<E>::codes)
    if (!IsUserField(field)) out.push_back(e.*field);
  return out;
}
template <class E>
std::vector<std::string> AllCodes(const E& e) {
  std::vector<std::string> out;
  for (const auto& [field, column] : TKind<E>::codes) out.push_back(e.*field);
  return out;
}

template <class E>
TTPRightsList<E>* NewListLike(TTPRightsList<E>& global) {
  auto* list = static_cast<TTPRightsList<E>*>(global.Create(global.GetOwner(), true));
  if (!TKind<E>::withStates) {
    list->OnSaveItem = global.OnSaveItem;
    list->OnSaveCount = global.OnSaveCount;
    list->OnLoadItem = global.OnLoadItem;
    list->OnLoadCount = global.OnLoadCount;
  }
  return list;
}

// Adds to `list` the entry of `global` for these codes, or a default one, unmarked.
template <class E, class Codes>
void AddWorkingEntry(TTPRightsList<E>& global, TTPRightsList<E>& list, const Codes& objectCodes,
                     std::string_view userCode) {
  auto* entry = new E();
  SetCodes(*entry, objectCodes, userCode);
  // The stored entry holds these codes (in another letter case too, for a keyed kind): only its
  // rights are taken.
  const int32_t found = global.IndexOfEntry(*entry);
  if (found >= 0) {
    const E& stored = *global.GetEntry(found);
    for (const auto& flag : TKind<E>::load) flag.set(*entry, flag.get(stored));
  }
  TTPMethaList::AddItem(&list, entry);
}

}  // namespace

#define KV_ASSIGN_FROM(Entry)                                                        \
  void Entry::AssignFrom(const Entry& source, bool copyRights) {                     \
    for (const auto& [field, column] : TKind<Entry>::codes) this->*field = source.*field; \
    if (copyRights)                                                                  \
      for (const auto& flag : TKind<Entry>::load) flag.set(*this, flag.get(source));  \
  }
KV_ASSIGN_FROM(TTPUserClassRights)
KV_ASSIGN_FROM(TTPUserClassAttrRights)
KV_ASSIGN_FROM(TTPUserClassDocumentRights)
KV_ASSIGN_FROM(TTPUserClassDocumentRightsWithStatus)
KV_ASSIGN_FROM(TTPUserActionRights)
KV_ASSIGN_FROM(TTPUserLinkRights)
KV_ASSIGN_FROM(TTPUserLinkAttrRights)
KV_ASSIGN_FROM(TTPUserRecordRights)
KV_ASSIGN_FROM(TTPUserRecordRightsWithStatus)
KV_ASSIGN_FROM(TTPUserFieldRights)
KV_ASSIGN_FROM(TTPUserFieldRightsWithStatus)
KV_ASSIGN_FROM(TTPUserDocStatusRights)
#undef KV_ASSIGN_FROM

template <class E>
void TTPRightsList<E>::LoadFromDB(const std::string& databaseName) {
  this->Clear();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  if constexpr (std::size(TKind<E>::sql) == 2) q.SetSQL({TKind<E>::sql[0], TKind<E>::sql[1]});
  else q.SetSQL({TKind<E>::sql[0]});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* entry = new E();
    TTPMethaList::AddItem(this, entry);
    for (const auto& [field, column] : TKind<E>::codes) entry->*field = q.FieldByName(column).AsString();
    for (const auto& flag : TKind<E>::load) flag.set(*entry, q.FieldByName(flag.column).AsInteger() != 0);
    this->DoLoadItem(this, this->Count() - 1);
  }
  q.Close();
  if (TKind<E>::loadCountEvent) this->DoLoadCount(this, this->Count() - 1);
}

template <class E>
int32_t TTPRightsList<E>::IndexOfRights(const std::vector<std::string>& codes) {
  E probe;
  size_t i = 0;
  for (const auto& [field, column] : TKind<E>::codes) probe.*field = i < codes.size() ? codes[i++] : std::string();
  return IndexOfEntry(probe);
}

template <class E>
int32_t TTPRightsList<E>::IndexOfEntry(const E& entry) {
  thread_local std::string key;
  key.clear();
  if constexpr (TKind<E>::keyed) {
    entry.AppendKey(key);
    return this->IndexOfKey(key);
  } else {
    const auto join = [](const E& e, std::string& out) {
      for (const auto& [field, column] : TKind<E>::codes) {
        out += e.*field;
        out += '\0';
      }
    };
    if (!this->IndexValid || exactCount_ > this->Items.size()) {
      this->BuildIndex();
      exact_.clear();
      exactCount_ = 0;
    }
    if (exactCount_ < this->Items.size()) exact_.reserve(this->Items.size());
    for (; exactCount_ < this->Items.size(); ++exactCount_) {
      std::string joined;
      join(*GetEntry(static_cast<int32_t>(exactCount_)), joined);
      exact_.emplace(std::move(joined), static_cast<int32_t>(exactCount_));
    }
    join(entry, key);
    const auto found = exact_.find(std::string_view(key));
    return found == exact_.end() ? -1 : found->second;
  }
}

template <class E>
TTPRightsList<E>* TTPRightsList<E>::BuildForObject(const std::vector<std::string>& objectCodes) {
  TTPRightsList* list = NewListLike(*this);
  auto* root = dynamic_cast<TTPMethadata*>(this->GetOwner());
  if (!root) return list;
  for (int32_t u = 0; u < root->Users->Count(); ++u) {
    const std::string& user = root->Users->GetUser(u)->Kod;
    if constexpr (std::is_same_v<E, TTPUserClassDocumentRightsWithStatus>) {
      if (objectCodes.size() < 2) break;
      EachStatusOf(*root, objectCodes[0], objectCodes[1], [&](const std::string& status) {
        AddWorkingEntry(*this, *list, std::initializer_list<std::string_view>{objectCodes[0], objectCodes[1], status}, user);
      });
    } else {
      AddWorkingEntry(*this, *list, objectCodes, user);
    }
  }
  return list;
}

template <class E>
TTPRightsList<E>* TTPRightsList<E>::BuildForUser(const std::string& userCode) {
  TTPRightsList* list = NewListLike(*this);
  auto* root = dynamic_cast<TTPMethadata*>(this->GetOwner());
  if (!root) return list;
  TKind<E>::objects(*root, [&](std::initializer_list<std::string_view> objectCodes) {
    AddWorkingEntry(*this, *list, objectCodes, userCode);
  });
  return list;
}

template <class E>
E* TTPRightsList<E>::Inherit(const TUser& member, const E& groupEntry) {
  auto* result = new E();
  const std::vector<std::string> object = ObjectCodes(groupEntry);
  SetCodes(*result, object, member.Kod);
  std::vector<const E*> groups;
  for (int32_t g = 0; member.Groups && g < member.Groups->Count(); ++g) {
    E probe;
    SetCodes(probe, object, member.Groups->GetUser(g)->Kod);
    const int32_t found = IndexOfRights(AllCodes(probe));
    if (found >= 0) groups.push_back(GetEntry(found));
  }
  for (const auto& flag : TKind<E>::inherit) {
    bool value = true;
    for (const E* g : groups) value = value && flag.get(*g);
    flag.set(*result, value);
  }
  return result;
}

namespace {

// Runs the kind's setting and inheriting procedures for `e` under `userCode`.
template <class E>
void RunStoringProcedures(platform::bde::TQuery& q, const E& e, const std::string& userCode) {
  for (std::string_view prefix : {"execute procedure SET_", "execute procedure INHERIT_"}) {
    q.Close();
    q.SetSQL({std::string(prefix) + std::string(TKind<E>::proc) + std::string(TKind<E>::params)});
    for (const auto& [field, column] : TKind<E>::codes)
      q.ParamByName(column).AsString(IsUserField(field) ? userCode : e.*field);
    for (const auto& flag : TKind<E>::load) {
      const bool v = flag.get(e);
      if (TKind<E>::asText) q.ParamByName(flag.column).AsString(v ? "1" : "0");
      else q.ParamByName(flag.column).AsInteger(v ? 1 : 0);
    }
    for (std::string_view zero : TKind<E>::zeros)
      if (!zero.empty()) q.ParamByName(zero).AsString("0");
    q.ExecSQL();
  }
}

}  // namespace

template <class E>
void TTPRightsList<E>::CarryOver(TUser& user, const E& entry) {
  if constexpr (!std::is_null_pointer_v<decltype(TKind<E>::userList)>) {
    E probe;
    SetCodes(probe, ObjectCodes(entry), entry.KodUser);
    const int32_t found = IndexOfRights(AllCodes(probe));
    if (found >= 0) {
      E& global = *GetEntry(found);
      for (const auto& flag : TKind<E>::load) flag.set(global, flag.get(entry));
      global.KodUser = user.Kod;
      this->InvalidateIndex();
    } else {
      auto* copy = new E();
      copy->AssignFrom(entry, true);
      copy->KodUser = user.Kod;
      TTPMethaList::AddItem(this, copy);
    }
    for (int32_t m = 0; user.SubUsers && m < user.SubUsers->Count(); ++m) {
      TUser& member = *user.SubUsers->GetUser(m);
      E grouped;
      grouped.AssignFrom(entry, true);
      grouped.KodUser = user.Kod;
      std::unique_ptr<E> inherited(Inherit(member, grouped));
      CarryOver(member, *inherited);
      DropList(member.*TKind<E>::userList);
    }
  }
}

template <class E>
void TTPRightsList<E>::StoreUserList(const std::string& databaseName, TUser& user, TTPRightsList& userList) {
  if constexpr (!std::is_null_pointer_v<decltype(TKind<E>::userList)>) {
    platform::bde::TQuery q;
    q.DatabaseName = databaseName;
    auto* root = dynamic_cast<TTPMethadata*>(this->GetOwner());
    userList.DoSaveCount(&userList, 0);
    for (int32_t i = 0; i < userList.Count(); ++i) {
      E& e = *userList.GetEntry(i);
      if (e.Modified) {
        RunStoringProcedures(q, e, user.Kod);
        if (root) DropObjectList(*root, e);
        E own;
        own.AssignFrom(e, true);
        own.KodUser = user.Kod;
        CarryOver(user, own);
        e.Modified = false;
      }
      userList.DoSaveItem(&userList, i);
    }
    userList.DoSaveCount(&userList, userList.Count() - 1);
  }
}

template <class E>
void TTPRightsList<E>::StoreObjectList(const std::string& databaseName, TTPRightsList& objectList, bool carryOver) {
  if constexpr (!std::is_null_pointer_v<decltype(TKind<E>::userList)>) {
    platform::bde::TQuery q;
    q.DatabaseName = databaseName;
    auto* root = dynamic_cast<TTPMethadata*>(this->GetOwner());
    for (int32_t i = 0; i < objectList.Count(); ++i) {
      E& e = *objectList.GetEntry(i);
      if (!e.Modified) continue;
      RunStoringProcedures(q, e, e.KodUser);
      TUser* user = root ? static_cast<TUser*>(root->Users->ItemByKey(e.KodUser)) : nullptr;
      if (user) {
        DropList(user->*TKind<E>::userList);
        if (carryOver) CarryOver(*user, e);
      }
      e.Modified = false;
    }
  }
}

template class TTPRightsList<TTPUserClassRights>;
template class TTPRightsList<TTPUserClassAttrRights>;
template class TTPRightsList<TTPUserClassDocumentRights>;
template class TTPRightsList<TTPUserClassDocumentRightsWithStatus>;
template class TTPRightsList<TTPUserActionRights>;
template class TTPRightsList<TTPUserLinkRights>;
template class TTPRightsList<TTPUserLinkAttrRights>;
template class TTPRightsList<TTPUserRecordRights>;
template class TTPRightsList<TTPUserRecordRightsWithStatus>;
template class TTPRightsList<TTPUserFieldRights>;
template class TTPRightsList<TTPUserFieldRightsWithStatus>;
template class TTPRightsList<TTPUserDocStatusRights>;

}  // namespace kv::planning
