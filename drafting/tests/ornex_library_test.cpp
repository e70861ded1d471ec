// libOrnex3.so as programs load it: its exports, and its own subsystem query beside the
// run-time library's function of the same name.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include "drafting/metafile_size.h"
#include "tests/support/build_path.h"
#include "tests/support/exported_names.h"

namespace kv::drafting {
namespace {

using TSubSysIsRun = int32_t (*)(const char*);

TEST(Ornex3Library, AnswersSubsystemQueriesFromItsOwnTable) {
  const std::string path = test::BuildPath("KV_ORNEX3_LIBRARY");
  EXPECT_TRUE(test::ExportedNames(path).count("GetSubSysIsRun"));
  void* ornex = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(ornex, nullptr) << dlerror();
  void* qel = dlopen(test::BuildPath("KV_QEL3_LIBRARY"), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(qel, nullptr) << dlerror();
  const auto own = reinterpret_cast<TSubSysIsRun>(dlsym(ornex, "GetSubSysIsRun"));
  const auto runtime = reinterpret_cast<TSubSysIsRun>(dlsym(qel, "GetSubSysIsRun"));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(runtime, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(own), reinterpret_cast<void*>(runtime));
  EXPECT_EQ(own(""), 0);
  EXPECT_EQ(own("KIGI"), 1);
  EXPECT_EQ(own("ANYTHING"), 1);
  dlclose(qel);
  dlclose(ornex);
}

TEST(MetafileSize, FromTheSegmentsShellAndScale) {
  struct TCase {
    double W, H;
    int32_t Scale;
    int32_t Width, Height;
  };
  for (const TCase& c : {TCase{200, 100, 0, 3074, 1537}, TCase{200, 100, 2, 400, 200}, TCase{100, 300, 0, 512, 1537},
                         TCase{0, 50, 0, 1049, 1537}, TCase{80.4, 0.3, 0, 1049, 1537}, TCase{1e6, 1e6, 5000, 2147483647, 2147483647}}) {
    const TMetafileSize s = MetafileSize(c.W, c.H, c.Scale);
    EXPECT_EQ(s.Width, c.Width) << c.W << " x " << c.H << " scale " << c.Scale;
    EXPECT_EQ(s.Height, c.Height) << c.W << " x " << c.H << " scale " << c.Scale;
  }
}

}  // namespace
}  // namespace kv::drafting
