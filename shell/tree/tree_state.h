#pragma once
// The TREE module's lists while the module runs (nil otherwise).
namespace kv {

class TKvTreeList;
class TKvTreeViewList;

TKvTreeList* TreeList();
TKvTreeViewList* TreeViewList();
void SetTreeLists(TKvTreeList* trees, TKvTreeViewList* views);

}  // namespace kv
