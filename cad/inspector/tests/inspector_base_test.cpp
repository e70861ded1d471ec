// The inspector over the real graphics base: an element found in a base file is shown, and
// an edit is written into the record there.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "cad/inspector/tests/inspector_scene.h"
#include "cad/inspector/tfinspect.h"
#include "core/error_byte.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

class InspectorOverTheBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorByte = 0;
    DogCacheReset();
    DogCreateNewBase(1, (dir / "test.dog").string());
    ASSERT_TRUE(Dog.Base[1].Open);
    DogReadPage(0);
    Dog.Segment = 0;
    // The base's own exports, as the editor binds them from the run-time.
    TInspRunTime& rt = KcadInspRunTime();
    rt = {};
    rt.SetPointer = ::SetPointer;
    rt.GetBaseAdr = ::GetBaseAdr;
    rt.GetBuff = ::GetBuff;
    rt.PutBuff = ::PutBuff;
  }
  void TearDown() override {
    KcadInspRunTime() = {};
    if (Dog.Base[1].Open) DogCloseBase(1);
    Dog.CurrentBase = 0;
  }
  kv::test::TempDir dir;
};

TEST_F(InspectorOverTheBase, AnEditedRadiusIsWrittenIntoTheBasesRecord) {
  TDogCrk circle{};
  circle.Head.Code = kDogCrk;
  circle.Head.Layer = 2;
  circle.Head.Color = 7;
  circle.Head.LineType = 1;
  circle.CX = Real48Encode(10);
  circle.CY = Real48Encode(20);
  circle.Radius = Real48Encode(5);
  TDogAddress at{-1, -1};
  ASSERT_TRUE(DogAppendBytes(reinterpret_cast<const uint8_t*>(&circle), sizeof circle, at));
  ASSERT_TRUE(DogSetPointer(at.Page, at.Offset));
  TFInspect form(nullptr, KV_LIBRARY_DIR);
  test::LinkForTests(form);
  form.Link.RunTimeEditMode = [] { return true; };
  form.LoadRows(true, true, -1, false);
  ASSERT_EQ(form.ElementCode, kDogCrk);
  EXPECT_EQ(form.Current.Page, at.Page);
  EXPECT_EQ(form.Current.Offset, at.Offset);
  // Radius is the last row; the pointer is elsewhere when the user types.
  const int g = form.ShownRowCount() - 1;
  ASSERT_EQ(form.SG_Name.Cells[static_cast<size_t>(g)], platform::FromUtf8("Радиус"));
  EXPECT_EQ(form.SG_Value.Cells[static_cast<size_t>(g)], "5");
  DogSetPointer(0, 0);
  form.SelectGridRow(g);
  form.Edit1.SetText("7.75");
  TDogCrk stored{};
  getCircle(&stored, at.Page, at.Offset);
  EXPECT_DOUBLE_EQ(Real48Decode(stored.Radius), 7.75);
  EXPECT_DOUBLE_EQ(Real48Decode(stored.CX), 10);
  EXPECT_EQ(stored.Head.Layer, 2);
}

}  // namespace
}  // namespace kv::cad
