// A click on the graphic view to the entry of the program's HandlerGr routine: the Win and
// Message structures held in memory, the routine call counted.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "launcher/parent_win.h"

namespace {

using kv::launcher::TFormXAbstract;

// One TParentWin gets the same mouse press again and again, and each press has to end in the
// routine callback, which only counts. The window reads its handler name and stores the message
// through the four TStructFields callbacks, which stand on a map in place of real structures. Form
// supplies the host: it accepts every event and does nothing else.
struct Form : TFormXAbstract {
  void EndProgramAction(bool, bool) override {}
  void BeginProgramAction(bool) override {}
  void DoCommand(void*, int32_t&) override {}
  void ShowMainPanelPage(int32_t) override {}
  bool AcceptEvent(int32_t, int32_t, int32_t, int32_t) override { return true; }
  void Close() override {}
};

void BM_click(benchmark::State& state) {
  std::map<std::pair<int32_t, std::string>, int32_t> ints;
  kv::launcher::TStructFields f;
  // Only HandlerGr has a value; any other field, text or integer, reads as missing.
  f.GetStr = [](int32_t, int32_t, std::string_view field, std::string& out, int32_t) {
    if (field != "HandlerGr") return false;
    out = "OnGraph";
    return true;
  };
  f.GetInt = [](int32_t, int32_t, std::string_view, int32_t&, int32_t) { return false; };
  f.PutStr = [](int32_t, int32_t, std::string_view, std::string_view, int32_t) { return false; };
  f.PutInt = [&ints](int32_t st, int32_t, std::string_view field, int32_t v, int32_t) {
    // The key leaves out the element and the index, so repeated clicks overwrite the same entries
    // and the map stops growing.
    ints[{st, std::string(field)}] = v;
    return true;
  };
  kv::launcher::TStructAccess access(f);
  Form form;
  form.MessageStruct = 3;
  int64_t entered = 0;
  kv::launcher::TParentWin win(form, access, [&entered](std::string_view) { ++entered; }, {}, {});
  for (auto _ : state) {
    win.GraphMouseDown(0, 8, 40, 30);
    benchmark::DoNotOptimize(entered);
  }
  // The counts must be equal, so a click that enters the routine twice fails as well as one that
  // is lost.
  if (entered != state.iterations()) state.SkipWithError("a click did not reach the routine");
}
BENCHMARK(BM_click)->Name("click");

}  // namespace
