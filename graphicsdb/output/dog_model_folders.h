#pragma once
// The model library on disk: the model folder and named alias folders from "kcad.ini" of the
// library folder ([General] ModelDir, [ModelAliases] Count, AliasNName, AliasNPath), and the
// rules that turn the short names a base stores into file names:
//
//   "{ALIAS}\rest"   the alias's folder and "\rest" (aliases compared in upper case)
//   ":ALIAS\rest"    the same, as model records store it
//   "\rest"          the model folder and the name, glued without a separator
//
// A name relative to the model folder or an alias folder that climbs out of it (a ".."
// element) is refused: the result is empty.
#include <string>
#include <string_view>

namespace kv {

struct tModelAlias {
  std::string Name, Path, Folder;
};

// [General] ModelDir, else the library folder and "Model".
std::string DogModelDir();
std::string DogResolveModelAlias(std::string_view name);
// The file of a model record's stored name (866); empty when none or refused.
std::string DogModelFileName(std::string_view stored);

// Whether a relative name stays inside the folder it is taken from.
bool DogNameStaysInside(std::string_view relative);

}  // namespace kv
