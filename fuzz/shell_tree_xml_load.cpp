// Tree XML files from outside bytes. Whatever the file holds, a load either reads a tree whose
// links agree with each other or leaves the tree as it was; NodeIDs only grow.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "platform/scratch_folder.h"
#include "runtime/model/rec.h"
#include "shell/tree/kv_tree_list.h"

namespace {

// Aborts when the links of the tree disagree. The count ends a walk that a cycle would make
// endless, and FindNode must give back the very node whose ID it was asked for, so two nodes with
// one ID are caught at one of them.
void Check(kv::TKvTree& t) {
  int32_t count = 0;
  for (kv::TKvTreeNode* n = t.Root; n; n = kv::TreePreorderNext(n)) {
    if (++count > 1'000'000 || n->NodeID < 1 || n->NodeID > t.LastNodeID || t.FindNode(n->NodeID) != n) std::abort();
    for (kv::TKvTreeNode* c = n->FirstChild; c; c = c->Next)
      if (c->Parent != n || (c->Next && c->Next->Prev != c)) std::abort();
    (void)t.ValueText(n, kv::kRecString, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = kv::platform::ScratchPath("fuzz-tree.xml").string();
  kvfuzz::WriteInput(file, data, size);
  kv::TKvTreeList list([](int32_t, std::string_view) {});
  // The same bytes go into a new tree for each data type. The record type first needs a small
  // layout of its own, here a string, an integer and a real.
  for (int32_t type : {kv::kTreeInteger, kv::kTreeReal, kv::kTreeString, kv::kTreeRecord}) {
    kv::TKvTreeDataType d{type, 0, 0, nullptr, nullptr};
    if (type == kv::kTreeRecord) {
      auto* rec = new kv::TRec;
      d.RecordField = rec->AddField("R", 1);
      rec->AddRecordField("R", "S", kv::kRecString, 1);
      rec->AddRecordField("R", "I", kv::kRecInteger, 1);
      rec->AddRecordField("R", "D", kv::kRecReal, 1);
      rec->Rebuild();
      d.RecordDescriptor = rec->FindField("R");
      d.RecordType = rec;
    }
    kv::TKvTree* t = list.NewTree(type, d);
    t->AddLastChild(1, nullptr, 0);
    // Taken after the child is added, so a refused load has to leave both this counter and that
    // child as they were.
    const int32_t before = t->LastNodeID;
    if (!t->LoadFromXml(file) && (t->LastNodeID != before || !t->Root->FirstChild)) std::abort();
    if (t->LastNodeID < before) std::abort();
    Check(*t);
  }
  return 0;
}
