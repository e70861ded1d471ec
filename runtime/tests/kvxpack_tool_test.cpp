// The packer tool's output loads through the program object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/image/kvx.h"
#include "tests/support/temp_dir.h"

#ifdef KV_KVXPACK
namespace kv {
namespace {

// Single quotes keep a path with spaces together as one shell argument.
std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

TEST(KvxPackTool, WritesAProgramTheRuntimeLoads) {
  test::TempDir dir;
  std::string code;
  for (int i = 0; i < 3; ++i) {
    // Tags 101 to 103 with payloads 0 to 2 let the check at the end prove the order of the cells.
    TOperandCell c = MakeCell(int16_t(101 + i), i);
    code.append(reinterpret_cast<const char*>(&c), sizeof c);
  }
  test::WriteFileBytes(dir / "main.obj3", code);
  test::WriteFileBytes(dir / "m.kmd", "model");
  test::WriteFileBytes(dir / "p.bmp", "BMxx");
  // One resource of each kind goes in: code and picture as NAME=file, the model by its path alone.
  const std::string cmd = std::string(KV_KVXPACK) + " --screen 1024x768 --runtime KCAD" +
                          " --code MAIN=" + Quote(dir / "main.obj3") + " --model " +
                          Quote(dir / "m.kmd") + " --bitmap LOGO.BMP=" + Quote(dir / "p.bmp") +
                          " " + Quote(dir / "main.kvx");
  // Loading makes sense only after the tool has reported success, so a failure stops the test here
  // and prints the command.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  TKVX kvx((dir / "main.kvx").string());
  EXPECT_EQ(kvx.Files[0].ModuleName, "MAIN");
  EXPECT_EQ(kvx.ScreenWidth, 1024);
  EXPECT_EQ(kvx.ScreenHeight, 768);
  EXPECT_EQ(kvx.RuntimeName, "KCAD");
  EXPECT_TRUE(kvx.ResourceExists("LOGO.BMP", rkind::Picture));
  for (int i = 0; i < 3; ++i) {
    TOperandCell c;
    ASSERT_TRUE(kvx.ReadInstruction(c));
    EXPECT_EQ(c.Tag, 101 + i);
    EXPECT_EQ(c.Number(), i);
  }
  // Bad arguments fail instead of writing something.
  EXPECT_NE(std::system((std::string(KV_KVXPACK) + " --format 180 x.kvx 2>/dev/null").c_str()), 0);
  // A code argument needs NAME=file; without the equals sign the tool must report failure.
  EXPECT_NE(std::system((std::string(KV_KVXPACK) + " --code NOEQUALS " +
                         Quote(dir / "y.kvx") + " 2>/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace kv
#endif
