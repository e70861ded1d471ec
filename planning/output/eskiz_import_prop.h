#pragma once
// TfrmEskizImportProp "Настройки импорта эскизов": the sketch imports' settings from Kompas,
// KavroCAD and SolidWorks, one panel each, chosen in the list on the left.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "planning/common/item_list.h"
#include "planning/common/modal_window.h"
#include "planning/output/output_controls.h"
#include "platform/check_control.h"
#include "platform/ini_file.h"
#include "platform/label_control.h"
#include "platform/panel_control.h"

namespace kv::planning {

// A number key of the settings file: its section, key, default and the range of its box.
struct TEskizKey {
  const char* Section;
  const char* Key;
  int Default;
  int Min, Max, Step;
};
// The up-down keys in panel order (Kompas, KavroCAD, SolidWorks).
extern const std::array<TEskizKey, 10> kEskizNumberKeys;

class TfrmEskizImportProp : public TModalWindow {
 public:
  TfrmEskizImportProp();

  // Every key into its control; false when a stored number of a box lies outside -32768..32767
  // (a colour may be any 32-bit number: blue is above that range).
  bool Read(const platform::IniFile& ini);
  // Every key from the controls.
  void Write(platform::IniFile& ini);

  TItemListControl& ElTree1() { return tree_; }
  // 0 Kompas, 1 KavroCAD, 2 SolidWorks.
  void ShowPanel(int index);
  int ShownPanel() const { return shown_; }
  TUpDownBox& Box(size_t keyIndex) { return *boxes_[keyIndex]; }
  TColorField& KompasColor(int i) { return colors_[i]; }
  bool Vector() const { return vector_.Checked(); }

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &tree_; }
  void Shown() override;

 private:
  std::vector<size_t> KeysOfPanel(int panel) const;
  TItemListControl tree_;
  platform::TPanelControl panels_[3];  // pnKompas, pnKavroCAD, pnSolidWorks
  std::vector<std::unique_ptr<platform::TLabelControl>> labels_;
  std::vector<std::unique_ptr<TUpDownBox>> boxes_;
  TColorField colors_[3];  // edThinColorKompas, edPrimaryColorKompas, edThickColorKompas
  platform::TCheckControl vector_{platform::ckRadioButton}, raster_{platform::ckRadioButton};
  int shown_ = 0;
  size_t focused_ = 0;  // the key whose box takes the script's keys
};

}  // namespace kv::planning
