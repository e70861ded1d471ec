#include "cad/editor/kcad_drawing_panel.h"

#include <filesystem>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/tdogpanel.h"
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
    g.Boxes[i].SetText(f.Text);
    g.Boxes[i].SetEnabled(f.Enabled);
  }
  g.LabelType.SetCaption(platform::FromUtf8(e.Dog->KindLabel()));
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
  if (m.InspectG) m.InspectG->Panel.Command = [&e](std::string_view name) { Command(e, name); };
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
