#pragma once
// Saving a project with its files: the models the base's segments call, the database tables
// and the other files those models register ("!$R_TABL database:table", "!$R_FILE name"), each
// listed once with a mark, and the copy of the marked ones with the base below a destination.
// Names come from documents: a model is read only below the models folder (or its library's
// folder), a registered file only below its model's folder, a table only as a plain name, and
// every copy lands below the destination folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::cad {

struct tFile {
  std::string Name;      // the model reference's folder and the registered name
  std::string FullPath;  // path text
  uint8_t Marked = 1;
  bool Enabled = true;
};

struct tDb {
  std::string Name, Folder, Type;  // as the database list gives them; the name upper case
};

struct tTable_ {
  std::string TableName;  // as registered
  std::string Text;       // DATABASE:table
  tDb Db;
  uint8_t Marked = 1;
  bool Enabled = true;
};

struct tModel {
  std::string Reference;  // "\PATH\F.S" or "\{ALIAS}\PATH\F.S"
  std::string FullPath;
  std::vector<tFile> Files;
  std::vector<tTable_> Tables;
  uint8_t Marked = 1;
};

// The model calls of one segment: its caption and the references as its records store them
// (code page 866).
struct TSegmentModelCalls {
  std::string Caption;
  std::vector<std::string> References;
};

class TSaveWithProject {
 public:
  // The base copied (a path text) and the models folder (no final separator).
  std::string DocumentName, ModelsFolder;
  std::vector<tModel> Models;
  std::vector<tTable_> Tables;
  std::vector<tFile> Files;

  // A warning or error shown (OK); the progress text; the model libraries (name, full path).
  std::function<void(const std::string& text, bool error)> Message;
  std::function<void(const std::string& text)> Status;
  std::vector<std::pair<std::string, std::string>> Libraries;
  // The databases (name, folder, type); by default the alias table's.
  std::function<std::vector<tDb>()> ListDatabases;
  // Bytes free for the user on the disk of a folder; by default the system's.
  std::function<double(const std::string& folder)> FreeSpace;

  void Collect(const std::vector<TSegmentModelCalls>& segments);

  // Marking (algorithm of the check lists and their menus).
  void CheckModel(size_t model, bool on);
  void SetAllModels(bool on);
  void SetAllTables(bool on);
  void SetAllFiles(bool on);

  // The checks and the copy; false when a check or a copy failed (its message given).
  bool Copy(const std::string& destination);

 private:
  void ScanModel(tModel& m, bool& listed);
  void RegisterTable(tModel& m, const std::string& rest, bool& listed);
  void RegisterFile(tModel& m, const std::string& rest);
  bool CopyOneFile(const std::string& from, const std::string& to);
  std::vector<std::string> TableFiles(const tTable_& t) const;
  std::vector<tDb> databases_;
};

// The databases of the platform's alias table: name upper case, folder, type (FOLDER, SQLITE,
// FIREBIRD).
std::vector<tDb> KcadListDatabases();
// The size of the file, -1 when there is none.
int64_t KcadFileSize(const std::string& file);
// The disk of a folder: its total size and the bytes free for the user; false when unknown.
bool KcadDiskSpace(const std::string& folder, double& total, double& free);

}  // namespace kv::cad
