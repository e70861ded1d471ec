#pragma once
// Model aliases of the CAD editor: a subroutine name "{ALIAS}REST" names REST in the folder
// the alias stands for. The aliases come from the editor's model-path function when it has
// bound one, else from its settings file (section ModelAliases of kcad33.ini).
#include <string>
#include <string_view>

namespace kv {

// The editor's model-path function: the expanded name, or an empty text to say "unknown".
using TModelPathProc = std::string (*)(std::string_view name);
extern TModelPathProc EditorModelPathProc;

// The editor's settings file: "KAVRO Technology\KavroCAD\Version 3\kcad33.ini" in the
// user's application-data folder.
std::string ModelAliasFile();

// `name` with its alias prefix expanded; unchanged when it has none or the alias is unknown.
std::string ExpandModelAlias(std::string_view name);
// The same against a given settings file (tests, other editors' files).
std::string ExpandModelAliasFrom(std::string_view name, const std::string& iniFile);

}  // namespace kv
