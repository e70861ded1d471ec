#include "core/vma.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/container_memory.h"
#include "core/error_report.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {
namespace fs = std::filesystem;

struct Report {
  int module, number;
  std::string detail;
};
std::vector<Report> g_reports;
void Collect(int module, int number, const char* detail) { g_reports.push_back({module, number, detail ? detail : ""}); }

class VmaTest : public testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    previous_ = SetRuntimeErrorReporter(&Collect);
  }
  void TearDown() override {
    SetRuntimeErrorReporter(previous_);
    platform::SetMessageBoxResponder(nullptr);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  test::TempDir dir_;
  RuntimeErrorReporter previous_ = nullptr;
};

std::string Pattern(size_t n, int seed = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + (i * 7 + seed) % 26);
  return s;
}

TEST_F(VmaTest, CreateDeletesAnExistingFileAndAnUnwrittenArrayLeavesNone) {
  const std::string path = Path("pages.dat");
  test::WriteFileBytes(path, "old content");
  {
    TVMA a(4, 64, 4, path, TVMA::OpenMode::Create);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(a.Last, -1);
    EXPECT_EQ(a.PageHigh, 9);
    a.ItemPtr(3);  // in memory only
    EXPECT_EQ(a.Last, 3);
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(VmaTest, OpenCountsWholeRecordsOfTheFile) {
  const std::string path = Path("f.dat");
  test::WriteFileBytes(path, Pattern(1000));
  auto a = TVMA::CreateOpen(44, 512, 4, path);  // 8 records of 352 bytes a page
  EXPECT_EQ(a->RecsPerPage, 8u);
  EXPECT_EQ(a->Last, 21);
  EXPECT_TRUE(a->FileHasData);
  for (int p = 0; p <= 2; ++p) EXPECT_EQ(a->PageTable[p].State, TVMA::kPageOnDisk) << p;
  EXPECT_EQ(a->PageTable[3].State, TVMA::kPageEmpty);
  std::string rec(44, '\0');
  a->ReadRecords(21, rec.data(), 1);
  EXPECT_EQ(rec, Pattern(1000).substr(21 * 44, 44));
  EXPECT_EQ(a->PageTable[2].State, TVMA::kPageClean);

  for (const char* content : {"", "short"}) {
    test::WriteFileBytes(path, content);
    auto b = TVMA::CreateOpen(44, 512, 4, path);
    EXPECT_EQ(b->Last, -1) << content;
    EXPECT_FALSE(b->FileHasData) << content;
  }
  auto missing = TVMA::CreateReadOnly(44, 512, 4, Path("none.dat"));
  EXPECT_EQ(missing->Last, -1);
  EXPECT_TRUE(g_reports.empty());
}

// The page file is the records in order with no header; while the array lives it holds
// whole pages, and DestroySave cuts it to the records.
TEST_F(VmaTest, PageFileIsThePlainRecords) {
  const std::string path = Path("recs.dat");
  TVMA a(3, 12, 8, path);  // 4 records a page
  ASSERT_EQ(a.PageBytes, 12u);
  a.WriteRecords(0, "abcdefghijklmno", 5);
  EXPECT_EQ(a.Last, 4);
  EXPECT_EQ(a.Cursor, 5);
  a.Flush();
  EXPECT_EQ(a.PagesInMemory, 0);
  EXPECT_EQ(test::ReadFileBytes(path), std::string("abcdefghijklmno\0\0\0\0\0\0\0\0\0", 24));
  ASSERT_TRUE(a.DestroySave());
  EXPECT_EQ(test::ReadFileBytes(path), "abcdefghijklmno");

  // A file made by hand reads back record by record.
  test::WriteFileBytes(path, "123456789xy");
  auto b = TVMA::CreateReadOnly(3, 12, 8, path);
  EXPECT_EQ(b->Last, 2);
  char rec[4] = {};
  b->ReadRecords(1, rec, 1);
  EXPECT_STREQ(rec, "456");
}

TEST_F(VmaTest, WrittenArrayMatchesAPlainArrayThroughEvictions) {
  const std::string path = Path("model.dat");
  std::vector<uint8_t> model;
  {
    TVMA a(6, 60, 2, path);  // 8 records a page, two pages in memory
    std::mt19937 rng(11);
    for (int step = 0; step < 400; ++step) {
      const int32_t index = static_cast<int32_t>(rng() % 300);
      const int32_t count = 1 + static_cast<int32_t>(rng() % 40);
      if (rng() % 3) {
        std::vector<uint8_t> data(static_cast<size_t>(count) * 6);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        a.WriteRecords(index, data.data(), count);
        if (model.size() < (index + count) * 6u) model.resize((index + count) * 6u, 0);
        std::copy(data.begin(), data.end(), model.begin() + index * 6);
      } else {
        std::vector<uint8_t> got(static_cast<size_t>(count) * 6);
        a.ReadRecords(index, got.data(), count);
        if (model.size() < (index + count) * 6u) model.resize((index + count) * 6u, 0);
        ASSERT_EQ(std::vector<uint8_t>(model.begin() + index * 6, model.begin() + (index + count) * 6), got)
            << "step " << step;
      }
      ASSERT_LE(a.PagesInMemory, 2);
      ASSERT_EQ(a.Last, static_cast<int32_t>(model.size() / 6) - 1);
    }
    ASSERT_TRUE(a.DestroySave());
  }
  const std::string file = test::ReadFileBytes(path);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), model);

  auto b = TVMA::CreateOpen(6, 60, 2, path);
  std::vector<uint8_t> all(model.size());
  b->ReadRecords(0, all.data(), b->Count());
  EXPECT_EQ(all, model);
}

TEST_F(VmaTest, CleanPagesAreDroppedUnwrittenAndReadAgain) {
  const std::string path = Path("six.dat");
  const std::string original = Pattern(6 * 4096);
  test::WriteFileBytes(path, original);
  auto a = TVMA::CreateOpen(1, 4096, 1, path);  // six pages of 4096 records
  ASSERT_EQ(a->Last, 6 * 4096 - 1);
  char c = 0;
  a->ReadRecords(0, &c, 1);
  EXPECT_EQ(c, original[0]);
  // Changed behind the array's back: a write-back of page 0 would undo this, a second
  // read of page 0 shows it.
  std::string changed = original;
  changed[0] = '#';
  test::WriteFileBytes(path, changed);
  a->ReadRecords(5 * 4096, &c, 1);
  EXPECT_EQ(a->PageTable[0].State, TVMA::kPageOnDisk);
  EXPECT_EQ(a->PagesInMemory, 1);
  a->ReadRecords(0, &c, 1);
  EXPECT_EQ(c, '#');
  a.reset();
  EXPECT_EQ(test::ReadFileBytes(path), changed);
}

TEST_F(VmaTest, ADroppedPageIsNeverWrittenOutLater) {
  auto a = TVMA::Create(1, 4096, 2, Path("drop.dat"));
  const char x = 'x', y = 'y';
  a->WriteRecords(0, &x, 1);
  a->WriteRecords(4096, &y, 1);
  a->DropPage(0);
  EXPECT_EQ(a->PageTable[0].State, TVMA::kPageEmpty);
  EXPECT_EQ(a->PagesInMemory, 1);
  // Two more pages: the evictions must pass the dropped page by.
  a->WriteRecords(2 * 4096, &x, 1);
  a->WriteRecords(3 * 4096, &x, 1);
  EXPECT_TRUE(g_reports.empty());
  EXPECT_FALSE(a->IoFailed);
  char c = 0;
  a->ReadRecords(4096, &c, 1);
  EXPECT_EQ(c, 'y');
}

// What a place found in a page in memory may rely on: the layout stays while pages only come
// into memory and records are read and written there, and changes whenever a page leaves.
TEST_F(VmaTest, TheLayoutChangesWhenAPageLeavesMemoryAndOnlyThen) {
  auto a = TVMA::Create(1, 4096, 2, Path("layout.dat"));
  auto b = TVMA::Create(1, 4096, 2, Path("other.dat"));
  EXPECT_NE(a->Layout, 0u);
  EXPECT_NE(a->Layout, b->Layout);
  const char x = 'x';
  char c = 0;
  uint64_t layout = a->Layout;
  a->WriteRecords(0, &x, 1);
  a->WriteRecords(4096, &x, 1);  // a second page, still room for it
  a->ReadRecords(0, &c, 1);
  a->ItemPtrForWrite(1);
  EXPECT_EQ(a->Layout, layout);
  struct Step {
    const char* what;
    void (*run)(TVMA&);
  };
  const Step steps[] = {
      {"an eviction", [](TVMA& v) { v.ItemPtr(2 * 4096); }},
      {"a dropped page", [](TVMA& v) { v.DropPage(1); }},
      {"a shorter array", [](TVMA& v) { v.SetCount(1); }},
      {"a flush", [](TVMA& v) { v.Flush(); }},
      {"a destroy", [](TVMA& v) { v.Destroy(); }},
  };
  for (const Step& step : steps) {
    a->ItemPtr(0);
    a->ItemPtr(4096);
    layout = a->Layout;
    step.run(*a);
    EXPECT_NE(a->Layout, layout) << step.what;
    EXPECT_NE(a->Layout, b->Layout) << step.what;
  }
}

TEST_F(VmaTest, PageLockedForWriteOutstaysMaxPagesUntilFlush) {
  const std::string path = Path("lock.dat");
  TVMA a(4, 16, 1, path);  // 4 records a page
  auto* rec = static_cast<int32_t*>(a.ItemPtrForWrite(0));
  for (int32_t i = 1; i <= 5; ++i) a.WriteRecords(i * 4, &i, 1);
  *rec = 1234;  // still the live page
  EXPECT_NE(a.PageTable[0].Page, nullptr);
  EXPECT_EQ(a.PageTable[0].Locked, 1);
  EXPECT_EQ(a.PagesInMemory, 2);
  a.Flush();
  EXPECT_EQ(a.PagesInMemory, 0);
  EXPECT_EQ(a.PageTable[0].Locked, 0);
  int32_t v = 0;
  a.ReadRecords(0, &v, 1);
  EXPECT_EQ(v, 1234);
  a.ReadRecords(20, &v, 1);
  EXPECT_EQ(v, 5);
}

TEST_F(VmaTest, PutRecordWritesItsPageAtOnce) {
  const std::string path = Path("put.dat");
  TVMA a(2, 8, 4, path);  // 4 records a page
  a.PutRecord(5, "xy");
  EXPECT_EQ(a.Cursor, 6);
  EXPECT_EQ(a.PageTable[1].State, TVMA::kPageModified);  // a new page stays modified
  EXPECT_EQ(test::ReadFileBytes(path), std::string(8, '\0') + std::string("\0\0xy\0\0\0\0", 8));
  a.Flush();
  a.PutRecord(4, "ab");
  EXPECT_EQ(a.PageTable[1].State, TVMA::kPageClean);  // was equal to the file, is again
  EXPECT_EQ(test::ReadFileBytes(path).substr(8, 4), "abxy");
}

TEST_F(VmaTest, SetCountKeepsAtLeastOneRecordAndDropsLaterPages) {
  const std::string path = Path("count.dat");
  TVMA a(4, 16, 10, path);
  std::vector<int32_t> v(20, 7);
  a.WriteRecords(0, v.data(), 20);
  a.ItemPtrForWrite(19);
  a.SetCount(0);
  EXPECT_EQ(a.Last, 0);
  EXPECT_EQ(a.PagesInMemory, 1);
  EXPECT_NE(a.PageTable[0].Page, nullptr);
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(a.PageTable[p].State, TVMA::kPageEmpty) << p;
    EXPECT_EQ(a.PageTable[p].Locked, 0) << p;
  }
  int32_t x = -1;
  a.ReadRecords(8, &x, 1);  // a dropped page comes back empty
  EXPECT_EQ(x, 0);
  a.SetCount(3);
  ASSERT_TRUE(a.DestroySave());
  EXPECT_EQ(test::ReadFileBytes(path).size(), 12u);
}

TEST_F(VmaTest, TextLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"ab\r\ncd\nef", {"ab", "cd", "ef"}},
      {"ab\rcd", {"ab", "cd"}},
      {"\n\nx\r\r\ny", {"", "", "x", "y"}},
      {"one", {"one"}},
  };
  for (const Case& c : cases) {
    const std::string path = Path("text.txt");
    test::WriteFileBytes(path, c.bytes);
    auto a = TVMA::CreateReadOnly(1, 4, 2, path);  // tiny pages: lines cross them
    std::vector<std::string> lines;
    std::string line;
    while (a->Cursor <= a->Last) {
      a->ReadLine(line);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << c.bytes;
  }

  const std::string path = Path("out.txt");
  {
    TVMA w(1, 4096, 4, path);
    w.WriteLine("first");
    w.WriteLine("");
    w.WriteLine(std::string(300, 'z'));
    EXPECT_TRUE(w.DestroySave());
  }
  EXPECT_EQ(test::ReadFileBytes(path), "first\r\n\r\n" + std::string(300, 'z') + "\r\n");
  auto r = TVMA::CreateOpen(1, 4096, 4, path);
  std::string line;
  r->Seek(9, false);
  r->ReadLine(line);
  EXPECT_EQ(line.size(), 300u);
  r->Seek(-311, true);
  r->ReadLine(line);
  EXPECT_EQ(line, "first");

  TVMA wide(2, 64, 2, Path("wide.dat"));
  wide.WriteLine("ab");  // text lines are for 1-byte records only
  EXPECT_EQ(wide.Last, -1);
}

TEST_F(VmaTest, ReadOnlyArrayAsksBeforeWritingAndWritesNothing) {
  const std::string path = Path("ro.dat");
  test::WriteFileBytes(path, "abcdefgh");
  std::vector<platform::MessageBoxRequest> asked;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked.push_back(r);
    return asked.size() == 1 ? platform::IDIGNORE : platform::IDRETRY;
  });
  {
    auto a = TVMA::CreateReadOnly(1, 4, 1, path);
    a->PutRecord(0, "X");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "VMA Error : try write for read only object. File:" + path);
    EXPECT_EQ(asked[0].caption, "VMA Error");
    EXPECT_EQ(asked[0].flags, platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR);
    a->Flush();  // the modified page asks again
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(a->DestroySave());  // a read-only array writes nothing and asks nothing
  }
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(test::ReadFileBytes(path), "abcdefgh");
  EXPECT_TRUE(g_reports.empty());
}

TEST_F(VmaTest, DestroyDeletesOnlyAFileTheArrayCreated) {
  struct Case {
    const char* what;
    bool existing;
    TVMA::OpenMode mode;
    bool write;
    bool kept;
  };
  const Case cases[] = {
      {"created and written", false, TVMA::OpenMode::Create, true, false},
      {"opened and written", true, TVMA::OpenMode::Open, true, true},
      {"opened and read", true, TVMA::OpenMode::Open, false, true},
      {"opened read-only", true, TVMA::OpenMode::ReadOnly, false, true},
      {"opened where none was, then written", false, TVMA::OpenMode::Open, true, false},
  };
  platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return platform::IDIGNORE; });
  for (const Case& c : cases) {
    const std::string path = Path("keep.dat");
    fs::remove(path);
    if (c.existing) test::WriteFileBytes(path, Pattern(64));
    {
      TVMA a(4, 16, 1, path, c.mode);
      char buf[4];
      a.ReadRecords(0, buf, 1);
      if (c.write) {
        a.WriteRecords(0, "WXYZ", 1);
        a.WriteRecords(12, "WXYZ", 1);  // evicts page 0: it is written
      }
      ASSERT_EQ(a.FileHasData, c.existing || c.write) << c.what;
    }
    EXPECT_EQ(fs::exists(path), c.kept) << c.what;
  }
}

TEST_F(VmaTest, WriteErrorIsReportedAndThePageStaysModified) {
  // The page file cannot be made; its name comes back as the system's own text.
  const std::string path = Path("\xD0\xBD\xD0\xB5\xD1\x82/pages.dat");  // UTF-8 folder name
  {
    TVMA a(4, 16, 1, path);
    a.WriteRecords(0, "abcd", 1);
    a.WriteRecords(4, "efgh", 1);  // evicting page 0 fails
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].module, 0);
    EXPECT_EQ(g_reports[0].number, TVMA::kWriteErrorNumber);
    EXPECT_EQ(g_reports[0].detail, platform::FromUtf8(path));
    EXPECT_NE(g_reports[0].detail.find("\xED\xE5\xF2/pages.dat"), std::string::npos);
    EXPECT_EQ(a.PageTable[0].State, TVMA::kPageModified);
    EXPECT_EQ(a.PagesInMemory, 2);
    char rec[5] = {};
    a.ReadRecords(0, rec, 1);
    EXPECT_STREQ(rec, "abcd");  // not lost
    g_reports.clear();
    a.PutRecord(1, "ijkl");
    EXPECT_EQ(g_reports.size(), 1u);
    a.Flush();  // neither page can go
    EXPECT_EQ(a.PagesInMemory, 2);
    EXPECT_FALSE(a.DestroySave());
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(VmaTest, ReadErrorIsReportedAndGivesAZeroPage) {
  const std::string path = Path("lost.dat");
  test::WriteFileBytes(path, Pattern(64));
  auto a = TVMA::CreateOpen(4, 16, 1, path);
  ASSERT_EQ(a->Last, 15);
  fs::resize_file(path, 16);  // pages 1..3 are gone from under the array
  int32_t v = -1;
  a->ReadRecords(4, &v, 1);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].number, TVMA::kReadErrorNumber);
  EXPECT_EQ(g_reports[0].detail, path);
  a->ReadRecords(0, &v, 1);  // page 0 is still there
  EXPECT_EQ(g_reports.size(), 1u);
}

// A long read takes pages in the file, pages in memory (a modified one among them) and a
// page the file lost, in one call, as reads of one record each would.
TEST_F(VmaTest, LongReadMixesFilePagesMemoryPagesAndALostPage) {
  const std::string path = Path("long.dat");
  const std::string bytes = Pattern(4 * 100);
  test::WriteFileBytes(path, bytes);
  auto a = TVMA::CreateOpen(4, 16, 2, path);  // 4 records a page
  ASSERT_EQ(a->Last, 99);
  a->WriteRecords(41, "WXYZ", 1);  // page 10 in memory, modified
  int32_t one = 0;
  a->ReadRecords(60, &one, 1);  // page 15 in memory, clean
  fs::resize_file(path, 4 * 90);  // page 22 is cut short, pages 23 and 24 are gone
  std::string got(4 * 97, '\0');
  a->ReadRecords(3, got.data(), 97);
  std::string want = bytes.substr(12, 4 * 97);
  want.replace(4 * (41 - 3), 4, "WXYZ");
  std::fill(want.begin() + 4 * (90 - 3), want.end(), '\0');
  EXPECT_EQ(got, want);
  EXPECT_EQ(a->Cursor, 100);
  ASSERT_EQ(g_reports.size(), 2u);  // each lost page once
  EXPECT_EQ(g_reports[0].number, TVMA::kReadErrorNumber);
  EXPECT_LE(a->PagesInMemory, 2);
}

// A long write goes around the pages in memory (a modified, a clean and a locked one) and
// past the file's end; what the array and the file hold is what writes of one record each
// would leave.
TEST_F(VmaTest, LongWriteMixesFilePagesMemoryPagesAndNewPages) {
  const std::string path = Path("long-write.dat");
  const std::string bytes = Pattern(4 * 60);
  test::WriteFileBytes(path, bytes);
  auto a = TVMA::CreateOpen(4, 16, 3, path);  // 4 records a page
  a->WriteRecords(41, "WXYZ", 1);             // page 10 modified
  int32_t one = 0;
  a->ReadRecords(50, &one, 1);                         // page 12 clean
  std::memcpy(a->ItemPtrForWrite(20), "LOCK", 4);      // page 5 locked
  const std::string data = Pattern(4 * 97, 3);
  a->WriteRecords(3, data.data(), 97);
  EXPECT_EQ(a->Cursor, 100);
  EXPECT_EQ(a->Last, 99);
  EXPECT_TRUE(g_reports.empty());
  std::string want = bytes.substr(0, 12) + data;
  std::string got(4 * 100, '\0');
  a->ReadRecords(0, got.data(), 100);
  EXPECT_EQ(got, want);
  ASSERT_TRUE(a->DestroySave());
  EXPECT_EQ(test::ReadFileBytes(path), want);
}

TEST_F(VmaTest, FileThatCannotBeOpenedIsReportedAndGivesAnEmptyArray) {
  const std::string path = Path("folder");
  fs::create_directory(path);
  {
    auto a = TVMA::CreateOpen(4, 16, 1, path);
    EXPECT_EQ(a->Last, -1);
    EXPECT_FALSE(a->FileHasData);
  }
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].number, TVMA::kReadErrorNumber);
  EXPECT_TRUE(fs::is_directory(path));
}

void* FailNew(void* block, size_t bytes) { return block ? std::realloc(block, bytes) : nullptr; }
void* FailResize(void* block, size_t bytes) { return block ? nullptr : std::malloc(bytes); }

TEST(VmaDeathTest, MemoryFailuresEndTheProcessWithTheirMessage) {
  test::TempDir dir;
  const std::string path = (dir / "x.dat").string();
  EXPECT_EXIT(
      {
        TVMA a(4, 16, 4, path);
        SetContainerRealloc(&FailNew);
        a.ItemPtr(0);
      },
      testing::ExitedWithCode(1), "\\[VMA Error\\] TVMA Error : memory allocation error\\.");
  EXPECT_EXIT(
      {
        TVMA a(4, 16, 4, path);
        SetContainerRealloc(&FailResize);
        a.ItemPtr(4 * 10);  // page 10: the table of 10 entries must grow
      },
      testing::ExitedWithCode(1), "\\[VMA Error\\] TVMA Error : memory reallocation error\\.");
}

TEST(VmaDeathTest, AbortOnAReadOnlyWriteEndsTheProcess) {
  test::TempDir dir;
  const std::string path = (dir / "ro.dat").string();
  test::WriteFileBytes(path, "abcd");
  EXPECT_EXIT(
      {
        auto a = TVMA::CreateReadOnly(1, 16, 4, path);
        a->PutRecord(0, "z");  // nobody answers: the default button is Abort
      },
      testing::ExitedWithCode(1), "try write for read only object");
}

}  // namespace
}  // namespace kv
