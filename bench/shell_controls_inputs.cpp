// Text input: a character typed into a 254-character line (the redraw from the changed
// character to the end of the visible part) and Page Down through an open list of 255 lines.
#include <benchmark/benchmark.h>

#include "bench/shell_controls_screen.h"

#include <memory>

#include "core/library_folder.h"
#include "platform/paths.h"
#include "platform/scripted_input.h"
#include "platform/virtual_keys.h"
#include "shell/console/keyboard.h"
#include "shell/controls/drop_list.h"
#include "shell/controls/input_field.h"
#include "shell/windows/obj_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "shell/windows/window_manager.h"

namespace {

using namespace kv;

using TScreen = bench::TControlsScreen;

// A character typed over the middle of the line, then the cursor back: two keys a round.
void BM_KeyTypedInto254Characters(benchmark::State& state) {
  TScreen screen;
  auto* field = new TKhiInputField;
  field->InitDirect(20, 20, 760, 22, "", 101, 0, nullptr, nullptr, -1);
  screen.panel->AddObject(field, 1);
  field->SetFont("");
  TKhiLineEditor editor;
  field->BuildEditor(editor);
  editor.SetText(std::string(254, 'k'));
  editor.SetView(240, 0, 0, 0);
  Keyboard().Insert = false;
  for (auto _ : state) {
    ApIKeyKind = 0;
    ApIKeyCode = 'x';
    editor.HandleKey();
    ApIKeyKind = 3;
    ApIKeyCode = 75;
    editor.HandleKey();
  }
  benchmark::DoNotOptimize(editor.Text);
}
BENCHMARK(BM_KeyTypedInto254Characters)->Unit(benchmark::kMicrosecond);

// One Page Down of the open list, which then is left with Escape.
void BM_PageDownThrough255Lines(benchmark::State& state) {
  TScreen screen;
  auto* owner = new TKhiListOwner;
  owner->InitDirect(100, 50, 300, 20, "", 50, 0, nullptr, nullptr, -1);
  screen.panel->AddObject(owner, 1);
  TKhiDropList list(owner, 0, 0, 20, 300, 20, 2, false);
  for (int i = 1; i <= 255; ++i) list.AddText("line " + std::to_string(i));
  list.Draw();
  TShellEvent pageDown;
  pageDown.Kind = 2;
  pageDown.KeyKind = 3;
  pageDown.KeyCode = 81;
  screen.manager->Current = &pageDown;
  for (auto _ : state) {
    if (list.Selected == list.Count()) list.Selected = list.FirstVisible = 1;
    Keyboard().KeyDown(platform::VK_ESCAPE, 0);
    benchmark::DoNotOptimize(list.Run());
  }
  screen.manager->Current = nullptr;
}
BENCHMARK(BM_PageDownThrough255Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
