#pragma once
// The console's three surface pairs and the exchange of its drawing surface.
namespace kv {

class TKGRView;
class TTextPanel;

void MakeConsoleSurfaces();
void FreeConsoleSurfaces();

// Renewing: the pair's old object is freed and a new one (a plain drawing surface, or a
// metafile surface) takes its place; nullptr (nothing done) when the pair has no object.
// Where the old object was the console's current surface (or the one SetGRtoPrinter keeps),
// the new one is.
TKGRView* RenewView(int pair, bool metafile);
TTextPanel* RenewTextPanel(int pair);

// The console draws on `view` until RestoreGR; a second call replaces what RestoreGR gives
// back.
TKGRView* SetGRtoPrinter(TKGRView* view);
// Back to the surface SetGRtoPrinter replaced; without one the current surface stays.
TKGRView* RestoreGR();

}  // namespace kv
