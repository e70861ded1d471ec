/*
 * Builds the dialog's controls on the form's scroll box and ties the buttons to ChooseFile, Add
 * and closing. ChooseFile only fills the edits; the copying is done by TFModels::AddModel, which
 * checks the file again because its name can also be typed. The models object and the group are
 * held, not owned, so both must outlast the dialog, and the tree must not be refilled before Add
 * has used the group.
 */
#include "cad/models/tfaddmodel.h"

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv::cad {

using platform::FromUtf8;

TFAddModel::TFAddModel(TFModels& models, platform::TTreeNode* group) : models_(models), group_(group) {
  Form.SetCaption(FromUtf8("Добавление модели"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, 360, 150);
  platform::TNativeWindow* const parent = Form.ScrollBox();
  const auto label = [parent](platform::TLabelControl& l, const char* text, int y) {
    l.SetParentWindow(parent);
    l.SetCaption(FromUtf8(text));
    l.SetBounds(8, y, 200, 16);
    l.SetTransparent(true);
  };
  label(FileLabel, "Имя файла модели", 8);
  label(DescriptionLabel, "Описание", 56);
  FileEdit.SetBounds(8, 26, 310, 21);
  FileEdit.SetParentWindow(parent);
  FileEdit.Show();
  DescriptionEdit.SetBounds(8, 74, 344, 21);
  DescriptionEdit.SetParentWindow(parent);
  DescriptionEdit.Show();
  const auto button = [parent](platform::TButtonControl& b, const char* text, int x, int y, int w) {
    b.SetParentWindow(parent);
    b.SetCaption(FromUtf8(text));
    b.SetBounds(x, y, w, 23);
  };
  button(BrowseButton, "...", 324, 25, 28);
  button(AddButton, "Добавить", 180, 112, 82);
  button(CancelButton, "Отмена", 270, 112, 82);
  BrowseButton.OnClick = [this] { ChooseFile(); };
  AddButton.OnClick = [this] {
    // A refused or failed add leaves the form open with its texts, so the user can correct them.
    if (Add()) Form.Close();
  };
  CancelButton.OnClick = [this] { Form.Close(); };
}

TFAddModel::~TFAddModel() {
  for (auto* l : {&FileLabel, &DescriptionLabel}) l->SetParentWindow(nullptr);
}

bool TFAddModel::ChooseFile() {
  platform::TFileDialogRequest r;
  r.Title = FromUtf8("Выберите файл модели");
  r.Filter = FromUtf8("Файл модели (*.s)|*.s");
  r.InitialDir = LastFolder;
  const auto file = platform::RunFileDialog(r);
  if (!file) return false;
  const std::string q = "\"";
  if (!platform::FileExists(*file)) {
    models_.Ask(FromUtf8("Файл ") + q + *file + q + FromUtf8(" не существует!"), platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  if (file->size() < 2 || platform::AnsiUpperCase(file->substr(file->size() - 2)) != ".S") {
    models_.Ask(FromUtf8("Файл ") + q + *file + q + FromUtf8(" имеет недопустимое расширение!"),
                platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  FileEdit.SetText(*file);
  const size_t slash = file->find_last_of("\\/");
  const std::string name = slash == std::string::npos ? *file : file->substr(slash + 1);
  // A description already typed is kept. Otherwise the name without its last two characters is
  // offered: "C:\m\pump.s" gives "pump".
  if (DescriptionEdit.Text().empty()) DescriptionEdit.SetText(name.substr(0, name.size() - 2));
  // The separator stays on the folder, "C:\m\" in that example; a bare file name empties it.
  LastFolder = slash == std::string::npos ? std::string() : file->substr(0, slash + 1);
  return true;
}

bool TFAddModel::Add() { return models_.AddModel(group_, FileEdit.Text(), DescriptionEdit.Text()); }

}  // namespace kv::cad
