// Files between the local disk and blob columns, for programs: a selection whose rows name the
// files and carry their contents, or a statement with a blob parameter that stores one file.
// The "Ex" forms work on a database the program opened through its numbered databases.
//
// A row's file name and the names inside an archive stay inside the target folder; a target
// is replaced only once its new content is complete beside it.
#include <filesystem>
#include <fstream>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/module/data_module.h"
#include "planning/module/module_bindings.h"
#include "planning/module/module_exports.h"
#include "platform/ansi_text.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/md5_digest.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/zip_archive.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using platform::bde::TQuery;

const char* kExDatabaseName = "{9668FC6B-2A4D-415C-B4BF-BA56F4E7385B}";

std::string BlobText(const char* utf8) { return platform::FromUtf8(utf8); }

// A name relative to the target folder that stays inside it.
void CheckInside(const std::string& name) {
  bool bad = name.empty() || platform::IsAbsolutePathText(name) || platform::HasDrivePrefix(name);
  for (size_t start = 0; !bad && start <= name.size();) {
    size_t end = start;
    while (end < name.size() && !platform::IsPathDelimiter(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0) bad = true;
    start = end + 1;
  }
  if (bad) throw std::runtime_error(BlobText("Имя файла выходит за папку назначения: ") + name);
}

// The folder and name joined as the exports do: no separator is put between them; a folder that
// does not exist is taken under the current folder.
std::string TargetPath(const std::string& folder, const std::string& name) {
  if (platform::DirectoryExists(folder)) return folder + name;
  return platform::IncludeTrailingSlash(platform::CurrentFolderText()) + folder + name;
}

fs::path BlobNativePath(const std::string& text) { return fs::path(platform::NativePath(text)); }

void ReplaceBlobFile(const std::string& target, const std::string& bytes) {
  const fs::path path = BlobNativePath(target);
  const fs::path part = path.string() + ".part~";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  std::error_code ec;
  if (!out) {
    fs::remove(part, ec);
    throw std::runtime_error(BlobText("Не удалось записать файл ") + target);
  }
  fs::rename(part, path, ec);
  if (ec) {
    fs::remove(part, ec);
    throw std::runtime_error(BlobText("Не удалось записать файл ") + target);
  }
}

std::vector<platform::TZipEntry> Entries(const std::string& archive) {
  auto entries = platform::ZipEntries(archive);
  if (!entries || entries->empty()) throw std::runtime_error(BlobText("Повреждённый архив"));
  return std::move(*entries);
}

// The rows of an open selection into files; whether any content was written.
bool WriteRows(TQuery& q, const std::string& folder, bool plain) {
  bool wrote = false;
  const bool hasName = q.FindField("FILENAME") != nullptr;
  if (!plain && !hasName) q.FieldByName("FILENAME");  // required: fails the call
  for (; !q.Eof(); q.Next()) {
    const platform::bde::TField* nameField = q.FindField("FILENAME");
    if (!plain && nameField->IsNull()) continue;
    const std::string name = nameField && !nameField->IsNull() ? nameField->AsString() : std::string();
    if (!name.empty()) CheckInside(name);
    const std::string target = TargetPath(folder, name);
    const platform::bde::TField& content = q.FieldByName("FILE_");
    const std::string bytes = content.IsNull() ? std::string() : content.AsBytes();
    if (!bytes.empty())
      if (const platform::bde::TField* md5 = q.FindField("MD5BLOB")) {
        const std::string local = platform::FileMd5Hex(target).value_or("");
        if (platform::AnsiSameText(local, md5->AsString())) continue;
      }
    const platform::bde::TField* zipped = q.FindField("ISZIPPED");
    const int64_t packing = zipped && !zipped->IsNull() ? zipped->AsInteger() : 0;
    if (bytes.empty()) {
      std::error_code ec;
      if (!name.empty()) fs::remove(BlobNativePath(target), ec);
      continue;
    }
    if (packing != 0 && packing != 1) continue;  // unknown packing: the target stays, nothing counts
    if (packing == 0) {
      ReplaceBlobFile(target, bytes);
    } else if (!name.empty()) {
      ReplaceBlobFile(target, Entries(bytes).front().bytes);
    } else {
      // No name: every entry into the folder under its own name.
      const std::vector<platform::TZipEntry> entries = Entries(bytes);
      for (const platform::TZipEntry& e : entries) CheckInside(e.name);
      for (const platform::TZipEntry& e : entries) {
        if (!e.name.empty() && platform::IsPathDelimiter(e.name.back())) {
          platform::ForceDirectories(target + e.name);
          continue;
        }
        const size_t slash = e.name.find_last_of("/\\");
        if (slash != std::string::npos) platform::ForceDirectories(target + e.name.substr(0, slash));
        ReplaceBlobFile(target + e.name, e.bytes);
      }
    }
    wrote = true;
  }
  return wrote;
}

int32_t BlobToFileOn(platform::bde::TDatabase& db, const std::string& sql, const std::string& folder, bool plain,
                     const char* unit) {
  try {
    TQuery q;
    q.DatabaseName = db.DatabaseName();
    q.SQL = {sql};
    q.Open();
    const bool wrote = WriteRows(q, folder, plain);
    q.Close();
    return wrote ? 1 : 0;
  } catch (const std::exception& e) {
    platform::MessageBox(BlobText("Произошла ошибка в модуле KavroTP.dll:") + unit + " " + e.what(), BlobText("КАВРО-ТП"),
                         platform::MB_OK | platform::MB_ICONWARNING);
    return -1;
  }
}

int32_t FileToBlobOn(platform::bde::TDatabase& db, int32_t zip, const std::string& sql, std::string file,
                     bool needZipParameter) {
  try {
    if (!platform::FileExists(file)) file = platform::IncludeTrailingSlash(platform::CurrentFolderText()) + file;
    if (!platform::FileExists(file)) return -1;
    std::string bytes;
    if (!platform::ReadNativeFile(platform::NativePath(file), bytes)) return -1;
    TQuery q;
    q.DatabaseName = db.DatabaseName();
    q.SQL = {sql};
    const auto positional = platform::bde::PositionalParameters(sql);
    bool hasZip = false;
    for (const std::string& p : positional.second) hasZip = hasZip || platform::AnsiSameText(p, "ISZIPPED");
    if (needZipParameter && !hasZip) return -1;
    if (hasZip) q.ParamByName("ISZIPPED").AsInteger(zip);
    if (zip & 0xFF) {
      const size_t slash = file.find_last_of("/\\");
      std::optional<std::string> archive =
          platform::ZipOneEntry(slash == std::string::npos ? file : file.substr(slash + 1), bytes);
      if (!archive) return -1;
      bytes = std::move(*archive);
    }
    q.ParamByName("FILE_").AsBlob(std::move(bytes));
    q.ExecSQL();
    return 1;
  } catch (const std::exception&) {
    return -1;
  }
}

// The component on the program's numbered database, in the program's open transaction when it
// has one (what the statements write is the program's to commit or roll back); the database and
// the transaction stay open after it.
bool BindNumbered(platform::bde::TDatabase& db, int32_t number) {
  if (!Qel.KBDE_GetDatabaseHandle) return false;
  const int32_t handle = reinterpret_cast<int32_t (*)(int32_t)>(Qel.KBDE_GetDatabaseHandle)(number);
  if (handle <= 0) return false;
  db.OpenOnHandle(handle, CallBound(QelTransaction.KBDE_GetTransactionHandle, int32_t{-1}, number));
  return true;
}

}  // namespace
}  // namespace kv::planning

using namespace kv::planning;

KV_EXPORT int32_t BLOBtoFileEx(int32_t database, const char* sql, const char* folder) {
  kv::platform::bde::TDatabase db(kExDatabaseName);
  try {
    if (!BindNumbered(db, database)) throw std::runtime_error("database " + std::to_string(database) + " is not open");
  } catch (const std::exception& e) {
    kv::platform::MessageBox(BlobText("Произошла ошибка в модуле KavroTP.dll:uBlobToFileEx ") + e.what(), BlobText("КАВРО-ТП"),
                             kv::platform::MB_OK | kv::platform::MB_ICONWARNING);
    return -1;
  }
  return BlobToFileOn(db, InText(sql), InText(folder), false, "uBlobToFileEx");
}

KV_EXPORT int32_t BLOBtoFile(int32_t handle, const char* sql, const char* folder) {
  TProjectCall call(handle);
  try {
    call.DM().dbProject.Open();
  } catch (const std::exception& e) {
    kv::platform::MessageBox(BlobText("Произошла ошибка в модуле KavroTP.dll:uBlobToFile ") + e.what(), BlobText("КАВРО-ТП"),
                             kv::platform::MB_OK | kv::platform::MB_ICONWARNING);
    return -1;
  }
  return BlobToFileOn(call.DM().dbProject, InText(sql), InText(folder), true, "uBlobToFile");
}

KV_EXPORT int32_t FiletoBLOBEx(int32_t database, int32_t zip, const char* sql, const char* file) {
  kv::platform::bde::TDatabase db(kExDatabaseName);
  try {
    if (!BindNumbered(db, database)) return -1;
  } catch (const std::exception&) {
    return -1;
  }
  return FileToBlobOn(db, zip, InText(sql), InText(file), false);
}

KV_EXPORT int32_t FiletoBLOB(int32_t handle, int32_t zip, const char* sql, const char* file) {
  TProjectCall call(handle);
  try {
    call.DM().dbProject.Open();
  } catch (const std::exception&) {
    return -1;
  }
  return FileToBlobOn(call.DM().dbProject, zip, InText(sql), InText(file), true);
}
