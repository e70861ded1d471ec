/*
 * Drives the TREE module through statements laid out on the operand bus and checks function
 * values, error bytes and error texts. A statement collects its operands, Run closes and
 * dispatches it, and the value is then read from the first bus cell; Call wraps these steps. Trees
 * are also inspected directly through the module's list, past the bus. Statements that name no
 * tree work on the active one, which is the tree created last, so the order of calls inside a test
 * matters.
 */
#include "shell/tree/tree_module.h"

#include <gtest/gtest.h>

#include "runtime/model/rec.h"
#include "runtime/vm/error_reports.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tests/tree_bus.h"
#include "shell/tree/tree_exports.h"
#include "shell/tree/tree_state.h"
#include "shell/tree/tree_texts.h"

namespace kv {
namespace {

using namespace treetest;
using namespace treetext;

// Control word 0 must run before the statements, which otherwise end with error 1 for want of a
// tree list; 44 stops the module again, so trees do not carry over to the next test.
class TreeStatements : public ::testing::Test {
 protected:
  void SetUp() override { TreeControl(0); }
  void TearDown() override {
    TreeControl(44);
    ErrorContext.clear();
  }
  // CREATETREE of an INTEGER (12) or REAL (11) tree, or STRING (13).
  static int Create(int32_t id, int32_t type = 12) {
    // A string type is the single code 97, while the number types share code 1600 and are told
    // apart by the element type beside it. The result is the error byte, so 0 means the tree was
    // made.
    TTreeStatement s(trw::CreateTree);
    if (type == 13) s.Type(97);
    else s.Type(1600, type);
    return s.Num(id).Run();
  }
  // An id of -1 finds the active tree, which is why CREATETREE refuses it as reserved.
  static TKvTree* Tree(int32_t id = -1) { return TreeList()->FindTree(id); }
};

TEST_F(TreeStatements, CreateTreeChecksTheTreeId) {
  struct {
    double id;
    int error;
    const char* text;
  } const cases[] = {{65535, 6, nullptr}, {65534, 0, nullptr}, {0, 0, nullptr}, {-1, 11, kTxtTreeIdReserved},
                     {-2, 12, kTxtTreeIdNegative}};
  for (const auto& c : cases) {
    TTreeStatement s(trw::CreateTree);
    EXPECT_EQ(s.Type(1600, 11).Num(c.id).Run(), c.error) << c.id;
    const double handle = TTreeStatement::Value();
    EXPECT_EQ(handle != 0, c.error == 0) << c.id;
    if (c.text) {
      EXPECT_EQ(ErrorContext, c.text);
    }
  }
  // Only 65534 and 0 were accepted; a refused id leaves nothing in the list.
  EXPECT_EQ(TreeList()->Count(), 2);
  TTreeStatement s(trw::CreateTree);
  s.Type(1600, 11).Num(70000).Run();
  EXPECT_EQ(ErrorContext, std::string(kTxtTreeIdBelow) + "65535" + kTxtUseOtherId);
  // An unknown data type.
  EXPECT_EQ(TTreeStatement(trw::CreateTree).Type(1600, 13).Num(5).Run(), 1);
  EXPECT_EQ(TTreeStatement(trw::CreateTree).Num(5).Run(), 1);
}

TEST_F(TreeStatements, AddAndInsertBuildUnderTheCurrentNode) {
  ASSERT_EQ(Create(4), 0);
  EXPECT_EQ(Call(trw::AddChild, [](auto&) {}), 2);  // under the root, now current
  EXPECT_EQ(Tree()->Current->NodeID, 2);
  // The operands are tree, parent node and data. NodeIDs count up from the root's 1, so this
  // second child is node 3.
  EXPECT_EQ(Call(trw::AddChild, [](auto& s) { s.Num(4).Num(1).Num(7); }), 3);
  int error = 0;
  // The position comes first and counts from 1. Node 4 goes in front, which makes the order of the
  // children 4, 2, 3; the lookups by position below rely on it.
  EXPECT_EQ(Call(trw::InsertChild, [](auto& s) { s.Num(1).Num(4).Num(1).Num(9); }, &error), 4);
  EXPECT_EQ(Tree()->Root->FirstChild->NodeID, 4);
  // Position 5 is out of reach with three children, so nothing is inserted and the value is 0.
  EXPECT_EQ(Call(trw::InsertChild, [](auto& s) { s.Num(5).Num(4).Num(1); }, &error), 0);
  EXPECT_EQ(error, 17);
  EXPECT_EQ(Call(trw::AddChild, [](auto& s) { s.Num(9); }, &error), 0);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(ErrorContext, "TreeID = 9");
  Call(trw::AddChild, [](auto& s) { s.Num(4).Num(1).Num(2).Num(3); }, &error);
  EXPECT_EQ(error, 16);
  EXPECT_EQ(Call(trw::ChildrenCount, [](auto& s) { s.Num(4).Num(1); }), 3);
  EXPECT_EQ(Call(trw::GetChildId, [](auto& s) { s.Num(2).Num(4).Num(1); }), 2);
  // GETCHILD also makes the node it finds current, and the calls without operands below start from
  // node 3.
  EXPECT_EQ(Call(trw::GetChild, [](auto& s) { s.Num(3).Num(4).Num(1); }), 3);
  EXPECT_EQ(Tree()->Current->NodeID, 3);
  EXPECT_EQ(Call(trw::NodeLevel, [](auto&) {}), 1);
  EXPECT_EQ(Call(trw::IndexInParent, [](auto&) {}), 3);
  // PREVNODEID only looks, while PREVNODE moves: both give 2, where a move by the first would have
  // made the second give 4. PARENTNODE then moves to the root, so calling it again fails with
  // error 19.
  EXPECT_EQ(Call(trw::PrevNodeId, [](auto&) {}), 2);
  EXPECT_EQ(Call(trw::PrevNode, [](auto&) {}), 2);
  EXPECT_EQ(Call(trw::ParentNode, [](auto&) {}), 1);
  EXPECT_EQ(Call(trw::ParentNode, [](auto&) {}, &error), 0);
  EXPECT_EQ(error, 19);
}

TEST_F(TreeStatements, ValuesOfTheStatementsThatTheTableFixes) {
  ASSERT_EQ(Create(3), 0);
  int error = 0;
  EXPECT_EQ(Call(trw::GetActiveTreeId, [](auto&) {}), 3);
  EXPECT_EQ(Call(trw::GetActiveTreeId, [](auto& s) { s.Num(1); }, &error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ErrorContext, kTxtNoOperandsWanted);
  // The value is -2 whether or not a node was removed, so only the error byte tells a refusal from
  // a success.
  EXPECT_EQ(Call(trw::RemoveNode, [](auto&) {}, &error), -2);  // the root: error 4
  EXPECT_EQ(error, 4);
  Call(trw::AddChild, [](auto&) {});
  EXPECT_EQ(Call(trw::RemoveNode, [](auto&) {}, &error), -2);
  EXPECT_EQ(error, 0);
  // The removed node's id 2 is not given out again.
  Call(trw::AddChild, [](auto&) {});  // 3, current
  EXPECT_EQ(Call(trw::SetCurNode, [](auto& s) { s.Num(3); }), 0);
  EXPECT_EQ(Tree()->Current->NodeID, 3);
  EXPECT_EQ(Call(trw::SetCurNode, [](auto& s) { s.Num(3).Num(1); }), 1);
  EXPECT_EQ(Call(trw::SetCurNode, [](auto& s) { s.Num(3).Num(2); }), 0);  // removed: nothing
  Call(trw::SetCurNode, [](auto&) {}, &error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ErrorContext, kTxtRequiredLower);
  // A missing node gives -1, which cannot be mistaken for the 0 of a node without children.
  EXPECT_EQ(Call(trw::ChildrenCount, [](auto& s) { s.Num(3).Num(2); }, &error), -1);
  EXPECT_EQ(error, 17);
  EXPECT_EQ(Call(trw::FreeTreeId, [](auto&) {}), 1);
  EXPECT_EQ(Call(trw::RootNodeId, [](auto&) {}), 1);
  Call(trw::GetNodeId, [](auto& s) { s.Num(8); }, &error);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(ErrorContext, std::string(kTxtBadTreeIdParam) + "8" + kTxtOrNoCurrentTree);
  // A tree that does not exist gives -1, unlike the 0 that means no further match.
  EXPECT_EQ(Call(trw::FindNextNode, [](auto& s) { s.Num(8).Str("DATA").Num(1); }), -1);
  Call(trw::SaveTreeToXml, [](auto&) {}, &error);
  EXPECT_EQ(error, 13);
  Call(999, [](auto&) {}, &error);
  EXPECT_EQ(error, 14);
}

TEST_F(TreeStatements, AValueComesBackInThreeCellsAndAStatementEndsAtItsWord) {
  ASSERT_EQ(Create(1), 0);
  TTreeStatement function(trw::AddChild);  // kept: its end frees the cells the value is read from
  function.Run();
  EXPECT_EQ(OperandBus.ArgEnd(), 2);
  EXPECT_EQ(OperandBus.Cells[1].Tag, tag::Number);
  EXPECT_EQ(OperandBus.Cells[2].Tag, tag::Number);
  EXPECT_EQ(OperandBus.Cells[2].Number(), 0.0);
  EXPECT_EQ(OperandBus.Cells[3].Tag, tag::ModuleCall);
  // Without the function marker no value cells are left behind, so the arguments end at cell 1,
  // yet the node is still added.
  TTreeStatement(trw::AddChild, false).Run();
  EXPECT_EQ(OperandBus.ArgEnd(), 1);
  EXPECT_EQ(Tree()->LastNodeID, 3);
  // A word without its marker cell.
  OperandBus.Cells[1].Tag = trw::AddChild;
  // The statement is cut down to its word alone. It is refused before it acts, so the last NodeID
  // stays 3.
  OperandBus.SetArgBase(1);
  OperandBus.SetArgEnd(1);
  TreeDispatch();
  EXPECT_EQ(ErrorByte, 7);
  EXPECT_EQ(ErrorContext, kTxtBadObjectCode);
  EXPECT_EQ(Tree()->LastNodeID, 3);
}

TEST_F(TreeStatements, NodeDataGoesInAndOutByTheVariablesType) {
  ASSERT_EQ(Create(1, 11), 0);
  int error = 0;
  Call(trw::SetNodeData, [](auto& s) { s.Num(2.5); }, &error);
  EXPECT_EQ(error, 0);
  double d = 0;
  Call(trw::GetNodeData, [&](auto& s) { s.Var(&d, 11); }, &error);
  EXPECT_EQ(d, 2.5);
  // An integer variable gets the rounded value and nothing past its four bytes.
  struct {
    // The guard sits directly behind the four-byte value, so an eight-byte write of a REAL would
    // change it.
    int32_t value = 0;
    int32_t guard = 0x5A5A5A5A;
  } i;
  // The mismatch is reported, but the value is still stored: 2.5 becomes 2.
  Call(trw::GetNodeData, [&](auto& s) { s.Var(&i.value, 12); }, &error);
  EXPECT_EQ(error, 1);  // the type differs: reported
  EXPECT_EQ(i.value, 2);
  EXPECT_EQ(i.guard, 0x5A5A5A5A);
  Call(trw::GetNodeData, [](auto& s) { s.Num(1); }, &error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ErrorContext, kTxtMustBeVariable);
  int32_t seven = 7;
  Call(trw::SetNodeData, [&](auto& s) { s.Var(&seven, 12); }, &error);
  Call(trw::GetNodeData, [&](auto& s) { s.Var(&d, 11); }, &error);
  EXPECT_EQ(d, 7.0);
  Call(trw::SetNodeData, [](auto& s) { s.Str("x"); }, &error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ErrorContext, kTxtSetTypeMismatch);
  Call(trw::SetNodeData, [](auto&) {}, &error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ErrorContext, kTxtRequiredMissing);

  ASSERT_EQ(Create(2, 12), 0);
  // 2.5 giving 2 above would also fit plain truncation; 3.5 giving 4 rules that out.
  Call(trw::SetNodeData, [](auto& s) { s.Num(3.5).Num(2); }, &error);
  int32_t got = 0;
  Call(trw::GetNodeData, [&](auto& s) { s.Var(&got, 12).Num(2); }, &error);
  EXPECT_EQ(got, 4);  // halves to even
}

TEST_F(TreeStatements, FindNextNodeReturnsEachMatchOnceThenZeroUntilReset) {
  ASSERT_EQ(Create(6, 13), 0);
  // The nodes become 2 to 5 under the root, with "a" in 2, 4 and 5.
  for (const char* text : {"a", "b", "a", "a"}) {
    Call(trw::AddChild, [&](auto& s) { s.Num(6).Num(1).Str(text); });
  }
  std::vector<double> found;
  // The tree keeps its search position between calls, so the fourth call finds nothing and gives
  // 0. The field name matches in either case.
  for (int k = 0; k < 4; ++k) found.push_back(Call(trw::FindNextNode, [](auto& s) { s.Num(6).Str("data").Str("a"); }));
  EXPECT_EQ(found, (std::vector<double>{2, 4, 5, 0}));
  EXPECT_EQ(Call(trw::ResetSearch, [](auto& s) { s.Num(6); }), 0);
  EXPECT_EQ(Call(trw::FindNextNode, [](auto& s) { s.Str("DATA").Str("a"); }), 2);  // the active tree
  int error = 0;
  Call(trw::FindNextNode, [](auto& s) { s.Str("DATA").Num(1); }, &error);
  EXPECT_EQ(error, 1);
  Call(trw::ResetSearch, [](auto& s) { s.Num(6).Num(1); }, &error);
  EXPECT_EQ(error, 16);
}

TEST_F(TreeStatements, ARecordTypeIsBuiltFromTheDataTypeCells) {
  TTreeStatement s(trw::CreateTree);
  // Cells -1000 and -2000 enclose the record, and inside them each type cell is followed by its
  // name. NAME takes 8 bytes as a string pointer and ICON 4, so ICON lies at offset 8 and the
  // record has 12 bytes.
  s.Type(-1000).Type(0, 6).Str("ITEM").Type(0, 1).Str("NAME").Type(1, 1).Str("ICON").Type(-2000).Num(7);
  ASSERT_EQ(s.Run(), 0);
  TKvTree* t = Tree(7);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->DataType.DataType, kTreeRecord);
  EXPECT_EQ(t->RecordSize(), 12);
  EXPECT_EQ(t->DataType.RecordType->OffsetOf("ITEM.ICON"), 8);
  EXPECT_EQ(t->DataType.DataSize, 12);
  // Cut short: no end cell.
  TTreeStatement cut(trw::CreateTree);
  EXPECT_EQ(cut.Type(-1000).Type(0, 6).Str("ITEM").Type(0, 1).Str("NAME").Run(), 1);
}

TEST_F(TreeStatements, DestroyAndTheStopLetOutsideHoldersKeepTheirTree) {
  ASSERT_EQ(Create(2), 0);
  IKvTree* first = nullptr;
  ASSERT_TRUE(QEL_GetTree(2, &first));
  // Destroying drops the tree from the list only; the reference taken through QEL_GetTree keeps
  // the object alive until its Release returns 0.
  TTreeStatement(trw::DestroyTree, false).Num(2).Run();
  EXPECT_EQ(TreeList()->Count(), 0);
  // Starts out non-null to show that a failed lookup clears the caller's pointer.
  IKvTree* outside = first;
  EXPECT_FALSE(QEL_GetTree(2, &outside));
  EXPECT_EQ(outside, nullptr);
  EXPECT_EQ(first->Release(), 0u);  // the last holder frees it
  ASSERT_EQ(Create(3), 0);
  IKvTree* held = nullptr;
  ASSERT_TRUE(QEL_GetTree(-1, &held));
  TreeControl(44);
  EXPECT_FALSE(QEL_GetTree(3, &outside));  // the module stopped
  EXPECT_EQ(held->GetTreeID(), 3);
  held->Release();
  // The restarted module has an empty list, so tree 3 is unknown even though it existed before the
  // stop.
  TreeControl(0);
  int error = 0;
  Call(trw::DestroyTree, [](auto& s) { s.Num(3); }, &error);
  EXPECT_EQ(error, 6);
}

// Uses no fixture, so control word 0 is not sent first and there is no list to work on; for the
// same reason the error text is cleared by hand.
TEST(TreeModuleStopped, StatementsReportTheMissingList) {
  TTreeStatement s(trw::AddChild);
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(ErrorContext, kTxtNoTreeList);
  ErrorContext.clear();
}

}  // namespace
}  // namespace kv
