#pragma once
// The caller-defined button row of the grid viewer and the inspector: buttons made from a
// text of captions separated by ",", all of one width, right-aligned on a panel 40 high, each
// closing the window with its position (from 1) as modal result and recording its caption.
#include <memory>
#include <string>
#include <vector>

#include "platform/button_control.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::planning {

// The captions of the text, trimmed; an empty piece before a comma counts, nothing follows a
// final comma.
std::vector<std::string> ButtonCaptions(const std::string& text);

struct TButtonRowMetrics {
  int Width = 0, Spacing = 0;
};
// Button width and spacing for `captions` in `font`: 50 and 4 dialog units of the font's
// average Latin letter, the width grown to the widest caption plus 12.
TButtonRowMetrics ButtonRowMetrics(const std::vector<std::string>& captions, const platform::TFont& font);

// The caption of the button last pressed in a caller-defined row.
std::string& PressedCaption();

}  // namespace kv::planning
