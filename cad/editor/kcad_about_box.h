#pragma once
// The about box "KavroCAD информация": a picture panel with the version label and the
// contact labels, and the OK button. At start-up it first serves as the splash (no border,
// no button, contacts hidden), then becomes the about dialog.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/form.h"
#include "platform/label_control.h"

namespace kv::cad {

// "Версия a.b.c.d (сборка DATE)"; the date at most 10 characters, "xx.xx.xxxx" without one.
std::string KcadVersionText(const std::optional<std::array<uint16_t, 4>>& version, const std::optional<std::string>& date);

// The picture of the panel: the product's name on a gradient.
class TKcadAboutPicture : public platform::TCanvasControl {
 protected:
  void Paint() override;
};

class TKavroCADAboutBox {
 public:
  // `version` and `date` as the library's resources give them.
  TKavroCADAboutBox(const std::optional<std::array<uint16_t, 4>>& version, const std::optional<std::string>& date);
  ~TKavroCADAboutBox();

  platform::TForm Form;
  TKcadAboutPicture Picture;
  platform::TLabelControl VersionLabel, VersionLabel2;
  std::array<platform::TLabelControl, 3> Contacts;
  platform::TButtonControl OkButton;

  // The splash: the picture alone, less 2 pixels each way; shown and painted when `show`.
  void MakeSplash(bool show);
  // The dialog: hidden, framed, the picture at 0,0, 20 pixels more for the button, the
  // contacts but the last shown.
  void MakeDialog();
  // Shows the dialog until "Да" or closing.
  void Execute();
};

// The library's own file version and build date (string resource 500).
std::optional<std::array<uint16_t, 4>> KcadLibraryVersion();
std::optional<std::string> KcadBuildDate();

}  // namespace kv::cad
