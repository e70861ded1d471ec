#pragma once
// File names, folders and small file services over path texts (platform/paths.h): either
// separator is read, '/' is written, and a folder said to end with a separator ends with '/'.
// The routines do not throw: a failure gives an empty text, a lone "/" (GetSpecialFolder) or
// false (CopyFileBlocks).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The name without its extension (the last '.' after the last separator or drive).
std::string StrRemoveExt(std::string_view fileName);
// dir: the folder part with its separator; name: the file name without extension; ext: the
// extension with its dot, cut to at most 6 characters.
void SplitFileName(std::string_view fileName, std::string& dir, std::string& name, std::string& ext);

// fileName as a full path; when it lies in baseDir (compared after ANSI upper-casing), the
// rest after baseDir and its separator. A base that is only the beginning of a folder name
// ("/A/B" against "/A/BC/x") does not count, and an empty base changes nothing.
std::string MakeRelativePath(std::string_view fileName, std::string_view baseDir);
std::string MakeRelativePathUpper(std::string_view fileName, std::string_view baseDir);
std::string MakeRelativeToCurDir(std::string_view fileName);

// path when base is empty, or path has a drive or begins with '/'; "" for an empty path; the
// base's drive and path for a path beginning with '\' (path alone when the base has no
// drive); else base, a separator, path.
std::string CombinePath(std::string_view baseDir, std::string_view path);

// %NAME% references replaced from the environment; empty for an empty text.
std::string ExpandEnvVars(std::string_view s);

// Creates a new empty temporary file in dir (the temporary folder when dir is empty) with the
// first three characters of prefix in its name; its full name, or empty on failure.
std::string MakeTempFileName(std::string_view prefix, std::string_view dir);

// A shell folder by its CSIDL number, ending with '/'; "/" when it has no folder here.
std::string GetSpecialFolder(int csidl);
std::string GetUserAppDataFolder();    // CSIDL 26
std::string GetCommonAppDataFolder();  // CSIDL 35
// CSIDL 28, created when missing if asked; no trailing separator; empty on failure.
std::string GetLocalAppDataFolder(bool create);

// Count first, then the 0-based drive numbers (0 = A).
using TDriveList = std::array<uint8_t, 27>;
void GetAvailableDrives(TDriveList& drives);

// Copies src to a new dst in blocks of 16383 bytes; true when no I/O error occurred. A dst
// that is src itself is refused (false) rather than truncated.
bool CopyFileBlocks(std::string_view src, std::string_view dst);

}  // namespace kv
