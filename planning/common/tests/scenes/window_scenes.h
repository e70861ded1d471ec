#pragma once
// The library's windows as their golden pictures show them, made the same way offscreen and
// on an X server.
#include <filesystem>
#include <memory>
#include <string>

#include "planning/common/modal_window.h"

namespace kv::planning::test {

// The tolerance window after OK refused a decimal comma.
std::unique_ptr<TModalWindow> IndexWindowWithError();
// The check list with two of its three entries checked, the second selected.
std::unique_ptr<TModalWindow> CheckMenuScene();
// The font list with its samples, "DejaVu Sans" searched and selected.
std::unique_ptr<TModalWindow> FontListScene();
// The progress window of a run with its log, at a fixed time.
std::unique_ptr<TModalWindow> ProgressWithLogScene();
// The about window without a picture file: two texts on the blank picture.
std::unique_ptr<TModalWindow> AboutScene();
// The date window on 15 March 2024.
std::unique_ptr<TModalWindow> DateScene();
// A copy of the schema's database in `folder` with five FIELD_DIC rows, named by the alias
// PLANNING ($KV_DB_ALIASES), DBGrid.ini going into the folder ($TMPDIR); "" or isql-fb's
// complaint.
std::string MakeGridDatabase(const std::filesystem::path& folder);
// The grid viewer on that database, sorted down by its second column, its filter row showing.
std::unique_ptr<TModalWindow> GridScene();
// The inspector with a header of two columns, checked, grayed and radio rows, an image and
// cell colours and styles.
std::unique_ptr<TModalWindow> InspectorScene();

}  // namespace kv::planning::test
