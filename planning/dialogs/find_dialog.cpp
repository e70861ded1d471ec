/*
 * Collects the texts and options of a find-and-replace request and returns the user's choice to
 * the caller, with earlier texts kept in two history files. FindDlg fills the form from those
 * files, the caller's strings and the option fields, shows it, and on a find or replace saves the
 * matching history before it hands anything back. SetOptions and Options translate between the
 * caller's numbers and the check boxes.
 */
#include "planning/dialogs/find_dialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/dialogs_exports.h"
#include "planning/module/data_module.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {
void PlaceLabel(platform::TLabelControl& l, platform::TNativeWindow* box, const std::string& caption, int x, int y,
                int w) {
  l.SetParentWindow(box);
  l.SetCaption(caption);
  l.SetTransparent(true);
  l.SetBounds(x, y, w, 17);
}
void PlaceCheck(platform::TCheckControl& c, platform::TNativeWindow* box, const std::string& caption, int x, int y,
                int w) {
  c.SetParentWindow(box);
  c.SetCaption(caption);
  c.SetBounds(x, y, w, 19);
}
}  // namespace

TfrmFind::TfrmFind() {
  form_.SetCaption(W("Найти и заменить"));
  form_.SetBounds(0, 0, 420, 196);
  platform::TNativeWindow* box = form_.ScrollBox();
  PlaceLabel(lbFind_, box, W("Найти"), 8, 12, 70);
  PlaceLabel(lbReplace_, box, W("Заменить"), 8, 42, 70);
  for (platform::TComboBoxControl* c : {&ComboBox1, &ComboBox2}) {
    c->SetParentWindow(box);
    c->SetStyle(platform::csDropDown);
  }
  ComboBox1.SetBounds(80, 8, 230, 23);
  ComboBox2.SetBounds(80, 38, 230, 23);
  PlaceCheck(chWholeWord, box, W("Только слово целиком"), 8, 74, 180);
  PlaceCheck(chRegister, box, W("С учетом регистра"), 8, 98, 180);
  PlaceCheck(chFields, box, W("По всем полям"), 8, 122, 180);
  PlaceLabel(lbDirection_, box, W("Направление"), 200, 74, 110);
  PlaceCheck(rbUp, box, W("Вверх"), 208, 96, 100);
  PlaceCheck(rbDown, box, W("Вниз"), 208, 118, 100);
  rbDown.SetChecked(true);
  // The two directions are separate check controls, so each click handler sets the other one to
  // the opposite state.
  rbUp.OnClick = [this] { rbDown.SetChecked(!rbUp.Checked()); };
  rbDown.OnClick = [this] { rbUp.SetChecked(!rbDown.Checked()); };
  AddButton(W("Найти далее"), 320, 8, 92, 25, mrOk);
  AddButton(W("Заменить"), 320, 38, 92, 25, mrReplace);
  AddButton(W("Отмена"), 320, 68, 92, 25, mrCancel);
}

// WholeWord runs the other way round from the rest: 1 in its low byte clears the box, while 0
// ticks it. An UpDown other than 0 or 1 leaves both directions clear.
void TfrmFind::SetOptions(const TFindOptions& o) {
  chRegister.SetChecked(o.Register != 0);
  chWholeWord.SetChecked((o.WholeWord & 0xFF) != 1);
  rbUp.SetChecked(o.UpDown == 0);
  rbDown.SetChecked(o.UpDown == 1);
  chFields.SetChecked(o.Fields != 0);
}

// Gives back normalised values, not the ones set: Register 5 returns as 1, and with neither
// direction checked UpDown is -1. WholeWord is inverted here as in SetOptions, so the two must
// change together.
TFindOptions TfrmFind::Options() const {
  TFindOptions o;
  o.Register = chRegister.Checked() ? 1 : 0;
  o.WholeWord = chWholeWord.Checked() ? 0 : 1;
  o.UpDown = rbUp.Checked() ? 0 : rbDown.Checked() ? 1 : -1;
  o.Fields = chFields.Checked() ? 1 : 0;
  return o;
}

bool TfrmFind::PressOwn(const std::string& caption) {
  for (platform::TCheckControl* c : {&chWholeWord, &chRegister, &chFields, &rbUp, &rbDown})
    if (c->Caption() == caption) {
      c->ClickBox();
      return true;
    }
  return false;
}

bool TfrmFind::Answer(const std::string& text) {
  ComboBox1.SetText(text);
  SetModalResult(mrOk);
  return true;
}

// Tab, Enter and Escape are taken here and never reach a box. Enter means find even from the
// replace box. second_ starts false to match the focus that Shown sets.
void TfrmFind::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_TAB) {
    second_ = !second_;
    (second_ ? ComboBox2 : ComboBox1).SetFocus();
    return;
  }
  if (vk == platform::VK_RETURN) return SetModalResult(mrOk);
  if (vk == platform::VK_ESCAPE) return SetModalResult(mrCancel);
  (second_ ? ComboBox2 : ComboBox1).SendKey(vk, shift, ansi);
}

// The name is appended without a separator, so the folder has to end in one. An empty folder gives
// an empty name, which WriteHistory refuses.
std::string FindHistoryFile(bool replace) {
  const std::string folder = ModuleTempFolder();
  return folder.empty() ? std::string() : folder + (replace ? "fnd2.tmp" : "fnd.tmp");
}

// A file that cannot be opened gives an empty list. Reading is binary, so the "\r" of each line
// end is removed here: "a\r\nb\r\n" gives "a" and "b", with no empty entry for the final line end.
std::vector<std::string> ReadHistory(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool WriteHistory(const std::string& file, const std::vector<std::string>& lines) {
  if (file.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  // The folder may be shared: the text goes into a file made new beside the history ("x": never
  // one that is there, a planted link included) and replaces it by a rename, which replaces a
  // link instead of writing through it.
  const std::string fresh = file + ".new";
  // A file left from an interrupted run would make the exclusive open fail.
  std::filesystem::remove(fresh, ec);
  std::FILE* out = std::fopen(fresh.c_str(), "wbx");
  if (!out) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The close is checked as well, because buffered text may be written only then and fail there.
  if (std::fclose(out) != 0 || !written) {
    std::filesystem::remove(fresh, ec);
    return false;
  }
  std::filesystem::rename(fresh, file, ec);
  if (ec) std::filesystem::remove(fresh, ec);
  return !ec;
}

namespace {

TFindOptions ReadOptions(int32_t h) {
  TFindOptions o;
  CallGetStructFldInt(h, 1, "Register", o.Register);
  CallGetStructFldInt(h, 1, "WholeWord", o.WholeWord);
  CallGetStructFldInt(h, 1, "UpDown", o.UpDown);
  CallGetStructFldInt(h, 1, "Fields", o.Fields);
  return o;
}

void WriteOptions(int32_t h, const TFindOptions& o) {
  CallPutStructFldInt(h, 1, "Register", o.Register);
  CallPutStructFldInt(h, 1, "WholeWord", o.WholeWord);
  CallPutStructFldInt(h, 1, "UpDown", o.UpDown);
  CallPutStructFldInt(h, 1, "Fields", o.Fields);
}

}  // namespace
}  // namespace kv::planning

using namespace kv::planning;

// Returns 1 for find, 2 for replace and 0 for cancel; -1 is the value given to Guarded for
// failures. The options are written back even after a cancel, the texts are not.
KV_EXPORT int32_t FindDlg(char** findText, char** replaceText, int32_t handle) {
  return Guarded<int32_t>(-1, [&]() -> int32_t {
    TfrmFind form;
    OwnByHostWindow(form.Form());
    SetFormPosition(form.Form());
    const std::string findFile = FindHistoryFile(false), replaceFile = FindHistoryFile(true);
    form.ComboBox1.SetItems(ReadHistory(findFile));
    form.ComboBox2.SetItems(ReadHistory(replaceFile));
    form.ComboBox1.SetText(findText ? InText(*findText) : std::string());
    form.ComboBox2.SetText(replaceText ? InText(*replaceText) : std::string());
    form.SetOptions(ReadOptions(handle));
    const int result = form.ShowModal();
    // The history is saved before anything goes back to the caller, so a failure to save it
    // leaves the caller's texts and options as they were.
    const auto saved = [](kv::platform::TComboBoxControl& box, const std::string& file) {
      // A text already in the list keeps its place; a new one goes to the end, and an empty text
      // counts as an entry too.
      std::vector<std::string> items = box.Items();
      if (std::find(items.begin(), items.end(), box.Text()) == items.end()) items.push_back(box.Text());
      if (!WriteHistory(file, items)) throw TCallFailure("the find history cannot be written to " + file);
      box.SetItems(items);
    };
    if (result == mrOk) {
      saved(form.ComboBox1, findFile);
      SetOutText(findText, form.ComboBox1.Text());
      WriteOptions(handle, form.Options());
      return 1;
    }
    if (result == mrReplace) {
      // Only the replacement joins a history here; the text to find is returned but not saved.
      saved(form.ComboBox2, replaceFile);
      SetOutText(findText, form.ComboBox1.Text());
      SetOutText(replaceText, form.ComboBox2.Text());
      WriteOptions(handle, form.Options());
      return 2;
    }
    WriteOptions(handle, form.Options());
    return 0;
  });
}
