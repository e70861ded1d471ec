/*
 * Drives the planning library through C functions that share one process-wide metadata root.
 * InitTav makes the root, ConnectTav opens its connection, Login or WinLogin starts a session, and
 * DestroyTav deletes the root. Calls that go through Root() fail while there is none, whereas
 * LoadTPClassList makes one itself. Failing bodies run inside Raising, which records an error text
 * and lets the export return its failure value. Storing rights first demands an administrator,
 * then passes the marked entries of a user or an object on to be stored.
 */
#include "planning/metadata/tavik_exports.h"

#include <memory>

#include "planning/common/export_convention.h"
#include "planning/metadata/class_documents.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/links.h"
#include "planning/metadata/methadata.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

using namespace kv::planning;

namespace {

// Freed by DestroyTav only: one still alive when the library goes is not released (at exit the
// database client may be gone already).
struct TGlobalRoot {
  TTPMethadata* root = nullptr;
  TTPMethadata* get() const { return root; }
  explicit operator bool() const { return root != nullptr; }
  TTPMethadata* operator->() const { return root; }
  TTPMethadata& operator*() const { return *root; }
  // The pointer is cleared before the delete, so code that asks for the root while the old one is
  // being destroyed finds none. Without an argument the holder stays empty.
  void reset(TTPMethadata* next = nullptr) {
    TTPMethadata* old = root;
    root = nullptr;
    delete old;
    root = next;
  }
};
TGlobalRoot gMethadata;

// Throws instead of returning null, so it belongs inside a Raising body, which turns the exception
// into the export's failure value.
TTPMethadata& Root() {
  if (!gMethadata) throw TTavikError("InitTav was not called");
  return *gMethadata;
}

// Runs an export whose failures pass to the caller: the last error holds the failure's text
// unless the failing operation recorded one of its own, and the call fails with it.
template <class R, class Body>
R Raising(R failure, Body&& body) {
  return Guarded(failure, [&]() -> R {
    // The serial tells whether an error was recorded while the body ran. If it is unchanged at the
    // catch, the exception's own text becomes the last error; if it has moved, the more specific
    // error already recorded is kept.
    const uint64_t serial = ErrorSerial();
    try {
      return body();
    } catch (const std::exception& e) {
      if (ErrorSerial() == serial) SetErrorText(e.what());
      throw;
    }
  });
}

// The object a rights export was given: none fails the call.
template <class T>
T& Given(T* object) {
  if (!object) throw TTavikError("No object was given");
  return *object;
}

// The marked entries of an object's list of one kind, when the object has built one.
template <class Object, class List>
int32_t StoreObjectRights(List* TTPMethadata::*global, Object* object, List* Object::*objectList) {
  return Raising(0, [&] {
    // Checked before the object, so a caller who is no administrator gets error -5 even when the
    // object is null.
    RequireAdmin(Root(), -5);
    // The object's list supplies the marked entries and the root's global list of the same kind
    // stores them. An object that has built no list has nothing to store, and the call still
    // returns 1.
    if (List* list = Given(object).*objectList) (Root().*global)->StoreObjectList(Root().Kod, *list, true);
    return 1;
  });
}

}  // namespace

extern "C" {

KV_EXPORT void kvShowError(int32_t, const char* caption, const char* text) {
  GuardedVoid([&] { kv::platform::MessageBox(InText(text), InText(caption), kv::platform::MB_OK | kv::platform::MB_ICONWARNING); });
}

KV_EXPORT void kvShowLastError(int32_t window, const char* caption) {
  const std::string text = LastErrorText();
  kvShowError(window, caption, text.c_str());
}

KV_EXPORT void kvGetLastError(char** out) { SetOutText(out, LastErrorText()); }

KV_EXPORT int32_t InitTav(const char* connectionText) {
  return Raising(0, [&] {
    // The old root goes before the new one is constructed, so the two never coexist. If the
    // constructor throws, the holder stays empty and Root() fails until a root is made.
    gMethadata.reset();
    gMethadata.reset(new TTPMethadata(InText(connectionText)));
    return 1;
  });
}

KV_EXPORT int32_t DestroyTav() {
  return Raising(0, [&] {
    // Does not ask for Root(), so the call also succeeds when there is no root and can be
    // repeated.
    gMethadata.reset();
    return 1;
  });
}

KV_EXPORT int32_t ConnectTav() {
  return Raising(0, [&] {
    Root().Connection->Open();
    return 1;
  });
}

KV_EXPORT int32_t DisConnectTav() {
  return Raising(0, [&] {
    Root().Connection->Close();
    return 1;
  });
}

KV_EXPORT int32_t Login(const char* userName, const char* password, int32_t rmId, int32_t rmType) {
  return Raising(-1, [&] {
    ClearError();
    const std::string name = InText(userName);
    TConnection& c = *Root().Connection;
    const int32_t result = c.Login(name, InText(password), rmId, rmType, false);
    // Only -12 and -1 become errors here, the first with the user name in its text. After any
    // other result the caller gets the connection's CurConnect.
    if (result == -12) RaiseErrorFmt(-12, {name});
    if (result == -1) RaiseError(-1);
    return c.CurConnect;
  });
}

KV_EXPORT int32_t WinLogin(int32_t rmId, int32_t rmType) {
  return Raising(-1, [&] {
    TConnection& c = *Root().Connection;
    const int32_t result = c.Login({}, {}, rmId, rmType, true);
    if (result == -12) RaiseErrorFmt(-12, {""});
    if (result == -1) RaiseError(-1);
    return c.CurConnect;
  });
}

KV_EXPORT int32_t Logout() {
  return Raising(0, [&] {
    Root().Connection->Logout();
    return 1;
  });
}

KV_EXPORT TConnection* GetCurConnection() { return gMethadata ? gMethadata->Connection : nullptr; }

KV_EXPORT void GetDBName(char** out) {
  SetOutText(out, gMethadata ? gMethadata->Connection->Database->DatabaseName() : std::string());
}

// Hands out the holder's own pointer; InitTav and DestroyTav delete the object behind it.
KV_EXPORT TTPMethadata* GetTPMethadata() { return gMethadata.get(); }

KV_EXPORT TTPClassList* LoadTPClassList() {
  return Raising<TTPClassList*>(nullptr, [&] {
    // An existing root is emptied and filled again, not replaced, so its connection and session
    // can serve the load.
    if (!gMethadata) gMethadata.reset(new TTPMethadata(""));
    else gMethadata->ClearMetadata();
    gMethadata->LoadFromDB();
    return gMethadata->Classes;
  });
}

KV_EXPORT int32_t DestroyTPClassList() {
  return Raising(0, [&] {
    Root().Classes->Clear();
    return 1;
  });
}

KV_EXPORT int32_t NewUser(TUser* user) {
  return Raising(0, [&] { return NewUserIn(Root(), user) ? 1 : 0; });
}

KV_EXPORT int32_t UpdateUser(TUser* user, TUser* newData) {
  return Raising(0, [&] { return UpdateUserIn(Root(), user, *newData) ? 1 : 0; });
}

KV_EXPORT int32_t DelUser(TUser* user) {
  return Raising(0, [&] { return DelUserIn(Root(), user) ? 1 : 0; });
}

KV_EXPORT TUser* FindUser(const char* code) {
  return Raising<TUser*>(nullptr, [&] { return FindUserIn(Root(), InText(code)); });
}

KV_EXPORT TUserList* GetUserList() { return gMethadata ? gMethadata->Users : nullptr; }

KV_EXPORT TUserList* LoadUserList() {
  return Raising<TUserList*>(nullptr, [&] { return LoadUserListIn(Root()); });
}

KV_EXPORT int32_t AddUserToGroup(TUser* group, TUser* member) {
  return Raising(0, [&] { return AddUserToGroupIn(Root(), group, member) ? 1 : 0; });
}

KV_EXPORT int32_t UpdateUserClassRights(TUser* user) {
  return Raising(0, [&] {
    RequireAdmin(Root(), -5);
    // SaveRights reports success as 0 while the export reports it as 1, hence the comparison. The
    // document and action exports convert UpdateRights in the same way.
    return Given(user).SaveRights(Root().Kod) == 0 ? 1 : 0;
  });
}

KV_EXPORT int32_t UpdateClassRights(TTPClass* tpClass) {
  return StoreObjectRights(&TTPMethadata::ClassRights, tpClass, &TTPClass::UserRights);
}

KV_EXPORT int32_t UpdateAttrRights(TTPClassAttr* attr) {
  return StoreObjectRights(&TTPMethadata::AttrRights, attr, &TTPClassAttr::UserRights);
}

KV_EXPORT int32_t UpdateDocRights(TTPClassDocument* document) {
  return Raising(0, [&] {
    RequireAdmin(Root(), -5);
    return Given(document).UpdateRights(Root().Kod) == 0 ? 1 : 0;
  });
}

KV_EXPORT int32_t UpdateActionRights(TTPAction* action) {
  return Raising(0, [&] {
    RequireAdmin(Root(), -5);
    return Given(action).UpdateRights(Root().Kod) == 0 ? 1 : 0;
  });
}

KV_EXPORT int32_t UpdateLinkRights(TTPLink* link) {
  return StoreObjectRights(&TTPMethadata::LinkRights, link, &TTPLink::UserRights);
}

KV_EXPORT int32_t UpdateLinkAttrRights(TTPLinkAttr* attr) {
  return StoreObjectRights(&TTPMethadata::LinkAttrRights, attr, &TTPLinkAttr::UserRights);
}

KV_EXPORT int32_t DelUserFromGroup(TUser* group, TUser* member) {
  return Raising(0, [&] { return DelUserFromGroupIn(Root(), group, member) ? 1 : 0; });
}

}  // extern "C"
