#pragma once
// The file-selection controls of SHELL windows: the file input field FILEINP, the file list
// FILELB, the folder list DIRLB, the folder name DIRNAME and the drive box DISKCB. Each holds
// links to the others (object numbers at CREATE, properties later) and calls them when its
// value changes; a program can also chain them through messages with the file-selection
// codes, to which a receiver reacts in place of its HANDLER. Folder texts are in the Windows
// form, upper-cased, with '\' (platform/drives.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/combo_box.h"
#include "shell/controls/input_field.h"
#include "shell/controls/list_box.h"

namespace kv {

inline constexpr std::int32_t SH_CHDIRCODE = 31001, SH_CHEXTCODE = 31002, SH_CHFILECODE = 31003,
                              SH_CHFILELISTCODE = 31004, SH_FILESELECTCODE = 31010;

// --- the path routines ---
std::string ShortUpperCase(std::string_view text);
// folder + "\" + mask ("*.*" for none), absolute.
std::string MakeSearchMask(std::string_view folder, std::string_view mask);
bool FileExistsShort(std::string_view path);
// "X:" asks for an available drive; a folder exists when its search finds ".".
bool DirectoryExistsShort(std::string_view path);
// The folder without its last part: "C:\WORK\SUB" gives "C:\WORK", "C:\WORK" gives "C:\".
std::string ParentFolder(std::string_view folder);

class TKhiFileListBox;
class TKhiDirListBox;
class TKhiDirName;
class TKhiDriveComboBox;

class TKhiFileInput : public TKhiInputField {
 public:
  TKhiFileListBox* FileList = nullptr;
  TKhiDirName* DirName = nullptr;
  TKhiObject* Extensions = nullptr;  // a combo or list box of extensions without the dot
  bool MustExist = false;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "FILEINP"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t HandleEvent() override;
  std::int32_t RunHandler() override;
  // Only the file name shows: the folder is the folder name's.
  std::string DisplayText() const override;
  // The folder of the folder name, the value and, without an extension of its own, the
  // selected extension.
  std::string GetText() const override;
  bool SetText(std::string_view text) override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);

 private:
  // The extension passes the extensions control: the passing line, or false.
  bool ExtensionPasses(std::string_view extension, std::string& line) const;
};

class TKhiFileListBox : public TKhiListBox {
 public:
  std::string Extension = "*";  // STR_EXT
  TKhiFileInput* FileInput = nullptr;
  TKhiDirName* DirName = nullptr;
  TKhiDirListBox* DirList = nullptr;
  TKhiObject* Extensions = nullptr;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "FILELB"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t RunHandler() override;
  void SelectionChanged(std::string_view text) override;
  void AddText(std::string_view) override {}

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  // The files of the folder that match the extension, afresh; the selected (or first) one
  // goes to the file input field.
  void Refill(std::string_view folder, bool redraw);

 private:
  std::string SearchExtension() const;
  void Fill(std::string_view folder);
};

class TKhiDirListBox : public TKhiListBox {
 public:
  std::string Folder;
  TKhiDirName* DirName = nullptr;
  TKhiDriveComboBox* Drive = nullptr;
  TKhiFileListBox* FileList = nullptr;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "DIRLB"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t HandleEvent() override;
  std::int32_t RunHandler() override;
  std::string GetText() const override { return Folder; }
  void AddText(std::string_view) override {}

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  // 1 when the folder changed and was listed.
  std::int32_t ChangeDirectory(std::string_view folder, bool redraw);
};

class TKhiDirName : public TKhiInputField {
 public:
  TKhiDirListBox* DirList = nullptr;
  std::int32_t MouseHandler = -1;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "DIRNAME"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  std::int32_t HandleEvent() override;
  std::int32_t RunHandler() override;
  std::string GetText() const override { return ShortString(); }
  bool SetText(std::string_view text) override {
    SetShortString(text);
    return true;
  }

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  // A new folder moves the linked folder list; false when it is the one shown.
  bool SetTextIfChanged(std::string_view text, bool redraw);
};

class TKhiDriveComboBox : public TKhiComboBox {
 public:
  TKhiDirName* DirName = nullptr;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "DISKCB"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t HandleEvent() override;
  std::int32_t RunHandler() override;
  // " [-C-]" for the shown value C:\...
  std::string GetSelectedItem() const override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  // The path becomes the shown value and, on another drive, that drive's line; true then.
  bool SelectDrive(std::string_view path, bool redraw);
};

}  // namespace kv
