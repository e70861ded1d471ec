#pragma once
// The geometry inspector "Геометрия": the tool form from which geometric constructions start.
// Six value boxes the drawing panel writes and reads, eight buttons that take a value from a
// picked element, and ten small tool bars of construction commands on a flex bar. The form
// keeps almost no state: every command goes to the drawing panel behind TKigiInspectorPanel.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cad/base/kt_flex_bar.h"
#include "cad/base/kt_tool_bar.h"
#include "platform/combo_box_control.h"
#include "platform/form.h"
#include "platform/image_list.h"
#include "platform/label_control.h"

namespace kv::cad {

// What the inspector needs of the drawing panel, plugged in when the panel is made.
struct TKigiInspectorPanel {
  // A construction takes typed coordinates (the value buttons work only then).
  std::function<bool()> CoordinateInput;
  // The availability buttons set again from the element kinds the tables hold.
  std::function<void()> RestoreAvailability;
  // The value box a computed value goes into; nullptr for none.
  platform::TComboBoxControl* ValueTarget = nullptr;
  // The pending value reset and the value mode set (the pressed button's tag).
  std::function<void(int32_t mode)> SetValueMode;
  // The parameter choice dialog, shown modally for a box.
  std::function<void(platform::TComboBoxControl& box)> ChooseParameter;
  // A construction button's click, by the button's name ("BPoint_D", "SBProfEnd", ...).
  std::function<void(std::string_view button)> Command;
};

// The role numbers of the value boxes.
enum TKigiBox : int { kBoxX, kBoxY, kBoxA, kBoxR, kBoxN, kBoxM, kBoxCount };

class TFInspectG {
 public:
  static constexpr int kBars = 10;
  static constexpr int kValueButtons = 9;  // TB_InsParam and the eight value buttons

  // Its controls on `host` (a dock's content) or on the form of its own.
  explicit TFInspectG(platform::TNativeWindow* host = nullptr);
  ~TFInspectG();

  platform::TForm Form;
  platform::TLabelControl LabelType;
  std::array<platform::TComboBoxControl, kBoxCount> Boxes;  // CB_X CB_Y CB_A CB_R CB_N CB_M, tags 1-6
  std::array<platform::TLabelControl, kBoxCount> BoxLabels;
  TKtToolBar ToolBar3;  // TB_InsParam and the value buttons
  TKtFlexBar geomFlexBar;
  std::array<TKtToolBar, kBars> Bars;  // TBEnable ... TBKontOp3
  TKigiInspectorPanel Panel;

  // A construction button by its name, nullptr for none.
  TKtToolButton* Button(std::string_view name);
  TKtToolButton* ValueButton(std::string_view name);
  // The box that has the focus, of CB_X, CB_Y, CB_R, CB_A, CB_M, CB_N in this order.
  std::function<platform::TComboBoxControl*()> FocusedBox;

  void EnableAllKinds();
  void ReleaseCalcButtons();
  bool IsCalcActive() const;
  void EnableCalcButtons(bool enabled);
  // The availability of points, lines, circles and contours for picking.
  void SetKindsEnabled(bool points, bool lines, bool circles, bool contours);

 private:
  void ValueButtonClick(size_t index);

  platform::TImageList glyphs_{16, 16};
  platform::TImageList valueGlyphs_{16, 16};
};

}  // namespace kv::cad
