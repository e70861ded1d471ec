// GetDimension: the dimension pick over a program's structure row.
#include "drafting/dimension_dialog.h"
#include "drafting/ornex_exports.h"
#include "drafting/structure_link.h"

using namespace kv::drafting;

KV_EXPORT int32_t GetDimension(int32_t structure, int32_t row) {
  if (!StructureAccessorsBound()) return 0;
  try {
    TDimensionPick pick;
    pick.DogName = ReadField(structure, row, "DogName");
    pick.SegName = ReadField(structure, row, "SegName");
    TfrmGetFromDraft dialog(pick);
    dialog.Prepare();
    if (dialog.ShowModal() != 1) return 0;
    WriteField(structure, row, "Dimension", pick.Dimension);
    WriteField(structure, row, "DogName", pick.DogName);
    WriteField(structure, row, "SegName", pick.SegName);
    return 1;
  } catch (...) {
    return 0;
  }
}
