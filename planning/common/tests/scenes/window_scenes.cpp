#include "planning/common/tests/scenes/window_scenes.h"

#include "planning/common/index_window.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> IndexWindowWithError() {
  auto w = std::make_unique<TFrmIndex>();
  w->UpEdit().SetText("0,1");
  w->LowEdit().SetText("-0.1");
  w->Press("OK");
  return w;
}

}  // namespace kv::planning::test
