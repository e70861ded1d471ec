// The base as the editor and the drafting extension start it: in a process that loaded the
// run-time library alone and called nothing else of it.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Loads the library with dlopen and reaches its functions by exported name alone, so nothing of it
// is linked in or set up beforehand. One test starts the base and looks at its header and at where
// its file lands; another adds line records built byte by byte and picks one of them. The base
// must be started before the other calls and stopped at the end, because the library is not
// unloaded between tests.
template <typename Fn>
Fn Sym(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  // ASSERT_NE would need a void function; here the failure is recorded and the null pointer
  // returned.
  EXPECT_NE(p, nullptr) << name;
  return reinterpret_cast<Fn>(p);
}

TEST(Qel3DogStart, BaseStartsInTheDataFolderAndLeavesTheCurrentFolderAlone) {
  kv::test::TempDir work;
  const fs::path previous = fs::current_path();
  // The current folder is an empty one, so a file written there by mistake shows up in is_empty.
  fs::current_path(work.path());
  // RTLD_NOW makes an unresolved symbol fail here, not at a later call.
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
  // XDG_DATA_HOME must be set for the test process, as a path cannot be built from a null pointer.
  const fs::path block = fs::path(std::getenv("XDG_DATA_HOME")) / "kavro3" / "dogBlock$.dog";
  EXPECT_TRUE(fs::exists(block));
  stop();
  EXPECT_TRUE(fs::exists(block));
  EXPECT_TRUE(fs::is_empty(work.path()));
  // Done before work removes the folder, so the process is not left in a deleted one.
  fs::current_path(previous);
}

// A 6-byte real: exponent byte (bias 129), then 39 bits of fraction and the sign on top.
void Real48Bytes(double v, uint8_t* out) {
  std::memset(out, 0, 6);
  // Zero has no leading one bit to drop; it is stored as six zero bytes.
  if (v == 0) return;
  int e = 0;
  const double m = std::frexp(std::fabs(v), &e);  // [0.5, 1)
  // For 10, frexp gives 0.625 and e = 4, so the fraction is 0.25 * 2^39 = 2^37; the bytes become
  // 132, 0, 0, 0, 0, 0x20.
  auto fraction = static_cast<uint64_t>(std::llround((m * 2 - 1) * 549755813888.0));  // 2^39
  // Rounding can reach 2^39, which no longer fits 39 bits: the value is then the next power of
  // two.
  if (fraction >> 39) {
    fraction = 0;
    ++e;
  }
  // frexp's exponent is one higher than that of the 1.f form, hence 128 and not 129.
  out[0] = static_cast<uint8_t>(e + 128);
  // Low byte first; the last byte gets only 7 bits, which leaves its top bit for the sign.
  for (int k = 0; k < 5; ++k) out[1 + k] = static_cast<uint8_t>(fraction >> (8 * k));
  if (v < 0) out[5] |= 0x80;
}

// A line record (code 14) as the editor writes one: head, then x1, x2, y1, y2 as 6-byte reals.
void LineRecord(uint8_t (&r)[35], double x1, double y1, double x2, double y2) {
  std::memset(r, 0, sizeof r);
  r[0] = 14;
  r[1] = 35;
  r[5] = 1;   // layer
  r[6] = 7;   // colour
  r[10] = 1;  // line type
  // Both x come before both y, unlike the parameters; four reals from byte 11 end at 11 + 24 = 35.
  const double v[4] = {x1, x2, y1, y2};
  for (int k = 0; k < 4; ++k) Real48Bytes(v[k], r + 11 + 6 * k);
}

TEST(Qel3DogStart, APickFindsItsLineAmongAThousand) {
  kv::test::TempDir work;
  const fs::path previous = fs::current_path();
  fs::current_path(work.path());
  void* lib = dlopen(KV_QEL3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  Sym<void (*)()>(lib, "DogStart")();
  auto add = Sym<void (*)(const uint8_t*, int32_t, int32_t*, int32_t*)>(lib, "AddRecord");
  auto prepare = Sym<void (*)(double, double, const uint8_t*)>(lib, "PrepareFind");
  auto find = Sym<uint8_t (*)(double*, uint8_t)>(lib, "FindElement");
  auto finded = Sym<void (*)(int32_t*, int32_t*)>(lib, "GetFinded");
  std::vector<std::pair<int32_t, int32_t>> at(1000);
  for (int i = 0; i < 1000; ++i) {
    uint8_t r[35];
    LineRecord(r, 0, i * 0.1, 100, i * 0.1);
    // 34 is the last index of the 35-byte record; the address filled in is what the pick is
    // compared with later.
    add(r, 34, &at[i].first, &at[i].second);
  }
  uint8_t lines[32] = {};
  // The kinds to search are a bit set by record code: 14 is bit 6 of byte 1.
  lines[14 / 8] = 1 << (14 % 8);
  prepare(50, 50.01, lines);
  double d = 0;
  ASSERT_NE(find(&d, 0), 0);
  int32_t page = -1, offset = -1;
  finded(&page, &offset);
  EXPECT_EQ(std::make_pair(page, offset), at[500]);
  EXPECT_NEAR(d, 0.01, 1e-6);
  // The topmost line is at y = 99.9, about 400 away.
  prepare(50, 500, lines);
  EXPECT_EQ(find(&d, 0), 0) << "nothing far away";
  Sym<void (*)()>(lib, "DogStop")();
  fs::current_path(previous);
}

TEST(Qel3DogStart, TheEditorsRecordFunctionsAreExportedByName) {
  void* lib = dlopen(KV_QEL3_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // The names are matched exactly, case included, and looked up without being called.
  for (const char* name :
       {"GetData1", "SetNextRecord", "SetSegmEnd", "EndSegment", "AddRecord", "SizeRecord", "SetPointer",
        "GetBaseAdr", "GetCodeByAdr", "GetBuff", "GetBuffByAdr", "PutBuff", "PutCurrentBuffer", "GetSegmHeader",
        "PutSegmHeader", "CorrectShell", "GetBaseInfo", "getExtLayers", "saveLayer", "saveLayers", "DogLayerUsable",
        "BaseIsEmpty", "TruncBase", "SetInsertModelFlag", "TruncDogBase", "deleteRecord", "deleteRecordFromAddr",
        "deleteRecordsInRange", "copyRecordFromAddr", "Close1", "DogStart", "DogStop", "baseClose", "SetFontSize",
        "getElemCode", "getCut", "getArc", "getCircle", "getBox", "getKont", "KcadToolsIni", "SetKCADFlag",
        "SetFindRangeL", "SetFindRangeR", "ResetFindRange", "PrepareFind", "FindElement", "FindStrokes", "GetFinded",
        "BreakFinded", "setFindZone", "getCathedElem", "FindPoint", "FindPointInElement", "FindCircle"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
}

}  // namespace
