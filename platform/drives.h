#pragma once
// Drives as the system's file selection sees them (its directory searches are
// folder_listing.h). On Linux there is
// one fixed drive C whose root is the file system's root (paths.h: any drive prefix names the
// root), and its current folder is the process's. A test or a batch run can set another drive
// list: letters with Windows drive types and a current folder each; their folders still name
// paths under the one root.
//
// Folder texts here are in the Windows form the file selection parses: a drive letter, ':'
// and '\' separators ("C:\WORK\SUB"); NativePath (paths.h) finds them ignoring letter case.
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

enum : int { DRIVE_UNKNOWN = 0, DRIVE_NO_ROOT_DIR = 1, DRIVE_REMOVABLE = 2, DRIVE_FIXED = 3, DRIVE_REMOTE = 4,
             DRIVE_CDROM = 5 };

struct TDrive {
  char Letter = 'C';
  int Type = DRIVE_FIXED;
  std::string Folder;  // current folder; empty: the root
};

// In letter order.
std::vector<TDrive> Drives();
// Replaces the drive list; an empty list brings the default back.
void SetDrives(std::vector<TDrive> drives);
// DRIVE_NO_ROOT_DIR for a letter that is no drive.
int DriveType(char letter);
// The drive's current folder, "X:\" when it has none; the default drive C answers the
// process's current folder.
std::string DriveFolder(char letter);

// The Windows form of a path text, absolute: the drive of the text (else C), '\' separators,
// "." and ".." resolved. A trailing separator is kept.
std::string WindowsPathText(std::string_view path);

}  // namespace kv::platform
