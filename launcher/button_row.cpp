#include "launcher/button_row.h"

#include <algorithm>

#include "graphics/kt_message_dialog.h"

namespace kv::launcher {

int TButtonRow::DefaultResult() const {
  for (const TRowButton& b : Buttons)
    if (b.Default) return b.ModalResult;
  return 0;
}

bool TButtonRow::Press(const std::string& caption) {
  for (TRowButton& b : Buttons)
    if (b.Control->Caption() == caption) {
      b.Control->DispatchClick();
      return true;
    }
  return false;
}

void CreateButtonRow(TButtonRow& row, platform::TCanvasControl& panel, const std::vector<std::string>& captions,
                     int focused, const platform::TFont& font) {
  row.Buttons.clear();
  const auto metrics = MakeCanvasTextMetrics(font);
  const int cx = AverageCharWidth(*metrics), cy = metrics->TextHeight(kDialogAlphabet);
  int width = MulDiv(50, cx, 4);
  for (const std::string& c : captions) width = std::max(width, metrics->TextWidth(c) + 12);
  const int height = MulDiv(14, cy, 8), gap = MulDiv(4, cx, 4), hMargin = MulDiv(8, cx, 4),
            vMargin = MulDiv(3, cy, 8);
  const int n = static_cast<int>(captions.size());
  const int block = n * width + std::max(0, n - 1) * gap;
  if (panel.Align() == platform::alNone) panel.SetSize(block + 2 * hMargin, panel.Height());
  panel.SetSize(panel.Width(), height + 3 * vMargin);
  int x = (panel.ClientWidth() - block) / 2;
  for (int k = 1; k <= n; ++k, x += width + gap) {
    TRowButton b;
    b.Control = std::make_unique<platform::TButtonControl>();
    b.Name = "Button" + std::to_string(k - 1);
    b.ModalResult = b.Tag = k;
    b.Default = k == focused;
    b.Control->SetParentWindow(panel.NativeWindow());
    b.Control->SetBounds(x, 2 * vMargin, width, height);
    b.Control->SetCaption(captions[static_cast<size_t>(k - 1)]);
    b.Control->OnClick = [&row, k] {
      if (row.OnClick) row.OnClick(k);
    };
    row.Buttons.push_back(std::move(b));
  }
}

}  // namespace kv::launcher
