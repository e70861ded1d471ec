#pragma once
// Path texts: the system names files the Windows way and this is where such names meet the
// Linux file system.
//
// - A path text is Windows-1251. It may separate its parts with `\` or `/`. A drive prefix
//   ("C:", any letter) stands for the file-system root: "C:\A\B.TXT" and "C:A" name /A/B.TXT
//   and /A. The file system is one drive, C.
// - Path texts this layer (and the system) produces use '/', and a folder that is said to end
//   with a separator ends with '/'. A path text is absolute when it begins with a separator or
//   its second character is ':'.
// - A path text becomes a Linux path only through NativePath: separators and drive are
//   normalised, the text is converted to UTF-8, and when the exact name does not exist each
//   missing part is looked up in its folder ignoring letter case (the ANSI code page's rules),
//   so "C:\KAVRO\QEL.ERR" finds /kavro/Qel.err. Parts that exist under no spelling stay as
//   written, so a new file is created with the name the caller gave.
// - The user folders the system knows are the XDG folders: application data (roaming and
//   local alike) is $XDG_DATA_HOME (~/.local/share), common application data the first folder
//   of $XDG_DATA_DIRS (/usr/local/share), documents $XDG_DOCUMENTS_DIR (else the user-dirs
//   file, else ~/Documents), the desktop $XDG_DESKTOP_DIR likewise (~/Desktop), the
//   temporary folder $TMPDIR (/tmp). Relative values of these variables are ignored, as the
//   XDG rules say. Folder texts below come without a trailing '/'.
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

bool IsPathDelimiter(char c);
// The second character is ':' after a letter.
bool HasDrivePrefix(std::string_view path);
bool IsAbsolutePathText(std::string_view path);

// Appends '/' unless the text ends with a separator; an empty text becomes "/".
std::string IncludeTrailingSlash(std::string_view path);
// Removes one trailing separator, except from a bare root.
std::string ExcludeTrailingSlash(std::string_view path);

// Separators become '/', runs of them one, and a drive prefix the root.
std::string NormalizePathText(std::string_view path);

// The Linux (UTF-8) path a path text names; see above.
std::string NativePath(std::string_view pathText);
// A Linux (UTF-8) path as a path text.
std::string PathTextFromNative(std::string_view nativePath);

// The current folder, without a trailing '/'.
std::string CurrentFolderText();
// The full path text: relative texts are taken from the current folder, "." and ".." parts
// are resolved in the text (links are not followed). A trailing separator is kept.
std::string ExpandPathText(std::string_view path);

bool FileExists(std::string_view pathText);     // an existing file that is not a folder
bool DirectoryExists(std::string_view pathText);
// Creates the folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(std::string_view pathText);
// The whole file at a Linux path, byte for byte; false when it cannot be opened or read.
bool ReadNativeFile(const std::string& nativePath, std::string& out);

// References of the form %NAME% replaced by the process environment's values (names are
// matched exactly first, then ignoring letter case); references to undefined names and a
// lone '%' stay as they are. Values are converted from UTF-8.
std::string ExpandEnvironmentStrings(std::string_view text);

std::string HomeFolder();
std::string UserDataFolder();
std::string CommonDataFolder();
std::string DocumentsFolder();
std::string DesktopFolder();
std::string TempFolder();
// The folder of the module (shared library or executable) this code is linked into.
std::string ModuleFolder();
// The full path text of that module.
std::string ModuleFileName();
// The folder of the running executable.
std::string ExecutableFolder();

// Shell folder numbers the system asks for, with the create flag.
enum : int {
  CSIDL_DESKTOP = 0x0000,
  CSIDL_PERSONAL = 0x0005,
  CSIDL_MYDOCUMENTS = 0x000C,
  CSIDL_DESKTOPDIRECTORY = 0x0010,
  CSIDL_FONTS = 0x0014,
  CSIDL_APPDATA = 0x001A,
  CSIDL_LOCAL_APPDATA = 0x001C,
  CSIDL_COMMON_APPDATA = 0x0023,
  CSIDL_INTERNET_CACHE = 0x0020,
  CSIDL_COOKIES = 0x0021,
  CSIDL_HISTORY = 0x0022,
  CSIDL_WINDOWS = 0x0024,
  CSIDL_SYSTEM = 0x0025,
  CSIDL_PROGRAM_FILES = 0x0026,
  CSIDL_MYPICTURES = 0x0027,
  CSIDL_PROFILE = 0x0028,
  CSIDL_PROGRAM_FILES_COMMON = 0x002B,
  CSIDL_COMMON_DOCUMENTS = 0x002E,
  CSIDL_COMMON_ADMINTOOLS = 0x002F,
  CSIDL_ADMINTOOLS = 0x0030,
  CSIDL_FLAG_CREATE = 0x8000,
};

// The folder of a shell folder number, without a trailing '/'; empty for a number with no
// folder here. The folders Linux has no place for (the Windows and system folders, program
// files, the browser's caches, the administrative tools, the pictures) are fixed folders of
// their own under the user's data folder, "kavro3/<name>". With CSIDL_FLAG_CREATE in `csidl` the folder is created when missing (empty
// when that fails).
std::string SpecialFolderPath(int csidl);

// Creates a new empty file (mode 0600) named like Windows temporary files, the first three
// characters of `prefix`, four hexadecimal digits and ".TMP", in the folder `folderText`
// (the temporary folder when empty). Returns its full path text, or empty on failure.
std::string CreateTempFile(std::string_view folderText, std::string_view prefix);

// 0-based drive numbers (0 = A) present: the one drive C unless a drive list is set
// (drives.h).
std::vector<int> AvailableDrives();

}  // namespace kv::platform
