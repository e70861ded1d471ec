#pragma once
// The dialog button row of the launcher's windows: buttons of one width, centred in a panel,
// measured in dialog units of the form font's average character size.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/button_control.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::launcher {

struct TRowButton {
  std::unique_ptr<platform::TButtonControl> Control;
  std::string Name;  // "Button0", ...
  int ModalResult = 0, Tag = 0;
  bool Default = false;
};

// The buttons a panel holds; a click hands the button's modal result to OnClick.
class TButtonRow {
 public:
  std::vector<TRowButton> Buttons;
  std::function<void(int modalResult)> OnClick;
  // The default button's modal result, 0 without one.
  int DefaultResult() const;
  // Presses the button with that caption as a user would; false when none has it.
  bool Press(const std::string& caption);
};

// Frees the row's buttons, then makes one per caption on `panel`; `focused` (from 1) is the
// default button, none when it names no button. The panel takes the row's height (and its
// width while it is not aligned).
void CreateButtonRow(TButtonRow& row, platform::TCanvasControl& panel, const std::vector<std::string>& captions,
                     int focused, const platform::TFont& font);

}  // namespace kv::launcher
