#include "cad/editor/kcad_drawing_panel.h"

#include <filesystem>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/tdogpanel.h"
#include "core/string_helpers.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// The editor's own drawing view: a resize gives the panel a new viewport and picture.
class TKcadDrawingView final : public TKGRView {
 public:
  TDogPanel* Panel = nullptr;

 protected:
  void Resize() override {
    TKGRView::Resize();
    if (Panel && Panel->View == this) Panel->ViewResize();
  }
};

// Construction buttons of the inspector and what they start.
struct TStart {
  const char* button;
  int kind;    // 1..3 a definition
  int method;  // 1..3 a contour
};
constexpr TStart kStarts[] = {{"BPoint_D", 1, 0},     {"BLine_D", 2, 0},      {"BCircle_D", 3, 0},
                              {"SBContBuild", 0, 1},  {"SBContFree", 0, 2},   {"SBContByPoint", 0, 3}};

// The first enabled value box in the order X, Y, R, A, M, N takes the focus.
void FocusFirstEnabledBox(TKcadEditor& e) {
  TFInspectG& g = *e.Main->InspectG;
  for (int i : {kBoxX, kBoxY, kBoxR, kBoxA, kBoxM, kBoxN})
    if (e.Dog->Fields()[i].Enabled) {
      // A value the stage put there is replaced by what the user types.
      g.Boxes[i].SetFocus();
      g.Boxes[i].SelectAll();
      return;
    }
}

void Command(TKcadEditor& e, std::string_view name);

// The value boxes type into the panel's fields: Enter gives the box's value to the
// construction, Space opens the parameter choice, other keys pass as in a number. A value
// button takes its value for the box entered last.
void BindValueBoxes(TKcadEditor& e) {
  TFInspectG& g = *e.Main->InspectG;
  for (int i = 0; i < kBoxCount; ++i) {
    platform::TComboBoxControl& box = g.Boxes[i];
    box.OnEnter = [&g, &box] { g.Panel.ValueTarget = &box; };
    box.OnKeyPress = [&e, &g, &box, i](char& c) {
      if (c == ' ') {
        if (g.Panel.ChooseParameter) g.Panel.ChooseParameter(box);
        c = 0;
        return;
      }
      c = KeyFilterFloat(c);
      if (c != '\r') return;
      c = 0;
      e.Dog->ValueEntered(i + 1, box.Text());
    };
  }
  g.Panel.CoordinateInput = [&e] { return e.Dog->Stage() >= 0; };
  g.Panel.SetValueMode = [&e, &g](int32_t mode) {
    e.Dog->OpenParameterPick(g.Panel.ValueTarget ? static_cast<int>(g.Panel.ValueTarget->Tag()) : 0, mode);
  };
  g.Panel.RestoreAvailability = [&e, &g] {
    e.Dog->OpenParameterPick(0, 0);
    g.SetKindsEnabled(true, true, true, true);
  };
  g.Panel.Command = [&e](std::string_view name) { Command(e, name); };
  e.Dog->FocusFields = [&e] { FocusFirstEnabledBox(e); };
}

void Command(TKcadEditor& e, std::string_view name) {
  TDogPanel& dog = *e.Dog;
  TFInspectG& g = *e.Main->InspectG;
  for (const TStart& s : kStarts) {
    if (name != s.button) continue;
    const TKtToolButton* b = g.Button(name);
    const bool down = b && b->Down;
    if (s.kind) dog.BPoint_DClick(s.kind, down);
    else if (down) dog.SBContBuildClick(s.method);
    else dog.AbortConstruction();
    e.Main->SetStatusText(platform::FromUtf8(dog.KindLabel().empty() ? "" : "Геометрия"));
    return;
  }
  if (name == "SBContRound") {
    const TKtToolButton* b = g.Button(name);
    if (b && b->Down) dog.SBContRoundClick();
    else dog.AbortConstruction();
    return;
  }
  if (name == "SBLook") dog.SBLookClick();
  else if (name == "SBKill") dog.SBKillClick();
  else if (name == "SBProfEnd") dog.SBProfEndClick();
  else if (name == "SBProfLock") dog.SBProfLockClick();
}

void ShowFields(TKcadEditor& e) {
  if (!e.Main || !e.Main->InspectG) return;
  TFInspectG& g = *e.Main->InspectG;
  for (int i = 0; i < kBoxCount; ++i) {
    const TKigiValueField& f = e.Dog->Fields()[i];
    if (g.Boxes[i].Items() != f.Recent) g.Boxes[i].SetItems(f.Recent);
    g.Boxes[i].SetText(f.Text);
    g.Boxes[i].SetEnabled(f.Enabled);
  }
  g.LabelType.SetCaption(platform::FromUtf8(e.Dog->KindLabel()));
  // A parameter pick that has ended lets its value button go.
  if (!e.Dog->ParameterPickOpen() && g.IsCalcActive()) {
    g.ReleaseCalcButtons();
    g.SetKindsEnabled(true, true, true, true);
  }
}

// The panel's graphics are the run-time's current segment, drawn by the run-time.
void HookRunTimeGraphics(TDogPanel& dog) {
  dog.Hooks.DrawGraphics = [&dog](int32_t layer) {
    const auto out = KcadRuntime().OutSegmToKCAD;
    if (out) dog.OnRunTimeView([&] { out(0, 0, layer, {}); });
  };
  dog.Hooks.DrawGraphicsTill = [&dog](int32_t page, int32_t offset) {
    const auto show = KcadRuntime().ShowTillAdr;
    if (show) dog.OnRunTimeView([&] { show(page, offset, 0); });
  };
  dog.Hooks.EndSegment = [] {
    const TKcadRuntime& rt = KcadRuntime();
    std::pair<int32_t, int32_t> end{-1, -1};
    if (rt.SetSegmEnd) rt.SetSegmEnd();
    uint8_t code = 0;
    if (rt.GetBaseAdr) rt.GetBaseAdr(&end.first, &end.second, &code);
    return end;
  };
  dog.Hooks.DrawActiveSet = [&dog] {
    const auto draw = KcadRuntime().DrawActiveSet;
    if (draw) dog.OnRunTimeView(draw);
  };
}

}  // namespace

void KcadMakeDrawingPanel(TKcadEditor& e, const std::string& libraryDir) {
  e.Dog = std::make_unique<TDogPanel>();
  e.Dog->FormCreate(std::filesystem::path(platform::NativePath(libraryDir)));
}

void KcadPlaceDrawingPanel(TKcadEditor& e) {
  if (!e.Dog || !e.Main) return;
  TFMod2D& m = *e.Main;
  auto view = std::make_unique<TKcadDrawingView>();
  view->SetParentWindow(m.Panel1.NativeWindow());
  m.DrawingView = view.get();
  m.LayoutClient();
  view->Loaded();
  e.Dog->InitView(view.get());
  // The graphics base the panel shows: its work base, the page index its walks measure into.
  if (const auto start = KcadRuntime().DogStart) start();
  // One unit a pixel, the origin at the lower left.
  view->SetWindow(0, 0, std::max(1, view->ClientWidth()), std::max(1, view->ClientHeight()));
  view->Panel = e.Dog.get();
  e.View = std::move(view);
  TDogPanel& dog = *e.Dog;
  dog.ButtonDown = [&e](std::string_view name) {
    if (name == "SBShowGraph" || name == "SBShowGeom") return true;
    const TKtToolButton* b = e.Main && e.Main->InspectG ? e.Main->InspectG->Button(name) : nullptr;
    return b && b->Down;
  };
  dog.ShowStatus = [&m](const std::string& text) { m.SetStatusText(platform::FromUtf8(text)); };
  dog.Hooks.StatusPanel = [&m](int panel, const std::string& text) { m.Window.SetStatusText(panel, text); };
  dog.FieldsChanged = [&e] { ShowFields(e); };
  dog.Hooks.PickTaken = [&m] { m.Waiting = false; };
  // The export writes into the run-time's graphics base, or the program of a model page or of
  // a project's page, whose drawing is its program.
  TKigiExportHooks& x = dog.AutoExporter.Hooks;
  x.ModelMode = [&m] { return m.ModelMode || KcadXmlPage(); };
  x.AddRecord = [](const std::string& record, int32_t& page, int32_t& offset) {
    const auto add = KcadRuntime().AddRecord;
    if (!add || record.empty()) return false;
    add(reinterpret_cast<const uint8_t*>(record.data()), static_cast<int32_t>(record.size()) - 1, &page, &offset);
    return page >= 0;
  };
  x.DeleteRecord = [](int32_t page, int32_t offset) {
    if (const auto del = KcadRuntime().deleteRecordFromAddr) del(1, page, offset);
  };
  if (m.InspectG) BindValueBoxes(e);
  HookRunTimeGraphics(dog);
  dog.RedrawBase(true);
}

void KcadFreeDrawingPanel(TKcadEditor& e) {
  if (e.Main) e.Main->DrawingView = nullptr;
  if (e.Dog) e.Dog->FormDestroy();
  e.Dog.reset();
  if (e.View) e.View->SetParentWindow(nullptr);
  e.View.reset();
}

}  // namespace kv::cad
