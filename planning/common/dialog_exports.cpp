// The platform's common dialogs for programs: colour, text input, folder and file open. Each
// is owned by the host window and answers 1 when the user confirmed, 0 otherwise.
#include <filesystem>

#include "core/file_names.h"
#include "planning/common/bindings.h"
#include "planning/common/date_window.h"
#include "planning/common/modal_window.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/path_texts.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/input_query.h"
#include "platform/paths.h"

using namespace kv;
using namespace kv::planning;

namespace {

// The folder part (to its last "\" or "/") and the name after it; a ":" inside the name is
// the name's, to be cleaned out.
std::pair<std::string, std::string> SplitAtFolder(const std::string& path) {
  // The separator stays with the folder, so joining the two parts gives the path back:
  // "C:\In\a:b.txt" splits into "C:\In\" and "a:b.txt".
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {"", path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// The current folder as it was before a dialog, put back afterwards whatever happens.
class TCurrentFolderKept {
 public:
  // The error code overload reports a failure instead of throwing it; folder_ is then empty and
  // the destructor leaves the current folder alone.
  TCurrentFolderKept() { folder_ = std::filesystem::current_path(ec_); }
  ~TCurrentFolderKept() {
    if (!folder_.empty()) std::filesystem::current_path(folder_, ec_);
  }

 private:
  std::error_code ec_;
  std::filesystem::path folder_;
};

// Serves both open exports. The caller's file and filter index are written only after a confirmed
// choice, so a cancelled dialog leaves them as they were.
int32_t RunOpenDialog(const char* title, char** file, const char* filter, const char* defaultExt,
                 const std::string& initialDir, int32_t* filterIndex) {
  TCurrentFolderKept kept;
  platform::TFileDialogRequest r;
  r.Title = InText(title);
  r.Filter = InText(filter);
  r.DefaultExt = InText(defaultExt);
  r.InitialDir = initialDir;
  // A negative index means that none was given, and the request keeps its default.
  if (filterIndex && *filterIndex >= 0) r.FilterIndex = *filterIndex;
  const std::string incoming = file ? InText(*file) : std::string();
  const auto [folder, name] = SplitAtFolder(incoming);
  // Only the name is cleaned, since the folder part needs its ":" and separators. An incoming path
  // that ends in a separator has no name and sets no FileName.
  if (!name.empty()) r.FileName = folder + CorrectFileName(name);
  int index = r.FilterIndex;
  const std::optional<std::string> chosen = platform::RunFileDialog(r, index);
  if (!chosen || chosen->empty()) return 0;
  SetOutText(file, *chosen);
  if (filterIndex) *filterIndex = index;
  return 1;
}

}  // namespace

// The mask keeps the three colour bytes, so -1 opens the dialog at 0xFFFFFF. With a null pointer
// it starts at 0, and a confirmed choice still answers 1 without being handed out.
KV_EXPORT int32_t kvColorDialog(int32_t* colour) {
  return Guarded<int32_t>(0, [&] {
    const std::optional<platform::TColor> chosen =
        platform::RunColorDialog(colour ? static_cast<platform::TColor>(*colour) & 0xFFFFFF : 0);
    if (!chosen) return 0;
    if (colour) *colour = static_cast<int32_t>(*chosen);
    return 1;
  });
}

KV_EXPORT int32_t kvInputQuery(const char* caption, const char* prompt, char** value) {
  return Guarded<int32_t>(0, [&] {
    const std::optional<std::string> edited =
        platform::RunInputQuery({InText(caption), InText(prompt), value ? InText(*value) : std::string()});
    // Only a cancelled dialog answers 0; a confirmed empty text is a valid value and is handed
    // out.
    if (!edited) return 0;
    SetOutText(value, *edited);
    return 1;
  });
}

KV_EXPORT int32_t SelectDir(const char* caption, const char* root, char** folder) {
  return Guarded<int32_t>(0, [&] {
    std::string start = folder ? InText(*folder) : std::string();
    // The start is the caller's folder if it exists, else the root if that exists, else empty. The
    // root is merely this second choice and does not limit where the user may go.
    if (!platform::DirectoryExists(start)) start.clear();
    if (start.empty() && root && *root && platform::DirectoryExists(InText(root))) start = InText(root);
    const std::optional<std::string> chosen = platform::RunFolderDialog(InText(caption), start);
    if (!chosen || chosen->empty()) return 0;
    SetOutText(folder, *chosen);
    return 1;
  });
}

KV_EXPORT int32_t OpenDialogEx(const char* title, char** file, const char* filter, const char* defaultExt,
                               int32_t structure) {
  return Guarded<int32_t>(0, [&] {
    std::string initialDir;
    CallGetStructFldStr(structure, 1, "InitialDir", initialDir);
    int32_t filterIndex = -1;
    // A failed read sets -1 again, whatever the call left in the variable, so that RunOpenDialog
    // sees no index.
    if (!CallGetStructFldInt(structure, 1, "FilterIndex", filterIndex)) filterIndex = -1;
    const int32_t asked = filterIndex;
    const int32_t result = RunOpenDialog(title, file, filter, defaultExt, initialDir, &filterIndex);
    // Row 1 gets the filter the user ended with, but only after a confirmation. A negative index
    // from the dialog is replaced by the one the program asked for.
    if (result == 1) CallPutStructFldInt(structure, 1, "FilterIndex", filterIndex < 0 ? asked : filterIndex);
    return result;
  });
}

KV_EXPORT int32_t OpenDialog(const char* title, char** file, const char* filter, const char* defaultExt) {
  return Guarded<int32_t>(0, [&] {
    const std::string incoming = file ? InText(*file) : std::string();
    // The dialog opens in the folder of the incoming file: "D:\In\plan.txt" starts it in "D:\In\".
    // No filter index goes in or comes back.
    return RunOpenDialog(title, file, filter, defaultExt, SplitAtFolder(incoming).first, nullptr);
  });
}

KV_EXPORT void kvDateDialog(char** date) {
  GuardedVoid([&] {
    TfrmDate window;
    OwnByHostWindow(window.Form());
    PlaceAtMouse(window.Form(), true);
    // A cancelled window hands out the empty text, so the program's earlier date is not kept. The
    // chosen day is read after the modal loop ends, while the window still exists.
    SetOutText(date, window.ShowModal() == mrOk ? DayText(window.Calendar().Date) : std::string());
  });
}

// Row 1 of the structure supplies the starting font and receives the chosen one. A field that
// cannot be read leaves the dialog's default in place, and a cancelled dialog writes nothing back.
KV_EXPORT int32_t kvFontDialog(const char*, int32_t structure, int32_t* colour) {
  return Guarded<int32_t>(0, [&] {
    platform::TFontChoice font;
    int32_t value = 0;
    if (CallGetStructFldInt(structure, 1, "FONTSIZE", value)) font.Points = value;
    if (colour) font.Color = static_cast<platform::TColor>(*colour) & 0xFFFFFF;
    // Adds a style bit only when the field can be read and is exactly 1.
    const auto flag = [&](const char* field, unsigned style) {
      int32_t on = 0;
      if (CallGetStructFldInt(structure, 1, field, on) && on == 1) font.Style |= style;
    };
    flag("FONTUNDERLINE", platform::fsUnderline);
    flag("FONTITALIC", platform::fsItalic);
    flag("FONTBOLD", platform::fsBold);
    flag("FONTSTRIKEOUT", platform::fsStrikeOut);
    std::string face;
    // The dialog takes the face name in UTF-8, while the structure holds it in the programs' code
    // page, so it is converted here and back again after the choice.
    if (CallGetStructFldStr(structure, 1, "FONTFACENAME", face) && !face.empty()) font.Face = platform::ToUtf8(face);
    const std::optional<platform::TFontChoice> chosen = platform::RunFontDialog(font);
    if (!chosen) return 0;
    CallPutStructFldInt(structure, 1, "FONTSIZE", chosen->Points);
    if (colour) *colour = static_cast<int32_t>(chosen->Color);
    // Each style is written as 1 or 0, so that one the user switched off is cleared in the
    // structure too.
    CallPutStructFldInt(structure, 1, "FONTUNDERLINE", chosen->Style & platform::fsUnderline ? 1 : 0);
    CallPutStructFldInt(structure, 1, "FONTITALIC", chosen->Style & platform::fsItalic ? 1 : 0);
    CallPutStructFldInt(structure, 1, "FONTBOLD", chosen->Style & platform::fsBold ? 1 : 0);
    CallPutStructFldInt(structure, 1, "FONTSTRIKEOUT", chosen->Style & platform::fsStrikeOut ? 1 : 0);
    PutStructFldLStr(structure, 1, "FONTFACENAME", platform::FromUtf8(chosen->Face));
    return 1;
  });
}
