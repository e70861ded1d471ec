/*
 * Finds the document library's main window, picks the monitor it lies on and moves a form over its
 * centre. SetFormPosition runs these steps in order and gives up quietly when one has no answer.
 * The geometry works on plain rectangles, with the horizontal and vertical axes placed
 * independently by the same rule.
 */
#include "planning/common/form_position.h"

#include <algorithm>
#include <cstdint>

#include "planning/common/bindings.h"
#include "platform/jex_document.h"
#include "platform/pending_messages.h"

namespace kv::planning {

namespace {

// One axis of the placement: the start of a window of `size` over the document window's
// [docStart, docStart + docSize), on the work area [workStart, workEnd), the desktop starting
// at `deskStart`.
int PlaceAxis(int size, int docStart, int docSize, int workStart, int workEnd, int deskStart) {
  // Each line corrects the one before. For a size of 800 over a document at 1500 of width 400, on
  // a work area from 0 to 1920, centring gives 1300, which ends at 2100; the document's own start,
  // 1500, also runs over, so the window is centred on the work area at 560.
  int start = docStart + (docSize - size) / 2;
  if (start + size > workEnd) start = docStart;
  if (start < deskStart || start + size > workEnd) start = workStart + (workEnd - workStart - size) / 2;
  if (start + size > workEnd) start = workEnd - size;
  // Comes last, so that a window larger than the work area loses its far end and keeps its start
  // on the desktop.
  if (start < deskStart) start = deskStart;
  return start;
}

// Rectangles that only touch have a width or height of 0 and do not count as overlapping.
int64_t Overlap(const TRect& a, const TRect& b) {
  const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// The square of the distance between two rectangles (0 when they touch or overlap).
int64_t Distance2(const TRect& a, const TRect& b) {
  // At most one of the two gaps is positive: from a right edge at 1920 to a left edge at 2000 the
  // distance is 80.
  const int64_t dx = std::max<int64_t>({0, int64_t{b.left} - a.right, int64_t{a.left} - b.right});
  const int64_t dy = std::max<int64_t>({0, int64_t{b.top} - a.bottom, int64_t{a.top} - b.bottom});
  return dx * dx + dy * dy;
}

}  // namespace

TFormPlace PlaceOverDocumentWindow(int width, int height, const TRect& document, const TRect& work,
                                   const TRect& desktop) {
  return {PlaceAxis(width, document.left, document.Width(), work.left, work.right, desktop.left),
          PlaceAxis(height, document.top, document.Height(), work.top, work.bottom, desktop.top)};
}

std::optional<platform::TMonitor> NearestMonitor(const std::vector<platform::TMonitor>& monitors, const TRect& r) {
  const platform::TMonitor* best = nullptr;
  // Starting from 0 with a strict comparison, a monitor without overlap is never taken here, and
  // the first of two equals wins.
  int64_t bestOverlap = 0;
  for (const platform::TMonitor& m : monitors)
    if (const int64_t o = Overlap(m.Bounds, r); o > bestOverlap) {
      bestOverlap = o;
      best = &m;
    }
  if (!best) {
    // The -1 means that no distance has been measured yet, so the first monitor is always taken.
    int64_t bestDistance = -1;
    for (const platform::TMonitor& m : monitors)
      if (const int64_t d = Distance2(m.Bounds, r); bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = &m;
      }
  }
  // Reached without a monitor only when the list is empty.
  if (!best) return std::nullopt;
  return *best;
}

std::optional<TRect> DocumentWindowRect() {
  if (!Jex.JEX_GetJexWindowHandle) return std::nullopt;
  const auto* frame = reinterpret_cast<const platform::jex::TJexWindowFrame* (*)()>(Jex.JEX_GetJexWindowHandle)();
  if (!frame) return std::nullopt;
  // The frame gives a position and a size, while the rectangle needs its right and bottom edges.
  return TRect{frame->Left, frame->Top, frame->Left + frame->Width, frame->Top + frame->Height};
}

void SetFormPosition(platform::TForm& form) {
  try {
    const std::optional<TRect> document = DocumentWindowRect();
    if (!document) return;
    // Turned off only once a document window is known, so that without one the form keeps its own
    // centring.
    form.SetScreenCentred(false);
    const std::optional<platform::TMonitor> monitor = NearestMonitor(platform::Monitors(), *document);
    if (!monitor) return;
    const TFormPlace place =
        PlaceOverDocumentWindow(form.Width(), form.Height(), *document, monitor->WorkArea, platform::DesktopRect());
    form.SetBounds(place.Left, place.Top, form.Width(), form.Height());
    // Only a form already on screen gets the focus; one placed before it is shown does not.
    if (form.Visible()) form.Focus();
    platform::PumpPendingMessages();
  } catch (...) {
    // The window keeps its place.
  }
}

}  // namespace kv::planning
