#pragma once
// The add-model dialog "Добавление модели": the model's file (typed, or chosen with "...") and
// its description; "Добавить" copies the file into the group and describes it.
#include <string>

#include "cad/models/tfmodels.h"
#include "platform/button_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"

namespace kv::cad {

class TFAddModel {
 public:
  TFAddModel(TFModels& models, platform::TTreeNode* group);
  ~TFAddModel();

  // "...": the open dialog "Выберите файл модели"; a chosen file that is missing or not a
  // ".s" file is refused with its message. False when nothing was taken.
  bool ChooseFile();
  // "Добавить".
  bool Add();

  platform::TForm Form;
  platform::TLabelControl FileLabel, DescriptionLabel;
  platform::TEditControl FileEdit, DescriptionEdit;
  platform::TButtonControl BrowseButton, AddButton, CancelButton;
  std::string LastFolder;  // where the next open dialog starts

 private:
  TFModels& models_;
  platform::TTreeNode* group_;
};

}  // namespace kv::cad
