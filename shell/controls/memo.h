#pragma once
// SHMEMO: a multi-line text whose lines live in a structure of the program (one line per
// element, in its first string field), edited in a text editor that lies hidden behind the
// drawing surface. The surface shows the editor's picture; a press or key on the memo brings
// the editor forward until it loses the focus.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/khi_key.h"

namespace kv {

namespace platform {
class TMemoEditor;
struct TNativeWindow;
}  // namespace platform

class TKhiMemo : public TKhiKey {
 public:
  TKhiMemo();
  ~TKhiMemo() override;

  platform::TNativeWindow* ExitButton = nullptr;
  std::int32_t StructNumber = -1;
  std::int16_t FirstElement = 0;
  std::int16_t StringField = 0;  // 1-based
  std::unique_ptr<platform::TMemoEditor> Editor;
  bool Finished = false;
  std::uint8_t BorderType = 1;

  void Done() override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  std::int32_t HandleEvent() override;
  void DrawFace() override {}

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  // Lines 0 .. n - 1 of the structure into the editor; false without a string field.
  bool LoadLines(std::int32_t count);
  // The editor's lines into the structure; the number of lines, or -1 without a string field.
  std::int32_t SaveLines();

 private:
  bool FindStringField();
  std::int32_t ElementOf(std::int32_t line) const;
  void BeginEditing();
  void EndEditing();
  void EditUntilDone();
};

}  // namespace kv
