/*
 * Answers questions about drives from a list that a test or batch run may set. An empty list
 * stands for the one fixed drive C, so the queries go through Drives() and don't read the list
 * directly. Letters are stored in capitals and lookups raise theirs to match.
 */
#include "platform/drives.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/paths.h"

namespace kv::platform {
namespace {

std::vector<TDrive>& SetList() {
  static std::vector<TDrive> drives;
  return drives;
}

char Upper(char c) { return AnsiUpperChar(c); }

}  // namespace

std::vector<TDrive> Drives() {
  if (!SetList().empty()) return SetList();
  return {TDrive{'C', DRIVE_FIXED, {}}};
}

void SetDrives(std::vector<TDrive> drives) {
  for (TDrive& d : drives) d.Letter = Upper(d.Letter);
  std::sort(drives.begin(), drives.end(), [](const TDrive& a, const TDrive& b) { return a.Letter < b.Letter; });
  SetList() = std::move(drives);
}

int DriveType(char letter) {
  for (const TDrive& d : Drives())
    if (d.Letter == Upper(letter)) return d.Type;
  return DRIVE_NO_ROOT_DIR;
}

std::string DriveFolder(char letter) {
  letter = Upper(letter);
  // Only the default C follows the process's current folder; a C in a set list answers with its
  // own.
  if (SetList().empty() && letter == 'C') return WindowsPathText(CurrentFolderText());
  for (const TDrive& d : Drives())
    if (d.Letter == letter && !d.Folder.empty()) return d.Folder;
  return std::string(1, letter) + ":\\";
}

std::string WindowsPathText(std::string_view path) {
  const char drive = HasDrivePrefix(path) ? Upper(path[0]) : 'C';
  std::string text = ExpandPathText(path);
  std::replace(text.begin(), text.end(), '/', '\\');
  return std::string(1, drive) + ":" + text;
}

// Numbers count from A = 0, so drive C gives 2.
std::vector<int> AvailableDrives() {
  std::vector<int> numbers;
  for (const TDrive& d : Drives())
    if (d.Letter >= 'A' && d.Letter <= 'Z') numbers.push_back(d.Letter - 'A');
  return numbers;
}

}  // namespace kv::platform
