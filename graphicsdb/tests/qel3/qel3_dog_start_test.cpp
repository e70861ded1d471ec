// The base as the editor and the drafting extension start it: in a process that loaded the
// run-time library alone and called nothing else of it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

template <typename Fn>
Fn Sym(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  EXPECT_NE(p, nullptr) << name;
  return reinterpret_cast<Fn>(p);
}

TEST(Qel3DogStart, BaseStartsInTheDataFolderAndLeavesTheCurrentFolderAlone) {
  kv::test::TempDir work;
  const fs::path previous = fs::current_path();
  fs::current_path(work.path());
  void* lib = dlopen(KV_QEL3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto start = Sym<void (*)()>(lib, "DogStart");
  auto stop = Sym<void (*)()>(lib, "DogStop");
  auto header = Sym<void (*)(int32_t, void*)>(lib, "GetSegmHeader");
  auto empty = Sym<uint8_t (*)()>(lib, "BaseIsEmpty");
  start();
  uint8_t h[314] = {};
  header(0, h);
  EXPECT_EQ(h[0], 22);
  EXPECT_EQ(h[5], 1);
  EXPECT_EQ(h[6], '\\');
  EXPECT_EQ(std::memcmp(h + 7, "1.9w   ", 7), 0);
  EXPECT_NE(empty(), 0);
  EXPECT_TRUE(fs::is_empty(work.path())) << "nothing is written into the current folder";
  const fs::path block = fs::path(std::getenv("XDG_DATA_HOME")) / "dogBlock$.dog";
  EXPECT_TRUE(fs::exists(block));
  stop();
  EXPECT_TRUE(fs::exists(block));
  EXPECT_TRUE(fs::is_empty(work.path()));
  fs::current_path(previous);
}

TEST(Qel3DogStart, TheEditorsRecordFunctionsAreExportedByName) {
  void* lib = dlopen(KV_QEL3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name :
       {"GetData1", "SetNextRecord", "SetSegmEnd", "EndSegment", "AddRecord", "SizeRecord", "SetPointer",
        "GetBaseAdr", "GetCodeByAdr", "GetBuff", "GetBuffByAdr", "PutBuff", "PutCurrentBuffer", "GetSegmHeader",
        "PutSegmHeader", "CorrectShell", "GetBaseInfo", "getExtLayers", "saveLayer", "saveLayers", "DogLayerUsable",
        "BaseIsEmpty", "TruncBase", "SetInsertModelFlag", "TruncDogBase", "deleteRecord", "deleteRecordFromAddr",
        "deleteRecordsInRange", "copyRecordFromAddr", "Close1", "DogStart", "DogStop", "baseClose", "SetFontSize",
        "getElemCode", "getCut", "getArc", "getCircle", "getBox", "getKont", "KcadToolsIni", "SetKCADFlag"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
}

}  // namespace
