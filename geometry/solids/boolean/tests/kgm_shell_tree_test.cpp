// Shell trees loaded from and stored to node records, copied plain and reversed, operand boxes
// and their culling, and the nesting of a merge result's cavities.
#include "geometry/solids/boolean/shell_tree.h"

#include <gtest/gtest.h>

#include "geometry/solids/boolean/tests/kgm_box_fixture.h"

namespace kv::test {
namespace {

// Small shell trees are built from extruded boxes, run through the load, store, copy, cull and
// nest functions, and read back as lists or node records. Records link by index with 0 for none,
// lists by pointer; in both, Inner leads one level inward and Next to a sibling. Operand boxes sit
// in global slots 1 and 2, so a slot has to be computed before a comparison or a cull reads it.
class KgmShellTreeTest : public KgmBoxStoreTest {
 protected:
  // A box of side 4 with a cavity of side 1 inside: nodes outer -> Inner cavity.
  int32_t SolidWithCavity() {
    const uint16_t outer = Box(0, 0, 0, 4);
    const uint16_t inside = Box(1, 1, 1, 1);
    const uint16_t cavity = KgmAllocShell();
    TKgmShell reversed{};
    KgmCopyShellReversed(KgmShellAt(inside), reversed);
    KgmShellAt(cavity) = reversed;
    // BoxContainment looks boxes up by shell number and only Box enters them, so the copied shell
    // needs its entry made here. Reversing leaves the extent unchanged.
    gBoxes.resize(cavity + 1u);
    gBoxes[cavity] = gBoxes[inside];
    const int32_t root = KgmNewNode(), child = KgmNewNode();
    KgmNodeAt(root) = {outer, child, 0};
    KgmNodeAt(child) = {cavity, 0, 0};
    return root;
  }
};

TEST_F(KgmShellTreeTest, ASingleNodeLoadsAndStoresAsOneRecord) {
  const uint16_t shell = Box(0, 0, 0, 1);
  const int32_t node = KgmNewNode();
  KgmNodeAt(node) = {shell, 0, 0};
  TKgmTreeNode* list = nullptr;
  KgmFetchNodeTree(node, list, true);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Shell, shell);
  EXPECT_EQ(list->Flags, 0);
  EXPECT_EQ(list->Inner, nullptr);
  EXPECT_EQ(list->Next, nullptr);
  int32_t stored = -7;
  KgmStoreNodeTree(list, stored);
  EXPECT_EQ(list, nullptr);
  // Storing appends a new record instead of writing back to the one loaded, hence the next index.
  EXPECT_EQ(stored, node + 1);
  const TKgmNode record = KgmNodeAt(stored);
  EXPECT_EQ(record.Shell, shell);
  EXPECT_EQ(record.Inner, 0);
  EXPECT_EQ(record.Next, 0);
  // An empty list writes nothing and keeps the preset index.
  TKgmTreeNode* empty = nullptr;
  int32_t preset = 42;
  const int32_t nodes = KgmNodeCount;
  KgmStoreNodeTree(empty, preset);
  EXPECT_EQ(preset, 42);
  EXPECT_EQ(KgmNodeCount, nodes);
}

TEST_F(KgmShellTreeTest, LevelsAlternateInSignAndStoreBackAsTheSameTree) {
  const int32_t root = SolidWithCavity();
  const int32_t sibling = KgmNewNode();
  // The right side of an assignment is evaluated first in C++17, so Box has finished its own work
  // on the node store before this record is looked up.
  KgmNodeAt(sibling) = {Box(10, 0, 0, 1), 0, 0};
  KgmNodeAt(root).Next = sibling;
  TKgmTreeNode* list = nullptr;
  KgmFetchNodeTree(root, list, true);
  ASSERT_NE(list->Inner, nullptr);
  ASSERT_NE(list->Next, nullptr);
  EXPECT_EQ(list->Flags, 0);
  EXPECT_EQ(list->Inner->Flags, KgmNodeNegative);
  EXPECT_EQ(list->Next->Flags, 0);
  // Storing sets the list to null, so the shell numbers are copied out beforehand.
  const uint16_t shells[3] = {list->Shell, list->Inner->Shell, list->Next->Shell};
  int32_t stored = 0;
  KgmStoreNodeTree(list, stored);
  const TKgmNode top = KgmNodeAt(stored);
  ASSERT_GT(top.Inner, 0);
  ASSERT_GT(top.Next, 0);
  EXPECT_EQ(top.Shell, shells[0]);
  EXPECT_EQ(KgmNodeAt(top.Inner).Shell, shells[1]);
  EXPECT_EQ(KgmNodeAt(top.Next).Shell, shells[2]);
  EXPECT_EQ(KgmNodeAt(top.Inner).Next, 0);
}

TEST_F(KgmShellTreeTest, AReversedCopyOfASolidWithACavityTurnsEveryLevel) {
  const int32_t root = SolidWithCavity();
  TKgmTreeNode* list = nullptr;
  KgmFetchNodeTree(root, list, true);
  TKgmTreeNode* reversed = KgmCopyNodeTreeReversed(list);
  ASSERT_NE(reversed, nullptr);
  ASSERT_NE(reversed->Inner, nullptr);
  EXPECT_EQ(reversed->Flags, KgmNodeNegative);
  EXPECT_EQ(reversed->Inner->Flags, 0);
  const std::pair<uint16_t, uint16_t> levels[] = {{list->Shell, reversed->Shell},
                                                  {list->Inner->Shell, reversed->Inner->Shell}};
  for (const auto& [from, to] : levels) {
    EXPECT_NE(from, to);
    const TKgmShell a = KgmShellAt(from), b = KgmShellAt(to);
    EXPECT_TRUE(CheckShell(b).Faults.empty());
    EXPECT_NEAR(CheckShell(b).Volume, -CheckShell(a).Volume, 1e-9);
    // Triangle and plane numbers count from 1 within a shell, so FirstTriangle - 1 + t is the
    // place in the store. The copy keeps the triangle order, which lets the two shells be compared
    // one to one.
    for (int t = 1; t <= a.TriangleCount; ++t) {
      const TKgmTriangle ta = KgmTriangleAt(a.FirstTriangle - 1 + t), tb = KgmTriangleAt(b.FirstTriangle - 1 + t);
      EXPECT_EQ(ta.V1, tb.V2);
      EXPECT_EQ(ta.V2, tb.V1);
      const TKgmPlane pa = KgmPlaneAt(a.FirstPlane - 1 + ta.Plane), pb = KgmPlaneAt(b.FirstPlane - 1 + tb.Plane);
      // Negating the normal together with D keeps the same plane and only turns its side.
      EXPECT_EQ(pa.A, -pb.A);
      EXPECT_EQ(pa.D, -pb.D);
    }
  }
  KgmFreeNodeTree(reversed);
  KgmFreeNodeTree(list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(KgmShellTreeTest, OperandBoxesTouchingOverlapAndInsideIsExact) {
  // These nodes live on the stack, so they are not passed to KgmFreeNodeTree.
  TKgmTreeNode one{0, Box(0, 0, 0, 2)}, two{0, Box(2 + 5e-8, 0, 0, 2)};
  KgmComputeOperandBox(1, &one);
  KgmComputeOperandBox(2, &two);
  EXPECT_EQ(KgmCompareOperandBoxes(), 1);  // touching within the tolerance
  TKgmTreeNode inner{0, Box(0, 0.5, 0.5, 1)};  // touching the face x = 0 from inside
  KgmComputeOperandBox(2, &inner);
  EXPECT_EQ(KgmCompareOperandBoxes(), 3);
  // Here 3 says that the operand's box lies in the shell's box, and 4 that the shell's box lies in
  // the operand's.
  EXPECT_EQ(KgmClassifyShellBox(2, one.Shell), 3);
  EXPECT_EQ(KgmClassifyShellBox(1, inner.Shell), 4);
  // An operand without shells counts as apart from everything, which gives 2.
  KgmComputeOperandBox(2, nullptr);
  EXPECT_EQ(KgmCompareOperandBoxes(), 2);
  // Two top-level shells extend the box; the far one is culled into the result.
  TKgmTreeNode* list = new TKgmTreeNode{0, Box(0, 0, 0, 1)};
  list->Next = new TKgmTreeNode{0, Box(20, 0, 0, 1)};
  KgmComputeOperandBox(2, list);
  EXPECT_EQ(KgmOperandBox[2].Max[0], 21);
  KgmComputeOperandBox(1, &one);
  TKgmTreeNode* result = nullptr;
  // Operand 1 spans x from 0 to 2: the shell at 0 to 1 stays in the list, the one at 20 to 21
  // moves to the result.
  KgmCullDisjointShells(1, list, result);
  ASSERT_NE(result, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Next, nullptr);
  EXPECT_EQ(KgmShellAt(result->Shell).BoxMin[0], 20);
  EXPECT_EQ(KgmOperandBox[2].Max[0], 1);  // recomputed from what is left
  KgmDropDisjointShells(1, result);
  EXPECT_EQ(result, nullptr);
  KgmFreeNodeTree(list);
}

TEST_F(KgmShellTreeTest, CavitiesOfAMergeResultGoUnderTheShellsHoldingThem) {
  auto node = [](uint8_t flags, uint16_t shell) { return new TKgmTreeNode{flags, shell}; };
  TKgmTreeNode* list = node(0, Box(0, 0, 0, 4));
  list->Next = node(0, Box(10, 0, 0, 4));
  list->Next->Next = node(KgmNodeNegative, Box(11, 1, 1, 1));  // in the second
  list->Next->Next->Next = node(KgmNodeNegative, Box(30, 0, 0, 1));  // in none
  const uint16_t inSecond = list->Next->Next->Shell, inNone = list->Next->Next->Next->Shell;
  KgmNestShells(list);
  ASSERT_NE(list->Next, nullptr);
  // The first shell holds neither cavity. The one in the second shell leaves the top level, and
  // the one in none moves up behind the second shell.
  EXPECT_EQ(list->Inner, nullptr);
  ASSERT_NE(list->Next->Inner, nullptr);
  EXPECT_EQ(list->Next->Inner->Shell, inSecond);
  ASSERT_NE(list->Next->Next, nullptr);
  EXPECT_EQ(list->Next->Next->Shell, inNone);
  EXPECT_EQ(list->Next->Next->Next, nullptr);
  KgmFreeNodeTree(list);
  // A single positive shell takes its cavity without a test.
  TKgmTreeNode* one = node(0, Box(0, 0, 0, 1));
  // At x = 50 this cavity lies outside the unit box, so a containment test would have turned it
  // away.
  one->Next = node(KgmNodeNegative, Box(50, 0, 0, 1));
  KgmNestShells(one);
  ASSERT_NE(one->Inner, nullptr);
  EXPECT_EQ(one->Next, nullptr);
  KgmFreeNodeTree(one);
}

}  // namespace
}  // namespace kv::test
