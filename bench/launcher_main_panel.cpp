// The main panel of 200 controls in 20 rows: built from its structure, and every control
// reloaded by one message batch of the program (the rows laid out again at its end). The
// structures are held in memory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "launcher/form_x.h"
#include "launcher/kx_main_panel_controls.h"
#include "launcher/parent_main_panel.h"
#include "launcher/tests/fake_structs.h"
#include "runtime/model/class_model.h"

namespace {

using namespace kv;
using namespace kv::launcher;

// Program fills FakeStructs with the panel's fields, its list lines and one message per control,
// and makes the root object whose properties lead the panel to them. BM_build times making a panel
// and building it from those structures. BM_reload keeps one panel and starts a message batch
// through the form: OnBuilderMessage reloads the control with the message's tag, then OnBatchEnd
// lays the rows out once. A control's number, its Tag and the number of its message are the same,
// and the reload relies on this.
constexpr int32_t kPanel = 9, kMessage = 3, kCount = 200, kRows = 20;

// Only the hooks that would act on a running program are emptied; the message handling under test
// stays that of TFormX.
struct Form : TFormX {
  using TFormX::TFormX;
  void EndProgramAction(bool, bool) override {}
  void BeginProgramAction(bool) override {}
  void ShowMainPanelPage(int32_t) override {}
};

// Edits, buttons, labels, check boxes and combo boxes in turn, ten to a row.
struct Program {
  Program() {
    // The last argument 0 keeps a platform already set in the environment; otherwise Qt draws
    // offscreen and needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    root = new TKClass(nullptr, &table);
    table.Add(root);
    root->SetInteger(root->AddProperty("TopMainPanel", 1), kCount);
    root->SetInteger(root->AddProperty("MainPanelWith", 1), 600);
    root->SetInteger(root->AddProperty("NumMainPanel", 1), kPanel);
    // These two are made without values; BM_reload fills them before each batch.
    root->AddProperty("MessageX", 1);
    root->AddProperty("MessageCount", 1);
    const int32_t kinds[] = {mptEdit, mptButton, mptLabel, mptCheckBox, mptComboBox};
    for (int32_t e = 1; e <= kCount; ++e) {
      const int32_t type = kinds[(e - 1) % 5];
      Set(e, "TypeObject", type);
      // With 200 / 20 = 10 controls to a row, e = 10 gives row 1, e = 11 row 2 and e = 200 row 20.
      Set(e, "NumString", (e - 1) / (kCount / kRows) + 1);
      s.strs[{kPanel, e, "Handler", 1}] = "OnPanel";
      for (const char* f : {"Hint", "Caption", "Text", "PasswordChar"}) s.strs[{kPanel, e, f, 1}] = "";
      // Has to follow the loop above, which sets every Caption to an empty text.
      s.strs[{kPanel, e, "Caption", 1}] = "Item " + std::to_string(e);
      // Every control gets the fields of all five kinds, so the list need not be split by type.
      for (const char* f : {"AutoSelect", "AutoSize", "BorderStyle", "CharCase", "HideSelection", "ShowHint",
                            "MaxLength", "ReadOnly", "TabStop", "Style", "Cancel", "Default", "Alignment", "Layout",
                            "Transparent", "WordWrap", "AllowGrayed", "Checked", "State", "ItemHeight", "Sorted",
                            "ItemIndex"})
        Set(e, f, 0);
      for (const char* f : {"Enabled", "Visible"}) Set(e, f, 1);
      Set(e, "Tag", e);
      Set(e, "Width", 50);
      Set(e, "Height", 21);
      // A colour is three values under one field name, told apart by the index, while the other
      // fields use index 1.
      for (int i = 1; i <= 3; ++i) s.ints[{kPanel, e, "Color", i}] = 230;
      Set(e, "LinesStruct", 1000);
      Set(e, "LinesCount", 3);
    }
    // Matches LinesStruct and LinesCount above: structure 1000 with three elements.
    for (int i = 1; i <= 3; ++i) s.strs[{1000, i, "Str", 1}] = "line " + std::to_string(i);
    for (int32_t i = 1; i <= kCount; ++i) {
      s.ints[{kMessage, i, "Action", 1}] = 1;
      s.ints[{kMessage, i, "Owner", 1}] = ownMainPanel;
      s.ints[{kMessage, i, "Tag", 1}] = i;
    }
    box.SetBounds(0, 0, 600, 800);
  }
  ~Program() { table.DestroyAll(); }
  void Set(int32_t e, const char* f, int32_t v) { s.ints[{kPanel, e, f, 1}] = v; }
  std::unique_ptr<TParentMainPanel> NewPanel(TFormXAbstract& form) {
    return std::make_unique<TParentMainPanel>(form, access, [](std::string_view) {}, box, parent);
  }

  FakeStructs s;
  // Members are initialised in the order they are declared, so s must stay above access, which is
  // made from its callbacks.
  TStructAccess access{s.Fields()};
  TClassTable table;
  TKClass* root = nullptr;
  platform::TCanvasControl box, parent;
};

void BM_build(benchmark::State& state) {
  Program p;
  Form form(p.access, [](std::string_view) {});
  for (auto _ : state) {
    auto panel = p.NewPanel(form);
    // RowHigh is the last row's index counted from 0, so 20 rows give 19, though NumString starts
    // at 1.
    if (!panel->Build(p.root) || panel->RowHigh() != kRows - 1) state.SkipWithError("the panel was not built");
    benchmark::DoNotOptimize(panel.get());
  }
}
BENCHMARK(BM_build)->Name("main_panel_build_200")->Unit(benchmark::kMillisecond);

void BM_reload(benchmark::State& state) {
  Program p;
  Form form(p.access, [](std::string_view) {});
  form.Root = p.root;
  form.MessageStruct = kMessage;
  auto panel = p.NewPanel(form);
  if (!panel->Build(p.root)) state.SkipWithError("the panel was not built");
  std::vector<TKX_ToolBar*> rows;
  int reloaded = 0;
  form.OnBuilderMessage = [&](int32_t, int32_t, int32_t, int32_t tag) {
    TKX_MainPanel_Object* o = panel->Object(panel->IndexOfTag(tag));
    // An unknown tag or a failed load leaves the count short, which the check after the batch
    // reports.
    if (!o || !o->Control()->LoadFromStructure()) return;
    ++reloaded;
    TKX_ToolBar* bar = panel->BarOf(*o->Control());
    // Ten controls share a bar, so each bar is listed once and refreshed once.
    if (std::find(rows.begin(), rows.end(), bar) == rows.end()) rows.push_back(bar);
  };
  form.OnBatchEnd = [&] {
    for (TKX_ToolBar* bar : rows) bar->ReVisible();
    panel->LayoutRows();
    // Emptied so that the next batch starts its own list of bars.
    rows.clear();
  };
  for (auto _ : state) {
    reloaded = 0;
    // The count and the first message number have to be in place before PropertyChanged, which
    // runs the whole batch before it returns.
    p.root->SetIntegerByName("MessageCount", kCount);
    p.root->SetIntegerByName("MESSAGEX", 1);
    form.PropertyChanged("MessageX");
    if (reloaded != kCount) state.SkipWithError("not every control was reloaded");
  }
}
BENCHMARK(BM_reload)->Name("main_panel_reload_200")->Unit(benchmark::kMillisecond);

}  // namespace
