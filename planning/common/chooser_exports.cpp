// The small modal choosers programs open with one export each, their entries read from and
// their answers written to the caller's structure.
#include <string>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/index_window.h"
#include "planning/common/choosers.h"
#include "planning/common/file_search.h"
#include "planning/common/form_position.h"
#include "core/file_names.h"
#include "core/long_string.h"
#include "planning/common/path_texts.h"

using namespace kv;
using namespace kv::planning;

// The two texts are both input and output, and either pointer may be null. Cancelling empties the
// result and leaves both texts as they came.
KV_EXPORT void ShowIndexWindow(char** result, char** upper, char** lower) {
  GuardedVoid([&] {
    const std::string up = upper ? InText(*upper) : std::string();
    const std::string low = lower ? InText(*lower) : std::string();
    TFrmIndex window;
    OwnByHostWindow(window.Form());
    window.UpEdit().SetText(up);
    window.LowEdit().SetText(low);
    if (window.ShowModal() == mrOk) {
      SetOutText(result, "OK");
      if (upper) SetOutText(upper, window.UpEdit().Text());
      if (lower) SetOutText(lower, window.LowEdit().Text());
    } else {
      SetOutText(result, "");
    }
  });
}

namespace {

// The flag tells a field that could not be read from one that is merely empty; the text is empty
// in both cases.
std::string FieldText(int32_t structure, int32_t row, const char* field, bool& read) {
  std::string text;
  read = CallGetStructFldStr(structure, row, field, text) != 0;
  return text;
}

// The keepOnScreen flag matters just for placement 0, at the mouse.
void Place(platform::TForm& form, int32_t placement, bool keepOnScreen) {
  if (placement != 0)
    SetFormPosition(form);
  else
    PlaceAtMouse(form, keepOnScreen);
}

}  // namespace

// Returns 1 on OK, after writing the check of every row back, and 0 on cancel with the structure
// unchanged. Rows count from 1 and list items from 0, so row 3 is item 2.
KV_EXPORT int32_t CheckMenu(int32_t structure, int32_t count, int32_t placement) {
  return Guarded<int32_t>(0, [&] {
    TfrmCheckMenu window;
    OwnByHostWindow(window.Form());
    Place(window.Form(), placement, false);
    for (int32_t row = 1; row <= count; ++row) {
      bool read = false;
      TListItem item{FieldText(structure, row, "rem", read), false};
      int32_t checked = 0;
      // A row without a readable check starts unchecked. It is still added, because skipping it
      // would shift the rows after it when the checks are written back.
      if (CallGetStructFldInt(structure, row, "Checked", checked)) item.Checked = checked != 0;
      window.List().Items.push_back(item);
    }
    // The items were pushed straight into the list, so the control is told once when they are
    // complete.
    window.List().ItemsChanged();
    if (window.ShowModal() != mrOk) return 0;
    for (int32_t row = 1; row <= count; ++row)
      CallPutStructFldInt(structure, row, "Checked", window.List().Items[static_cast<size_t>(row - 1)].Checked ? 1 : 0);
    return 1;
  });
}

// Returns the chosen row, counted from 1, or -1 when the menu is dismissed without a choice.
KV_EXPORT int32_t RecMenu(int32_t structure, int32_t count, int32_t placement) {
  return Guarded<int32_t>(-1, [&] {
    TfrmRecMenu window;
    OwnByHostWindow(window.Form());
    Place(window.Form(), placement, false);
    for (int32_t row = 1; row <= count; ++row) {
      platform::TMenuItem item;
      int32_t value = 0;
      // Applied after a successful read only, so a missing field keeps the menu item's own
      // default.
      if (CallGetStructFldInt(structure, row, "Enabled", value)) item.Enabled = value != 0;
      bool read = false;
      item.Caption = FieldText(structure, row, "rem", read);
      // The picture from the program's resources or a file; one that does not load is left out.
      const std::string picture = FieldText(structure, row, "BitMap", read);
      if (read && picture.find_first_not_of(' ') != std::string::npos && Qel.KV_OpenBMP) {
        // The loader takes a long string, so a copy in that layout is made for the call and
        // released afterwards.
        char* name = LongStrNew(picture);
        // The entry is an untyped pointer, so this cast fixes its signature. The loader fills the
        // item's picture through a bare pointer, and both sides must agree on the bitmap type.
        reinterpret_cast<void (*)(char*, void*)>(Qel.KV_OpenBMP)(name, &item.Picture);
        LongStrRelease(name);
      }
      if (CallGetStructFldInt(structure, row, "Checked", value)) item.Checked = value != 0;
      int32_t parent = 0;
      // Set back to 0 in case a failed read left something in it; 0 puts the item at the top
      // level.
      if (!CallGetStructFldInt(structure, row, "Parent", parent)) parent = 0;
      // Rows are added in ascending order because an item can be placed under an earlier row only.
      window.AddItem(row, parent, std::move(item));
    }
    // The modal result is not needed: the choice itself tells a chosen row from a dismissed menu.
    window.ShowModal();
    return window.Choice();
  });
}

KV_EXPORT int32_t kvList(const char* caption, int32_t structure, int32_t count, int32_t placement, char** line) {
  return Guarded<int32_t>(0, [&] {
    TfrmSizeList window;
    OwnByHostWindow(window.Form());
    window.Form().SetCaption(InText(caption));
    Place(window.Form(), placement, true);
    std::vector<std::string> lines;
    for (int32_t row = 1; row <= count; ++row) {
      bool read = false;
      lines.push_back(FieldText(structure, row, "str", read));
    }
    // The lines go in first: SetLines clears the selection, and SetLine looks its text up among
    // the lines present.
    window.SetLines(lines);
    window.SetLine(line ? InText(*line) : std::string());
    // OK without a selected line counts as a cancel, and the caller's text stays as it was.
    if (window.ShowModal() != mrOk || window.List().ItemIndex() < 0) return 0;
    SetOutText(line, window.Selected());
    return 1;
  });
}

KV_EXPORT int32_t kvFontList(const char*, char** fontName) {
  return Guarded<int32_t>(0, [&] {
    TfrmFontList window;
    OwnByHostWindow(window.Form());
    PlaceAtMouse(window.Form(), true);
    // The names are copied out before SetLines runs, because it empties the very list they come
    // from.
    window.SetLines([&] {
      std::vector<std::string> names;
      for (const TListItem& i : window.Fonts().Items) names.push_back(i.Text);
      return names;
    }());
    window.SetLine(fontName ? InText(*fontName) : std::string());
    if (window.ShowModal() != mrOk || window.List().ItemIndex() < 0) return 0;
    SetOutText(fontName, window.Selected());
    return 1;
  });
}

KV_EXPORT void kvGetFileList(const char* mask, int32_t subfolders, int32_t structure, int32_t* count) {
  GuardedVoid([&] {
    // Zeroed before the search, so finding no file reports 0. It then advances after each finished
    // row and never counts a row still being written. A null pointer is allowed and the rows are
    // written all the same.
    if (count) *count = 0;
    int32_t row = 0;
    for (const std::string& file : SearchFiles(InText(mask), subfolders != 0)) {
      ++row;
      std::string folder = ExtractFileDir(file);
      // Texts over 255 bytes are cut on writing, so a very long path arrives shortened.
      PutStructFldLStr(structure, row, "File", file);
      PutStructFldLStr(structure, row, "Name", fname::ExtractFileName(file));
      PutStructFldLStr(structure, row, "Directory", folder);
      PutStructFldLStr(structure, row, "Extension", fname::ExtractFileExt(file));
      if (count) *count = row;
    }
  });
}
