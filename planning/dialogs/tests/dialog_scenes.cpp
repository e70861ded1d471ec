#include "planning/dialogs/tests/dialog_scenes.h"

#include "planning/dialogs/condition_dialog.h"
#include "planning/dialogs/dialog_texts.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> ConditionEditorScene() {
  auto w = std::make_unique<TfrmCondition>();
  w->SetParameters({{"D", W("Диаметр"), "float", W("Вещественный")},
                    {"N", W("Число зубьев"), "integer", W("Целый")},
                    {"MAT", W("Материал"), "string", W("Строковый")}});
  w->SetCondition(W("#D# > 0 И #MAT# = \"Сталь\""));
  return w;
}

}  // namespace kv::planning::test
