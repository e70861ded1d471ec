/*
 * Reads the session through the entry points bound in Tav. The user's code is derived step by step
 * from the connection, and a null at either step ends as an empty string.
 */
#include "planning/dialogs/session.h"

#include "planning/metadata/connection.h"
#include "planning/metadata/users.h"
#include "planning/module/module_bindings.h"

namespace kv::planning {

TConnection* SessionConnection() { return CallBound(Tav.GetCurConnection, static_cast<TConnection*>(nullptr)); }

const TUser* SessionUser() {
  const TConnection* c = SessionConnection();
  // A connection can exist while CurConnect is -1; its User is then ignored.
  return c && c->CurConnect != -1 ? c->User : nullptr;
}

std::string SessionUserCode() {
  const TUser* u = SessionUser();
  return u ? u->GetKod() : std::string();
}

TUserList* SessionUserList() { return CallBound(Tav.GetUserList, static_cast<TUserList*>(nullptr)); }
TTPMethadata* SessionMethadata() { return CallBound(Tav.GetTPMethadata, static_cast<TTPMethadata*>(nullptr)); }

}  // namespace kv::planning
