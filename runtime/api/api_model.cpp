// Class models loaded through the exported API.
#include <filesystem>
#include <string>
#include <system_error>

#include "core/file_names.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/image/kvx.h"
#include "runtime/model/class_model.h"
#include "runtime/model/program_model.h"
#include "runtime/vm/interpreter_state.h"

using namespace kv;

namespace {

void LoadModel(std::string_view given) {
  std::string name(given);
  if (fname::ExtractFileExt(name).empty()) name += ".KVX";
  const bool known = Program && Program->FindFile(name) >= 0;
  if (!known && !platform::FileExists(name)) {
    ApiErrorBox(NoModelFileText() + name);
    return;
  }
  ProgramFolder = fname::ExtractFilePath(name);
  if (ProgramFolder.empty()) {
    ProgramFolder = platform::IncludeTrailingSlash(platform::CurrentFolderText());
  } else {
    std::error_code ec;
    std::filesystem::current_path(platform::NativePath(ProgramFolder), ec);
  }
  name = fname::ExtractFileName(name);
  const std::string ext = fname::ExtractFileExt(name);
  if (!platform::AnsiSameText(ext, ".KVX") && !platform::AnsiSameText(ext, ".KVL")) {
    if (LoadModelFile(name)) {
      ModelFileName = name;
    } else {
      ModelFileName.clear();
      ApiErrorBox(BadModelFormatText() + name);
    }
    return;
  }
  if (!ModelFileName.empty() || !Program) return;
  Program->Load(name);
  ProgramFileName = fname::ChangeFileExt(name, "");
  if (!LoadProgramClassTable()) ModelFileName.clear();
}

}  // namespace

KV_EXPORT void KX_LoadModel(PLongStr name) {
  try {
    LoadModel(LongStrView(name));
  } catch (...) {
  }
}

KV_EXPORT void KX_LoadModelPChar(const char* name) {
  try {
    LoadModel(name ? std::string_view(name) : std::string_view());
  } catch (...) {
  }
}

KV_EXPORT void KX_UnLoadModel() {
  try {
    FreeModel();
  } catch (...) {
  }
  ModelFileName.clear();
}

KV_EXPORT TClassTable* GetKClassTable() { return ModelTable(); }
