#pragma once
// Files replaced whole: a document, a settings file, anything the user would lose if a
// failed write left half of it behind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::platform {

// A new content for the file at a path text, written into a new file beside it and put in
// the old file's place by Commit in one step, after it is flushed to the disk (a link is
// followed, so its target is replaced). A file that exists and may not be written is not
// replaced. Until Commit succeeds the old file stays as it was; a replacement that is not
// committed leaves nothing behind.
class TFileReplacement {
 public:
  explicit TFileReplacement(std::string_view pathText);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // False after a failure (this one or an earlier one).
  bool Write(const void* data, size_t size);
  bool Commit();
  // Why it failed (Windows-1251); empty while all is well.
  const std::string& Error() const { return error_; }

 private:
  void Fail(int err);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  std::string error_;
};

// Removes what replacements of the file at a path text left behind when their processes were
// killed before they committed: the files beside it named for processes that no longer live,
// once they have been quiet for some seconds.
void RemoveReplacementLeftovers(std::string_view pathText);

// A finished file (written and closed by its maker) put in the target's place in one step:
// flushed to the disk first, renamed over the target, the folder flushed. A kill at any
// moment leaves the old target or the new one whole. False (error set) on a failure; the
// temporary file is then removed.
bool CommitFileOver(std::string_view tempPathText, std::string_view targetPathText, std::string& error);

// Bytes free for this user in the file system of the folder (path text); -1 when unknown.
// Tests put a source of their own in (null: the real one).
using FreeSpaceFn = int64_t (*)(std::string_view folderText);
int64_t FreeDiskSpace(std::string_view folderText);
FreeSpaceFn SetFreeSpaceSource(FreeSpaceFn fn);

// The one call that writes those bytes, so that tests can make a write fail midway. Same
// contract as POSIX write(2); null restores it. Returns the previous one.
using FileWriteFn = long (*)(int fd, const void* data, size_t size);
FileWriteFn SetFileWrite(FileWriteFn fn);

}  // namespace kv::platform
