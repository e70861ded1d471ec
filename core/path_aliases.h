#pragma once
// Path aliases: names and macros such as "$(TEMP)" for folders and files, so that paths can
// be kept in a portable macro form and expanded on the machine at hand.
//
// The list is ordered; an alias's MacroForm is its Value written with the macros of the
// aliases before it, so a later alias may be stored relative to an earlier one
// ("$(TEMP)/Kavro") and follows it when the earlier one changes.
//
// Texts are Windows-1251, like every path text of the system: the shell folders are the
// ANSI ones, so no alias needs a character outside that code page. Names, macros and values
// match ignoring letter case by the code page's rules. Paths built here use '/' between their
// parts (the system's path texts accept '\' as well).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/obj_mapper.h"

namespace kv {

struct TAliasRecord {
  std::string Name;       // unique ignoring case, e.g. TEMP
  std::string Macro;      // e.g. $(TEMP)
  std::string Value;      // the path
  std::string MacroForm;  // the path written with the macros of earlier aliases
  uint8_t Kind = 0;
};

// Alias kinds:
//   kind  target     trailing separators dropped   expanded and collapsed
//   0-2   folder     yes                           yes
//   3     -          no                            yes
//   4     folder     yes                           no
//   5     file       no                            no
//   6     -          no                            no
//   7     file       no                            yes
enum : uint8_t {
  akShellFolder = 0,
  akProgramFolder = 1,
  akProgramFile = 5,
};

// AddAlias flags.
enum : int {
  afCreateTarget = 1,      // create a missing target
  afDropWhenMissing = 2,   // remove the alias when its target is still missing
};

class TKTCustomAliasesList;

// The list's interface (it has no identifier of its own).
class IKTAliasesList : public IInterface {
 public:
  virtual TKTCustomAliasesList* ListObject() = 0;
  virtual std::string ExpandMacros(std::string_view S, int32_t Upto) = 0;
  virtual std::string CollapseMacros(std::string_view S, int32_t Upto) = 0;
};

class TKTCustomAliasesList : public TObjMapper, public IKTAliasesList {
 public:
  TKTCustomAliasesList() = default;

  HRESULT QueryInterface(const TGUID& iid, void** out) override { return TObjMapper::QueryInterface(iid, out); }
  uint32_t AddRef() override { return TObjMapper::AddRef(); }
  uint32_t Release() override { return TObjMapper::Release(); }
  IKTAliasesList* Aliases() { return this; }

  void Clear() { Items_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(Items_.size()); }
  const TAliasRecord& Items(int32_t Index) const { return Items_.at(static_cast<size_t>(Index)); }

  // Searches backwards from From (the last alias when From is negative or past the end).
  int32_t IndexOf(std::string_view Name, int32_t From = -1) const;
  std::string GetValue(int32_t Index) const;
  std::string ValueOf(std::string_view Name) const;

  // Walk from Upto (the last alias when out of range) down to the first, replacing each
  // macro by its value (Expand) or each value by its macro (Collapse), ignoring case.
  TKTCustomAliasesList* ListObject() override { return this; }
  std::string ExpandMacros(std::string_view S, int32_t Upto = -1) override;
  std::string CollapseMacros(std::string_view S, int32_t Upto = -1) override;

  // The index of the new or updated alias, -1 when refused or dropped.
  int32_t AddAlias(std::string_view Name, std::string_view Macro, std::string_view Value, uint8_t Kind, int Flags);
  int32_t AddAliasMacroForm(std::string_view Name, std::string_view Macro, std::string_view S, uint8_t Kind,
                            int Flags);

  void SetMacro(int32_t Index, std::string_view Macro);
  void SetValue(int32_t Index, std::string_view Value);
  void SetMacroForm(int32_t Index, std::string_view S);
  void SetKind(int32_t Index, uint8_t Kind);
  void Delete(int32_t Index);

  static bool TargetExists(std::string_view Path, uint8_t Kind);
  // Creates a missing folder with its parents, or a missing file (empty, never over an
  // existing one) with its folder.
  static bool EnsureTarget(std::string_view Path, uint8_t Kind);

  // The shell folders this machine has.
  virtual void AddStandardAliases();

 private:
  bool InRange(int32_t Index) const { return Index >= 0 && Index < Count(); }
  std::string Walk(std::string_view S, int32_t Upto, bool expand) const;
  int32_t Finish(int32_t Index, int Flags);
  std::string MacroFormAt(int32_t Index) const;
  std::string ValueAt(int32_t Index) const;
  void RecomputeLaterValues(int32_t Index);
  void RecomputeMacroForms(int32_t From);

  std::vector<TAliasRecord> Items_;
};

// Adds the running program's folders and the program's own data folders below the shell
// folders: Company, Product and SubFolder name them.
class TKTAliasesList : public TKTCustomAliasesList {
 public:
  TKTAliasesList(std::string_view Company, std::string_view Product, std::string_view SubFolder);
  void AddStandardAliases() override;

  const std::string& Company() const { return Company_; }
  const std::string& Product() const { return Product_; }
  const std::string& SubFolder() const { return SubFolder_; }

 private:
  std::string Company_;
  std::string Product_;
  std::string SubFolder_;
};

// The system's own list: Company "KAVRO Technology", Product "Kavro", no SubFolder.
class TKavroAliases : public TKTAliasesList {
 public:
  TKavroAliases();
};

// The one instance of the run-time library, made on first use and freed when the library
// is unloaded.
TKavroAliases& KavroAliases();

}  // namespace kv
