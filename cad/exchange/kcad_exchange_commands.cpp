// The view panel's file commands reach the project tree's IGES writer and the DXF import
// through the documents' command table; the views sit below this layer and cannot call them.
#include "cad/exchange/tfdogtree.h"
#include "cad/exchange/tfdogtree_form.h"
#include "cad/exchange/tfrmdxf_imp.h"
#include "cad/views/kcad_documents.h"

namespace kv::cad {
namespace {

[[maybe_unused]] const bool kBound = [] {
  TKcadExchangeCommands& c = KcadExchangeCommands();
  c.ExportIges = [](const std::string& file) {
    TFDogTree& tree = KcadDogTree();
    // A project's segment is drawn by its program into the root of the scratch base, where
    // its graphics contours are.
    const int32_t keep = tree.SegmentPage;
    if (tree.Project) tree.SegmentPage = 0;
    const int result = tree.ExportSegmentIGES(file);
    tree.SegmentPage = keep;
    return result;
  };
  c.ImportDxf = [] { return KcadImportDxf(); };
  c.SelectedNodeFileName = [] {
    const platform::TTreeNode* node = KcadDogTree().Selected;
    return node ? KcadSanitizeFileName(node->Text) : std::string();
  };
  return true;
}();

}  // namespace
}  // namespace kv::cad
