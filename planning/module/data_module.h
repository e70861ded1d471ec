#pragma once
// The data module through which the module's exports reach the project database: one at a
// time (dmMainDM), made for one export call with the caller's ProjectAlias and freed after it.
// The database account is the alias entry's own (the alias table keeps account and password
// file), so nothing of the login is in the module.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bde.h"

namespace kv::planning {

class TdmMainDM {
 public:
  TdmMainDM();
  ~TdmMainDM();
  TdmMainDM(const TdmMainDM&) = delete;
  TdmMainDM& operator=(const TdmMainDM&) = delete;

  platform::bde::TDatabase dbProject{"dbProject"};
  platform::bde::TDatabase dbResources{"dbResources"};
  // A query bound to dbProject by its database name.
  std::unique_ptr<platform::bde::TQuery> NewQuery() const;
};

// The one data module while an export runs; null between calls.
extern TdmMainDM* dmMainDM;

// The caller's ProjectAlias, row 1 of the structure, at most 255 characters.
std::string ProjectAliasOf(int32_t handle);

// Makes dmMainDM with dbProject's alias set from the structure (not opened), and frees it when
// it goes out of scope: the frame of every export that works on the project database.
class TProjectCall {
 public:
  explicit TProjectCall(int32_t handle);
  explicit TProjectCall(std::string alias);
  ~TProjectCall();
  TdmMainDM& DM() { return *dm_; }

 private:
  std::unique_ptr<TdmMainDM> dm_;
};

// The per-user folders: the application-data folder + "KAVRO Technology/KavroTP/" (filter
// files, the application-data user.ini) and the temporary folder + "KavroTP/". Each ends with
// a separator; empty when the system folder cannot be had.
std::string ModuleAppDataFolder();
std::string ModuleTempFolder();
std::string AppDataUserIni();
// The program folder's user.ini as the project manager names it ("\user.ini" appended) and as
// the login dialog does ("user.ini" appended to a folder that ends with a separator).
std::string ProgramUserIni(const std::string& appPath);
std::string LoginUserIni(const std::string& appPath);
// The AppPath user.ini named last by an export; the object browser's settings file.
std::string& CurrentUserIni();

}  // namespace kv::planning
