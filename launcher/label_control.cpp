#include "launcher/label_control.h"

#include "platform/colors.h"

namespace kv::launcher {

TLabelControl::TLabelControl() {
  SetBounds(0, 0, 40, 13);
  SetColor(platform::clBtnFace);
}

void TLabelControl::Fit() {
  if (!AutoSize()) return;
  platform::TCanvas& c = Canvas();
  c.Font() = Font();
  SetBounds(Left(), Top(), c.TextWidth(Caption), c.TextHeight(Caption.empty() ? "W" : Caption));
}

void TLabelControl::Paint() {
  platform::TCanvas& c = Canvas();
  if (!Transparent) {
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.Brush().color = platform::ColorToRGB(Color());
    c.FillRect(ClientRect());
  }
  c.Font() = Font();
  c.Font().color = platform::ColorToRGB(Enabled ? platform::clWindowText : platform::clGrayText);
  c.Brush().style = platform::TBrushStyle::bsClear;
  const int tw = c.TextWidth(Caption), th = c.TextHeight(Caption);
  const int x = Alignment == 1 ? Width() - tw : Alignment == 2 ? (Width() - tw) / 2 : 0;
  const int y = Layout == 1 ? (Height() - th) / 2 : Layout == 2 ? Height() - th : 0;
  c.TextRect(ClientRect(), x, y, Caption);
}

}  // namespace kv::launcher
