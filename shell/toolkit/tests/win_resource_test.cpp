// The resource index of 16-bit resource libraries, and the picture and font servers.
#include "shell/toolkit/win_resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

#include "core/library_folder.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "core/heap_string.h"
#include "shell/toolkit/resource_servers.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

std::string Fixture(const char* name) { return std::string(KV_NE_FIXTURES) + "/" + name; }

TEST(WinResource, TypeNamesMapByTheirFirstLetter) {
  struct Case {
    const char* name;
    std::uint16_t type;
  } cases[] = {{"BITMAPS", 2}, {"FONT_FNR", 101}, {"FONTS", 7}, {"STRINGS", 6}, {"SCREEN_INFO", 102},
               {"SCREENTOOLS", 6}, {"SHORT", 6}, {"GROUP_CURSOR_O", 12}, {"GROUP_CURSOR", 14}, {"GROUP", 14}, {"MENUS", 4}, {"QUEUE", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(WinResource::TypeOfName(c.name), c.type) << c.name;
}

TEST(WinResource, NamedTypesStringBlocksAndSkippedTypes) {
  WinResource res(Fixture("named.dll"));
  ASSERT_NE(res.Find(2, "ARROW"), nullptr);
  EXPECT_NE(res.Find(101, "HELV"), nullptr);
  EXPECT_NE(res.Find(102, "OWN"), nullptr);
  EXPECT_NE(res.Find(12, "CROSS"), nullptr);
  EXPECT_NE(res.Find(10, "7"), nullptr);  // a numbered name
  EXPECT_EQ(res.Find(0, "SKIPPED"), nullptr);
  // Block 2 with "x", "", "yz": strings 16 and 18, each of its own length.
  const TWinResourceEntry* x = res.Find(6, "16");
  const TWinResourceEntry* yz = res.Find(6, "18");
  ASSERT_TRUE(x && yz);
  EXPECT_EQ(res.Find(6, "17"), nullptr);
  EXPECT_EQ(x->Length, 1);
  EXPECT_EQ(yz->Length, 2);
  EXPECT_EQ(yz->Offset, x->Offset + 3);  // past "x" and the empty one
  std::ifstream f(Fixture("named.dll"), std::ios::binary);
  f.seekg(yz->Offset + 1);
  char text[2];
  f.read(text, 2);
  EXPECT_EQ(std::string(text, 2), "yz");
  // Kept in order of type, then name.
  for (std::int32_t i = 1; i < res.Size(); ++i)
    EXPECT_LE(res.At(i - 1).Type, res.At(i).Type);
}

TEST(WinResource, ADuplicateKeepsTheLaterEntryAndCountsTwice) {
  WinResource res(Fixture("duplicate.dll"));
  EXPECT_EQ(res.Size(), 1);
  EXPECT_EQ(res.AddedCount(), 2);
  ASSERT_NE(res.Find(10, "TWIN"), nullptr);
  EXPECT_EQ(res.Find(10, "TWIN")->Length, 16);  // "second!" in one 16-byte unit
  WinResource big(Fixture("big.dll"));
  EXPECT_EQ(big.Size(), 512);
}

TEST(WinResource, DamagedAndMissingFilesGiveWhatWasRead) {
  for (const char* name : {"truncated.dll", "garbage.dll", "missing.dll"}) {
    WinResource res(Fixture(name));
    EXPECT_LE(res.Size(), 4) << name;
    for (std::int32_t i = 0; i < res.Size(); ++i) EXPECT_GE(res.At(i).Offset, 0) << name;
  }
  TempDir dir;
  const std::string lone = (dir / "mz.dll").string();
  std::ofstream(lone, std::ios::binary) << "MZ";
  EXPECT_EQ(WinResource(lone).Size(), 0);
}

// The outside reader of NE files lists the toolkit's library as the index reads it: every
// resource at the same place and of the same size (that reader names resources of named types
// by their type's name).
TEST(WinResource, TheToolkitsLibraryAsWrestoolListsIt) {
  const std::string library = std::string(KV_LIB_DIR) + "/zorozo.dll";
  WinResource res(library);
  TempDir dir;
  const std::string list = (dir / "list.txt").string();
  ASSERT_EQ(std::system(("wrestool -l " + library + " > " + list + " 2>&1").c_str()), 0);
  std::ifstream in(list);
  std::set<std::pair<long, long>> listed;
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);) {
    long offset = 0, size = 0;
    const auto at = line.find("offset=0x");
    if (at == std::string::npos || std::sscanf(line.c_str() + at, "offset=0x%lx size=%ld", &offset, &size) != 2) continue;
    listed.emplace(offset, size);
    const auto n = line.find("--name=");
    names.insert(line.substr(n + 7, line.find(' ', n) - n - 7));
  }
  EXPECT_EQ(listed.size(), 6u);
  int blocks = 0;
  for (std::int32_t i = 0; i < res.Size(); ++i) {
    const TWinResourceEntry& e = res.At(i);
    if (e.Type == kResString) continue;  // listed by block, indexed by string
    EXPECT_EQ(listed.count({e.Offset, e.Length}), 1u) << HeapStrToStr(e.Name);
    ++blocks;
  }
  EXPECT_EQ(blocks, 5);
  EXPECT_EQ(names, (std::set<std::string>{"'EXITKEY'", "'OKKEY'", "101", "1", "'FONT_FNR'", "'VERSION'"}));
  EXPECT_NE(res.Find(101, "SYSTEM16"), nullptr);
  EXPECT_NE(res.Find(6, "0"), nullptr);  // block 1: strings 0, 1 and 3
  EXPECT_NE(res.Find(6, "3"), nullptr);
  EXPECT_EQ(res.Find(6, "2"), nullptr);
}

TEST(BmpServer, PathsSizesAndTiling) {
  BMP_Server server;
  EXPECT_EQ(server.PicturePath("ARROW"), "ARROW.BMP");
  EXPECT_EQ(server.PicturePath("PHOTO.JPG"), "PHOTO.JPG");
  EXPECT_EQ(BMP_Server("LIB").PicturePath("A"), "LIB:A.BMP");
  std::int32_t w = 7, h = 7;
  server.GetSize("NOSUCHPICTURE", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // A 10 x 6 picture tiled over a rectangle narrower than two copies: cut at its edge.
  TempDir dir;
  platform::TBitmap picture(10, 6);
  picture.Canvas().Brush() = {0x0000FF, platform::TBrushStyle::bsSolid};
  picture.Canvas().FillRect({0, 0, 10, 6});
  const std::string file = (dir / "TILE.BMP").string();
  ASSERT_TRUE(picture.SaveToFile(file));
  TKGRView view;
  view.SetSize(100, 100);
  view.Loaded();
  view.SetViewportRect(0, 0, 99, 99);
  TKGRView* before = SetGR(&view);
  server.GetSize(file, w, h);
  EXPECT_EQ((std::array<int, 2>{w, h}), (std::array<int, 2>{10, 6}));
  server.Tile(file, 5, 5, 19, 16);
  const platform::TBitmap& s = view.BackBuffer().Bitmap();
  EXPECT_EQ(s.Pixel(5, 5), 0x0000FFu);
  EXPECT_EQ(s.Pixel(19, 16), 0x0000FFu);
  EXPECT_NE(s.Pixel(20, 5), 0x0000FFu);
  EXPECT_NE(s.Pixel(5, 17), 0x0000FFu);
  std::int32_t l, t, r, b;
  view.GetViewportRect(l, t, r, b);
  EXPECT_EQ((std::array<int, 4>{l, t, r, b}), (std::array<int, 4>{0, 0, 99, 99}));
  SetGR(before);
}

TEST(FontManager, NamesOfTheConsolesTable) {
  FontManager fonts;
  EXPECT_EQ(fonts.FontIndex("SYSTEM16"), 10);
  EXPECT_EQ(fonts.FontIndex("ZOROZO.DLL:NOSUCH"), 0);
  EXPECT_EQ(fonts.FontIndex("helv13"), 5);
}

}  // namespace
}  // namespace kv::test
