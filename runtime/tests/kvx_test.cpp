/*
 * Builds program images with WriteKvxImage, writes them to a temporary folder and loads them back
 * through TKVX, both from disk and from memory. Generated cells carry their index and a per-module
 * salt, so a read shows which module and which position the code came from. Opening a file adds an
 * entry, switching selects a module's code, and ReadInstruction then walks its cells through a
 * paged or in-memory store. The remaining tests cover damaged images, library lookup by qualified
 * names, object modules on disk and unloading of files.
 */
#include "runtime/image/kvx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "core/file_names.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "runtime/image/kvx_image_writer.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Code of n cells whose tags and payloads tell their index and module apart.
std::string Code(int n, int16_t salt) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    // Cell 3 with salt 1000 gets tag 1003 and payload 1004.5. The tag repeats after 1000 cells to
    // stay within 16 bits; the payload keeps growing and tells cell 0 from cell 1000.
    TOperandCell c = MakeCell(static_cast<int16_t>(salt + i % 1000), i * 1.5 + salt);
    out.append(reinterpret_cast<const char*>(&c), sizeof c);
  }
  return out;
}

bool CellIs(const TOperandCell& c, int i, int16_t salt) {
  return c.Tag == static_cast<int16_t>(salt + i % 1000) && c.Number() == i * 1.5 + salt;
}

TKvxImageContent KvxProgram(const std::string& module, std::vector<TKvxImageResource> extra = {},
                      uint8_t version = 183) {
  TKvxImageContent content;
  content.Version = version;
  content.ModuleName = module + ".KVX";
  content.Resources.push_back({99, module, Code(5, 1000), 0});
  for (auto& r : extra) content.Resources.push_back(r);
  return content;
}

// Changes the working directory, which the whole process shares, and puts it back on leaving the
// scope, also when an ASSERT returns early from the test.
class KvxCurrentDir {
 public:
  explicit KvxCurrentDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~KvxCurrentDir() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

class KvxTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& file, const TKvxImageContent& content) {
    return PutBytes(file, WriteKvxImage(content));
  }
  std::string PutBytes(const std::string& file, const std::string& bytes) {
    fs::create_directories((dir_ / file).parent_path());
    test::WriteFileBytes(dir_ / file, bytes);
    return (dir_ / file).string();
  }
  // The name as a program passes it: Windows-1251, any letter case.
  std::string Name(const std::string& file) { return platform::FromUtf8((dir_ / file).string()); }

  test::TempDir dir_;
};

TEST_F(KvxTest, LoadSelectsTheProgramCodeAndReadsItsCells) {
  Put("prog.kvx", KvxProgram("PROG", {{99, "HELPER", Code(3, 2000), 0},
                                   {1, "LOGO.BMP", "BMbitmap", 0},
                                   {50, "MODEL.KMD", "model-bytes", 0}}));
  TKVX kvx(Name("PROG.KVX"));  // the disk name differs in letter case
  ASSERT_EQ(kvx.Current, 0);
  EXPECT_EQ(kvx.Files[0].ModuleName, "PROG");
  EXPECT_EQ(kvx.Files[0].ResourceHigh, 3);
  EXPECT_EQ(kvx.Files[0].HasPictures, 1);
  TOperandCell c;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(kvx.ReadInstruction(c));
    EXPECT_TRUE(CellIs(c, i, 1000)) << i;
  }
  // PC counts bytes: five cells of 10 bytes each. SetInstructionIndex takes a cell number instead.
  EXPECT_EQ(kvx.PC, 50);
  kvx.SetInstructionIndex(2);
  ASSERT_TRUE(kvx.ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 2, 1000));

  // Switching starts the new module at its first cell, although the previous module had been read
  // past cell 2.
  ASSERT_TRUE(kvx.SwitchLibrary("HELPER"));
  ASSERT_TRUE(kvx.ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 0, 2000));

  struct Sink : TStreamLoadable {
    bool LoadFromStream(TStream& s) override {
      got.resize(n);
      return s.Read(got.data(), n) == n;
    }
    size_t n;
    std::string got;
  };
  Sink model;
  model.n = 11;
  EXPECT_TRUE(kvx.LoadClassTable(model, true));
  EXPECT_EQ(model.got, "model-bytes");
  Sink picture;
  picture.n = 8;
  EXPECT_TRUE(kvx.LoadPicture("logo.bmp", picture));
  EXPECT_EQ(picture.got, "BMbitmap");
  EXPECT_FALSE(kvx.LoadPicture("LOGO", picture));  // pictures keep their extension

  EXPECT_TRUE(kvx.ResourceExists("HELPER.OBJ3", rkind::Code));
  EXPECT_TRUE(kvx.ResourceExists("LOGO.BMP", rkind::Picture));
  EXPECT_FALSE(kvx.ResourceExists("NOPE", rkind::Code));
}

TEST_F(KvxTest, ShortNameVersionsLoadLikeCountedNames) {
  for (uint8_t version : {181, 182, 183}) {
    SCOPED_TRACE(int(version));
    // Both resource names are 12 characters long too, so the limit is tried in the index as well
    // as in the header.
    TKvxImageContent content = KvxProgram("TWELVECHARSX", {{99, "SUBROUTINE12", Code(2, 3000), 0},
                                                  {1, "PICTURE1.BMP", "BM", 0}},
                                 version);
    content.ModuleName = "TWELVECHARSX";  // 12 characters: the most a short text holds
    content.Screen = std::make_pair(800, 600);
    content.RuntimeName = "KCAD";
    content.HeaderText = "text";
    Put("v.kvx", content);
    TKVX kvx(Name("V.KVX"));
    EXPECT_EQ(kvx.Files[0].ModuleName, "TWELVECHARSX");
    EXPECT_EQ(kvx.ScreenWidth, 800);
    EXPECT_EQ(kvx.ScreenHeight, 600);
    // Version 181 yields the default runtime name and no header text even though the content set
    // both; the screen size comes through in all three versions.
    EXPECT_EQ(kvx.RuntimeName, version == 181 ? "QEL" : "KCAD");
    EXPECT_EQ(kvx.HeaderText, version == 181 ? "" : "text");
    TOperandCell c;
    ASSERT_TRUE(kvx.ReadInstruction(c));
    EXPECT_TRUE(CellIs(c, 0, 1000));
    ASSERT_TRUE(kvx.SwitchLibrary("SUBROUTINE12"));
    ASSERT_TRUE(kvx.ReadInstruction(c));
    EXPECT_TRUE(CellIs(c, 0, 3000));
    EXPECT_TRUE(kvx.ResourceExists("PICTURE1.BMP", rkind::Picture));
  }
  TKvxImageContent tooLong = KvxProgram("THIRTEENCHARS", {}, 182);
  EXPECT_THROW(WriteKvxImage(tooLong), KvxImageError);
}

// v183, a one-character name: the fields end at 353, where width and height follow.
std::string HeaderOfSize(int32_t headerSize) {
  std::string b = "KX";
  b += static_cast<char>(183);
  auto i32 = [&](int32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  i32(headerSize);
  // An index without entries is marked by -1, which the reader accepts, while the -7 among the
  // damaged files is refused.
  i32(-1);
  i32(1);
  b += "P";
  // 16 bytes are written so far: signature 2, version 1, three integers 12 and the name 1. Adding
  // 337 gives 353.
  b.append(337, '\0');
  i32(640);
  i32(480);
  i32(3);
  b += "RUN";
  i32(0);
  return b;
}

TEST_F(KvxTest, HeaderSizeAbove352CarriesTheScreenSize) {
  struct Case {
    int32_t size;
    int32_t width, height;
    const char* runtime;
  };
  // The bytes differ only in the size field. At 352 the reader leaves the screen at zero and the
  // runtime name at its default, though the values are present; at 353 it takes them.
  for (const Case& k : {Case{352, 0, 0, "QEL"}, Case{353, 640, 480, "RUN"}}) {
    SCOPED_TRACE(k.size);
    PutBytes("h.kvx", HeaderOfSize(k.size));
    TKVX kvx;
    ASSERT_EQ(kvx.OpenFile(Name("H.KVX")), 0);
    EXPECT_EQ(kvx.ScreenWidth, k.width);
    EXPECT_EQ(kvx.ScreenHeight, k.height);
    EXPECT_EQ(kvx.RuntimeName, k.runtime);
  }
  // The packer without a screen size writes 352.
  Put("p.kvx", KvxProgram("P"));
  TKVX kvx(Name("P.KVX"));
  EXPECT_EQ(kvx.ScreenWidth, 0);
  std::string bytes = test::ReadFileBytes(dir_ / "p.kvx");
  int32_t hs;
  std::memcpy(&hs, bytes.data() + 3, 4);
  EXPECT_EQ(hs, 352);
}

TEST_F(KvxTest, CellsAcrossPageBoundariesReadWholeUnderEviction) {
  // 12000 cells from an offset that is not a multiple of 10: several cells straddle the
  // 16384-byte pages, and reading them out of order keeps evicting the four held pages.
  TKvxImageContent content;
  content.ModuleName = "BIG";
  content.Resources.push_back({1, "A.BMP", std::string(123, 'x'), 0});
  content.Resources.push_back({99, "BIG", Code(12000, 7), 0});
  Put("big.kvx", content);
  TKVX kvx(Name("BIG.KVX"));
  std::vector<int> order(12000);
  for (int i = 0; i < 12000; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(42));
  int straddling = 0;
  for (int i : order) {
    const int64_t at = kvx.CodeBase + 10 * i;
    // A cell at file offset 16380 has its last byte at 16389, so it lies in pages 0 and 1.
    if (at / TKVX::PageSize != (at + 9) / TKVX::PageSize) ++straddling;
    kvx.SetInstructionIndex(i);
    TOperandCell c;
    ASSERT_TRUE(kvx.ReadInstruction(c));
    ASSERT_TRUE(CellIs(c, i, 7)) << i;
  }
  // Guards the test itself: without enough split cells the loop above would prove nothing about
  // joining two pages.
  EXPECT_GT(straddling, 3);
  auto* store = dynamic_cast<TKVXVMA*>(kvx.CodeStore);
  ASSERT_NE(store, nullptr);
  EXPECT_LE(store->LoadedCount, 4);
  EXPECT_EQ(store->Direct, nullptr);  // more pages than it keeps: never held whole

  // Past the end of the file: zeros and false, nothing read from outside the pages.
  kvx.SetInstructionIndex(12000);
  TOperandCell c;
  // A nonzero tag beforehand shows that the failed read clears the cell.
  c.Tag = 5;
  EXPECT_FALSE(kvx.ReadInstruction(c));
  EXPECT_EQ(c.Tag, 0);
  kvx.SetInstructionIndex(-1000000);
  EXPECT_FALSE(kvx.ReadInstruction(c));
}

TEST_F(KvxTest, AFileThePagesWouldHoldIsReadInPlace) {
  // 3000 cells span two pages: all of the file lies in memory and reads as the pages read it.
  TKvxImageContent content;
  content.ModuleName = "SMALL";
  content.Resources.push_back({99, "SMALL", Code(3000, 3), 0});
  Put("small.kvx", content);
  TKVX kvx(Name("SMALL.KVX"));
  auto* store = dynamic_cast<TKVXVMA*>(kvx.CodeStore);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(store->Direct, nullptr);
  int64_t first = -1, end = -1;
  // With pages the window around this offset would begin at 16384; beginning at 0 shows that the
  // whole file is one window.
  EXPECT_EQ(store->Window(kvx.CodeBase + 20000, first, end), store->Direct);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(end, store->Size + 1);
  for (int i = 0; i < 3000; i += 7) {
    kvx.SetInstructionIndex(i);
    TOperandCell c;
    ASSERT_TRUE(kvx.ReadInstruction(c));
    ASSERT_TRUE(CellIs(c, i, 3)) << i;
    TOperandCell stored;
    ASSERT_TRUE(store->ReadCell(kvx.CodeBase + 10 * i, stored));
    EXPECT_EQ(std::memcmp(&stored, &c, sizeof c), 0) << i;
  }
  kvx.SetInstructionIndex(3000);
  TOperandCell c;
  EXPECT_FALSE(kvx.ReadInstruction(c));
  store->Close();
  EXPECT_EQ(store->Direct, nullptr);
}

TEST(KvxMem, CountedTextsStayInsideTheImage) {
  // Each text is a four-byte length and its characters. The explicit sizes 7 and 6 keep the zero
  // bytes, at which a plain C string would end.
  const std::string image = std::string("\x03\0\0\0abc", 7) + std::string("\x05\0\0\0ab", 6);
  TKVXMem store(image.data(), int64_t(image.size()));
  PHeapStr s = store.ReadHeapStr();
  EXPECT_EQ(HeapStrToStr(s), "abc");
  // The returned text belongs to the caller, who frees it.
  HeapStrFree(s);
  EXPECT_EQ(store.ReadHeapStr(), nullptr);  // 5 bytes claimed, 2 there
}

TEST(KvxPageSize, RoundsToAPowerOfTwo) {
  struct Case {
    int32_t in, out;
  };
  // Between 512 and 1024 the switch comes after 819, close to four fifths of 1024 and not at the
  // midpoint 768: 700 and 819 go down, 820 goes up.
  for (const Case& k : {Case{16384, 16384}, Case{1000, 1024}, Case{700, 512}, Case{820, 1024},
                        Case{819, 512}, Case{1, 1}})
    EXPECT_EQ(TKVXVMA::RoundPageSize(k.in), k.out) << k.in;
}

TEST_F(KvxTest, DamagedFilesAreRefused) {
  const std::string good = WriteKvxImage(KvxProgram("PROG", {{99, "SUB", Code(2, 1), 0}}));
  // Overwrites as many bytes as it is given, so the size and all later offsets stay put and one
  // field alone is damaged. The header fields hit below include the header size at 3, the index
  // count at 7 and the name length at 11.
  auto patched = [&](size_t at, std::string bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  auto i32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const size_t index = 352;  // no screen size: the index starts at 352
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"signature", patched(0, "KY")},
      {"version 180", patched(2, std::string(1, char(180)))},
      {"version 184", patched(2, std::string(1, char(184)))},
      {"cut in the header", good.substr(0, 9)},
      {"cut in the name", good.substr(0, 13)},
      {"name longer than the file", patched(11, i32(1 << 30))},
      {"negative name length", patched(11, i32(-5))},
      {"header size past the end", patched(3, i32(int32_t(good.size()) + 1))},
      {"negative header size", patched(3, i32(-400))},
      {"index count the file cannot hold", patched(7, i32(1 << 28))},
      {"negative index count", patched(7, i32(-7))},
      {"cut in the index", good.substr(0, index + 10)},
      {"resource name past the end", patched(index + 1, i32(1 << 30))},
      {"resource offset past the end", patched(index + 1 + 4 + 9 + 9, i32(1 << 30))},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    PutBytes("bad.kvx", k.bytes);
    TKVX kvx;
    // A refused file leaves no entry behind. OpenFile reports it by -1, Load by an exception, and
    // CreateFromImage by an object without files.
    EXPECT_EQ(kvx.OpenFile(Name("BAD.KVX")), -1);
    EXPECT_EQ(kvx.FileHigh, -1);
    EXPECT_THROW(kvx.Load(Name("BAD.KVX")), KvxLoadError);
    EXPECT_EQ(kvx.CodeStore, nullptr);
    // The same bytes from memory.
    auto mem = TKVX::CreateFromImage(Name("BAD.KVX"), int64_t(k.bytes.size()), k.bytes.data());
    EXPECT_EQ(mem->FileHigh, -1);
  }
  // Resource data cut short: the file loads, and the missing cells read as zeros and false.
  PutBytes("cut.kvx", good.substr(0, good.size() - 15));
  TKVX kvx(Name("CUT.KVX"));
  ASSERT_TRUE(kvx.SwitchLibrary("SUB"));
  TOperandCell c;
  EXPECT_FALSE(kvx.ReadInstruction(c));
}

TEST_F(KvxTest, NameWithoutExtensionPrefersTheLibrary) {
  Put("PROG.KVX", KvxProgram("PROG"));
  TKvxImageContent lib = KvxProgram("PROG");
  lib.ModuleName = "PROG.KVL";
  Put("prog.kvl", lib);
  TKVX kvx;
  ASSERT_EQ(kvx.OpenFile(Name("PROG")), 0);
  EXPECT_EQ(kvx.Files[0].FileName, platform::AnsiUpperCase(Name("PROG.KVL")));
  EXPECT_EQ(kvx.FindFile(Name("prog")), 0);
  EXPECT_EQ(kvx.FindFile(Name("PROG.KVX")), -1);
  EXPECT_EQ(kvx.OpenFile(Name("PROG.KVX")), 1);
  // A failed open neither adds an entry nor disturbs the two that exist.
  EXPECT_EQ(kvx.OpenFile(Name("MISSING")), -1);
  EXPECT_EQ(kvx.FileHigh, 1);
}

TEST_F(KvxTest, LibraryNamesResolveFromTheFirstFilesFolder) {
  Put("app/main.kvx", KvxProgram("MAIN", {{99, "LOCAL", Code(1, 100), 0}}));
  TKvxImageContent lib;
  lib.ModuleName = "LIB.KVL";
  lib.Resources = {{99, "SUB", Code(2, 200), 0}};
  Put("app/lib.kvl", lib);
  lib.ModuleName = "DEEP.KVL";
  lib.Resources = {{99, "SUB", Code(2, 300), 0}, {99, "DEEP", Code(1, 400), 0}};
  Put("app/libs/deep.kvl", lib);
  test::TempDir elsewhere;
  // Declared after elsewhere, so the old directory is restored before that folder's object is
  // destroyed. Working from another folder proves that libraries are searched next to the main
  // program.
  KvxCurrentDir cwd(elsewhere.path());

  TKVX kvx(Name("app/main.kvx"));
  struct Case {
    const char* name;
    int32_t file;
    const char* remainder;
    bool unqualified;
  };
  // The order of the cases matters: LIB is opened on demand as file 1 and libs\deep as file 2, and
  // later checks rely on both numbers. One letter before the colon is a drive, so c:\dir\sub
  // counts as unqualified, and x\sub after a library name loses its folder.
  for (const Case& k : {Case{"LIB:SUB", 1, "SUB", false}, Case{":local", 0, "LOCAL", false},
                        Case{"c:\\dir\\sub", -1, "C:\\DIR\\SUB", true},
                        Case{"plain", 0, "PLAIN", true},
                        Case{"libs\\deep:x\\sub", 2, "SUB", false},
                        Case{"NOLIB:SUB", -1, "SUB", false}}) {
    SCOPED_TRACE(k.name);
    std::string name = k.name;
    // Starts as the opposite of the expected value, so a call that doesn't set it fails the check.
    bool unqualified = !k.unqualified;
    EXPECT_EQ(kvx.ResolveLibraryName(name, unqualified), k.file);
    EXPECT_EQ(name, k.remainder);
    EXPECT_EQ(unqualified, k.unqualified);
  }
  EXPECT_EQ(fs::current_path(), elsewhere.path());
  EXPECT_EQ(kvx.Current, 0);

  TOperandCell c;
  ASSERT_TRUE(kvx.SwitchLibrary("LIB:SUB"));
  EXPECT_EQ(kvx.Current, 1);
  ASSERT_TRUE(kvx.ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 0, 200));
  // Unqualified names look in the current file, then in the first.
  ASSERT_TRUE(kvx.SwitchLibrary("LOCAL"));
  EXPECT_EQ(kvx.Current, 0);
  ASSERT_TRUE(kvx.ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 0, 100));
  // An empty module part names the library's own module.
  ASSERT_TRUE(kvx.SwitchLibrary("LIBS\\DEEP:"));
  ASSERT_TRUE(kvx.ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 0, 400));
  EXPECT_FALSE(kvx.SwitchLibrary("LIB:NOSUCH"));
  // The failed switch leaves the library chosen before it current, although LIB itself is open as
  // file 1.
  EXPECT_EQ(kvx.Current, 2);
}

TEST_F(KvxTest, MissingSubroutineRunsFromAnObjectModule) {
  Put("main.kvx", KvxProgram("MAIN"));
  // Bare cells without any image header, which is why CodeBase is 0 below.
  PutBytes("sub.obj3", Code(4, 500));
  KvxCurrentDir cwd(dir_.path());
  TKVX kvx(Name("main.kvx"));
  // False means only that no open image holds SUB. The code from sub.obj3 is selected all the
  // same, so a caller has to look at Current too.
  EXPECT_FALSE(kvx.SwitchLibrary("SUB"));
  EXPECT_EQ(kvx.Current, TKVX::ObjectModule);
  EXPECT_EQ(kvx.CodeBase, 0);
  EXPECT_EQ(kvx.CurrentFileName(), "");
  TOperandCell c;
  kvx.SetInstructionIndex(3);
  ASSERT_TRUE(kvx.ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 3, 500));
  EXPECT_TRUE(kvx.ResourceExists("SUB", rkind::Code));  // found on disk
  // Back into the program: the object module is closed.
  ASSERT_TRUE(kvx.SwitchLibrary("MAIN"));
  EXPECT_EQ(kvx.Current, 0);
  EXPECT_FALSE(kvx.SwitchLibrary("LIB:SUB"));  // qualified names never fall back
  EXPECT_EQ(kvx.Current, 0);
}

TEST_F(KvxTest, UnloadingKeepsTheIndexesOfLaterFiles) {
  Put("main.kvx", KvxProgram("MAIN", {{1, "PIC.BMP", "BM-main", 0}}));
  for (const char* n : {"A", "B"}) {
    TKvxImageContent lib;
    lib.ModuleName = std::string(n) + ".KVL";
    lib.Resources = {{99, n, Code(1, 10), 0}};
    Put(std::string(n) + ".kvl", lib);
  }
  TKVX kvx(Name("main.kvx"));
  ASSERT_EQ(kvx.OpenFile(Name("A")), 1);
  ASSERT_EQ(kvx.OpenFile(Name("B")), 2);
  // A picture a library lacks is found in the first file.
  const std::string inB = platform::FromUtf8((dir_ / "B").string()) + ":PIC.BMP";
  EXPECT_TRUE(kvx.ResourceExists(inB, rkind::Picture));
  struct Sink : TStreamLoadable {
    bool LoadFromStream(TStream& s) override {
      got.resize(7);
      return s.Read(got.data(), 7) == 7;
    }
    std::string got;
  } picture;
  EXPECT_TRUE(kvx.LoadPicture(inB, picture));
  EXPECT_EQ(picture.got, "BM-main");
  ASSERT_TRUE(kvx.SwitchLibrary(Name("A") + ":A"));
  ASSERT_EQ(kvx.Current, 1);
  EXPECT_EQ(kvx.UnloadFile(Name("A")), 1);
  // The entry stays as an emptied placeholder, so B keeps index 2; closing up the list would
  // change the number of every later file.
  EXPECT_EQ(kvx.Files[1].FileName, "#del");
  EXPECT_EQ(kvx.Files[1].ResourceHigh, -1);
  // A was the current file, so the selection and the store pointer go with it; reads fail until
  // another module is chosen.
  EXPECT_EQ(kvx.Current, TKVX::NoFile);
  EXPECT_EQ(kvx.CodeStore, nullptr);
  EXPECT_EQ(kvx.FindFile(Name("B")), 2);
  EXPECT_EQ(kvx.UnloadFile(Name("A")), -1);
  TOperandCell c;
  EXPECT_FALSE(kvx.ReadInstruction(c));
  // Opening it again appends a new entry.
  EXPECT_EQ(kvx.OpenFile(Name("A")), 3);

  // Reset with an empty name drops the later files and selects the first again; CodeStore only
  // borrows the store that the entry owns.
  kvx.Reset("");
  EXPECT_EQ(kvx.FileHigh, 0);
  EXPECT_EQ(kvx.Current, 0);
  EXPECT_EQ(kvx.CodeStore, kvx.Files[0].Store.get());
  EXPECT_EQ(kvx.CloseAll(), 0);
  EXPECT_EQ(kvx.FileHigh, -1);
  EXPECT_EQ(kvx.Current, TKVX::NoFile);
  struct Nothing : TStreamLoadable {
    // Succeeds on any stream, so the false below comes from having no file and not from the sink.
    bool LoadFromStream(TStream&) override { return true; }
  } sink;
  EXPECT_FALSE(kvx.LoadClassTable(sink, true));
}

TEST_F(KvxTest, ProgramImageFromMemory) {
  const std::string image =
      WriteKvxImage(KvxProgram("HOSTED", {{50, "MODEL.KMD", "m", 0}, {99, "SUB", Code(2, 60), 0}}));
  auto kvx = TKVX::CreateFromImage("hosted.exe", int64_t(image.size()), image.data());
  ASSERT_EQ(kvx->FileHigh, 0);
  // The entry takes the image's name with .KVX in place of .exe, which lets the later Load find
  // it.
  EXPECT_EQ(fname::ExtractFileName(kvx->Files[0].FileName), "HOSTED.KVX");
  EXPECT_EQ(kvx->CodeBase, -1);
  TOperandCell c;
  EXPECT_FALSE(kvx->ReadInstruction(c));
  kvx->Load("hosted.kvx");  // the entry in memory, not a file
  ASSERT_TRUE(kvx->ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 0, 1000));
  ASSERT_TRUE(kvx->SwitchLibrary("SUB"));
  kvx->SetInstructionIndex(1);
  ASSERT_TRUE(kvx->ReadInstruction(c));
  EXPECT_TRUE(CellIs(c, 1, 60));
  // SUB has two cells and ends the image, so the read after index 1 finds nothing.
  EXPECT_FALSE(kvx->ReadInstruction(c));
}

}  // namespace
}  // namespace kv
