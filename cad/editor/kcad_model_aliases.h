#pragma once
// Model libraries by alias: a path "{Model}\rest" lies in the models folder, any other path
// is a folder of its own. Stored in [ModelAliases] of kcad33.ini (Count, Current,
// Alias<n>Name, Alias<n>Path for n = 1 .. Count).
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

class tKcadIni;

struct tModelAlias {
  std::string name, path, fullPath;
  bool operator==(const tModelAlias&) const = default;
};
using tModelAliases = std::vector<tModelAlias>;

// The editor's table (emptied when the library is unloaded).
tModelAliases& ModelAliases();

// A file never written gets the two default libraries and set-up version 10047, saved at
// once; then every stored alias with a name and a path, in order. `current` receives the
// stored current index.
tModelAliases KcadReadModelAliases(tKcadIni& ini, int32_t* current = nullptr);
// The real folders: "{MODEL}..." (any case) becomes modelDir + "\" + the rest after the
// braced word and its separator.
void KcadAliasesFullPaths(tModelAliases& aliases, std::string_view modelDir);
// Count, then the name and path of each.
void KcadWriteModelAliases(tKcadIni& ini, const tModelAliases& aliases);

// The check before the page is taken in: the index of the first name holding one of { } : \ /,
// -1 when none.
int KcadBadAliasName(const tModelAliases& aliases);
// The later ones of names equal ignoring letter case, in order.
std::vector<int> KcadDuplicateAliases(const tModelAliases& aliases);

// "Выбрать": a chosen folder inside the models folder is stored as "{Model}" + the rest.
std::string KcadAliasPathForFolder(std::string_view folder, std::string_view modelDir);

}  // namespace kv::cad
