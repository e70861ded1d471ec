/*
 * Writes resources as a bundle appended to a copy of an executable and reads them back by type and
 * name. A writer collects entries, either given directly or taken from an opened bundle, and puts
 * them behind the program's bytes; a reader finds the bundle from the trailer at the end of the
 * file. Opening checks the layout and leaves the bundle empty when it is wrong, while the data of
 * a resource is checked when it is loaded. The tests therefore damage layout and data separately,
 * and also change a file after it has been opened.
 */
#include "platform/resource_bundle.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// The data of a resource as LoadResource gives it ("<none>" where it refuses).
std::string Text(const TResourceBundle& b, HRSRC r) {
  // A null resource is refused as well, so its size isn't read in that case.
  const void* data = b.LoadResource(r);
  return data ? std::string(static_cast<const char*>(data), r->Size) : "<none>";
}

// The length is given because the text holds a zero byte, which would otherwise end it. The
// literal is split after 7F since the "E" would be read as one more hex digit.
const std::string kProgram("\x7F" "ELF fake image\0with zeros", 26);

class Bundle : public testing::Test {
 protected:
  Bundle() { test::WriteFileBytes(exe_, kProgram); }
  // A writer holding the host's usual resources.
  static TResourceBundleWriter Usual() {
    TResourceBundleWriter w;
    EXPECT_TRUE(w.Add(RT_RCDATA, "krn", "KavroX3"));
    EXPECT_TRUE(w.Add("rcdata", "KVX", std::string("KVX\0\x01\x02", 6)));
    EXPECT_TRUE(w.Add(RT_RCDATA, "KVP", ""));
    EXPECT_TRUE(w.Add(RT_GROUP_ICON, "MainIcon", std::string("\0\0\1\0", 4)));
    EXPECT_TRUE(w.Add(RT_RCDATA, "\xEF\xF0\xEE\xE3", "cyrillic name"));  // "прог"
    return w;
  }
  // Must stay above the two paths, which are built from it in the order of declaration.
  test::TempDir dir_;
  std::filesystem::path exe_ = dir_ / "plinex";
  std::filesystem::path host_ = dir_ / "calc";
};

TEST_F(Bundle, WrittenResourcesAreFoundByTypeAndNameInAnyCase) {
  ASSERT_TRUE(Usual().WriteExecutable(exe_, host_));
  const std::string file = test::ReadFileBytes(host_);
  EXPECT_EQ(file.substr(0, kProgram.size()), kProgram);  // the executable itself is untouched

  TResourceBundle b;
  ASSERT_TRUE(b.Open(host_));
  ASSERT_EQ(b.Entries().size(), 5u);
  HRSRC krn = b.FindResource("RcData", "Krn");
  ASSERT_TRUE(krn);
  // Types and names are kept in capitals, whatever case they were added or asked for in.
  EXPECT_EQ(krn->Name, "KRN");
  EXPECT_EQ(Text(b, krn), "KavroX3");
  // Loading also fills the entry's own pointer, and both are the same memory.
  EXPECT_EQ(b.LoadResource(krn), krn->Data);
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "KVX")), std::string("KVX\0\x01\x02", 6));
  HRSRC kvp = b.FindResource(RT_RCDATA, "KVP");
  ASSERT_TRUE(kvp);
  EXPECT_EQ(TResourceBundle::SizeofResource(kvp), 0u);
  // An empty resource loads as a non-null pointer of size 0, which tells it from a missing one.
  EXPECT_TRUE(b.LoadResource(kvp));
  // Case folding covers the Cyrillic bytes as well: EF F0 EE E3 is found as CF D0 CE C3.
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "\xCF\xD0\xCE\xC3")), "cyrillic name");  // "ПРОГ"
  HICON icon = b.LoadIcon("MAINICON");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Size, 4u);

  // Another type or name is not found.
  EXPECT_FALSE(b.FindResource(RT_GROUP_ICON, "KRN"));
  EXPECT_FALSE(b.FindResource(RT_RCDATA, "KEI"));
  // KRN exists, but as another type; an icon is looked for among the icon groups alone.
  EXPECT_FALSE(b.LoadIcon("KRN"));
  EXPECT_FALSE(b.FindResource("", "KRN"));
  EXPECT_FALSE(b.LoadResource(nullptr));

  // The same bytes given in memory read the same.
  TResourceBundle m;
  // The whole file is given, program included: the reader works back from the end and needs no
  // offset.
  ASSERT_TRUE(m.Assign(file));
  EXPECT_EQ(Text(m, m.FindResource(RT_RCDATA, "KRN")), "KavroX3");
}

TEST_F(Bundle, RewritingReplacesTheOldBundleAndKeepsWhatIsNotGivenAgain) {
  ASSERT_TRUE(Usual().WriteExecutable(exe_, host_));
  TResourceBundle first;
  ASSERT_TRUE(first.Open(host_));

  TResourceBundleWriter w;
  // Given before AddFrom, which fills in the four resources not yet held and leaves this one as it
  // is.
  ASSERT_TRUE(w.Add(RT_RCDATA, "KRN", "QEL"));
  w.AddFrom(first);
  ASSERT_EQ(w.Count(), 5u);
  const auto again = dir_ / "again";
  ASSERT_TRUE(w.WriteExecutable(host_, again));
  // The source already carried a bundle. It is cut off before the new one is appended, or bundles
  // would pile up with each rewriting.
  EXPECT_EQ(test::ReadFileBytes(again), kProgram + w.Bytes());

  TResourceBundle b;
  ASSERT_TRUE(b.Open(again));
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "KRN")), "QEL");
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "KVX")), std::string("KVX\0\x01\x02", 6));

  // Add on a held resource replaces its data.
  ASSERT_TRUE(w.Add(RT_RCDATA, "krn", "Other"));
  EXPECT_EQ(w.Count(), 5u);
}

TEST_F(Bundle, TheCopyKeepsTheExecutablesPermissions) {
  // An unusual mode, so that a copy made with default permissions would show.
  ASSERT_EQ(chmod(exe_.c_str(), 0750), 0);
  ASSERT_TRUE(Usual().WriteExecutable(exe_, host_));
  struct stat st {};
  ASSERT_EQ(stat(host_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST_F(Bundle, AHostThatIsRunningIsReplaced) {
  // A running program's file cannot be opened for writing; the new host takes its place.
  std::filesystem::copy_file("/bin/sleep", host_);
  ASSERT_EQ(chmod(host_.c_str(), 0755), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // If the exec fails, the child must leave at once by _exit and not go on running the tests.
    execl(host_.c_str(), "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the child runs the file, writing it would still work: wait for the exec.
  const std::filesystem::path running = "/proc/" + std::to_string(child) + "/exe";
  std::error_code ec;
  // Before the exec the link names the test program. The wait is bounded: 500 turns of 2 ms, about
  // a second.
  for (int i = 0; i < 500 && std::filesystem::read_symlink(running, ec).filename() != host_.filename(); ++i)
    usleep(2000);
  // The result is kept and checked after the child is killed and reaped, since a failed ASSERT
  // here would return and leave it running.
  const bool written = Usual().WriteExecutable(exe_, host_);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(written);
  TResourceBundle b;
  ASSERT_TRUE(b.Open(host_));
  EXPECT_NE(b.FindResource(RT_RCDATA, "KRN"), nullptr);
  // No file of the name with ".new" may stay behind beside the host.
  EXPECT_FALSE(std::filesystem::exists(host_.string() + ".new"));
}

TEST_F(Bundle, WriterRefusesTextsTheLayoutCannotHold) {
  TResourceBundleWriter w;
  EXPECT_FALSE(w.Add("", "KRN", "x"));
  EXPECT_FALSE(w.Add(RT_RCDATA, "", "x"));
  // The lengths of type and name take one byte each in the entry's header, so 255 is the longest
  // and 256 is refused.
  EXPECT_FALSE(w.Add(RT_RCDATA, std::string(256, 'A'), "x"));
  EXPECT_TRUE(w.Add(RT_RCDATA, std::string(255, 'A'), "x"));
  std::string error;
  EXPECT_FALSE(w.WriteExecutable(dir_ / "missing", host_, &error));
  EXPECT_FALSE(error.empty());
  // A folder given for the executable is no file to read (its stream's size is no size).
  error.clear();
  EXPECT_FALSE(w.WriteExecutable(dir_.path(), host_, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(Bundle, FilesWithoutABundleHaveNoResources) {
  TResourceBundle b;
  EXPECT_FALSE(b.Open(exe_));
  EXPECT_FALSE(b.Open(dir_ / "missing"));
  EXPECT_FALSE(b.Assign(""));
  // A failed Open or Assign leaves the bundle empty but usable.
  EXPECT_TRUE(b.Empty());
  // The test program is an executable without resources.
  EXPECT_TRUE(ExecutableResources().Empty());
  EXPECT_FALSE(ExecutableResources().FindResource(RT_RCDATA, "KRN"));
}

// Offsets into a file of one entry: header at 0, type "RCDATA" at 12, name "KRN" at 18,
// data "KavroX3" at 21, trailer at 28.
TEST_F(Bundle, DamagedLayoutsLeaveTheBundleEmpty) {
  TResourceBundleWriter w;
  ASSERT_TRUE(w.Add(RT_RCDATA, "KRN", "KavroX3"));
  const std::string good = w.Bytes();
  // The entry is 12 + 6 + 3 + 7 = 28 bytes, so the trailer's fields are addressed below as 28 plus
  // their place in it.
  ASSERT_EQ(good.size(), 28u + kBundleTrailerSize);
  // Changes a fresh copy from the given place on, so each case has one fault and `good` stays
  // intact.
  auto poke = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::string s = good;
    for (uint8_t b : bytes) s[at++] = static_cast<char>(b);
    return s;
  };
  // The trailer holds the bundle's size at 0, the count at 8, the version at 12 and the magic at
  // 16. The right size is 52, so 51 would start one byte into the entry's header. The data's size
  // at 4 is 7: with 8 it would reach into the trailer, with 6 a byte would be left over. The
  // largest values would wrap round if the reader added to them without care.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"magic", poke(28 + 16, {'X'})},
      {"version", poke(28 + 12, {2})},
      {"bundle size past the file", poke(28, {0xFF, 0xFF})},
      {"bundle size below the trailer", poke(28, {23, 0})},
      {"bundle size not at the first entry", poke(28, {51, 0})},
      {"bundle size of 2^64-1", poke(28, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"count too high", poke(28 + 8, {2})},
      {"count of 2^32-1", poke(28 + 8, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"count zero", poke(28 + 8, {0})},
      {"empty type", poke(0, {0})},
      {"empty name", poke(1, {0})},
      {"data past the trailer", poke(4, {8})},
      {"data size of 2^32-1", poke(4, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"data ends short of the trailer", poke(4, {6})},
      {"cut trailer", good.substr(0, good.size() - 1)},
      {"trailer only, of a longer bundle", good.substr(28)},
  };
  for (const auto& c : cases) {
    TResourceBundle b;
    EXPECT_FALSE(b.Assign(c.bytes)) << c.what;
    EXPECT_TRUE(b.Empty()) << c.what;
    EXPECT_FALSE(b.FindResource(RT_RCDATA, "KRN")) << c.what;
    // The same bytes again through a file, behind a prefix standing for the program: memory and
    // file must refuse alike.
    test::WriteFileBytes(host_, "prefix" + c.bytes);
    EXPECT_FALSE(b.Open(host_)) << c.what;
    EXPECT_TRUE(b.Empty()) << c.what;
  }
  TResourceBundle b;
  // The unchanged bytes are accepted, so the refusals above come from the changes.
  EXPECT_TRUE(b.Assign(good));
}

TEST_F(Bundle, LowerCaseTextsWrittenElsewhereAreFound) {
  ASSERT_TRUE(Usual().WriteExecutable(exe_, host_));
  std::string file = test::ReadFileBytes(host_);
  // Type and name stand next to each other without a separator. The replacement has the same nine
  // characters, so no length or offset changes.
  const size_t at = file.rfind("RCDATAKRN");
  ASSERT_NE(at, std::string::npos);
  file.replace(at, 9, "RcDatakrn");
  TResourceBundle b;
  ASSERT_TRUE(b.Assign(file));
  HRSRC krn = b.FindResource(RT_RCDATA, "KRN");
  ASSERT_TRUE(krn);
  EXPECT_EQ(krn->Type, "RCDATA");
  EXPECT_EQ(krn->Name, "KRN");
  // The data still loads, so its check doesn't depend on the letters of type and name.
  EXPECT_EQ(Text(b, krn), "KavroX3");
}

TEST_F(Bundle, AnOpenedBundleReadsEachResourceFromTheFileWhenItIsFirstLoaded) {
  // More than one window of headers, with data both smaller and larger than the window.
  TResourceBundleWriter w;
  std::vector<std::string> names, data;
  for (int i = 0; i < 60; ++i) {
    names.push_back("R" + std::to_string(i));
    // Sizes run from 700 to 759, except for number 30 with 40000. Each is one letter repeated, and
    // the letter comes round again after 26.
    data.push_back(std::string(i == 30 ? 40000 : 700 + i, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(w.Add(RT_RCDATA, names.back(), data.back()));
  }
  ASSERT_TRUE(w.WriteExecutable(exe_, host_));
  TResourceBundle b;
  ASSERT_TRUE(b.Open(host_));
  ASSERT_EQ(b.Entries().size(), 60u);
  // Opening reads the headers; the data pointers stay null until a resource is loaded.
  for (const auto& e : b.Entries()) EXPECT_EQ(e.Data, nullptr) << e.Name;
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "R30")), data[30]);
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "R59")), data[59]);

  // The file copied over in place: what was read stays, what changed is refused, the rest
  // still reads, and nothing is read past a file cut short.
  std::string file = test::ReadFileBytes(host_);
  // R27 and R53 consist of the same letter and are longer, but lie further on; the first match is
  // R1.
  const size_t r1 = file.find(data[1]);
  ASSERT_NE(r1, std::string::npos);
  file[r1] = 'Z';
  {
    // Opened without truncation, so the bytes are written over the same file, unlike
    // WriteExecutable, which puts a new one in its place.
    std::FILE* f = std::fopen(host_.c_str(), "r+b");
    ASSERT_TRUE(f);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
    std::fclose(f);
  }
  // R1 wasn't loaded before the change, so it is read now and its data no longer fits its check.
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "R1")), "<none>");
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "R2")), data[2]);
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "R30")), data[30]);
  // Leaves 126 bytes, well before R40's data. R59 was loaded earlier and is answered from memory.
  ASSERT_EQ(truncate(host_.c_str(), static_cast<off_t>(kProgram.size() + 100)), 0);
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "R40")), "<none>");
  EXPECT_EQ(Text(b, b.FindResource(RT_RCDATA, "R59")), data[59]);
}

TEST_F(Bundle, DamagedDataIsFoundButNotLoaded) {
  ASSERT_TRUE(Usual().WriteExecutable(exe_, host_));
  std::string file = test::ReadFileBytes(host_);
  // Flip the first byte of the KVX and icon data, found where the reader places them.
  {
    TResourceBundle m;
    ASSERT_TRUE(m.Assign(file));
    const auto& first = m.Entries().front();
    // Steps back from the first entry's data over its name, type and header to the bundle's first
    // byte in memory.
    const uint8_t* bundleBase = first.Data - kBundleEntryHeaderSize - first.Type.size() - first.Name.size();
    // The bundle ends with the file, so its start is the file's size less the bundle's.
    const size_t bundleStart = file.size() - static_cast<size_t>(BundleSizeOf(file));
    for (HRSRC r : {m.FindResource(RT_RCDATA, "KVX"), m.FindResource(RT_GROUP_ICON, "MAINICON")}) {
      ASSERT_TRUE(r);
      const size_t at = bundleStart + static_cast<size_t>(r->Data - bundleBase);
      // Flipping a bit is sure to change the byte, whatever it was; writing a fixed value might
      // not.
      file[at] = static_cast<char>(file[at] ^ 0x40);
    }
  }
  test::WriteFileBytes(host_, file);
  TResourceBundle b;
  ASSERT_TRUE(b.Open(host_));
  HRSRC kvx = b.FindResource(RT_RCDATA, "KVX");
  // Headers are intact, so the resource is still found; the damage shows on loading.
  ASSERT_TRUE(kvx);
  EXPECT_FALSE(b.LoadResource(kvx));
  EXPECT_FALSE(b.LoadIcon("MAINICON"));
  EXPECT_TRUE(b.LoadResource(b.FindResource(RT_RCDATA, "KRN")));

  // Rebuilding from it drops what is damaged.
  TResourceBundleWriter w;
  w.AddFrom(b);
  // Of the five usual resources the two damaged ones are left out.
  EXPECT_EQ(w.Count(), 3u);
}

TEST(BundleCrc, MatchesTheIeeeCheckValue) {
  // The nine digits are the customary check text for CRCs, and this is the known result for
  // CRC-32. For empty input the starting value and the final inversion cancel out to 0.
  EXPECT_EQ(BundleCrc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(BundleCrc32("", 0), 0u);
}

}  // namespace
}  // namespace kv::platform
