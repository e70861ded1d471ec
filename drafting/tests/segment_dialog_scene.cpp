/*
 * Sets up the dialog on a freshly written base, with a segment already selected for the pictures.
 */
#include "drafting/tests/segment_dialog_scene.h"

#include "drafting/tests/drafting_base.h"

namespace kv::drafting::test {

TSegmentDialogScene::TSegmentDialogScene() {
  const std::string file = "scene.dog";
  // Parents are indexes into this list: 0 is "A", 2 is "B". Both have an "X", so only a full path
  // tells them apart.
  WriteDogBase(file, {{"A", -1, {{0, 0, 50, 50}}},
                      {"X", 0, {{0, 0, 10, 10}}},
                      {"B", -1, {{0, 0, 50, 50}}},
                      {"X", 2, {{0, 0, 300, 100}, {0, 100, 300, 0}, {150, 0, 150, 100}}}});
  // "Выбор граф.БД и сегмента"
  Dialog = std::make_unique<TGetDogSeg>(
      "\xC2\xFB\xE1\xEE\xF0 \xE3\xF0\xE0\xF4.\xC1\xC4 \xE8 \xF1\xE5\xE3\xEC\xE5\xED\xF2\xE0", Choice);
  Dialog->OpenBase(file);
  Dialog->SelectPath("\\B\\X");
}

}  // namespace kv::drafting::test
