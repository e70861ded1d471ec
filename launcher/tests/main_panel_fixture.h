#pragma once
// A program's main panel over test structures: elements of every control kind with all their
// fields, lines in list structures of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/kx_main_panel_controls.h"
#include "launcher/parent_main_panel.h"
#include "launcher/tests/fake_structs.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"

namespace kv::launcher {

struct MainPanelFixture : ::testing::Test {
  static constexpr int32_t kPanel = 9, kMessage = 3, kLists = 100;

  void SetUp() override {
    root = new TKClass(nullptr, &table);
    table.Add(root);
    form.MessageStruct = kMessage;
    for (const char* f : {"Action", "Owner", "Tag"}) s.ints[{kMessage, 1, f, 1}] = 0;
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    BusyCount() = 0;
    scrollBox.SetBounds(0, 0, 300, 400);
    panelParent.SetBounds(0, 0, 10, 400);
  }
  void TearDown() override {
    panel.reset();
    platform::SetMessageBoxResponder(boxes);
    table.DestroyAll();
  }

  // The fields of each kind: i integer, b bool, s string, c colour, l list, h character.
  static std::vector<std::pair<const char*, char>> Fields(int32_t type) {
    switch (type) {
      case mptEdit:
        return {{"AutoSelect", 'b'}, {"AutoSize", 'b'},  {"BorderStyle", 'i'}, {"CharCase", 'i'},   {"Color", 'c'},
                {"Height", 'i'},     {"HideSelection", 'b'}, {"ShowHint", 'b'}, {"MaxLength", 'i'}, {"PasswordChar", 'h'},
                {"ReadOnly", 'b'},   {"TabStop", 'b'},   {"Text", 's'},        {"Width", 'i'},      {"Style", 'i'}};
      case mptButton:
        return {{"Caption", 's'}, {"Cancel", 'b'}, {"Default", 'b'}, {"Height", 'i'},
                {"ShowHint", 'b'}, {"TabStop", 'b'}, {"Width", 'i'}};
      case mptLabel:
        return {{"Alignment", 'i'}, {"AutoSize", 'b'}, {"Caption", 's'}, {"Color", 'c'}, {"Height", 'i'},
                {"Layout", 'i'},    {"ShowHint", 'b'}, {"Transparent", 'b'}, {"Width", 'i'}, {"WordWrap", 'b'}};
      case mptRadioButton:
        return {{"Alignment", 'i'}, {"Caption", 's'}, {"Checked", 'b'}, {"Color", 'c'}, {"Height", 'i'},
                {"ShowHint", 'b'},  {"TabStop", 'b'}, {"Width", 'i'}};
      case mptMemo:
        return {{"Alignment", 'i'}, {"BorderStyle", 'i'}, {"Color", 'c'},      {"Height", 'i'},  {"HideSelection", 'b'},
                {"Lines", 'l'},     {"MaxLength", 'i'},   {"ReadOnly", 'b'},   {"ScrollBars", 'i'}, {"ShowHint", 'b'},
                {"TabStop", 'b'},   {"WantReturns", 'b'}, {"WantTabs", 'b'},   {"Width", 'i'},   {"WordWrap", 'b'}};
      case mptListBox:
        return {{"BorderStyle", 'i'}, {"Color", 'c'},    {"Columns", 'i'},     {"ExtendedSelect", 'b'}, {"Height", 'i'},
                {"IntegralHeight", 'b'}, {"ItemHeight", 'i'}, {"Lines", 'l'},  {"MultiSelect", 'b'}, {"ShowHint", 'b'},
                {"Sorted", 'b'},      {"Style", 'i'},    {"TabStop", 'b'},     {"TabWidth", 'i'},   {"Width", 'i'},
                {"Selected", 's'}};
      case mptComboBox:
        return {{"Color", 'c'}, {"Height", 'i'}, {"ItemHeight", 'i'}, {"Lines", 'l'},   {"MaxLength", 'i'},
                {"ShowHint", 'b'}, {"Sorted", 'b'}, {"Style", 'i'},   {"TabStop", 'b'}, {"Text", 's'},
                {"Width", 'i'}, {"ItemIndex", 'i'}};
      case mptPanel:
        return {{"Alignment", 'i'}, {"AutoSize", 'b'}, {"BevelInner", 'i'}, {"BevelOuter", 'i'}, {"BorderStyle", 'i'},
                {"BorderWidth", 'i'}, {"Caption", 's'}, {"Color", 'c'},     {"Height", 'i'},     {"Locked", 'b'},
                {"ShowHint", 'b'},  {"TabStop", 'b'},  {"Width", 'i'}};
      case mptCheckBox:
        return {{"Alignment", 'i'}, {"AllowGrayed", 'b'}, {"Caption", 's'}, {"Checked", 'b'}, {"Color", 'c'},
                {"Height", 'i'},    {"ShowHint", 'b'},    {"State", 'i'},   {"TabStop", 'b'}, {"Width", 'i'}};
      case mptSpeedButton:
        return {{"Height", 'i'},  {"ShowHint", 'b'}, {"Width", 'i'},      {"Flat", 'b'},   {"ImageFlag", 'b'},
                {"Glyph", 's'},   {"NumGlyphs", 'i'}, {"Caption", 's'},   {"AllowAllUp", 'b'}, {"Down", 'b'},
                {"GroupIndex", 'i'}, {"Layout", 'i'}, {"Margin", 'i'},    {"Spacing", 'i'}, {"Transparent", 'b'}};
      default:
        return {};
    }
  }

  // Element e of kind `type` in row `row` with Tag 10 * e, enabled and visible, `width` wide;
  // lists in structures from kLists + e.
  static void Element(FakeStructs& s, int32_t st, int32_t e, int32_t type, int32_t row, int32_t width, int32_t height,
                      int32_t colour = 200) {
    s.ints[{st, e, "TypeObject", 1}] = type;
    s.ints[{st, e, "NumString", 1}] = row;
    s.strs[{st, e, "Handler", 1}] = "OnPanel";
    s.strs[{st, e, "Hint", 1}] = "";
    s.ints[{st, e, "Tag", 1}] = 10 * e;
    s.ints[{st, e, "Enabled", 1}] = 1;
    s.ints[{st, e, "Visible", 1}] = 1;
    for (auto [name, kind] : Fields(type)) {
      switch (kind) {
        case 's': case 'h': s.strs[{st, e, name, 1}] = ""; break;
        case 'c':
          for (int i = 1; i <= 3; ++i) s.ints[{st, e, name, i}] = colour;
          break;
        case 'l':
          s.ints[{st, e, "LinesStruct", 1}] = kLists + e;
          s.ints[{st, e, "LinesCount", 1}] = 0;
          break;
        default: s.ints[{st, e, name, 1}] = 0; break;
      }
    }
    s.ints[{st, e, "Width", 1}] = width;
    s.ints[{st, e, "Height", 1}] = height;
  }
  void Element(int32_t e, int32_t type, int32_t row, int32_t width = 50, int32_t height = 20) {
    Element(s, kPanel, e, type, row, width, height);
    Lines(e, {});
  }
  void Lines(int32_t e, const std::vector<std::string>& lines) {
    const int32_t list = kLists + e;
    s.ints[{kPanel, e, "LinesStruct", 1}] = list;
    s.ints[{kPanel, e, "LinesCount", 1}] = static_cast<int32_t>(lines.size());
    for (size_t i = 0; i < std::max<size_t>(lines.size(), 8); ++i)
      s.strs[{list, static_cast<int32_t>(i) + 1, "Str", 1}] = i < lines.size() ? lines[i] : "";
  }
  std::vector<std::string> ListOf(int32_t e) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= s.ints[{kPanel, e, "LinesCount", 1}]; ++i) out.push_back(s.strs[{kLists + e, i, "Str", 1}]);
    return out;
  }
  TParentMainPanel& Build(int32_t count, int32_t width = 180) {
    const auto set = [this](const char* name, int32_t v) {
      if (root->FindPropertyByPath(name) == -1) root->AddProperty(name, 1);
      root->SetIntegerByName(name, v);
    };
    set("TopMainPanel", count);
    set("MainPanelWith", width);
    set("NumMainPanel", kPanel);
    panel.reset();
    panel = std::make_unique<TParentMainPanel>(
        form, access, [this](std::string_view r) { routines.push_back(std::string(r) + (seen ? seen() : "")); },
        scrollBox, panelParent);
    EXPECT_TRUE(panel->Build(root));
    return *panel;
  }
  template <class T>
  T& Control(int32_t index) {
    return dynamic_cast<T&>(*panel->Object(index)->Control());
  }
  int32_t Msg(const char* f) { return s.ints[{kMessage, 1, f, 1}]; }
  // A left mouse click in the middle of a control.
  static void ClickOn(platform::TCanvasControl& c, int y = -1) {
    const int cy = y < 0 ? c.Height() / 2 : y;
    c.DispatchMouseDown(platform::mbLeft, 0, c.Width() / 2, cy);
    c.DispatchMouseUp(platform::mbLeft, 0, c.Width() / 2, cy);
  }

  FakeStructs s;
  TStructAccess access{s.Fields()};
  StubForm form;
  TClassTable table;
  TKClass* root = nullptr;
  platform::TCanvasControl scrollBox, panelParent;
  std::unique_ptr<TParentMainPanel> panel;
  std::vector<std::string> routines, shown;
  std::function<std::string()> seen;
  platform::MessageBoxResponder boxes;
};

}  // namespace kv::launcher
