/*
 * Keeps an ordered list of aliases in which each path is held twice, as plain text and written
 * with the macros of earlier entries, and converts between the two by text replacement. Editing an
 * entry computes one form from the other through Walk, then refreshes the entries after it: a
 * changed value flows into later values, while a change of macro, kind or membership rewrites
 * later macro forms. The standard lists add the shell folders first and the program's folders on
 * top of them, so insertion order matters. One shared list is built on first use.
 */
#include "core/path_aliases.h"

#include <cstdio>
#include <memory>

#include "platform/ansi_text.h"
#include "platform/library.h"
#include "platform/paths.h"

namespace kv {
namespace {

bool FolderKind(uint8_t kind) { return kind <= 2 || kind == 4; }
bool FileKind(uint8_t kind) { return kind == 5 || kind == 7; }
bool TakesPart(uint8_t kind) { return kind <= 3 || kind == 7; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// All trailing separators go; a bare root stays a root.
std::string DropTrailingSeparators(std::string_view path, uint8_t kind) {
  if (!FolderKind(kind)) return std::string(path);
  size_t end = path.size();
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  // For "///" the loop strips everything, so one separator is put back; an empty path stays empty.
  if (end == 0 && !path.empty()) end = 1;
  return std::string(path.substr(0, end));
}

// Every occurrence of `from`, ignoring case, left to right; the replacement is not searched.
std::string ReplaceAllText(std::string_view s, std::string_view from, std::string_view to) {
  // An empty key would match at pos without moving it, and the loop below would never end.
  if (from.empty()) return std::string(s);
  // The upper-case copies serve only the search. In a single-byte code page a position in the copy
  // is the same position in s, so the text between hits keeps its letter case: "C:/Temp/a" with
  // "c:/temp" replaced by "$(TEMP)" gives "$(TEMP)/a".
  const std::string upper = platform::AnsiUpperCase(s);
  const std::string key = platform::AnsiUpperCase(from);
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = upper.find(key, pos)) != std::string::npos; pos = hit + key.size()) {
    out.append(s.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(s.substr(pos));
  return out;
}

std::string JoinParts(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

std::string FolderOfPath(std::string_view path) {
  const size_t sep = path.find_last_of("\\/");
  if (sep == std::string_view::npos) return ".";
  return sep == 0 ? std::string("/") : std::string(path.substr(0, sep));
}

}  // namespace

int32_t TKTCustomAliasesList::IndexOf(std::string_view Name, int32_t From) const {
  // On an empty list From becomes -1 and the loop does not run.
  if (From < 0 || From >= Count()) From = Count() - 1;
  for (int32_t i = From; i >= 0; --i)
    if (platform::AnsiSameText(Items_[static_cast<size_t>(i)].Name, Name)) return i;
  return -1;
}

std::string TKTCustomAliasesList::GetValue(int32_t Index) const {
  // An index of -1 gives an empty string, so ValueOf can pass on a failed IndexOf unchecked.
  return InRange(Index) ? Items_[static_cast<size_t>(Index)].Value : std::string();
}

std::string TKTCustomAliasesList::ValueOf(std::string_view Name) const { return GetValue(IndexOf(Name)); }

std::string TKTCustomAliasesList::Walk(std::string_view S, int32_t Upto, bool expand) const {
  if (!InRange(Upto)) Upto = Count() - 1;
  std::string out(S);
  // Later aliases go first because they may lie inside earlier ones. With TEMP = C:/Temp followed
  // by PROGRAM_TEMP = C:/Temp/App, collapsing "C:/Temp/App/a" gives "$(PROGRAM_TEMP)/a"; the other
  // direction would stop at "$(TEMP)/App/a".
  for (int32_t i = Upto; i >= 0; --i) {
    const auto& a = Items_[static_cast<size_t>(i)];
    if (!TakesPart(a.Kind)) continue;
    out = expand ? ReplaceAllText(out, a.Macro, a.Value) : ReplaceAllText(out, a.Value, a.Macro);
  }
  return out;
}

std::string TKTCustomAliasesList::ExpandMacros(std::string_view S, int32_t Upto) { return Walk(S, Upto, true); }

std::string TKTCustomAliasesList::CollapseMacros(std::string_view S, int32_t Upto) { return Walk(S, Upto, false); }

// The first alias has no earlier ones: its macro form is its value and back.
std::string TKTCustomAliasesList::MacroFormAt(int32_t Index) const {
  const auto& a = Items_[static_cast<size_t>(Index)];
  // Index 0 needs its own case: Walk takes an Upto of -1 as the whole list, so the first alias
  // would be collapsed against itself and those after it.
  return Index == 0 ? a.Value : Walk(a.Value, Index - 1, false);
}

std::string TKTCustomAliasesList::ValueAt(int32_t Index) const {
  const auto& a = Items_[static_cast<size_t>(Index)];
  return Index == 0 ? a.MacroForm : Walk(a.MacroForm, Index - 1, true);
}

void TKTCustomAliasesList::RecomputeLaterValues(int32_t Index) {
  // Walk skips an alias that takes no part, so no later value can depend on this one.
  if (!TakesPart(Items_[static_cast<size_t>(Index)].Kind)) return;
  // Must run upwards: ValueAt(j) expands with the values of the aliases before j, which have to be
  // up to date already.
  for (int32_t j = Index + 1; j < Count(); ++j) Items_[static_cast<size_t>(j)].Value = ValueAt(j);
}

void TKTCustomAliasesList::RecomputeMacroForms(int32_t From) {
  // Reads only values and macros, never another alias's macro form, so the order of this loop does
  // not matter.
  for (int32_t j = From; j < Count(); ++j) Items_[static_cast<size_t>(j)].MacroForm = MacroFormAt(j);
}

// With both flags set the target is created first, and the alias is dropped only if that did not
// help. Dropping shifts the indexes of later aliases down by one. Kinds without a target count as
// missing, so afDropWhenMissing removes them.
int32_t TKTCustomAliasesList::Finish(int32_t Index, int Flags) {
  const auto& a = Items_[static_cast<size_t>(Index)];
  if (Flags != 0 && !TargetExists(a.Value, a.Kind)) {
    if (Flags & afCreateTarget) EnsureTarget(a.Value, a.Kind);
    if ((Flags & afDropWhenMissing) && !TargetExists(a.Value, a.Kind)) {
      Delete(Index);
      return -1;
    }
  }
  return Index;
}

int32_t TKTCustomAliasesList::AddAlias(std::string_view Name, std::string_view Macro, std::string_view Value,
                                       uint8_t Kind, int Flags) {
  if (Name.empty()) return -1;
  int32_t index = IndexOf(Name);
  if (Value.empty() && index < 0) return -1;
  // An existing alias keeps its position, and the setters bring the aliases after it up to date.
  // An empty value is accepted here, though not for a new alias.
  if (index >= 0) {
    SetMacro(index, Macro);
    SetValue(index, Value);
    SetKind(index, Kind);
  } else {
    index = Count();
    TAliasRecord a{std::string(Name), std::string(Macro), DropTrailingSeparators(Value, Kind), {}, Kind};
    // Collapses the value already trimmed in the record, so both forms agree. The new alias goes
    // last, hence nothing after it needs a refresh.
    a.MacroForm = index == 0 ? a.Value : CollapseMacros(a.Value, index - 1);
    Items_.push_back(std::move(a));
  }
  return Finish(index, Flags);
}

int32_t TKTCustomAliasesList::AddAliasMacroForm(std::string_view Name, std::string_view Macro, std::string_view S,
                                                uint8_t Kind, int Flags) {
  if (Name.empty()) return -1;
  int32_t index = IndexOf(Name);
  if (S.empty() && index < 0) return -1;
  if (index >= 0) {
    SetMacro(index, Macro);
    SetMacroForm(index, S);
    SetKind(index, Kind);
  } else {
    index = Count();
    TAliasRecord a{std::string(Name), std::string(Macro), {}, DropTrailingSeparators(S, Kind), Kind};
    a.Value = index == 0 ? a.MacroForm : ExpandMacros(a.MacroForm, index - 1);
    Items_.push_back(std::move(a));
  }
  return Finish(index, Flags);
}

void TKTCustomAliasesList::SetMacro(int32_t Index, std::string_view Macro) {
  if (!InRange(Index)) return;
  auto& a = Items_[static_cast<size_t>(Index)];
  if (a.Macro == Macro) return;
  if (TakesPart(a.Kind))
    for (int32_t j = Index + 1; j < Count(); ++j) {
      auto& later = Items_[static_cast<size_t>(j)];
      // Only the spelling changes: the old macro is swapped for the new one in place and the later
      // values stay as they are. This has to happen before a.Macro is overwritten, since the old
      // text is the search key.
      later.MacroForm = ReplaceAllText(later.MacroForm, a.Macro, Macro);
    }
  a.Macro = std::string(Macro);
}

void TKTCustomAliasesList::SetValue(int32_t Index, std::string_view Value) {
  if (!InRange(Index)) return;
  auto& a = Items_[static_cast<size_t>(Index)];
  if (a.Value == Value) return;
  a.Value = std::string(Value);
  a.MacroForm = MacroFormAt(Index);
  // Later macro forms stay and their values are rebuilt from them: when TEMP moves from C:/Temp to
  // D:/T, "$(TEMP)/App" turns from C:/Temp/App into D:/T/App.
  RecomputeLaterValues(Index);
}

void TKTCustomAliasesList::SetMacroForm(int32_t Index, std::string_view S) {
  if (!InRange(Index)) return;
  auto& a = Items_[static_cast<size_t>(Index)];
  if (a.MacroForm == S) return;
  a.MacroForm = std::string(S);
  a.Value = ValueAt(Index);
  RecomputeLaterValues(Index);
}

void TKTCustomAliasesList::SetKind(int32_t Index, uint8_t Kind) {
  if (!InRange(Index)) return;
  auto& a = Items_[static_cast<size_t>(Index)];
  if (a.Kind == Kind) return;
  const bool before = TakesPart(a.Kind);
  a.Kind = Kind;
  // Later paths do not move, but their macro forms gain or lose this alias's macro. A change
  // between two kinds that both take part, such as 0 to 1, alters nothing there.
  if (before != TakesPart(Kind)) RecomputeMacroForms(Index + 1);
}

void TKTCustomAliasesList::Delete(int32_t Index) {
  if (!InRange(Index)) return;
  const bool tookPart = TakesPart(Items_[static_cast<size_t>(Index)].Kind);
  Items_.erase(Items_.begin() + Index);
  // The followers have moved down, so the first one now stands at Index. Without the rewrite their
  // macro forms could still name a macro that no longer expands.
  if (tookPart) RecomputeMacroForms(Index);
}

bool TKTCustomAliasesList::TargetExists(std::string_view Path, uint8_t Kind) {
  if (Path.empty()) return false;
  if (FolderKind(Kind)) return platform::DirectoryExists(Path);
  if (FileKind(Kind)) return platform::FileExists(Path);
  return false;
}

bool TKTCustomAliasesList::EnsureTarget(std::string_view Path, uint8_t Kind) {
  if (Path.empty()) return false;
  if (FolderKind(Kind)) return platform::DirectoryExists(Path) || platform::ForceDirectories(Path);
  if (!FileKind(Kind)) return false;
  if (platform::FileExists(Path)) return true;
  if (!platform::ForceDirectories(FolderOfPath(Path))) return false;
  // Only a new file: one made meanwhile by someone else is never truncated.
  std::FILE* f = std::fopen(platform::NativePath(Path).c_str(), "wbx");
  if (!f) return false;
  return std::fclose(f) == 0;
}

void TKTCustomAliasesList::AddStandardAliases() {
  struct Standard {
    const char* name;
    const char* macro;
    int csidl;  // -1: the temporary folder
    int flags;
  };
  static const Standard kStandard[] = {
      {"COMMON_APPDATA", "$(COMMON_APPDATA)", 35, afDropWhenMissing},
      {"APPDATA", "$(APPDATA)", 26, afDropWhenMissing},
      {"LOCAL_APPDATA", "$(LOCAL_APPDATA)", 28, afDropWhenMissing},
      {"COMMON_DOCUMENTS", "$(COMMON_DOCUMENTS)", 46, afDropWhenMissing},
      {"PERSONAL", "$(PERSONAL)", 5, afDropWhenMissing},
      {"MYDOCUMENTS", "$(MYDOCUMENTS)", 12, 0},
      {"DESKTOP", "$(DESKTOP)", 0, 0},
      {"WINDOWS", "$(WINDOWS)", 36, afDropWhenMissing},
      {"SYSTEM", "$(SYSTEM)", 37, afDropWhenMissing},
      {"FONTS", "$(FONTS)", 20, afDropWhenMissing},
      {"TEMP", "$(TEMP)", -1, afDropWhenMissing},
  };
  for (const auto& s : kStandard) {
    // A folder the system cannot name comes back empty and gets no alias, so later code must be
    // ready for a missing entry.
    const std::string folder = s.csidl < 0 ? platform::TempFolder() : platform::SpecialFolderPath(s.csidl);
    if (!folder.empty()) AddAlias(s.name, s.macro, folder, akShellFolder, s.flags);
  }
}

TKTAliasesList::TKTAliasesList(std::string_view Company, std::string_view Product, std::string_view SubFolder)
    : Company_(Company), Product_(Product), SubFolder_(SubFolder) {
  // During construction a virtual call reaches this class's own version, not an override further
  // down. The three names are already set, as members are initialised before the body runs.
  AddStandardAliases();
}

void TKTAliasesList::AddStandardAliases() {
  // Must come first: the program folders below look up the shell aliases by name and build on
  // their macros.
  TKTCustomAliasesList::AddStandardAliases();
  // Only the address of KavroAliases is taken. Calling it here would re-enter the initialisation
  // of its static, which may be running this very code.
  const auto instanceFile = platform::ModuleFileOf(reinterpret_cast<const void*>(&KavroAliases));
  const std::string instance = platform::PathTextFromNative(instanceFile.string());
  const std::string program = platform::PathTextFromNative(platform::ExecutableFile().string());
  AddAlias("INSTANCE_FOLDER", "$(INSTANCE_FOLDER)", FolderOfPath(instance), akProgramFolder, 0);
  AddAlias("INSTANCE_FILE", "$(INSTANCE_FILE)", instance, akProgramFile, 0);
  AddAlias("PROGRAM_FOLDER", "$(PROGRAM_FOLDER)", FolderOfPath(program), akProgramFolder, 0);
  AddAlias("PROGRAM_FILE", "$(PROGRAM_FILE)", program, akProgramFile, 0);

  struct Choice {
    const char* base;  // the alias the path starts from
    std::string rest;
  };
  const std::string c = Company_, p = Product_, s = SubFolder_;
  // Empty parts leave no stray separator: company "A", product "B" and no subfolder give full =
  // "A/B" and product = "B".
  const std::string full = JoinParts({c, p, s}), product = JoinParts({p, s});
  const struct {
    const char* name;
    const char* macro;
    std::vector<Choice> choices;
  } kProgramFolders[] = {
      {"PROGRAM_COMMON_APPDATA", "$(PROGRAM_COMMON_APPDATA)",
       {{"COMMON_APPDATA", full}, {"PROGRAM_FOLDER", s}, {"PERSONAL", full}}},
      {"PROGRAM_APPDATA", "$(PROGRAM_APPDATA)", {{"APPDATA", full}, {"PROGRAM_FOLDER", s}, {"PERSONAL", full}}},
      {"PROGRAM_COMMON_DOCUMENTS", "$(PROGRAM_COMMON_DOCUMENTS)",
       {{"COMMON_DOCUMENTS", product}, {"PERSONAL", product}, {"PROGRAM_FOLDER", "Projects"}}},
      {"PROGRAM_PERSONAL", "$(PROGRAM_PERSONAL)", {{"PERSONAL", product}, {"PROGRAM_FOLDER", "Projects"}}},
      {"PROGRAM_TEMP", "$(PROGRAM_TEMP)", {{"TEMP", product}, {"PROGRAM_FOLDER", "tmp"}}},
  };
  // The first choice whose base alias exists wins. PROGRAM_FOLDER was added above without a drop
  // flag and occurs in each row, so each row finds a base.
  for (const auto& row : kProgramFolders)
    for (const auto& choice : row.choices) {
      const int32_t base = IndexOf(choice.base);
      if (base < 0) continue;
      // Built from the base's macro rather than its value, so the new alias follows the base:
      // "$(TEMP)" and "B" become "$(TEMP)/B".
      const std::string path = JoinParts({Items(base).Macro, choice.rest});
      AddAliasMacroForm(row.name, row.macro, path, akProgramFolder, 0);
      break;
    }
}

TKavroAliases::TKavroAliases() : TKTAliasesList("KAVRO Technology", "Kavro", "") {}

TKavroAliases& KavroAliases() {
  struct Holder {
    // Held by pointer because the list is released through FreeMapper, not by an ordinary static
    // destructor; references to it must not be used after that.
    TKavroAliases* list = new TKavroAliases();
    ~Holder() { FreeMapper(list); }
  };
  static Holder holder;
  return *holder.list;
}

}  // namespace kv
