/*
 * Looks after the file that holds the current block: opens it for reading, copies it to the
 * default file or into a library folder, and measures its drawing. The file name, the reader, the
 * open flag and the block's shell live in DogBase and are changed together by CloseReader and
 * Reopen. Both copying functions close the reader first and reopen the same file afterwards.
 * Library names pass through DogBlockFilePath before a file is touched. The exported functions at
 * the end convert the strings and run the matching call inside DogExportGuard.
 */
#include "graphicsdb/blocks/dog_block_base.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/file_helpers.h"
#include "core/long_string.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/export.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv {
namespace {

constexpr uint16_t kBlockPageSize = 4096;

std::string Lower(std::string_view s) { return platform::AnsiLowerCase(std::string(s)); }

// Only s is lowered, so the tail must be given in lower case.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

// Needs an open reader and leaves it on page 0, whose header holds the shell as consecutive values
// from the x minimum on.
void ReadBlockShell() {
  TDogPageReader& r = DogBase.BlockBase;
  r.ReadPage(0);
  std::memcpy(DogBase.BlockShell, TDogSegmentHeaderEdit(r.PageStart()).ShellXMinAt(), sizeof DogBase.BlockShell);
}

void Reopen(std::string_view fileName, uint16_t pageSize) {
  DogBase.BlockBaseName = std::string(fileName);
  DogBase.BlockBase.Open(fileName, pageSize);
  // Set only once Open has returned; the shell is then read through the reader just opened.
  DogBase.BlockBaseOpen = 1;
  ReadBlockShell();
}

void CloseReader() {
  if (DogBase.BlockBase.IsOpen()) DogBase.BlockBase.Close();
  DogBase.BlockBaseOpen = 0;
}

std::string DefaultName() { return DogBase.Folder + "dogBlock$.dog"; }

bool SameFile(std::string_view a, std::string_view b) {
  std::error_code ec;
  // With the error code given, a failed comparison, as when neither file exists, answers false
  // instead of throwing.
  return std::filesystem::equivalent(platform::NativePath(a), platform::NativePath(b), ec);
}

}  // namespace

std::string DogCleanBlockName(std::string_view name) {
  // Cuts trailing spaces and control characters. The cast matters: with a signed char, letters
  // above 127 would be negative and be cut as well.
  size_t end = name.size();
  while (end > 0 && static_cast<uint8_t>(name[end - 1]) <= ' ') --end;
  std::string out;
  for (char c : name.substr(0, end)) {
    // strchr also finds the terminating zero, so a zero byte needs its own test. For example,
    // a/b?.dog becomes a\b.dog.
    if (std::strchr("\"*:<>?|", c) && c != 0) continue;
    out += c == '/' ? '\\' : c;
  }
  return out;
}

std::optional<std::string> DogBlockFilePath(std::string_view folder, std::string_view blockName,
                                            std::string_view extension) {
  // A drive is refused before cleaning would take its colon away.
  if (platform::HasDrivePrefix(blockName)) return std::nullopt;
  const std::string cleaned = DogCleanBlockName(blockName);
  // A leading backslash would make the name absolute instead of relative to the folder.
  if (cleaned.empty() || cleaned[0] == '\\') return std::nullopt;
  std::string path = platform::IncludeTrailingSlash(folder);
  std::string_view rest = cleaned;
  std::vector<std::string> folders;
  for (size_t c = rest.find('\\'); c != std::string_view::npos; c = rest.find('\\')) {
    const std::string_view element = rest.substr(0, c);
    if (element == "." || element == "..") return std::nullopt;
    if (!element.empty()) {
      path += std::string(element) + "\\";
      folders.push_back(path);
    }
    rest.remove_prefix(c + 1);
  }
  if (rest.empty() || rest == "." || rest == "..") return std::nullopt;
  path += rest;
  // For .dog, a name that already ends in .vez is left alone: bolt becomes bolt.dog, while
  // bolt.vez stays.
  const bool dog = extension == ".dog";
  if (!EndsWith(path, extension) && !(dog && EndsWith(path, ".vez"))) path += extension;
  // Nothing may lead outside the folder, a link among the sub-folders included.
  namespace fs = std::filesystem;
  std::error_code ec;
  // weakly_canonical resolves links in the part of the path that exists and accepts a rest that
  // does not, so a file yet to be written can be compared too.
  const fs::path base = fs::weakly_canonical(platform::NativePath(folder), ec);
  if (ec) return std::nullopt;
  const fs::path full = fs::weakly_canonical(platform::NativePath(path), ec);
  if (ec) return std::nullopt;
  const fs::path relative = full.lexically_relative(base);
  // An empty result means there is no relative path between the two, for instance with different
  // roots.
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  // Folders are created only after every check has passed, outer ones first, as the list was
  // filled from left to right.
  for (const std::string& f : folders)
    if (!platform::DirectoryExists(f) && !platform::ForceDirectories(f)) return std::nullopt;
  return path;
}

bool DogConfirmReplace(std::string_view name) {
  const std::string question = "\xD4\xE0\xE9\xEB \"" + std::string(name) +
                               "\" \xF3\xE6\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2. \xC7\xE0\xEC\xE5\xED\xE8\xF2\xFC "
                               "\xE5\xE3\xEE?";
  using TMessageDlg = int32_t (*)(PLongStr text, uint8_t type, uint16_t buttons, int32_t help);
  // The host program's dialog is preferred; the platform's message box serves when that function
  // is not available.
  if (auto dlg = KcadFunction<TMessageDlg>(TKcadFn::kcadMessageDlg)) {
    constexpr uint8_t kConfirmation = 3;
    constexpr uint16_t kYesNo = 1u << 0 | 1u << 1;
    constexpr int32_t kYes = 6;
    PLongStr text = LongStrNew(question);
    const int32_t answer = dlg(text, kConfirmation, kYesNo, 0);
    // The text is allocated here and released here, once the dialog has returned.
    LongStrRelease(text);
    return answer == kYes;
  }
  return platform::MessageBox(question, "Confirm", platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES;
}

void DogSetBlockBase(std::string_view fileName) {
  // Read before the reader is closed: the page size of the previous block file carries over, and
  // 4096 applies if none was set.
  const uint16_t pageSize = DogBase.BlockBase.PageSize ? DogBase.BlockBase.PageSize : kBlockPageSize;
  CloseReader();
  Reopen(fileName, pageSize);
}

void DogRestoreDefaultBlockBase() { DogSetBlockBase(DefaultName()); }

void DogCopyCurrentBlockToDefault() {
  const std::string current = DogBase.BlockBaseName, target = DefaultName();
  // The default itself is current: deleting it first would lose the block.
  if (current.empty() || SameFile(current, target)) return;
  CloseReader();
  std::error_code ec;
  // The error is ignored, since there may be no default file to remove yet.
  std::filesystem::remove(platform::NativePath(target), ec);
  CopyFileBlocks(current, target);
  Reopen(current, kBlockPageSize);
}

bool DogCopyBlockToLib(std::string_view libraryFolder, std::string_view blockName) {
  const std::optional<std::string> path = DogBlockFilePath(libraryFolder, blockName, ".dog");
  // False stands both for a name that was refused and for a replacement the user declined.
  if (!path) return false;
  if (platform::FileExists(*path)) {
    if (!DogConfirmReplace(blockName)) return false;
    std::error_code ec;
    std::filesystem::remove(platform::NativePath(*path), ec);
  }
  // The name is copied because Reopen assigns to BlockBaseName while reading its argument.
  const std::string current = DogBase.BlockBaseName;
  CloseReader();
  CopyFileBlocks(current, *path);
  Reopen(current, kBlockPageSize);
  return true;
}

// Measures by drawing: the block's records run through the normal drawing path in shell-only mode,
// gathering into Dog.Shell. That shell and both flags belong to the current drawing, so they are
// saved first and put back afterwards.
void DogBlockExtent() {
  if (!DogBase.BlockBaseOpen) return;
  TDogPageReader& r = DogBase.BlockBase;
  const uint8_t shellFlag = DogOut.ShellFlag, shellOnly = DogOut.ShellOnly;
  Real48 saved[4];
  std::memcpy(saved, Dog.Shell, sizeof saved);
  DogResetShell();
  DogOut.ShellFlag = 1;
  DogOut.ShellOnly = 1;
  try {
    r.ReadPage(0);
    for (uint8_t code = r.Code(); code != kDogEnd; code = r.StepRecord())
      if (const TDogKind* kind = DogKind(code); kind && kind->BlockExtent) DogShowReaderRecord(r);
    // Skipped when reading fails with EDogIoError, so BlockShell then keeps its former value,
    // while the saved state below is still restored.
    std::memcpy(DogBase.BlockShell, Dog.Shell, sizeof DogBase.BlockShell);
  } catch (const EDogIoError&) {
  }
  std::memcpy(Dog.Shell, saved, sizeof saved);
  DogOut.ShellFlag = shellFlag;
  DogOut.ShellOnly = shellOnly;
}

}  // namespace kv

namespace {
std::string Text(kv::PLongStr s) { return std::string(kv::LongStrView(s)); }
}  // namespace

KV_EXPORT void setBlockBase(kv::PLongStr fileName) {
  kv::DogExportGuard([&] { kv::DogSetBlockBase(Text(fileName)); });
}
KV_EXPORT void restoreDefaultBlockBase() {
  kv::DogExportGuard([] { kv::DogRestoreDefaultBlockBase(); });
}
KV_EXPORT void copyCurrentBlockToDefault() {
  kv::DogExportGuard([] { kv::DogCopyCurrentBlockToDefault(); });
}
KV_EXPORT void copyBlockToLib(kv::PLongStr libraryFolder, kv::PLongStr blockName) {
  kv::DogExportGuard([&] { kv::DogCopyBlockToLib(Text(libraryFolder), Text(blockName)); });
}
