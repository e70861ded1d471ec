#pragma once
// The browser's windows as their golden pictures show them, made the same way offscreen and
// on an X server: each on a fixture database of its own with a session of the metadata library
// in the process.
#include <memory>
#include <string>

#include "planning/common/modal_window.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/module/data_module.h"
#include "tests/support/temp_dir.h"

namespace kv::planning::test {

class TBrowserScene {
 public:
  // The fixture's classes and objects (fixed dates), ADMIN logged in, the class list read.
  TBrowserScene();
  ~TBrowserScene();
  TModalWindow& Window() { return *window; }

  TPlanningDatabase db;
  kv::test::TempDir ini;
  std::unique_ptr<TProjectCall> call;
  std::unique_ptr<TModalWindow> window;
};

// The project manager with the part P01 under its class focused, on the property page.
std::unique_ptr<TBrowserScene> ProjectManagerScene();
// A browser frame with its filter panel open: a name condition and a class filter on parts with
// an attribute condition.
std::unique_ptr<TBrowserScene> FilterPanelScene();
// The name dialog creating a part: its code and name typed, no link to make.
std::unique_ptr<TBrowserScene> NameDialogScene();

}  // namespace kv::planning::test
