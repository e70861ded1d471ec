#pragma once
// INPCUST: the text input field whose checking the program does itself. After every change of
// the text the ONINP subroutine, and before editing ends the ONEXIT subroutine, sees the text
// as the message parameter STREDIT and answers through RET whether it is accepted.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/input_field.h"

namespace kv {

class TKhiCustomInput : public TKhiInputField {
 public:
  std::string EditedText;  // STREDIT
  std::int32_t InputHandler = -1, ExitHandler = -1;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "INPCUST"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t GetMessageProperty(std::string_view name, TPropValue& value) override;
  std::int32_t SetMessageProperty(std::string_view name, const TPropValue& value) override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  // The subroutine's answer (code 20022 or 20023) for the editor's text; true without one.
  bool CallCheck(TKhiLineEditor& editor, std::int32_t handler, std::int32_t code);
};

}  // namespace kv
