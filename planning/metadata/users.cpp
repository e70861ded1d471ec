/*
 * Keeps users, groups and their memberships in step between the tables DEF_USERS and STRUCT_USERS
 * and the objects of the metadata root. The functions ending in In are the entry points; those
 * that write to the database first demand an administrator, then run the SQL under root.Kod, and
 * touch lists and links only once it has succeeded. A membership is held on both sides, in the
 * group's SubUsers and the member's Groups. Changing a code reaches further, because rights
 * entries carry it: they are rewritten before the update and put back if it fails.
 */
#include "planning/metadata/users.h"

#include <vector>

#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "platform/ansi_text.h"
#include "platform/bde.h"
#include "platform/codepage.h"

namespace kv::planning {

namespace {

using platform::bde::TQuery;

TQuery QueryOn(const std::string& databaseName) {
  TQuery q;
  q.DatabaseName = databaseName;
  return q;
}

// Both sides change together: IsInGroupTree climbs through Groups while the saving of rights
// descends through SubUsers, and a link on one side alone would make them disagree.
void Link(TUser* group, TUser* member) {
  group->SubUsers->AddItem(member);
  member->Groups->AddItem(group);
}

void Unlink(TUser* group, TUser* member) {
  group->SubUsers->ExtractItem(member);
  member->Groups->ExtractItem(group);
}

}  // namespace

// Returns only for a logged-in administrator. A root without a connection counts as not logged in,
// and the message then gets an empty code.
void RequireAdmin(const TTPMethadata& root, int32_t code) {
  const TConnection* c = root.Connection;
  if (c && c->AdminLoggedIn()) return;
  RaiseErrorFmt(code, {c && c->User ? std::string_view(c->User->Kod) : std::string_view()});
}

// These texts are what TYPE_USER holds: InsertIntoDB and UpdateInDB write them and LoadFromQuery
// compares against them, so a changed text would no longer match existing rows.
const char* UserKindText(TUserKind kind) {
  switch (kind) {
    case ukUser: return "USER";
    case ukAdmin: return "ADMIN";
    case ukRole: return "ROLE";
    case ukRM: return "RM";
    case ukDocStat: return "DOCSTAT";
  }
  return "USER";
}

// What RekeyRights changed: the address of each code with its old text, and the lists whose index
// must be invalidated again. The addresses point into the entries, so no entry may be destroyed
// before UndoRekey has run.
struct TUser::TRekeyed {
  std::vector<std::pair<std::string*, std::string>> codes;
  std::vector<TCommonList*> lists;
};

TUser::TUser(TUserList* owner, std::string kod)
    : TCommon(owner, std::move(kod)), SubUsers(new TUserList(nullptr, false)), Groups(new TUserList(nullptr, false)) {}

TUser::~TUser() {
  // A list that was never built is null, and deleting null does nothing. Links that other users
  // hold to this one are not cut here; DelUserIn does that beforehand.
  delete ActionRights;
  delete ClassRights;
  delete AttrRights;
  delete DocRights;
  delete DocRightsWithStatus;
  delete RecordRights;
  delete RecordRightsWithStatus;
  delete FieldRights;
  delete FieldRightsWithStatus;
  delete LinkRights;
  delete LinkAttrRights;
  delete SubUsers;
  delete Groups;
}

TTPMethadata* TUser::GetMethadata() const {
  return Owner ? static_cast<TTPMethadata*>(Owner->GetOwner()) : nullptr;
}

void TUser::AssignUser(const TUser& source) {
  TCommon::Assign(source);
  UserType = source.UserType;
  FirstName = source.FirstName;
  MiddleName = source.MiddleName;
  LastName = source.LastName;
  PassHash = source.PassHash;
}

void TUser::LoadFromQuery(const TQuery& row) {
  SetKod(row.FieldByName("KOD_USER").AsString());
  SetName(row.FieldByName("NAME_USER").AsString());
  const std::string kind = row.FieldByName("TYPE_USER").AsString();
  // Tries each kind in turn, which needs the enumerators to run without gaps from ukUser to
  // ukDocStat. A text that matches none leaves UserType as it was.
  for (int32_t k = ukUser; k <= ukDocStat; ++k)
    if (kind == UserKindText(static_cast<TUserKind>(k))) UserType = static_cast<TUserKind>(k);
  PassHash = row.FieldByName("PASSHASH").AsString();
  FirstName = row.FieldByName("FST_NAME").AsString();
  MiddleName = row.FieldByName("MDL_NAME").AsString();
  LastName = row.FieldByName("LST_NAME").AsString();
}

void TUser::InsertIntoDB(const std::string& databaseName) {
  TQuery q = QueryOn(databaseName);
  q.SetSQL({"insert into DEF_USERS", "(KOD_USER, NAME_USER, TYPE_USER, FST_NAME, MDL_NAME, LST_NAME, PASSHASH)",
            "values (:KOD_USER, :NAME_USER, :TYPE_USER, :FST_NAME, :MDL_NAME, :LST_NAME, :PASSHASH)"});
  q.ParamByName("KOD_USER").AsString(Kod);
  q.ParamByName("NAME_USER").AsString(Name);
  q.ParamByName("TYPE_USER").AsString(UserKindText(UserType));
  q.ParamByName("FST_NAME").AsString(FirstName);
  q.ParamByName("MDL_NAME").AsString(MiddleName);
  q.ParamByName("LST_NAME").AsString(LastName);
  q.ParamByName("PASSHASH").AsString(PassHash);
  q.ExecSQL();
}

int32_t TUser::UpdateInDB(const std::string& databaseName, const TUser& newData) {
  // A user stays a user and a group a group; the last test lets through any other kind that does
  // not change.
  const bool allowed = (IsUser() && newData.IsUser()) || (IsGroup() && newData.IsGroup()) ||
                       UserType == newData.UserType;
  if (!allowed)
    throw TTavikError(FormatText(platform::FromUtf8(newData.IsGroup() ? "Объект %s является группой пользователей!"
                                                                      : "Объект %s не является группой пользователей!"),
                                 {newData.Kod}));
  // What the object held, for a statement that fails.
  const std::string oldKod = Kod, oldName = Name, oldFirst = FirstName, oldMiddle = MiddleName, oldLast = LastName,
                    oldHash = PassHash;
  const TUserKind oldKind = UserType;
  // Has to come before AssignUser: the entries in the root's lists are found by the old code,
  // which Kod still holds.
  RekeyRights(newData);
  try {
    AssignUser(newData);
    PassHash = StoredDigest(newData.PassHash);
    TQuery q = QueryOn(databaseName);
    q.SetSQL({"update DEF_USERS u set", "u.KOD_USER=:KOD_USER, ", "u.NAME_USER=:NAME_USER, ", "u.TYPE_USER=:TYPE_USER, ",
              "u.FST_NAME=:FST_NAME, ", "u.MDL_NAME=:MDL_NAME, ", "u.LST_NAME=:LST_NAME, ", "u.PASSHASH=:PASSHASH",
              "where u.KOD_USER=:OLD_KOD_USER"});
    q.ParamByName("KOD_USER").AsString(Kod);
    q.ParamByName("NAME_USER").AsString(Name);
    q.ParamByName("TYPE_USER").AsString(UserKindText(UserType));
    q.ParamByName("FST_NAME").AsString(FirstName);
    q.ParamByName("MDL_NAME").AsString(MiddleName);
    q.ParamByName("LST_NAME").AsString(LastName);
    q.ParamByName("PASSHASH").AsString(PassHash);
    q.ParamByName("OLD_KOD_USER").AsString(oldKod);
    q.ExecSQL();
  } catch (...) {
    // The old code goes back through SetKod, not a plain assignment, so that the owner's index
    // follows it.
    SetKod(oldKod);
    SetName(oldName);
    UserType = oldKind;
    FirstName = oldFirst;
    MiddleName = oldMiddle;
    LastName = oldLast;
    PassHash = oldHash;
    UndoRekey();
    throw;
  }
  rekeyed_.reset();
  return 0;
}

void TUser::DeleteFromDB(const std::string& databaseName) {
  TQuery q = QueryOn(databaseName);
  q.SetSQL({"delete from DEF_USERS ", "where KOD_USER =:KOD_USER"});
  q.ParamByName("KOD_USER").AsString(Kod);
  q.ExecSQL();
}

void TUser::AddSubUser(const std::string& databaseName, TUser* member) {
  // Membership never forms a cycle, whatever the member's kind.
  std::string path;
  if (member == this) throw TTavikError(platform::FromUtf8("Нельзя добавить группу саму в себя!"));
  if (IsInGroupTree(member, path)) throw TTavikError(platform::FromUtf8("Нельзя добавить группу в свою подгруппу!"));
  path.clear();
  if (member->IsInGroupTree(this, path))
    throw TTavikError(member->Kod + " -> " + path + "\r" +
                      platform::FromUtf8("Такой элемент уже есть в составе этого или вложенных объектов. Нельзя добавить дважды!"));
  TQuery q = QueryOn(databaseName);
  q.SetSQL({"insert into STRUCT_USERS", "(KOD_USER, KOD_SUBUSER) values (:KOD_USER, :KOD_SUBUSER)"});
  q.ParamByName("KOD_USER").AsString(Kod);
  q.ParamByName("KOD_SUBUSER").AsString(member->Kod);
  q.ExecSQL();
  // Linked after the insert, so a statement that fails leaves the objects as they were.
  Link(this, member);
}

void TUser::RemoveSubUser(const std::string& databaseName, TUser* member) {
  TQuery q = QueryOn(databaseName);
  q.SetSQL({"delete from STRUCT_USERS", "where KOD_USER = :KOD_USER and KOD_SUBUSER = :KOD_SUBUSER"});
  q.ParamByName("KOD_USER").AsString(Kod);
  q.ParamByName("KOD_SUBUSER").AsString(member->Kod);
  q.ExecSQL();
  Unlink(this, member);
}

// Climbs from this user through its groups, depth first, and relies on memberships having no
// cycle. The path must come in empty; it is built from the target back. With U1 in MID and MID in
// TOP, asking U1 for TOP sets path to "TOP" at MID, then to " MID -> TOP" at U1.
bool TUser::IsInGroupTree(const TUser* target, std::string& path) const {
  for (int32_t i = 0; i < Groups->Count(); ++i) {
    const TUser* g = Groups->GetUser(i);
    if (g == target || g->IsInGroupTree(target, path)) {
      path = path.empty() ? g->Kod : FormatText(" %s -> %s", {g->Kod, path});
      return true;
    }
  }
  return false;
}

namespace {

template <class List>
void RekeyOwn(List* list, const std::string& code, std::vector<std::pair<std::string*, std::string>>& codes,
              std::vector<TCommonList*>& lists) {
  if (!list) return;
  for (int32_t i = 0; i < list->Count(); ++i) {
    auto* e = list->GetEntry(i);
    // The old text is copied into the record before the field is overwritten. No comparison is
    // made, as the list was built for this one user.
    codes.emplace_back(&e->KodUser, e->KodUser);
    e->KodUser = code;
  }
  list->InvalidateIndex();
  lists.push_back(list);
}

template <class List>
void RekeyGlobal(List* list, const std::string& from, const std::string& to,
                 std::vector<std::pair<std::string*, std::string>>& codes, std::vector<TCommonList*>& lists) {
  if (!list) return;
  for (int32_t i = 0; i < list->Count(); ++i) {
    auto* e = list->GetEntry(i);
    if (e->KodUser != from) continue;
    codes.emplace_back(&e->KodUser, e->KodUser);
    e->KodUser = to;
  }
  list->InvalidateIndex();
  lists.push_back(list);
}

}  // namespace

void TUser::RekeyRights(const TUser& source) {
  auto r = std::make_shared<TRekeyed>();
  const std::string& to = source.Kod;
  // Lists not built yet are null and skipped; they will later be built from the root's lists under
  // the new code, which is one reason those are changed too.
  RekeyOwn(ActionRights, to, r->codes, r->lists);
  RekeyOwn(ClassRights, to, r->codes, r->lists);
  RekeyOwn(AttrRights, to, r->codes, r->lists);
  RekeyOwn(DocRights, to, r->codes, r->lists);
  RekeyOwn(DocRightsWithStatus, to, r->codes, r->lists);
  RekeyOwn(RecordRights, to, r->codes, r->lists);
  RekeyOwn(RecordRightsWithStatus, to, r->codes, r->lists);
  RekeyOwn(FieldRights, to, r->codes, r->lists);
  RekeyOwn(FieldRightsWithStatus, to, r->codes, r->lists);
  RekeyOwn(LinkRights, to, r->codes, r->lists);
  RekeyOwn(LinkAttrRights, to, r->codes, r->lists);
  if (TTPMethadata* root = GetMethadata()) {
    const std::string from = Kod;
    RekeyGlobal(root->ActionRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->ClassRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->AttrRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->LinkRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->LinkAttrRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->DocRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->DocRightsWithStatus, from, to, r->codes, r->lists);
    RekeyGlobal(root->RecordRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->RecordRightsWithStatus, from, to, r->codes, r->lists);
    RekeyGlobal(root->FieldRights, from, to, r->codes, r->lists);
    RekeyGlobal(root->FieldRightsWithStatus, from, to, r->codes, r->lists);
  }
  rekeyed_ = std::move(r);
}

void TUser::UndoRekey() {
  if (!rekeyed_) return;
  for (auto& [field, old] : rekeyed_->codes) *field = old;
  for (TCommonList* l : rekeyed_->lists) l->InvalidateIndex();
  rekeyed_.reset();
}

void TUserList::LoadFromDB(const std::string& databaseName) {
  Clear();
  TQuery q = QueryOn(databaseName);
  q.SetSQL({"select u.*", "from DEF_USERS u", "order by u.KOD_USER"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* user = new TUser(this, {});
    try {
      user->LoadFromQuery(q);
    } catch (...) {
      delete user;
      throw;
    }
    AddItem(user);
    DoLoadItem(this, Count() - 1);
  }
  // Members are linked in a second query because both users must already be in the list. A row
  // naming an unknown code on either side is skipped.
  q.SetSQL({"select su.*", "from STRUCT_USERS su", "order by su.KOD_USER"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const int32_t g = IndexOfKey(q.FieldByName("KOD_USER").AsString());
    const int32_t m = IndexOfKey(q.FieldByName("KOD_SUBUSER").AsString());
    if (g >= 0 && m >= 0) Link(GetUser(g), GetUser(m));
  }
  q.Close();
  DoLoadCount(this, Count() - 1);
}

bool NewUserIn(TTPMethadata& root, TUser* user) {
  RequireAdmin(root, -4);
  // On failure the user gets back the value it came with and is not added to the list; on success
  // root.Users holds it.
  const std::string given = user->PassHash;
  user->PassHash = StoredDigest(given);
  try {
    user->InsertIntoDB(root.Kod);
  } catch (const std::exception& e) {
    user->PassHash = given;
    const std::string text = e.what();
    // The text is compared in capitals so its letter case does not matter. A duplicate code sets
    // error -2 for a user or -9 for a group, other failures set their own text, and the original
    // exception goes on in each case.
    if (platform::AnsiUpperCase(text).find("KEY VIOLATION") != std::string::npos) {
      if (user->IsUser()) SetErrorFmt(-2, {user->Kod});
      else if (user->IsGroup()) SetErrorFmt(-9, {user->Kod});
    } else {
      SetErrorText(text);
    }
    throw;
  }
  root.Users->AddItem(user);
  // From now on the list holds it: a change of its code re-keys the list's index.
  user->Owner = root.Users;
  return true;
}

bool UpdateUserIn(TTPMethadata& root, TUser* user, const TUser& newData) {
  RequireAdmin(root, -5);
  user->UpdateInDB(root.Kod, newData);
  return true;
}

bool DelUserIn(TTPMethadata& root, TUser* user) {
  RequireAdmin(root, -6);
  const TUser* current = root.Connection ? root.Connection->User : nullptr;
  if (current && platform::AnsiSameText(current->Kod, user->Kod)) RaiseErrorFmt(-3, {user->Kod});
  // The row goes first, so a failed delete changes nothing in memory. Each Unlink shortens the
  // list, which makes index 0 the next one to take. The links must be gone before RemoveItem, or
  // groups and members would keep a pointer to the removed user.
  user->DeleteFromDB(root.Kod);
  while (user->Groups->Count() > 0) Unlink(user->Groups->GetUser(0), user);
  while (user->SubUsers->Count() > 0) Unlink(user, user->SubUsers->GetUser(0));
  root.Users->RemoveItem(user);
  return true;
}

TUser* FindUserIn(TTPMethadata& root, std::string_view code) {
  TUser* user = static_cast<TUser*>(root.Users->ItemByKey(code));
  if (!user) RaiseErrorFmt(-12, {code});
  return user;
}

TUserList* LoadUserListIn(TTPMethadata& root) {
  TConnection* c = root.Connection;
  // The code is copied and the pointer cleared before the load, because loading clears the list
  // that holds the object. If the load fails, the connection is left with no user.
  const std::string current = c && c->User ? c->User->Kod : std::string();
  if (c) c->User = nullptr;
  root.Users->LoadFromDB(root.Kod);
  // The logged-in user is found again by its code; one that is gone leaves none.
  if (c && !current.empty()) {
    TUser* again = static_cast<TUser*>(root.Users->ItemByKey(current));
    // The key lookup ignores letter case, so the exact comparison keeps a code such as ADM from
    // being taken for adm.
    c->User = again && again->Kod == current ? again : nullptr;
  }
  return root.Users;
}

bool AddUserToGroupIn(TTPMethadata& root, TUser* group, TUser* member) {
  // Changing a membership is refused with the same code as updating a user.
  RequireAdmin(root, -5);
  group->AddSubUser(root.Kod, member);
  return true;
}

bool DelUserFromGroupIn(TTPMethadata& root, TUser* group, TUser* member) {
  RequireAdmin(root, -5);
  group->RemoveSubUser(root.Kod, member);
  return true;
}

}  // namespace kv::planning
