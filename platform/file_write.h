#pragma once
// Files replaced whole: a document, a settings file, anything the user would lose if a
// failed write left half of it behind.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::platform {

// Writes `bytes` as the whole new content of the file at the path text: into a new file
// beside it, flushed to the disk, then put in the old file's place in one step (a link is
// followed, so its target is replaced). A file that exists and may not be written is not
// replaced. On failure the old file stays as it was, nothing else is left behind, and `error`
// says why (Windows-1251).
bool ReplaceFileContents(std::string_view pathText, std::string_view bytes, std::string& error);

// The one call that writes those bytes, so that tests can make a write fail midway. Same
// contract as POSIX write(2); null restores it. Returns the previous one.
using FileWriteFn = long (*)(int fd, const void* data, size_t size);
FileWriteFn SetFileWrite(FileWriteFn fn);

}  // namespace kv::platform
