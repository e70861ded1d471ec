#pragma once
// The current segment of the graphics base on a view of the run-time library: measured (its
// shell written back into its header), framed with a twentieth of its width and height to
// spare on every side, drawn on the screen, or drawn into an enhanced metafile.
#include <cstdint>
#include <string>

namespace kv {
class TKGRView;
}

namespace kv::drafting {

struct TShell {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// One measuring pass over the current segment; the shell it found, also stored in its header.
TShell MeasureSegment();
// The shell the base gives a segment without elements (its extremes, as the base stores them).
bool ShellIsEmpty(const TShell& shell);
// The world window of a shell: the shell, or (0, 0)-(420, 300) when its minimum x exceeds its
// maximum x, widened by a twentieth of its width left and right and of its height at the top
// and the bottom.
TShell FramedWindow(const TShell& shell);

// The current segment measured, framed on `view` and drawn; a drawing of the run-time that is
// already running is asked to stop and draws itself again instead.
void ShowSegment(TKGRView& view);

// The current segment drawn into the enhanced metafile `fileName` on the run-time's metafile
// view: 1537 high (or its size times `scale`), the printing view and its text panel made again
// afterwards. False, and nothing written, for an empty segment.
bool DrawSegmentToMetafile(const std::string& fileName, int32_t scale);

}  // namespace kv::drafting
