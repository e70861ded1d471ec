#pragma once
// Path texts taken apart the way the family's programs expect, whatever system they run on: a
// part ends at "\" or "/" (both separate), a drive is "C:" and a network share is
// "\\server\share". These only look at the text; nothing is asked of the file system.
#include <string>
#include <string_view>

namespace kv::planning {

bool IsSeparator(char c);
// The part after the last separator or ":".
std::string ExtractFileName(std::string_view path);
// From the last "." of the name part, dot included; empty when the name has no dot.
std::string ExtractFileExt(std::string_view path);
// "C:" of a drive path, "\\server\share" of a network path; else empty.
std::string ExtractFileDrive(std::string_view path);
// The folder part with its trailing separator.
std::string ExtractFilePath(std::string_view path);
// The folder part without its trailing separator, except where a separator or ":" stands
// before that one (a root keeps it).
std::string ExtractFileDir(std::string_view path);
// The extension replaced by `extension` (dot included), or appended when there was none.
std::string ChangeFileExt(std::string_view path, std::string_view extension);
// The target written relative to the folder of `base` (".." steps for each folder left); the
// target itself when the drives differ. Folder names compare ignoring letter case.
std::string ExtractRelativePath(std::string_view base, std::string_view target);
// The name without the eight characters \ / ? | * < > : (removed, not replaced).
std::string CorrectFileName(std::string_view name);

}  // namespace kv::planning
