#pragma once
// The segment dialog as its pictures show it: a base of four segments written to "scene.dog"
// in the current folder, opened in the dialog, the second "X" (below "B") selected and
// previewed.
#include <memory>

#include "drafting/segment_dialog.h"

namespace kv::drafting::test {

struct TSegmentDialogScene {
  TSegmentDialogScene();
  TSegmentChoice Choice;
  std::unique_ptr<TGetDogSeg> Dialog;
};

}  // namespace kv::drafting::test
