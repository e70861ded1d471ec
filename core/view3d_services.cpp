/*
 * Defines the hooks the 3-D view draws and reads through, initially null.
 */
#include "core/view3d_services.h"

namespace kv {

TLineOutputProc LineOutputProc = nullptr;
TView3DSurface* View3DGR = nullptr;
TView3DToolkit* View3DToolkit = nullptr;
TView3DContourSource* View3DContours = nullptr;

}  // namespace kv
