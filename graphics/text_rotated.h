#pragma once
// Caption text for side tabs: turned by a quarter when the rectangle is too narrow for it.
#include <string_view>

#include "platform/canvas.h"

namespace kv {

// When `rect` is narrower than the text width + 5, the text is drawn centred in it turned by
// `angle` tenths of a degree (900: reading upwards from the lower part, -900: downwards from
// the upper part; other angles count by their sign); otherwise as one line centred in it.
// The canvas font is used as it stands.
void DrawTextRotated(platform::TCanvas& canvas, std::string_view text, const platform::TRect& rect, int angle);

}  // namespace kv
