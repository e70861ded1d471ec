// The project tree in the editor: its window in the project dock, and a click on a segment of
// the open project making it the current one.
#include <gtest/gtest.h>

#include "cad/exchange/tfdogtree.h"
#include "cad/exchange/tfdogtree_form.h"
#include "graphicsdb/xml/xml_base.h"

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tests/editor_run_fixture.h"

namespace kv::cad {
namespace {

using DogTreeInTheEditor = KcadEditorRun;

TEST_F(DogTreeInTheEditor, TheDockShowsTheProjectAndAClickMakesASegmentCurrent) {
  KcadInitEditor(nullptr, true, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->Main);
  ASSERT_NE(KcadDogTreeForm(), nullptr) << "the tree's window is made with the editor's forms";
  tOpenedBases bases([] {});
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  bases.AddNew((tmp / "plan.sgb").string(), 1, nullptr, {});
  bases.SetCurrent(bases.GetItem(0));
  tXMLBase& base = bases.GetItem(0)->Base();
  base.SetCurrentSegment(base.FindSegment(1));
  const int32_t plate = base.AddSegment(1, "PLATE", nullptr);
  ASSERT_FALSE(KcadTabs().empty());
  KcadTabs()[0].Kind = 3;
  KcadCurrentPage() = 0;
  int opened = 0;
  KcadProjectTree().OpenChosenSegment = [&] { ++opened; };
  static int filtered = 0;
  filtered = 0;
  KcadRuntimeTable().setFilters = [](const uint8_t* type, const uint8_t*, const uint8_t*, const uint8_t* layer) {
    // Every type of a new segment, and its layer 1.
    if ((type[14 / 8] >> (14 % 8) & 1) && (layer[0] & 2)) ++filtered;
  };
  KcadFillProjectTree();
  TFDogTreeForm& form = *KcadDogTreeForm();
  KcadDogTree().Tree.First()->Expanded = true;
  ASSERT_EQ(form.View.Rows().size(), 2u);
  form.View.MouseDown(platform::mbLeft, 0, 40, form.View.RowHeight + 5);
  EXPECT_EQ(base.CurrentSegment()->Id(), plate);
  EXPECT_EQ(KcadTabs()[0].SegmentNumber, plate);
  EXPECT_EQ(KcadTabs()[0].SegmentName, "\\plan\\PLATE");
  EXPECT_EQ(e->Main->TabCL.Tabs[0], "PLATE (*)");  // a new base is not saved yet
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(filtered, 1);
  KcadRuntimeTable().setFilters = nullptr;
  KcadProjectTree().OpenChosenSegment = nullptr;
  KcadFreeEditor();
  XbOpenedBases = saved;
}

}  // namespace
}  // namespace kv::cad
