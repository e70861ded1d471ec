/*
 * Exercises the tree, its list and the integer cache through their public members, and the
 * exported access through QEL_GetTree and a loaded library. The tree tests build trees in the
 * fixture's list, whose error procedure is Record, and then check returned nodes, Current and the
 * reported codes. NodeIDs are predictable because each new tree starts with root 1 and numbers its
 * additions from 2, so the literal IDs depend on the order of the calls before them.
 */
#include "shell/tree/kv_tree.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/heap_string.h"
#include "platform/library.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/long_int_cache.h"
#include "shell/tree/tests/tree_test_support.h"
#include "shell/tree/tree_exports.h"
#include "shell/tree/tree_state.h"

namespace kv {
namespace {

using namespace treetest;

// Reported outlives a single test, so SetUp empties it; the list is new for each test and releases
// its trees at the end.
class TreeModel : public ::testing::Test {
 protected:
  void SetUp() override { Reported().clear(); }
  TKvTreeList list{&Record};
};

// Data is a byte array, so the value is copied out instead of being read through a pointer of
// another type.
double Real(const TKvTreeNode* n) {
  double v;
  std::memcpy(&v, n->Data, 8);
  return v;
}
int32_t Int(const TKvTreeNode* n) {
  int32_t v;
  std::memcpy(&v, n->Data, 4);
  return v;
}

TEST_F(TreeModel, NewTreeHasRootOneAndChildrenNumberOnWithoutReuse) {
  TKvTree* t = list.NewTree(5, Plain(kTreeInteger));
  EXPECT_EQ(t->Current, t->Root);
  EXPECT_EQ(t->Root->NodeID, 1);
  const int32_t v = 7;
  TKvTreeNode* a = t->AddLastChild(-1, &v, kTreeInteger);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->NodeID, 2);
  EXPECT_EQ(t->Current, a);
  t->AddLastChild(2, nullptr, 0);  // 3 under 2
  t->AddLastChild(2, nullptr, 0);  // 4 under 2
  TKvTreeNode* b = t->AddLastChild(1, nullptr, 0);  // 5 under the root
  // Removing 2 takes 3 and 4 with it. Current was 5, outside that subtree, and still moves to the
  // node that RemoveNode returns.
  EXPECT_EQ(t->RemoveNode(2), t->Root);  // no previous sibling: the parent
  EXPECT_EQ(t->Current, t->Root);
  for (TNodeID gone : {2, 3, 4}) EXPECT_EQ(t->FindNode(gone), nullptr) << gone;
  EXPECT_EQ(b->Prev, nullptr);
  EXPECT_EQ(t->Root->FirstChild, b);
  // IDs 2 to 4 are free of nodes by now, yet the new node gets 6, since numbering goes on from
  // LastNodeID.
  EXPECT_EQ(t->AddLastChild(1, nullptr, 0)->NodeID, 6);
  EXPECT_EQ(t->RemoveNode(6), b);  // the previous sibling
  EXPECT_TRUE(Reported().empty());

  // Current is put on 5 first to show that a refused removal of the root still moves it to the
  // root, while child 5 stays.
  t->SetCurrent(b);
  EXPECT_EQ(t->RemoveNode(1), nullptr);
  EXPECT_EQ(LastCode(), 4);
  EXPECT_EQ(t->Current, t->Root);
  EXPECT_EQ(t->ChildrenCount(1), 1);
}

TEST_F(TreeModel, InsertPositionsAndNavigationErrors) {
  TKvTree* t = list.NewTree(1, Plain(kTreeReal));
  t->AddChild(1, 1, nullptr, 0);  // 2
  EXPECT_EQ(t->AddChild(1, 1, nullptr, 0)->NodeID, 3);
  EXPECT_EQ(t->Root->FirstChild->NodeID, 3);
  EXPECT_EQ(t->AddChild(1, 2, nullptr, 0)->NodeID, 4);  // between 3 and 2
  EXPECT_EQ(t->ChildIdAt(2, 1), 4);
  EXPECT_EQ(t->IndexInParent(2), 3);
  // The children are now 3, 4, 2, so position 5 would leave a gap. The refusal must also use up no
  // NodeID: LastNodeID stays 4.
  EXPECT_EQ(t->AddChild(1, 5, nullptr, 0), nullptr);
  EXPECT_EQ(Reported().back().Code, 17);
  EXPECT_EQ(Reported().back().Text, "NodeID = 1");
  EXPECT_EQ(t->LastNodeID, 4);

  struct {
    TKvTreeNode* (TKvTree::*move)(TNodeID);
    TNodeID from;
    // Each row has its own reason to fail: 1 has no parent, 2 is the last child, 3 is the first,
    // and 99 was never given out.
    int32_t error;
  } const moves[] = {{&TKvTree::MoveToParent, 1, 19}, {&TKvTree::MoveToNext, 2, 2}, {&TKvTree::MoveToPrev, 3, 3},
                     {&TKvTree::MoveToNext, 99, 17}};
  for (const auto& m : moves) {
    Reported().clear();
    EXPECT_EQ((t->*m.move)(m.from), nullptr);
    EXPECT_EQ(LastCode(), m.error) << m.from;
  }
  EXPECT_EQ(t->MoveToNext(3)->NodeID, 4);
  EXPECT_EQ(t->GetCurNodeID(), 4);
  EXPECT_EQ(t->Level(4), 1);
  EXPECT_EQ(t->ParentId(4), 1);
  Reported().clear();
  // The same missing child is asked for twice; the quiet flag suppresses only the report, and the
  // result is null both times.
  EXPECT_EQ(t->GetChild(9, 1, true), nullptr);
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(t->GetChild(9, 1, false), nullptr);
  EXPECT_EQ(Reported().back().Text, " Index = 9");
  EXPECT_EQ(t->AddLastChild(42, nullptr, 0), nullptr);
  EXPECT_EQ(Reported().back().Code, 1);
  EXPECT_NE(Reported().back().Text.find("(42)"), std::string::npos);
}

TEST_F(TreeModel, ValuesConvertByTheTreeType) {
  TKvTree* real = list.NewTree(1, Plain(kTreeReal));
  TKvTree* integer = list.NewTree(2, Plain(kTreeInteger));
  // An integer is widened for a REAL tree, but a string is refused with error 1 and the earlier
  // 3.0 stays in place.
  const int32_t three = 3;
  real->SetData(1, &three, kTreeInteger);
  EXPECT_EQ(Real(real->Root), 3.0);
  PHeapStr s = HeapStrNew("x");
  real->SetData(1, &s, kTreeString);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(Real(real->Root), 3.0);
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Plain rounding up or truncation
  // would fail one of these rows.
  for (auto [in, out] : {std::pair{2.5, 2}, {3.5, 4}, {-2.5, -2}, {7.4, 7}}) {
    integer->SetData(1, &in, kTreeReal);
    EXPECT_EQ(Int(integer->Root), out) << in;
  }
  double got = 0;
  Reported().clear();
  integer->GetData(&got, kTreeReal, 1);
  EXPECT_EQ(LastCode(), 1);  // reported, but copied by the tree's type
  int32_t gotInt = 0;
  integer->GetData(&gotInt, kTreeInteger, 1);
  EXPECT_EQ(gotInt, 7);

  TKvTree* text = list.NewTree(3, Plain(kTreeString));
  text->SetData(1, &s, kTreeString);
  // The source string changes after SetData, so reading back "x" proves that the node holds its
  // own copy.
  HeapStrAssign(s, "changed");
  // The destination starts with a string because GetData has to replace a value that is already
  // there.
  PHeapStr out = HeapStrNew("old");
  text->GetData(&out, kTreeString, 1);
  EXPECT_EQ(HeapStrView(out), "x");
  EXPECT_EQ(text->ValueText(text->Root, 0, 0), "x");
  EXPECT_EQ(integer->ValueText(integer->AddLastChild(1, nullptr, 0), 0, 0), "");  // zero: empty
  EXPECT_EQ(real->ValueText(real->Root, 0, 0), "3");
  HeapStrFree(s);
  HeapStrFree(out);
}

TEST_F(TreeModel, RecordValuesAreCopiedWithTheirStrings) {
  TKvTree* t = list.NewTree(1, PersonType());
  // The text field is at offset 0, the integer at 8 and the real at 12; with the real's 8 bytes
  // the block ends at 20, without padding.
  EXPECT_EQ(t->RecordSize(), 20);
  TPerson p{HeapStrNew("Ann"), 30, 61.5};
  TKvTreeNode* n = t->AddLastChild(1, &p, kTreeRecord);
  // Changing the source after the add must not reach the node, whose block has its own string.
  SetName(p, "Bob");
  EXPECT_EQ(t->ValueText(n, kRecString, 0), "Ann");
  EXPECT_EQ(t->ValueText(n, kRecInteger, 8), "30");
  EXPECT_EQ(t->ValueText(n, kRecReal, 12), "61.5");
  EXPECT_EQ(t->ValueText(t->Root, kRecString, 0), "");  // no block
  TPerson out{HeapStrNew("junk"), 0, 0};
  t->GetData(&out, kTreeRecord, n->NodeID);
  EXPECT_EQ(NameOf(out), "Ann");
  EXPECT_EQ(out.Age, 30);
  t->SetData(n->NodeID, &p, kTreeRecord);  // the old strings go
  EXPECT_EQ(t->ValueText(n, kRecString, 0), "Bob");
  EXPECT_TRUE(Reported().empty());
  FreeName(p);
  FreeName(out);
}

TEST_F(TreeModel, FindNextGivesEachMatchOnceInPreorder) {
  TKvTree* t = list.NewTree(1, Plain(kTreeInteger));
  const int32_t five = 5, one = 1;
  // 1 ─ 2(5) ─ 3(5)
  //   └ 4(1) ─ 5(5)
  t->AddLastChild(1, &five, kTreeInteger);
  t->AddLastChild(2, &five, kTreeInteger);
  t->AddLastChild(1, &one, kTreeInteger);
  t->AddLastChild(4, &five, kTreeInteger);
  t->SetCurrent(t->Root);
  // The lower-case name here and the upper-case one further down both reach the value, so field
  // names match without regard to case.
  const std::vector<TTreeSearchPair> key{{"data", false, 5, ""}};
  EXPECT_EQ(t->FindNext(key), 2);
  EXPECT_EQ(t->FindNext(key), 3);
  // A match added before the point reached is found, as by a walk from the root.
  t->AddChild(2, 1, &five, kTreeInteger);  // 6, before 3
  // Pre-order is now 1, 2, 6, 3, 4, 5. The search gives 6, then passes over 3, which was given
  // before, and ends with 5. That makes four found nodes.
  EXPECT_EQ(t->FindNext(key), 6);
  EXPECT_EQ(t->FindNext(key), 5);
  EXPECT_EQ(t->FindNext(key), 0);
  EXPECT_EQ(t->FoundCount, 4);
  // Current is still 6, where AddChild left it.
  EXPECT_EQ(t->Current, t->Root->FirstChild->FirstChild);  // the search does not move it
  t->ResetSearch();
  EXPECT_EQ(t->FindNext(key), 2);
  EXPECT_EQ(t->FindNext({{"DATA", false, 1, ""}}), 4);

  // A plain tree has no field of this name, which is error 21; a known field compared with the
  // wrong kind of value is error 1.
  EXPECT_EQ(t->FindNext({{"VALUE", false, 5, ""}}), 0);
  EXPECT_EQ(LastCode(), 21);
  EXPECT_EQ(t->FindNext({{"DATA", true, 0, "5"}}), 0);
  EXPECT_EQ(LastCode(), 1);
}

TEST_F(TreeModel, FindNextInRecordsComparesOnlyTheNamedFields) {
  TKvTree* t = list.NewTree(1, PersonType());
  TPerson a{HeapStrNew("Ann"), 30, 1}, b{HeapStrNew("Bob"), 30, 2};
  t->AddLastChild(1, &a, kTreeRecord);
  t->AddLastChild(1, &b, kTreeRecord);
  t->AddLastChild(1, &a, kTreeRecord);
  // 30.2 matches the integer 30. The next key also fits node 2, but nodes already given are
  // skipped even when the key changes, so it yields 3.
  EXPECT_EQ(t->FindNext({{"AGE", false, 30.2, ""}}), 2);
  EXPECT_EQ(t->FindNext({{"AGE", false, 30, ""}}), 3);
  t->ResetSearch();
  // All pairs must hold: node 3 has the right age but the wrong name, so the search goes from 2 to
  // 4.
  const std::vector<TTreeSearchPair> ann{{"NAME", true, 0, "Ann"}, {"AGE", false, 30, ""}};
  EXPECT_EQ(t->FindNext(ann), 2);
  EXPECT_EQ(t->FindNext(ann), 4);
  EXPECT_EQ(t->FindNext(ann), 0);
  EXPECT_EQ(t->FindNext({{"NAME", false, 1, ""}}), 0);
  EXPECT_EQ(LastCode(), 1);
  EXPECT_EQ(t->FindNext({{"HEIGHT", false, 1, ""}}), 0);
  EXPECT_EQ(LastCode(), 21);
  FreeName(a);
  FreeName(b);
}

// Passed to every handler as its Object. A replaceCode of -1 leaves the error code as it is; 0
// drops the error.
struct TEvents {
  int added = 0;
  int set = 0;
  int32_t setValue = 0;
  bool veto = false;
  int32_t replaceCode = -1;
  std::string errorSeen;
};

TEST_F(TreeModel, EventsSeeChangesAndMayVetoOrDropErrors) {
  TKvTree* t = list.NewTree(1, Plain(kTreeInteger));
  TEvents e;
  // The plus sign turns the captureless lambda into a plain function pointer, which the cast to
  // void* needs.
  t->SetOnAddNode(reinterpret_cast<void*>(+[](void* o, TKvTreeNode*, TKvTreeNode*, int32_t) {
                    ++static_cast<TEvents*>(o)->added;
                  }),
                  &e);
  t->SetOnDeleteNode(reinterpret_cast<void*>(+[](void* o, TKvTreeNode*, bool* allow) {
                       *allow = !static_cast<TEvents*>(o)->veto;
                     }),
                     &e);
  t->SetOnError(reinterpret_cast<void*>(+[](void* o, int32_t* code, const char** text, TKvTreeNode*) {
                  auto* ev = static_cast<TEvents*>(o);
                  ev->errorSeen = *text;
                  if (ev->replaceCode >= 0) *code = ev->replaceCode;
                }),
                &e);
  t->SetOnSetNodeData(reinterpret_cast<void*>(+[](void* o, TKvTreeNode*, TKvSetDataInfo* info) {
                        auto* ev = static_cast<TEvents*>(o);
                        ++ev->set;
                        // Value is the address of the new value; four bytes are read because this
                        // is an INTEGER tree.
                        std::memcpy(&ev->setValue, info->Value, 4);
                      }),
                      &e);
  const int32_t five = 5;
  t->AddLastChild(1, &five, kTreeInteger);  // a value set while adding: no OnSetNodeData
  EXPECT_EQ(e.added, 1);
  EXPECT_EQ(e.set, 0);
  t->SetData(2, &five, kTreeInteger);
  EXPECT_EQ(e.set, 1);
  EXPECT_EQ(e.setValue, 5);
  e.veto = true;
  EXPECT_EQ(t->RemoveNode(2), nullptr);
  EXPECT_NE(t->FindNode(2), nullptr);
  // The handler still sees the text, but code 0 keeps the error from the error procedure. Level
  // returns its failure value -1 all the same.
  e.replaceCode = 0;
  EXPECT_EQ(t->Level(77), -1);
  EXPECT_EQ(e.errorSeen, "NodeID = 77");
  EXPECT_TRUE(Reported().empty());
  TKvTreeEvent got{};
  t->GetOnAddNode(&got);
  EXPECT_EQ(got.Object, &e);
}

TEST_F(TreeModel, ListFindsTheFirstTreeOfAnIdAndHandsOutFreeIds) {
  TKvTree* a = list.NewTree(3, Plain(kTreeReal));
  TKvTree* b = list.NewTree(3, Plain(kTreeReal));
  list.NewTree(1, Plain(kTreeReal));
  EXPECT_EQ(list.Capacity, 4);
  EXPECT_EQ(list.FindTree(3), a);
  // 1 and 3 are taken, so the lowest free number is 2.
  EXPECT_EQ(list.FreeTreeId(), 2);
  // The tree created last was active until now; of the two trees numbered 3, the older one is
  // chosen.
  EXPECT_EQ(list.SetActive(3), a);
  EXPECT_EQ(list.SetActive(8), nullptr);
  EXPECT_EQ(list.Active, a);
  // Destroys a, the active tree. No other tree becomes active in its place, and a search for 3 now
  // reaches b.
  list.DestroyTree(-1);
  EXPECT_EQ(list.Active, nullptr);
  EXPECT_EQ(list.FindTree(3), b);
  list.DestroyTree(9);
  EXPECT_EQ(LastCode(), 6);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(TreeModel, OutsideHoldersKeepATreeAliveAfterTheListLetsGo) {
  TKvTree* t = list.NewTree(3, Plain(kTreeInteger));
  bool released = false;
  t->SetOnRelease(reinterpret_cast<void*>(+[](void* o) { *static_cast<bool*>(o) = true; }), &released);
  IKvTree* outside = nullptr;
  SetTreeLists(&list, nullptr);
  // QEL_GetTree hands out a reference of its own, which keeps the tree alive through DestroyTree.
  // OnRelease therefore marks the list letting go, not the end of the object; the Release below
  // brings the count to 0.
  ASSERT_TRUE(QEL_GetTree(3, &outside));
  list.DestroyTree(3);
  EXPECT_TRUE(released);
  EXPECT_EQ(outside->GetTreeID(), 3);  // still alive
  EXPECT_EQ(outside->Release(), 0u);
  // A failed call also sets the pointer to null, so the old address doesn't remain in it.
  EXPECT_FALSE(QEL_GetTree(3, &outside));
  EXPECT_EQ(outside, nullptr);
  SetTreeLists(nullptr, nullptr);
  EXPECT_FALSE(QEL_GetTree(-1, &outside));
}

TEST_F(TreeModel, AnOutsideLibraryReadsTheTreeThroughTheInterfaceSlots) {
  TKvTree* t = list.NewTree(12, Plain(kTreeInteger));
  // The values go to nodes 2, 3 and 4; removing 3 leaves 2 and 4 as children, so the second child
  // is 4 and holds 30.
  for (int32_t v : {10, 20, 30}) t->AddLastChild(1, &v, kTreeInteger);
  t->RemoveNode(3);
  SetTreeLists(&list, nullptr);
  platform::HMODULE lib = platform::LoadLibrary(KV_TREE_OUTSIDE_LIB);
  ASSERT_NE(lib, nullptr) << platform::LastLibraryError();
  auto id = reinterpret_cast<int32_t (*)(int32_t)>(platform::GetProcAddress(lib, "OutsideTreeId"));
  auto children = reinterpret_cast<int32_t (*)(int32_t, int32_t, int32_t*, int32_t)>(
      platform::GetProcAddress(lib, "OutsideChildren"));
  auto data = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(platform::GetProcAddress(lib, "OutsideIntData"));
  ASSERT_TRUE(id && children && data);
  EXPECT_EQ(id(12), 12);
  // -1 means the active tree, here the one just created.
  EXPECT_EQ(id(-1), 12);
  EXPECT_EQ(id(13), -3);  // false and a nil interface
  int32_t got[4] = {};
  EXPECT_EQ(children(12, 0, got, 4), t->ChildrenCount(1));
  EXPECT_EQ(got[0], t->ChildIdAt(1, 1));
  EXPECT_EQ(got[1], t->ChildIdAt(2, 1));
  EXPECT_EQ(got[1], 4);
  EXPECT_EQ(data(12, 4), 30);
  EXPECT_EQ(data(12, 3), 0);  // removed
  // The one reference left is the list's own.
  EXPECT_EQ(t->RefCount(), 1);  // every outside reference given back
  platform::FreeLibrary(lib);
  // The registered list ends with the fixture, so the pointer to it has to be withdrawn before
  // that.
  SetTreeLists(nullptr, nullptr);
}

TEST(LongIntCache, MapsKeysAndRemembersTheLastFound) {
  TLongIntCache c(2);
  // Three keys in a cache made for two, added out of order, cover growth and sorting.
  for (int32_t k : {30, 10, 20}) c.Add(k, k * 2);
  // Replaces the value of 10, so the count stays at 3.
  c.Add(10, 11);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_TRUE(c.Find(10));
  EXPECT_EQ(c.Value(10), 11);
  EXPECT_EQ(c.Value(20), -1);  // not the memo
  EXPECT_FALSE(c.Find(15));
  // The failed search for 15 set the memo key to -1, so asking for -1 matches it, and the value
  // there is -1 as well.
  EXPECT_EQ(c.Value(-1), -1);
  c.Delete(20);
  EXPECT_FALSE(c.Find(20));
  EXPECT_TRUE(c.Find(30));
  // 30 was the memo just before, so Clear has to empty both the pairs and the memo.
  c.Clear();
  EXPECT_FALSE(c.Find(30));
  EXPECT_EQ(c.Count(), 0);
}

}  // namespace
}  // namespace kv
