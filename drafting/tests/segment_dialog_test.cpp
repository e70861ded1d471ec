// The segment dialog in this process: its tree of the base, the preview of the selected
// segment on the borrowed editor view, and the view given back on close.
#include <gtest/gtest.h>

#include <filesystem>

#include "drafting/tests/segment_dialog_scene.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_exports.h"
#include "shell/console/console_state.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::drafting {
namespace {

class SegmentDialog : public kv::test::ConsoleTest {};

TEST_F(SegmentDialog, ShowsTheTreeAndPreviewsTheSelectedSegment) {
  kv::test::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  platform::TNativeWindow* preview = nullptr;
  {
    test::TSegmentDialogScene scene;
    TGetDogSeg& d = *scene.Dialog;
    ASSERT_EQ(d.Nodes().size(), 5u);  // the root, A, X, B, X
    EXPECT_EQ(SegmentPath(d.Nodes(), d.SelectedNode()), "\\B\\X");
    EXPECT_TRUE(d.OkEnabled());
    TKGRView* view = ApIView(1);
    ASSERT_NE(view, nullptr);
    preview = view->ParentWindow();
    EXPECT_NE(preview, nullptr) << "the editor view is the preview";
    EXPECT_TRUE(kv::test::MatchesGolden(d.Form().Picture(), "drafting_segment_dialog.png"));
    d.Cancel();
  }
  EXPECT_NE(ApIView(1)->ParentWindow(), preview) << "the view goes back when the dialog closes";
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace kv::drafting
