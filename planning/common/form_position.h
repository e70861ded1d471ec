#pragma once
// Where the common library puts its windows: centred over the outside document library's main
// window and kept on the monitor nearest to it. The placement is a pure function of the three
// rectangles so that it can be checked without screens.
#include <optional>
#include <vector>

#include "platform/form.h"
#include "platform/screen_metrics.h"

namespace kv::planning {

using platform::TRect;

struct TFormPlace {
  int Left = 0, Top = 0;
  bool operator==(const TFormPlace&) const = default;
};

// A window of `width` x `height` over the document window `document`, on the work area `work`
// of its monitor, the desktop being `desktop`.
TFormPlace PlaceOverDocumentWindow(int width, int height, const TRect& document, const TRect& work,
                                   const TRect& desktop);

// The monitor the window system would take for `r`: the one it overlaps most, else the nearest.
std::optional<platform::TMonitor> NearestMonitor(const std::vector<platform::TMonitor>& monitors,
                                                 const TRect& r);

// The document library's main window, when the library is bound and answers.
std::optional<TRect> DocumentWindowRect();

// Places `form` by the rule above; without the document library or a monitor it stays where it
// is. Pending window messages run afterwards.
void SetFormPosition(platform::TForm& form);

}  // namespace kv::planning
