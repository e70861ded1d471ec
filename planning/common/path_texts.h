#pragma once
// Path texts taken apart the way the family's programs expect, whatever system they run on: a
// part ends at "\" or "/" (both separate), a drive is "C:" and a network share is
// "\\server\share". These only look at the text; nothing is asked of the file system. The
// name, extension and folder parts are core's (core/file_names.h).
#include <string>
#include <string_view>

namespace kv::planning {

// "C:" of a drive path, "\\server\share" of a network path; else empty.
std::string ExtractFileDrive(std::string_view path);
// The folder part without its trailing separator, except where a separator or ":" stands
// before that one (a root keeps it).
std::string ExtractFileDir(std::string_view path);
// The target written relative to the folder of `base` (".." steps for each folder left); the
// target itself when the drives differ. Folder names compare ignoring letter case.
std::string ExtractRelativePath(std::string_view base, std::string_view target);
// The name without the eight characters \ / ? | * < > : (removed, not replaced).
std::string CorrectFileName(std::string_view name);

}  // namespace kv::planning
