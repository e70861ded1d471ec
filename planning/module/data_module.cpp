#include "planning/module/data_module.h"

#include "planning/common/bindings.h"
#include "platform/paths.h"

namespace kv::planning {

TdmMainDM* dmMainDM = nullptr;

TdmMainDM::TdmMainDM() {
  dbProject.LoginPrompt = false;
  dbResources.LoginPrompt = false;
}

TdmMainDM::~TdmMainDM() {
  if (dmMainDM == this) dmMainDM = nullptr;
}

std::unique_ptr<platform::bde::TQuery> TdmMainDM::NewQuery() const {
  auto q = std::make_unique<platform::bde::TQuery>();
  q->DatabaseName = dbProject.DatabaseName();
  return q;
}

std::string ProjectAliasOf(int32_t handle) {
  std::string alias;
  CallGetStructFldStr(handle, 1, "ProjectAlias", alias, 255);
  if (alias.size() > 255) alias.resize(255);
  return alias;
}

TProjectCall::TProjectCall(int32_t handle) : TProjectCall(ProjectAliasOf(handle)) {}

TProjectCall::TProjectCall(std::string alias) : dm_(std::make_unique<TdmMainDM>()) {
  if (alias.size() > 255) alias.resize(255);
  dm_->dbProject.AliasName = std::move(alias);
  dmMainDM = dm_.get();
}

TProjectCall::~TProjectCall() {
  dm_->dbProject.Close();
  dm_.reset();
}

std::string ModuleAppDataFolder() {
  const std::string appData = platform::ShellFolderPath(platform::CSIDL_APPDATA);
  if (appData.empty()) return {};
  return platform::IncludeTrailingSlash(appData) + "KAVRO Technology/KavroTP/";
}

std::string ModuleTempFolder() {
  const std::string temp = platform::TempFolder();
  if (temp.empty()) return {};
  return platform::IncludeTrailingSlash(temp) + "KavroTP/";
}

std::string AppDataUserIni() {
  const std::string folder = ModuleAppDataFolder();
  return folder.empty() ? std::string() : folder + "user.ini";
}

std::string ProgramUserIni(const std::string& appPath) { return appPath + "/user.ini"; }
std::string LoginUserIni(const std::string& appPath) { return appPath + "user.ini"; }

std::string& CurrentUserIni() {
  static std::string file;
  return file;
}

}  // namespace kv::planning
