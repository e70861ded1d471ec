// Solid files: the tree code and shell blocks of the layout, a round trip that gives back the
// same bytes and a closed shell, and files that are short or inconsistent anywhere refused
// before anything is registered.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_file.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"
#include "geometry/solids/tests/kgm_test_contours.h"

namespace kv::test {
namespace {

// The contours, the object heap and the solid store are all global, so each test creates them anew
// and releases them in reverse order.
class KgmSolidFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    KgmObjectHeap = std::make_unique<VMObjects>();
    KgmCreateStore();
    KgmResetTolerances();
  }
  void TearDown() override {
    KgmFreeStore();
    KgmObjectHeap.reset();
    GpsCloseStore();
  }
  // A square with a hole beside a separate square: two shells chained through Next.
  int32_t TwoShells() {
    // Uses EXPECT throughout, because ASSERT returns without a value and cannot stand in a
    // function that returns int32_t.
    TKgmRegion r;
    EXPECT_TRUE(KgmNewRegion(r, 3, 0));
    const TPoly polys[3] = {Square(0, 0, 10), Square(3, 3, 4), Square(20, 0, 2)};
    for (int i = 0; i < 3; ++i) {
      const auto k = WriteContour(polys[i]);
      r[i + 1].First = k[0], r[i + 1].Last = k[1];
    }
    KgmRegionBoxes(r);
    KgmBuildRegionTree(r);
    // The two points give the sweep, 5 units along z.
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 5};
    int32_t root = 0;
    EXPECT_EQ(KgmExtrudeRegion(r, a, b, root), TKgmExtrudeStatus::Ok);
    KgmFreeRegion(r);
    EXPECT_EQ(KgmSetSolidRoot(1, root), TKgmStoreStatus::Ok);
    return 1;
  }
};

TEST_F(KgmSolidFileTest, TreeCodeShellBlocksAndARoundTripToTheSameBytes) {
  std::string bytes;
  ASSERT_EQ(KgmSaveSolid(TwoShells(), bytes), TKgmSolidFileStatus::Ok);
  // The tree is written as a walk: 1 for a node, then its Inner, then its Next, with 0 for none.
  // Here that reads node, no Inner, Next node, no Inner, no Next.
  const unsigned char code[5] = {1, 0, 1, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), code, 5), 0);
  // The code area has a fixed 100 bytes and its unused rest must be zero; the first shell block
  // starts right after it.
  for (int i = 5; i < 100; ++i) ASSERT_EQ(bytes[static_cast<size_t>(i)], 0);
  // The root shell's block: its counts, then the box from the minimum.
  const TKgmShell s = KgmShellAt(KgmNodeAt(KgmSolidRoot(1)).Shell);
  uint16_t counts[3];
  std::memcpy(counts, bytes.data() + 100, 6);
  // Packed fields compared by value.
  EXPECT_EQ(counts[0], uint16_t{s.VertexCount});
  EXPECT_EQ(counts[1], uint16_t{s.TriangleCount});
  EXPECT_EQ(counts[2], uint16_t{s.PlaneCount});
  double boxMin0;
  std::memcpy(&boxMin0, bytes.data() + 106, 8);
  EXPECT_EQ(boxMin0, double{s.BoxMin[0]});

  int32_t root = 0;
  ASSERT_EQ(KgmLoadSolid(bytes, root), TKgmSolidFileStatus::Ok);
  ASSERT_EQ(KgmSetSolidRoot(2, root), TKgmStoreStatus::Ok);
  std::string again;
  ASSERT_EQ(KgmSaveSolid(2, again), TKgmSolidFileStatus::Ok);
  // Equal bytes show that every stored value survived loading. The shells are still checked below,
  // because their edge links could be wrong without changing the file.
  EXPECT_EQ(again, bytes);
  int shells = 0;
  for (int32_t n = root; n != 0; n = KgmNodeAt(n).Next, ++shells) {
    const TShellReport report = CheckShell(KgmShellAt(KgmNodeAt(n).Shell));
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
  }
  EXPECT_EQ(shells, 2);
}

TEST_F(KgmSolidFileTest, ShortAndInconsistentFilesAreRefusedWithNothingWritten) {
  std::string bytes;
  ASSERT_EQ(KgmSaveSolid(TwoShells(), bytes), TKgmSolidFileStatus::Ok);
  // Taken once before all attempts, so even a single item left behind by one refused file shows up
  // in the checks that follow.
  const int32_t nodes = KgmNodeCount, vertices = KgmNextVertex, shells = KgmNextShell;
  auto refused = [&](const std::string& file, const std::string& what) {
    // Starts at -1 to prove that a refused load sets the root to 0 itself.
    int32_t root = -1;
    EXPECT_EQ(KgmLoadSolid(file, root), TKgmSolidFileStatus::Bad) << what;
    EXPECT_EQ(root, 0) << what;
    EXPECT_EQ(KgmNodeCount, nodes) << what;
    EXPECT_EQ(KgmNextVertex, vertices) << what;
    EXPECT_EQ(KgmNextShell, shells) << what;
  };
  // Tries every length up to 16, then widens the step with the length (11 bytes at 160), which
  // reaches all sections without loading the file once per byte.
  for (size_t n = 0; n < bytes.size(); n += 1 + n / 16) refused(bytes.substr(0, n), "cut at " + std::to_string(n));
  refused(bytes + '\0', "a byte too many");
  std::string code = bytes;
  code[0] = 0;
  refused(code, "no root");
  code = bytes;
  // The walk of two nodes takes bytes 0 to 4, so byte 5 is the first that must be zero.
  code[5] = 1;
  refused(code, "a code byte after the walk");
  // The first triangle record of the root shell: at 100 + 6 + 48 + 24 V.
  const TKgmShell s = KgmShellAt(KgmNodeAt(KgmSolidRoot(1)).Shell);
  // 54 is the block's head: 6 bytes of counts and 48 of box. Each vertex then takes 24 bytes.
  const size_t record = 100 + 54 + 24 * size_t{s.VertexCount};
  // Changes one 16-bit field in a fresh copy, so each case has a single defect. Within the record,
  // vertices start at byte 1, neighbours at 7 and the plane is at 13.
  auto patched = [&](size_t offset, uint16_t value) {
    std::string b = bytes;
    std::memcpy(b.data() + record + offset, &value, 2);
    return b;
  };
  refused(patched(1, 0), "vertex 0");
  refused(patched(1, static_cast<uint16_t>(s.VertexCount + 1)), "a vertex beyond the count");
  refused(patched(7, static_cast<uint16_t>(s.TriangleCount + 1)), "a neighbour beyond the count");
  // The patched record is triangle 1, so neighbour 1 is the triangle itself.
  refused(patched(7, 1), "its own neighbour");
  refused(patched(7, 3), "a neighbour that does not point back");
  refused(patched(13, static_cast<uint16_t>(s.PlaneCount + 1)), "a plane beyond the count");
  std::string bits = bytes;
  bits[record] = static_cast<char>(bits[record] | 8);
  refused(bits, "a mark bit in the file");
  std::string counts = bytes;
  // 65535 vertices would need 1,572,840 bytes, so the count has to be held against the file's
  // size.
  const uint16_t huge = 65535;
  std::memcpy(counts.data() + 100, &huge, 2);
  refused(counts, "a vertex count beyond the bytes");
}

TEST_F(KgmSolidFileTest, UndefinedSolidsAndTreesBeyondTheCodeAreNotWritten) {
  // Filled beforehand to show that a refused save empties the output.
  std::string bytes = "x";
  EXPECT_EQ(KgmSaveSolid(5, bytes), TKgmSolidFileStatus::Undefined);
  EXPECT_TRUE(bytes.empty());
  // 50 shells chained through Next.
  const uint16_t shell = BuildShell(TetrahedronMesh());
  int32_t next = 0;
  for (int i = 0; i < 50; ++i) {
    const int32_t n = KgmNewNode();
    // Built from the last node to the first, with all nodes naming the same shell: the limit
    // depends on the nodes in the tree, not on distinct shells.
    KgmNodeAt(n) = {shell, 0, next};
    next = n;
  }
  ASSERT_EQ(KgmSetSolidRoot(3, next), TKgmStoreStatus::Ok);
  // 50 nodes need 2 x 50 + 1 = 101 code bytes, one more than the area holds; 49 need 99.
  EXPECT_EQ(KgmSaveSolid(3, bytes), TKgmSolidFileStatus::TooManyShells);
  KgmNodeAt(next).Next = KgmNodeAt(KgmNodeAt(next).Next).Next;  // 49 shells fit
  EXPECT_EQ(KgmSaveSolid(3, bytes), TKgmSolidFileStatus::Ok);
  // 2 x 49 + 1 code bytes: the last node's 1 at 96, its Inner and Next 0 at 97 and 98.
  EXPECT_EQ(static_cast<unsigned char>(bytes[96]), 1);
  EXPECT_EQ(static_cast<unsigned char>(bytes[98]), 0);
  int32_t root = 0;
  EXPECT_EQ(KgmLoadSolid(bytes, root), TKgmSolidFileStatus::Ok);
}

}  // namespace
}  // namespace kv::test
