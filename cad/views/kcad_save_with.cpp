/*
 * Gathers the model files that segment records call and the tables and files those models
 * register, then copies the marked ones with the document into a destination folder. Collect
 * completes the list of models before it scans them, and each scan fills the model's own lists
 * together with the shared Tables and Files. CheckModel and the SetAll methods change only the
 * marks, which Copy reads twice, first to add up the space and then to copy. The Message and
 * Status hooks may be unset, so each use tests them first.
 */
#include "cad/views/kcad_save_with.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/database_aliases.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"

namespace kv::cad {

using platform::FromUtf8;
namespace fs = std::filesystem;

namespace {

std::string SaveWithUpper(const std::string& s) { return platform::AnsiUpperCase(s); }
bool Same(const std::string& a, const std::string& b) { return SaveWithUpper(a) == SaveWithUpper(b); }
bool IsSep(char c) { return c == '\\' || c == '/'; }

// The cast to unsigned matters where char is signed: ANSI letters above 127, such as Cyrillic
// ones, would compare as negative and be trimmed as blanks. Control characters go with the spaces,
// so the "\r" of a line ended by "\r\n" is removed here too.
std::string SaveWithTrim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}
std::string TrimLeft(const std::string& s) {
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  return s.substr(b);
}

// One separator between the parts.
std::string Join(const std::string& a, const std::string& b) {
  // An empty part brings no separator with it: "" and "F.S" give "F.S". When both sides have one,
  // that of b is dropped, so "C:\M\" and "\F.S" give "C:\M\F.S".
  if (a.empty()) return b;
  if (b.empty()) return a;
  const bool sa = IsSep(a.back()), sb = IsSep(b.front());
  if (sa && sb) return a + b.substr(1);
  if (sa || sb) return a + b;
  return a + "\\" + b;
}

// The folder part with its final separator ("" for none).
std::string FolderOf(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && !IsSep(path[i - 1])) --i;
  return path.substr(0, i);
}
// Takes what FolderOf leaves, so the two always add up to the whole path: "\A\F.S" splits into
// "\A\" and "F.S".
std::string SaveWithNameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

// A name that stays below the folder it is taken from: no drive, no "..", no "." part, and
// (unless `rooted`, for a model reference, which starts with its separator) no leading separator.
bool StaysBelow(const std::string& name, bool rooted) {
  // A colon is refused anywhere in the name, not only behind a drive letter.
  if (name.empty() || platform::HasDrivePrefix(name) || name.find(':') != std::string::npos) return false;
  if (!rooted && IsSep(name.front())) return false;
  size_t start = 0;
  // Compares whole parts between separators, so "a..b" passes and "a\..\b" does not. Empty parts
  // pass, which is what lets a rooted name begin with its separator.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSep(name[end])) ++end;
    const std::string part = name.substr(start, end - start);
    if (part == ".." || part == ".") return false;
    start = end + 1;
  }
  return true;
}

// TableFiles appends ".*" to the name and lists the folder by that pattern, so a "*" or "?" left
// in the name would bring in the files of other tables.
bool PlainTableName(const std::string& t) {
  return !t.empty() && t.find_first_of("*?\\/:<>|\"") == std::string::npos && t != "." && t != "..";
}

// A form for comparing folders by prefix. The final separator makes "C:\W\" a prefix of
// "C:\W\MODELS\" but not of "C:\WORK\".
std::string Normal(const std::string& pathText) {
  return SaveWithUpper(platform::IncludeTrailingSlash(platform::NormalizePathText(platform::ExpandPathText(pathText))));
}

// The reference a record stores, as the list writes it: ":ALIAS\path" becomes "\{ALIAS}\path".
std::string ListedForm(const std::string& ref) {
  if (ref.empty() || ref[0] != ':') return ref;
  const size_t slash = ref.find_first_of("\\/");
  // A reference of an alias alone, ":LIB", has no path to carry over and becomes "\{LIB}".
  if (slash == std::string::npos) return "\\{" + ref.substr(1) + "}";
  // For ":LIB\A\F.S" the separator is at 4, so the alias is the 3 characters from 1 and the result
  // is "\{LIB}\A\F.S".
  return "\\{" + ref.substr(1, slash - 1) + "}" + ref.substr(slash);
}

}  // namespace

std::vector<tDb> KcadListDatabases() {
  std::vector<tDb> list;
  for (const platform::db::TDbAlias& a : platform::db::ReadAliases()) {
    // Any driver other than the three tested is listed as "JET". Only "FOLDER" has a meaning
    // further on, in TableFiles.
    const char* type = a.driver == platform::db::TDbDriver::Folder   ? "FOLDER"
                       : a.driver == platform::db::TDbDriver::Sqlite ? "SQLITE"
                       : a.driver == platform::db::TDbDriver::Firebird ? "FIREBIRD"
                                                                       : "JET";
    // RegisterTable upper-cases the database name it reads and compares it exactly, so a list from
    // the ListDatabases hook needs upper-case names as well.
    list.push_back({SaveWithUpper(a.name), platform::PathTextFromNative(a.path), type});
  }
  return list;
}

int64_t KcadFileSize(const std::string& file) {
  std::error_code ec;
  const auto size = fs::file_size(platform::NativePath(file), ec);
  // Every failure gives -1, not only a missing file; Copy counts such a file as 0 bytes.
  return ec ? -1 : static_cast<int64_t>(size);
}

bool KcadDiskSpace(const std::string& folder, double& total, double& free) {
  std::error_code ec;
  const fs::space_info s = fs::space(platform::NativePath(folder), ec);
  if (ec) return false;
  total = static_cast<double>(s.capacity);
  // The available figure can be lower than the disk's free one, where space is reserved or limited
  // for the user.
  free = static_cast<double>(s.available);
  return true;
}

void TSaveWithProject::Collect(const std::vector<TSegmentModelCalls>& segments) {
  // Starts from nothing, so a second call also drops the marks set since the first.
  Models.clear(), Tables.clear(), Files.clear();
  databases_.clear();
  const auto status = [this](const std::string& t) {
    if (Status) Status(t);
  };
  for (const TSegmentModelCalls& seg : segments) {
    status(FromUtf8("Поиск моделей в сегменте ") + seg.Caption + "...");
    for (const std::string& stored : seg.References) {
      // The conversion comes before any comparison or file access, because everything after it
      // works on ANSI text.
      const std::string ref = SaveWithTrim(platform::OemToAnsi(stored));
      if (ref.empty()) continue;
      const std::string listed = ListedForm(ref);
      // A model called from several segments is listed once, in the spelling met first; letter
      // case makes no difference.
      if (std::any_of(Models.begin(), Models.end(), [&](const tModel& m) { return Same(m.Reference, listed); }))
        continue;
      std::string full;
      // Searching backwards from position 0 tests the prefix only. A reference stored with "\{"
      // already in it takes this branch as well as one converted from ":ALIAS".
      if (listed.rfind("\\{", 0) == 0) {
        // A model library: its alias, then a path inside it.
        const size_t close = listed.find('}');
        if (close == std::string::npos) continue;
        // In "\{LIB}\A\F.S" the brace closes at 5, so the alias is the 3 characters from 2, "LIB",
        // and the rest is "\A\F.S", still with its leading separator.
        const std::string alias = listed.substr(2, close - 2);
        const std::string rest = listed.substr(close + 1);
        const auto lib = std::find_if(Libraries.begin(), Libraries.end(),
                                      [&](const auto& l) { return Same(l.first, alias); });
        if (lib == Libraries.end() || !StaysBelow(rest, true) || !StaysBelow(alias, false)) continue;
        full = Join(lib->second, rest);
      } else {
        if (!StaysBelow(listed, true)) continue;
        full = Join(ModelsFolder, listed);
      }
      // A reference without a file behind it is left out with no message.
      if (!platform::FileExists(full)) continue;
      Models.push_back({listed, full, {}, {}, 1});
    }
  }
  // Shared by all the scans: the first registration that needs the databases reads them and sets
  // it, and later ones use the kept list. Without table registrations the list is never asked for.
  bool listed = false;
  for (tModel& m : Models) ScanModel(m, listed);
  status("");
}

void TSaveWithProject::ScanModel(tModel& m, bool& listed) {
  if (Status) Status(FromUtf8("Поиск зарегистрированных файлов и таблиц в модели ") + m.Reference);
  std::string text;
  if (!platform::ReadNativeFile(platform::NativePath(m.FullPath), text)) return;
  size_t start = 0;
  // Cuts at "\n" and leaves the "\r" to the trimming, which also lets an indented marker count.
  // The last line needs no line end.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = SaveWithTrim(text.substr(start, end - start));
    start = end + 1;
    // The marker is 8 characters in exact case, and the rest of the line is the registration:
    // "!$R_TABL BASE:GOODS" passes on "BASE:GOODS".
    if (line.compare(0, 8, "!$R_TABL") == 0) RegisterTable(m, TrimLeft(line.substr(8)), listed);
    else if (line.compare(0, 8, "!$R_FILE") == 0) RegisterFile(m, TrimLeft(line.substr(8)));
  }
}

void TSaveWithProject::RegisterTable(tModel& m, const std::string& rest, bool& listed) {
  const auto warn = [&](const std::string& tail) {
    if (Message) Message(FromUtf8("Модель \"") + m.Reference + "\"." + "\r\n" + tail, false);
  };
  if (std::any_of(m.Tables.begin(), m.Tables.end(), [&](const tTable_& t) { return Same(t.Text, rest); })) return;
  const size_t colon = rest.find(':');
  // Both a missing colon and one in first place, as in ":GOODS", mean that no database is named.
  if (colon == std::string::npos || colon == 0) {
    warn(FromUtf8("Не указана БД в строке регистрации таблицы \"") + rest + FromUtf8("\"!") + "\r\n" +
         FromUtf8("Таблица пропущена!"));
    return;
  }
  const std::string db = SaveWithUpper(SaveWithTrim(rest.substr(0, colon)));
  const std::string table = SaveWithTrim(rest.substr(colon + 1));
  if (table.empty()) {
    warn(FromUtf8("Не указана таблица в строке регистрации!"));
    return;
  }
  if (!listed) {
    databases_ = ListDatabases ? ListDatabases() : KcadListDatabases();
    listed = true;
  }
  const auto d = std::find_if(databases_.begin(), databases_.end(), [&](const tDb& x) { return x.Name == db; });
  if (d == databases_.end()) {
    warn(FromUtf8("БД ") + db + FromUtf8(" не существует! Таблица ") + table + FromUtf8(" пропущена."));
    return;
  }
  // Only the database part changes case: "base: Goods" gives the text "BASE:Goods". The entry
  // keeps its own copy of the database, so it does not depend on databases_ later.
  tTable_ t{table, db + ":" + table, *d, 1, true};
  // A name with a wildcard or a folder in it names no table; other drivers keep no files.
  if (!PlainTableName(table) || TableFiles(t).empty()) {
    warn(FromUtf8("Таблица ") + db + ":" + table + FromUtf8(" не найдена!"));
    return;
  }
  // The model keeps its own entry, whose Text is what CheckModel looks for in the shared list. The
  // shared list takes a table once, however many models register it.
  m.Tables.push_back(t);
  if (std::none_of(Tables.begin(), Tables.end(), [&](const tTable_& x) { return Same(x.Text, t.Text); }))
    Tables.push_back(t);
}

void TSaveWithProject::RegisterFile(tModel& m, const std::string& rest) {
  const std::string name = SaveWithTrim(rest);
  const std::string full = Join(FolderOf(m.FullPath), name);
  // A name that is empty or leads out of the model's folder gets the same message as a missing
  // file.
  if (!StaysBelow(name, false) || !platform::FileExists(full)) {
    if (Message)
      Message(FromUtf8("Файл \"") + name + FromUtf8("\", зарегистрированный в модели \"") + m.Reference +
                  FromUtf8("\" не найден и будет пропущен!"),
              false);
    return;
  }
  if (std::any_of(m.Files.begin(), m.Files.end(), [&](const tFile& f) { return Same(f.FullPath, full); })) return;
  // The listed name follows the reference, not the disk path: "T.DAT" in the model "\{LIB}\A\F.S"
  // becomes "\{LIB}\A\T.DAT". Copy uses this name, so the file lands beside its model again.
  tFile f{Join(FolderOf(m.Reference), name), full, 1, true};
  m.Files.push_back(f);
  if (std::none_of(Files.begin(), Files.end(), [&](const tFile& x) { return Same(x.FullPath, full); }))
    Files.push_back(f);
}

// A table is every file of its name with any extension, so "GOODS" takes "GOODS.DBF" and
// "GOODS.CDX" alike. Another database type, a refused name or a failed listing gives an empty
// result, which RegisterTable reports as a table not found.
std::vector<std::string> TSaveWithProject::TableFiles(const tTable_& t) const {
  std::vector<std::string> out;
  if (t.Db.Type != "FOLDER" || !PlainTableName(t.TableName)) return out;
  std::vector<platform::TFolderEntry> entries;
  if (platform::ListFolder(t.Db.Folder, t.TableName + ".*", false, entries) != platform::TListResult::Listed) return out;
  for (const auto& e : entries)
    if (!e.Folder) out.push_back(Join(t.Db.Folder, e.Name));
  return out;
}

// Marking a model marks all it registers; unmarking it spares what another marked model still
// registers. If models 0 and 1 both register "BASE:GOODS", unmarking 0 leaves the table marked,
// and unmarking 1 after that clears it.
void TSaveWithProject::CheckModel(size_t i, bool on) {
  if (i >= Models.size()) return;
  tModel& m = Models[i];
  m.Marked = on;
  const auto otherRegisters = [&](auto pred) {
    for (size_t k = 0; k < Models.size(); ++k)
      if (k != i && Models[k].Marked && pred(Models[k])) return true;
    return false;
  };
  for (const tTable_& t : m.Tables)
    for (tTable_& p : Tables) {
      if (p.Text != t.Text) continue;
      if (!on && otherRegisters([&](const tModel& o) {
            return std::any_of(o.Tables.begin(), o.Tables.end(), [&](const tTable_& x) { return x.Text == t.Text; });
          }))
        continue;
      p.Marked = on;
      // Enabled goes with the mark, which keeps SetAllTables and SetAllFiles from marking
      // something that no marked model registers.
      p.Enabled = on;
    }
  for (const tFile& f : m.Files)
    for (tFile& p : Files) {
      if (p.FullPath != f.FullPath) continue;
      if (!on && otherRegisters([&](const tModel& o) {
            return std::any_of(o.Files.begin(), o.Files.end(), [&](const tFile& x) { return x.FullPath == f.FullPath; });
          }))
        continue;
      p.Marked = on;
      p.Enabled = on;
    }
}

// All models get the same mark, so the items can follow directly, without the search for other
// users that CheckModel makes.
void TSaveWithProject::SetAllModels(bool on) {
  for (tModel& m : Models) m.Marked = on;
  for (tTable_& t : Tables) t.Marked = on, t.Enabled = on;
  for (tFile& f : Files) f.Marked = on, f.Enabled = on;
}

// Clearing reaches every table, but marking passes over the disabled ones.
void TSaveWithProject::SetAllTables(bool on) {
  for (tTable_& t : Tables)
    if (t.Enabled || !on) t.Marked = on;
}

void TSaveWithProject::SetAllFiles(bool on) {
  for (tFile& f : Files)
    if (f.Enabled || !on) f.Marked = on;
}

bool TSaveWithProject::CopyOneFile(const std::string& from, const std::string& to) {
  if (Status) Status(FromUtf8("Копирование ") + from + " ...");
  std::error_code ec;
  // An existing destination is never overwritten.
  const bool ok = fs::copy_file(platform::NativePath(from), platform::NativePath(to), fs::copy_options::none, ec);
  // An existing destination arrives here as an error too, so repeating a copy to the same name
  // stops at once.
  if (!ok || ec) {
    if (Message)
      Message(FromUtf8("Ошибка копирования файла ") + SaveWithNameOf(from) + "!" + "\r\n" + FromUtf8("Копирование прервано."),
              true);
    return false;
  }
  return true;
}

// All checks come before the first file is written. After that the first failure ends the copy,
// and the files already written stay where they are.
bool TSaveWithProject::Copy(const std::string& destination) {
  const auto error = [this](const char* utf8) {
    if (Message) Message(FromUtf8(utf8), true);
    return false;
  };
  const std::string name = SaveWithTrim(destination);
  if (name.empty()) return error("Не указан файл назначения!");
  if (Same(platform::ExpandPathText(name), platform::ExpandPathText(DocumentName)))
    return error("Нельзя копировать файл в самого себя!");
  const std::string folder = FolderOf(platform::ExpandPathText(name));
  if (folder.empty() || !platform::DirectoryExists(folder)) return error("Указанный путь не существует!");
  // The models would be copied into a tree that holds them.
  if (!ModelsFolder.empty() && Normal(ModelsFolder).rfind(Normal(folder), 0) == 0)
    return error("Каталог моделей находится в каталоге назначения! Копирование отменяется.");
  double needed = 0;
  // Each file counts as its size plus 4096 bytes, so one of 10000 adds 14096. The lower bound of 0
  // keeps a size of -1 from reducing the sum.
  const auto add = [&needed](const std::string& f) {
    needed += static_cast<double>(std::max<int64_t>(0, KcadFileSize(f))) + 4096;
  };
  add(DocumentName);
  for (const tModel& m : Models)
    if (m.Marked) add(m.FullPath);
  for (const tTable_& t : Tables)
    if (t.Marked)
      for (const std::string& f : TableFiles(t)) add(f);
  for (const tFile& f : Files)
    if (f.Marked) add(f.FullPath);
  double total = 0, free = 0;
  // A figure from the FreeSpace hook always counts as known. When the system cannot tell the free
  // space, the check is skipped and the copy goes on.
  const bool known = FreeSpace ? (free = FreeSpace(folder), true) : KcadDiskSpace(folder, total, free);
  if (known && needed > free) return error("На диске недостаточно места для копирования! Копирование отменяется.");

  if (!CopyOneFile(DocumentName, name)) return false;
  for (const tModel& m : Models) {
    if (!m.Marked) continue;
    // The reference brings its own separator: "\A\F.S" copied to "D:\OUT\" becomes
    // "D:\OUT\Model\A\F.S", and a library's model goes below "D:\OUT\Model\{LIB}".
    const std::string to = Join(Join(folder, "Model"), m.Reference);
    // The file copy creates no folders, so the target's folder has to exist first.
    platform::ForceDirectories(FolderOf(to));
    if (!CopyOneFile(m.FullPath, to)) return false;
  }
  for (const tTable_& t : Tables) {
    if (!t.Marked) continue;
    // Tables go into a folder named after their database, beside "Model" and not in it, which
    // keeps equal table names of two databases apart.
    const std::string into = Join(folder, t.Db.Name);
    platform::ForceDirectories(into);
    for (const std::string& f : TableFiles(t))
      if (!CopyOneFile(f, Join(into, SaveWithNameOf(f)))) return false;
  }
  for (const tFile& f : Files) {
    if (!f.Marked) continue;
    const std::string to = Join(Join(folder, "Model"), f.Name);
    platform::ForceDirectories(FolderOf(to));
    if (!CopyOneFile(f.FullPath, to)) return false;
  }
  if (Status) Status("");
  if (Message) Message(FromUtf8("Готово."), false);
  return true;
}

}  // namespace kv::cad
