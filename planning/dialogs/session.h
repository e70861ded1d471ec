#pragma once
// What the dialogs take of the metadata library's session: its user (the one the dialogs act
// for, whatever a caller's structure names), the user list and the metadata root. Empty or
// null when the library is not bound or nobody is logged in.
#include <string>

namespace kv::planning {

class TConnection;
class TTPMethadata;
class TUser;
class TUserList;

TConnection* SessionConnection();
const TUser* SessionUser();
std::string SessionUserCode();
TUserList* SessionUserList();
TTPMethadata* SessionMethadata();

}  // namespace kv::planning
