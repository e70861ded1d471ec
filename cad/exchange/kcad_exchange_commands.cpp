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
  c.ExportIges = [](const std::string& file) { return KcadDogTree().ExportSegmentIGES(file); };
  c.ImportDxf = [] { return KcadImportDxf(); };
  c.SelectedNodeFileName = [] {
    const platform::TTreeNode* node = KcadDogTree().Selected;
    return node ? KcadSanitizeFileName(node->Text) : std::string();
  };
  return true;
}();

}  // namespace
}  // namespace kv::cad
