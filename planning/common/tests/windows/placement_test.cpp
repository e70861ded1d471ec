// Where the library puts its windows: over the document library's main window, kept on its
// monitor's work area; the nearest monitor by overlap, else by distance.
#include <gtest/gtest.h>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "planning/common/form_position.h"
#include "planning/common/modal_window.h"
#include "platform/jex_document.h"
#include "platform/screen_metrics.h"

namespace kv::planning {
namespace {

using platform::TMonitor;
using platform::TRect;

TEST(FormPosition, ThePlacementTable) {
  const TRect desk{0, 0, 3840, 1080};
  const TRect work1{0, 0, 1920, 1040};        // the first monitor less its task bar
  const TRect work2{1920, 0, 3840, 1080};
  struct TCase {
    const char* What;
    int W, H;
    TRect Doc, Work;
    TFormPlace Place;
  };
  for (const TCase& c : {
           TCase{"centred over the document window", 400, 300, {100, 80, 740, 560}, work1, {220, 170}},
           TCase{"larger than the document window: centred, still inside", 800, 600, {100, 80, 740, 560}, work1, {20, 20}},
           TCase{"past the right edge: the document window's left", 400, 200, {1500, 100, 2300, 300}, work1, {1500, 100}},
           TCase{"still past: centred on the work area", 900, 200, {1500, 100, 2300, 300}, work1, {510, 100}},
           TCase{"past the bottom: the document window's top", 300, 400, {100, 600, 500, 1200}, work1, {150, 600}},
           TCase{"left of the desktop: centred on the work area", 400, 300, {-300, 100, 100, 500}, work1, {760, 150}},
           TCase{"taller than the work area: its bottom edge", 400, 1050, {100, 100, 740, 580}, {0, 40, 1920, 1080}, {220, 30}},
           TCase{"wider than the work area: its left edge", 2000, 300, {100, 100, 500, 500}, work1, {0, 150}},
           TCase{"on the second monitor", 400, 300, {2400, 200, 3040, 680}, work2, {2520, 290}},
           TCase{"taller than the second monitor: the desktop's top", 400, 1200, {2400, 200, 3040, 680}, work2, {2520, 0}},
       }) {
    EXPECT_EQ(PlaceOverDocumentWindow(c.W, c.H, c.Doc, c.Work, desk), c.Place)
        << c.What << ": " << PlaceOverDocumentWindow(c.W, c.H, c.Doc, c.Work, desk).Left << ","
        << PlaceOverDocumentWindow(c.W, c.H, c.Doc, c.Work, desk).Top;
  }
}

TEST(FormPosition, TheNearestMonitor) {
  const std::vector<TMonitor> monitors{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}}};
  EXPECT_EQ(NearestMonitor(monitors, {100, 100, 700, 500})->Bounds.left, 0);
  EXPECT_EQ(NearestMonitor(monitors, {1800, 100, 2600, 500})->Bounds.left, 1920) << "the most of it";
  EXPECT_EQ(NearestMonitor(monitors, {4000, 100, 4400, 500})->Bounds.left, 1920) << "off every monitor: the nearest";
  EXPECT_EQ(NearestMonitor(monitors, {-900, 2000, -100, 2400})->Bounds.left, 0);
  EXPECT_FALSE(NearestMonitor({}, {0, 0, 10, 10}));
}

TEST(FormPosition, WithoutTheDocumentLibraryAWindowStaysWhereItIs) {
  const TJexEntryPoints saved = Jex;
  Jex = {};
  platform::TForm form;
  form.SetBounds(33, 44, 200, 100);
  SetFormPosition(form);
  EXPECT_EQ(form.Left(), 33);
  EXPECT_EQ(form.Top(), 44);
  Jex = saved;
}

const platform::jex::TJexWindowFrame* DocumentFrame() {
  static const platform::jex::TJexWindowFrame frame{100, 80, 640, 480};
  return &frame;
}

// The export takes the window's handle, pointer-sized: the form, its window or that of a control
// on it places the form; a handle that names no form leaves everything as it was.
TEST(FormPosition, TheExportTakesAWindowsHandle) {
  const TJexEntryPoints saved = Jex;
  Jex.JEX_GetJexWindowHandle = reinterpret_cast<void*>(&DocumentFrame);
  platform::TForm form;
  form.SetBounds(3, 4, 200, 100);
  const auto monitor = NearestMonitor(platform::Monitors(), {100, 80, 740, 560});
  ASSERT_TRUE(monitor);
  const TFormPlace expected = PlaceOverDocumentWindow(200, 100, {100, 80, 740, 560}, monitor->WorkArea, platform::DesktopRect());
  int notAWindow = 0;
  for (void* handle : {static_cast<void*>(nullptr), static_cast<void*>(&notAWindow)}) {
    ::SetFormPosition(handle);
    EXPECT_EQ(form.Left(), 3);
    EXPECT_EQ(form.Top(), 4);
  }
  ::SetFormPosition(form.ScrollBox());
  EXPECT_EQ(TFormPlace({form.Left(), form.Top()}), expected) << form.Left() << "," << form.Top();
  form.SetBounds(3, 4, 200, 100);
  ::SetFormPosition(form.Window());
  EXPECT_EQ(TFormPlace({form.Left(), form.Top()}), expected);
  form.SetBounds(3, 4, 200, 100);
  ::SetFormPosition(&form);  // the host's form as GetHandle gives it
  EXPECT_EQ(TFormPlace({form.Left(), form.Top()}), expected);
  Jex = saved;
}

// Beside the mouse: 10 left of it and 10 below; the lists and the date window keep to the
// screen, the check list and the menu do not.
TEST(FormPosition, BesideTheMouse) {
  const platform::TPoint mouse = platform::MousePosition();
  platform::TForm form;
  form.SetBounds(0, 0, 100, 80);
  PlaceAtMouse(form, false);
  EXPECT_EQ(form.Left(), mouse.x - 10);
  EXPECT_EQ(form.Top(), mouse.y + 10);
  if (mouse.x - 10 < 0) {
    PlaceAtMouse(form, true);
    EXPECT_EQ(form.Left(), 10) << "a negative left becomes 10";
  }
}

}  // namespace
}  // namespace kv::planning
