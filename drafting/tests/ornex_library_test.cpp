// libOrnex3.so as programs load it: its exports, and its own subsystem query beside the
// run-time library's function of the same name.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <filesystem>

#include "drafting/metafile_size.h"
#include "drafting/ornex_exports.h"
#include "drafting/segment_drawing.h"
#include "tests/support/build_path.h"
#include "tests/support/exported_names.h"

namespace kv::drafting {
namespace {

using TSubSysIsRun = int32_t (*)(const char*);

TEST(Ornex3Library, AnswersSubsystemQueriesFromItsOwnTable) {
  const std::string path = kv::test::BuildPath("KV_ORNEX3_LIBRARY");
  EXPECT_TRUE(kv::test::ExportedNames(path).count("GetSubSysIsRun"));
  // RTLD_LOCAL keeps the symbols of both libraries out of the global scope, and each lookup below
  // goes through its own handle, so the shared name stays unambiguous.
  void* ornex = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(ornex, nullptr) << dlerror();
  void* qel = dlopen(kv::test::BuildPath("KV_QEL3_LIBRARY"), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(qel, nullptr) << dlerror();
  const auto own = reinterpret_cast<TSubSysIsRun>(dlsym(ornex, "GetSubSysIsRun"));
  const auto runtime = reinterpret_cast<TSubSysIsRun>(dlsym(qel, "GetSubSysIsRun"));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(runtime, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(own), reinterpret_cast<void*>(runtime));
  // An empty name gives 0; a name gives 1 even when it is as arbitrary as "ANYTHING".
  EXPECT_EQ(own(""), 0);
  EXPECT_EQ(own("KIGI"), 1);
  EXPECT_EQ(own("ANYTHING"), 1);
  // Both function pointers are dead after this, so the calls have to come before.
  dlclose(qel);
  dlclose(ornex);
}

TEST(MetafileSize, FromTheSegmentsShellAndScale) {
  struct TCase {
    double W, H;
    int32_t Scale;
    int32_t Width, Height;
  };
  // Scale 0 fixes the height at 1537 and takes the width from the proportions: 200 / 100 * 1537 =
  // 3074. Another scale multiplies both sides, 200 * 2 = 400. A side of 0 or 0.3 gives 1049 by
  // 1537, and 1e6 * 5000 stops at the largest 32-bit number.
  for (const TCase& c : {TCase{200, 100, 0, 3074, 1537}, TCase{200, 100, 2, 400, 200}, TCase{100, 300, 0, 512, 1537},
                         TCase{0, 50, 0, 1049, 1537}, TCase{80.4, 0.3, 0, 1049, 1537}, TCase{1e6, 1e6, 5000, 2147483647, 2147483647}}) {
    const TMetafileSize s = MetafileSize(c.W, c.H, c.Scale);
    EXPECT_EQ(s.Width, c.Width) << c.W << " x " << c.H << " scale " << c.Scale;
    EXPECT_EQ(s.Height, c.Height) << c.W << " x " << c.H << " scale " << c.Scale;
  }
}

// This process never loaded the run-time library through the launcher's loader: the exports
// have no accessors to read or write the program's fields with and do nothing at all.
TEST(Ornex3Library, WithoutBoundAccessorsTheExportsDoNothing) {
  const std::string emf = ::testing::TempDir() + "/unbound.emf";
  EXPECT_EQ(DecideDogSeg(1, 1, "x"), 0);
  EXPECT_EQ(DogSegmToWMF(1, 1, emf.c_str(), 1, 0, 0, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(emf));
}

TEST(SegmentWindow, TheShellWithATwentiethToSpareOrTheSheetForAnEmptySegment) {
  struct TCase {
    TShell In, Out;
    bool Empty;
  };
  // Width 200 gets 10 on either side, so 10..210 becomes 0..220. A minimum above its maximum marks
  // an empty segment, which gets 420 by 300 widened by 21 and 15. A single point is not empty, and
  // its margin is 0.
  for (const TCase& c : {TCase{{10, 10, 210, 110}, {0, 5, 220, 115}, false},
                         TCase{{1e37, 1e37, -1e37, -1e37}, {-21, -15, 441, 315}, true},
                         TCase{{5, 5, 5, 5}, {5, 5, 5, 5}, false}}) {
    const TShell w = FramedWindow(c.In);
    EXPECT_DOUBLE_EQ(w.XMin, c.Out.XMin);
    EXPECT_DOUBLE_EQ(w.YMin, c.Out.YMin);
    EXPECT_DOUBLE_EQ(w.XMax, c.Out.XMax);
    EXPECT_DOUBLE_EQ(w.YMax, c.Out.YMax);
    EXPECT_EQ(ShellIsEmpty(c.In), c.Empty);
  }
}

}  // namespace
}  // namespace kv::drafting
