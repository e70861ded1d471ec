#pragma once
// The 3-D view's services over this layer: GR as its drawing surface, the KGR console as
// its keyboard, mouse and display form, the GPS element file as its contour store; and the
// stored 3-D curves of the GM3 object store, through the reader the GM3 module installs
// (without it every curve reads as not defined).
#include <cstdint>

#include "core/homo_matrix.h"

namespace kv {

// Installs the adapters into the 3-D view (core/view3d_services.h).
void InstallView3DAdapters();

// A curve's header: its placement and its contour records. A spatial curve's records hold
// 3-D points (x, y and z in the first parameter) and no placement.
struct TGm3Curve {
  TMat4 Matrix = {};
  int32_t First = 0, Last = 0;
  bool Spatial = false;
};
// The header of curve `number` when it is defined; false (curve untouched) otherwise.
using TGm3CurveReader = bool (*)(int32_t number, TGm3Curve& curve);
void SetGm3CurveReader(TGm3CurveReader reader);

// True when the curve's index entry is defined.
bool Gm3CurveExists(int32_t number);
// The header of an existing curve; false (curve untouched) otherwise.
bool Gm3GetCurve(int32_t number, TGm3Curve& curve);

}  // namespace kv
