#pragma once
// The run-time's current graphics view GR and the line output procedure. The display form
// creates and replaces GR; the KGR module and the other drawing modules draw only through it.
namespace kv {

class TKGRView;

// nullptr until the console is initialised.
TKGRView* GR();
// Installs the view (nullptr when the display form goes); returns the previous one.
TKGRView* SetGR(TKGRView* view);

// Draws one segment in world coordinates of GR. The console start sets it to a drawing of
// the segment on GR; the NC module replaces it for a while and puts it back.
using TLineOutputProc = void (*)(double x1, double y1, double x2, double y2);
extern TLineOutputProc LineOutputProc;
// The console's own procedure: DrawSegment on GR (nothing when there is no GR).
void DrawSegmentOnGR(double x1, double y1, double x2, double y2);

}  // namespace kv
