/*
 * Fills ten slots of the dispatch's drawer table, each indexed by its record kind. Run it before
 * records of these kinds are dispatched; a second run stores the same pointers again.
 */
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"

namespace kv {

void InstallAnnotationDrawers() {
  DogRecordDrawers[kDogSizeL] = DogDrawSizeL;
  DogRecordDrawers[kDogSizeR] = DogDrawSizeR;
  DogRecordDrawers[kDogSizeA] = DogDrawSizeA;
  DogRecordDrawers[kDogFormat] = DogDrawFormat;
  DogRecordDrawers[kDogTable] = DogDrawGTabl;
  DogRecordDrawers[kDogTableCell] = DogDrawGTablOut;
  DogRecordDrawers[kDogPoz] = DogDrawPosition;
  DogRecordDrawers[kDogTrs] = DogDrawTrs;
  DogRecordDrawers[kDogSher] = DogDrawSher;
  DogRecordDrawers[kDogString] = DogDrawTextRecord;
}

}  // namespace kv
