#pragma once
// The run-time's current graphics view GR. The display form
// creates and replaces GR; the KGR module and the other drawing modules draw only through it.
namespace kv {

class TKGRView;

// nullptr until the console is initialised.
TKGRView* GR();
// A console that makes its view on first need installs this: GR() finding no view calls it
// first. nullptr removes it.
void SetViewMaker(void (*maker)());
// Installs the view (nullptr when the display form goes); returns the previous one.
TKGRView* SetGR(TKGRView* view);

// The console start sets core's LineOutputProc (core/view3d_services.h) to this: DrawSegment
// on GR, nothing when there is no GR.
void DrawSegmentOnGR(double x1, double y1, double x2, double y2);

}  // namespace kv
