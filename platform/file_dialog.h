#pragma once
// The open and save file dialogs with the Windows option flags. Every dialog is answerable
// without a person: a responder installed by a test, else a display back end (on a screen,
// Qt's file dialog), else it is cancelled (the question then goes to standard error).
//
// On a screen these options take effect: OFN_FILEMUSTEXIST (only existing files),
// OFN_PATHMUSTEXIST (a name in a missing folder is refused), OFN_CREATEPROMPT (a missing file
// is asked about), OFN_NOREADONLYRETURN (a file nobody may write is refused),
// OFN_OVERWRITEPROMPT (saving asks before overwriting), OFN_HIDEREADONLY off (the read-only
// check box is shown, OFN_READONLY ticks it), OFN_NODEREFERENCELINKS,
// OFN_EXPLORER off (the dialog of the toolkit, not the desktop's), OFN_FORCESHOWHIDDEN,
// OFN_ENABLESIZING (resizing and the size grip), OFN_EX_NOPLACESBAR (no places side bar).
// OFN_NOCHANGEDIR always holds: the dialog never changes the current folder. The others are
// accepted without an effect.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace kv::platform {

// The option flags as the Windows API numbers them.
enum : unsigned {
  OFN_READONLY = 0x1,
  OFN_OVERWRITEPROMPT = 0x2,
  OFN_HIDEREADONLY = 0x4,
  OFN_NOCHANGEDIR = 0x8,
  OFN_NOVALIDATE = 0x100,
  OFN_EXTENSIONDIFFERENT = 0x400,
  OFN_PATHMUSTEXIST = 0x800,
  OFN_FILEMUSTEXIST = 0x1000,
  OFN_CREATEPROMPT = 0x2000,
  OFN_SHAREAWARE = 0x4000,
  OFN_NOREADONLYRETURN = 0x8000,
  OFN_NOTESTFILECREATE = 0x10000,
  OFN_NONETWORKBUTTON = 0x20000,
  OFN_NOLONGNAMES = 0x40000,
  OFN_EXPLORER = 0x80000,
  OFN_NODEREFERENCELINKS = 0x100000,
  OFN_LONGNAMES = 0x200000,
  OFN_ENABLEINCLUDENOTIFY = 0x400000,
  OFN_ENABLESIZING = 0x800000,
  OFN_DONTADDTORECENT = 0x2000000,
  OFN_FORCESHOWHIDDEN = 0x10000000,
};
// The extended flag of the places bar.
inline constexpr unsigned OFN_EX_NOPLACESBAR = 0x1;

struct TFileDialogRequest {
  bool Save = false;
  std::string FileName;  // Windows-1251, the initial name
  std::string Filter;    // "Text|*.txt|All|*.*"
  std::string InitialDir;
  std::string Title;
  std::string DefaultExt;  // added to a chosen name without an extension
  int FilterIndex = 1;     // the filter shown first, from 1
  unsigned Options = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  unsigned OptionsEx = 0;
};

// The chosen file name, nullopt when cancelled.
using TFileDialogResponder = std::function<std::optional<std::string>(const TFileDialogRequest&)>;

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder);
TFileDialogResponder SetFileDialogDisplay(TFileDialogResponder display);

// Responder, else a scripted answer (KV_ANSWERS: the file name; an empty item cancels), else
// the display.
std::optional<std::string> RunFileDialog(const TFileDialogRequest& request);
// The same, and the filter the user chose last (from 1; the request's when none was chosen).
std::optional<std::string> RunFileDialog(const TFileDialogRequest& request, int& filterIndex);

// The on-screen dialog as it is set up for a request, read back from the toolkit's dialog
// (made, never shown).
struct TFileDialogSettings {
  std::vector<std::string> NameFilters;  // UTF-8, "Text (*.txt)"
  std::string SelectedFilter;
  std::string Directory;  // native
  std::string Title;
  bool ExistingOnly = false, ConfirmOverwrite = false, ReadOnlyBoxShown = false, ReadOnlyBoxTicked = false;
  bool PlacesBar = false, Resizable = false, HiddenShown = false, ResolveLinks = false, ToolkitDialog = false;
};
TFileDialogSettings FileDialogSettings(const TFileDialogRequest& request);

// The dialog of a request shown off the screen: its folder box, its filter
// box and its read-only box (empty when hidden), as a screen shows them; where the centre of its
// open or save button is from the folder box's top left corner.
struct TFileDialogPictures {
  TBitmap Folder, Filter, ReadOnlyBox;
  int AcceptX = 0, AcceptY = 0;
};
TFileDialogPictures FileDialogPictures(const TFileDialogRequest& request);

// What the dialog does when the user accepts `nativePath`.
enum class TFileDialogAccept { Accept, FolderMissing, AskCreate, ReadOnlyFile };
TFileDialogAccept FileDialogAcceptStep(unsigned options, const std::string& nativePath);

}  // namespace kv::platform
