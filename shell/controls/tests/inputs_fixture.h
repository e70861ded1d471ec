#pragma once
// Input fields in the controls' panel, edited with scripted keys: an editing run starts with a
// click at the field's right end (the cursor after the text) and takes the script's keys.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/scripted_input.h"
#include "shell/console/console_fonts.h"
#include "shell/console/keyboard.h"
#include "shell/controls/input_field.h"
#include "shell/controls/tests/controls_fixture.h"

namespace kv::test {

class InputsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Keyboard().Insert = false;
    Keyboard().Shift = 0;
  }
  // A field of the kind at (x, y), 200 x 22 unless the cells say otherwise.
  template <typename TKind = TKhiInputField>
  TKind* Field(std::string_view kind, TStatementBus& cells, std::int32_t x = 40, std::int32_t y = 40) {
    cells.Param("X", x).Param("Y", y).Param("SIZEX", 200).Param("SIZEY", 22);
    return Make<TKind>(kind, cells);
  }
  template <typename TKind = TKhiInputField>
  TKind* Field(std::string_view kind, std::string_view value = "") {
    cells_.emplace_back(std::make_unique<TStatementBus>(TStatementBus::At(1 + 40 * static_cast<int>(cells_.size()))));
    TStatementBus& cells = *cells_.back();
    if (!value.empty()) cells.Param("VALUE", value);
    return Field<TKind>(kind, cells, 40, 40 + 30 * static_cast<std::int32_t>(cells_.size() - 1));
  }
  // One editing run of the field with the script's keys; the field's answer.
  std::int32_t Edit(TKhiInputField* field, std::string_view script) {
    platform::SetScriptedInput(script);
    TShellEvent click;
    click.Kind = 1;
    click.Buttons = 1;
    click.X = field->ScreenRect.x2 - 2;
    click.Y = (field->ScreenRect.y1 + field->ScreenRect.y2) / 2;
    ApIMouseX = static_cast<std::uint16_t>(click.X);
    ApIMouseY = static_cast<std::uint16_t>(click.Y);
    manager->Current = &click;
    const std::int32_t answer = field->HandleEvent();
    manager->Current = nullptr;
    return answer;
  }
  std::vector<std::unique_ptr<TStatementBus>> cells_;
};

}  // namespace kv::test
