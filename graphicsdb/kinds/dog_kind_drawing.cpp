/*
 * Sets the mode, colour and line style for the kinds' drawers, through the current view where
 * there is one, and passes records on to a running XML export.
 */
#include "graphicsdb/kinds/dog_kind_drawing.h"

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/output/dog_output.h"

namespace kv {

void DogDrawMode(uint8_t mode, int32_t colour) {
  if (TKGRView* v = GR()) {
    if (mode == 1) v->SetXorMode();
    else v->SetCopyMode();
  }
  // The colour is set even without a view.
  DogSetColor(colour);
}

void DogHandToXml(const uint8_t* record) {
  if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(record);
}

void DogLineStyleIfChanged(uint8_t style) {
  if (TKGRView* v = GR(); v && v->lineType != style) DogSetLineStyle(style);
}

}  // namespace kv
