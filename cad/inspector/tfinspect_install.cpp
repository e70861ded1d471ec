// The inspector in the editor: made in its dock when the main form is, tied to the drawing
// panel, the view panel, the model library and the settings, and freed with the forms.
#include <algorithm>
#include <fstream>
#include <memory>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "cad/inspector/tfinspect.h"
#include "cad/inspector/tfinspect_pick.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tfviewpanel.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/xml/xb_segment_data.h"

namespace kv::cad {

namespace {

// Sole owner of the inspector form. It is empty until the Created hook below builds the form, and
// empty again once Freeing has reset it, so the handlers below test it before use. Other code gets
// only the raw pointer handed to KcadSetInspect, which must not be deleted or kept past Freeing.
std::unique_ptr<TFInspect> gForm;

// The pattern names of "hatch.pat" ("*NAME, comment" heads), in file order.
std::vector<std::string> PatternNames(const std::filesystem::path& file) {
  // A file that can't be opened needs no test: the first getline fails and the list comes back
  // empty.
  std::vector<std::string> names;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '*') continue;
    // The length passed to substr is the comma's position less one, since the star is skipped: in
    // "*ANSI31, iron" the comma is at 7, so six characters from position 1 give "ANSI31". Without
    // a comma the rest of the line is the name. The file is read as binary, so a trailing carriage
    // return may still be there and is trimmed next.
    std::string name = line.substr(1, line.find(',') == std::string::npos ? std::string::npos : line.find(',') - 1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    // Empty names and names longer than 20 characters are left out, not shortened.
    if (!name.empty() && name.size() <= 20) names.push_back(name);
  }
  return names;
}

// Null while there is no editor or it has no drawing panel; callers must test the result each
// time.
TDogPanel* Dog() {
  TKcadEditor* e = KcadEditor();
  return e ? e->Dog.get() : nullptr;
}

// Fills the form's table of callbacks, its way to the rest of the editor. The lambdas capture
// nothing and look each part up when called, so a panel may appear or go after linking. When a
// part is absent they give a neutral answer (0, 1, false or empty text) or do nothing. ClientSize
// and DockShown are set later, in the Created hook.
void LinkToEditor(TFInspect& f) {
  TInspectLink& l = f.Link;
  l.BaseX = [] { return Dog() ? Dog()->BaseX : 0.0; };
  l.BaseY = [] { return Dog() ? Dog()->BaseY : 0.0; };
  l.HatchEditing = [] {
    TFViewPanel* p = KcadViewPanel();
    return p && p->IsHatchEditMode();
  };
  l.ModelTreeModelMode = [] { return KcadModelLibrary().ChoiceMode; };
  l.EditingInsertedModel = [] { return KcadModelLibrary().EditModel; };
  l.ModelRunning = [] { return KcadModelLibrary().Running || KcadModelLibrary().Inserting; };
  l.DebuggerRunning = [] { return KcadDebuggerState().Busy; };
  l.Decimals = [] { return static_cast<int>(KcadSetUp().ZNum); };
  l.ConfDir = [] { return std::filesystem::path(KcadFolders().ConfDir); };
  l.FontNames = [] {
    TFViewPanel* p = KcadViewPanel();
    return p ? p->CB_FontName.Items() : std::vector<std::string>{};
  };
  l.HatchPatterns = [] { return PatternNames(std::filesystem::path(KcadFolders().LibraryDir) / "hatch.pat"); };
  l.LayerName = [](int32_t n) {
    TFLayer* layers = KcadLayers();
    // Layer numbers run from 1 to 255 and index the table directly, so the bounds are tested
    // before the access. A layer not in use gives an empty name, just like a number out of range.
    if (!layers || n < 1 || n > 255) return std::string();
    const TDogLayerRecord& r = layers->Layers[static_cast<size_t>(n)];
    return r.InUse ? r.Name.Str() : std::string();
  };
  l.LayerByName = [](const std::string& name) {
    return KcadLayerForm().LayerByName ? KcadLayerForm().LayerByName(name) : 0;
  };
  l.FollowColour = [](int32_t colour) {
    if (TFViewPanel* p = KcadViewPanel()) {
      // The colour list runs backwards: colour 15 is item 0 and colour 0 is item 15. The change
      // handler is then called by hand with the new selection already in place.
      p->CB_Color.SetItemIndex(15 - colour);
      p->CB_ColorChange(true, &p->CB_Color);
    }
  };
  l.FollowLayer = [](const std::string& name) {
    if (TFViewPanel* p = KcadViewPanel()) {
      p->SelectComboItem(name);
      p->CB_LayerChange(true);
    }
  };
  l.CurrentLayerText = [] {
    TFViewPanel* p = KcadViewPanel();
    return p ? p->CB_Layer.Text() : std::string();
  };
  l.RedrawBase = [] {
    if (Dog()) Dog()->RedrawBase(true);
  };
  l.SaveScreenBitmap = [] {
    if (Dog()) Dog()->SaveScreenBitmap();
  };
  l.RunModel = [](bool last) {
    // The running model's parameters take the values the rows now show, one a row.
    if (TFKigiDeb* d = KigiDeb(); d && d->RunningModel && gForm) {
      auto& params = d->RunningModel->Parameters;
      // Row i belongs to parameter i, so the rows must stay in the order of the model's
      // parameters. The loop stops at the shorter of the two, leaving further parameters as they
      // were. It has to come before RunModel below, so that the run starts with the edited values.
      for (int i = 0; i < gForm->RowCount() && i < static_cast<int>(params.size()); ++i) {
        params[static_cast<size_t>(i)].Value = gForm->ValueText(i);
        params[static_cast<size_t>(i)].Type = gForm->Rows.Mode[i];
      }
    }
    if (KcadModelLibrary().RunModel) KcadModelLibrary().RunModel(false, last);
  };
  l.ConfirmModel = [] {
    if (KcadModelLibrary().TB_OkClick) KcadModelLibrary().TB_OkClick();
  };
  l.ResetModelRunState = [] {
    if (KcadModelLibrary().ResetRunState) KcadModelLibrary().ResetRunState();
  };
  l.RestoreBlockBase = [] {
    if (KcadModelLibrary().RestoreBlockBase) KcadModelLibrary().RestoreBlockBase();
  };
  l.ActiveAreas = [] {
    std::vector<TInspectLink::TArea> areas;
    if (TDogPanel* d = Dog())
      for (const auto& a : d->Areas) areas.push_back({a.Name, a.X1, a.Y1, a.X2, a.Y2});
    return areas;
  };
  l.PickAperture = [] {
    TKcadEditor* e = KcadEditor();
    if (!e || !e->View) return 0.0;
    // The settings' aperture is in pixels.
    double x0, y0, x1, y1;
    // The pixel size is turned into drawing units by converting two points R1 pixels apart on one
    // row and taking their distance in x. At 0.2 units a pixel, an aperture of 5 pixels gives 1.0.
    // The absolute value keeps it positive whichever way x runs.
    e->View->PixelToWorld(0, 0, x0, y0);
    e->View->PixelToWorld(KcadSetUp().R1, 0, x1, y1);
    return std::abs(x1 - x0);
  };
  l.DrawMarker = [](double x, double y, int32_t colour) {
    TKcadEditor* e = KcadEditor();
    if (!e || !e->View) return;
    e->View->SetLineStyle(1);
    e->View->SetPenColorRGB(static_cast<platform::TColor>(colour));
    e->View->DrawSquareMarker(x, y);
  };
  l.ActiveColour = [] { return KcadSetUp().SelCol; };
  l.StoreModelParams = [](const std::string& model, int32_t id, const tModelSetup& setup,
                          const std::vector<TInspectLink::TParam>& params) {
    tXBSegmentData* segment = XbCurrentSegment();
    if (!segment) return;
    // The record is found by model name and id together, or added when there is none. Without a
    // current segment nothing is stored, and the caller is not told.
    tModelData* data = segment->FindOrAddModel(model, id);
    if (!data) return;
    data->SetSetup(setup);
    // The old parameters go first, so storing the same model again replaces its list instead of
    // lengthening it. Only a list parameter gets its choice values added.
    data->ClearParams();
    for (const TInspectLink::TParam& p : params) {
      tModelParam* param = data->AddParam(p.Name, p.List);
      if (param && p.List)
        for (const std::string& v : p.Values) param->AddValue(v);
    }
  };
  l.Modelling = [] {
    TFViewPanel* p = KcadViewPanel();
    return p && p->Modelling;
  };
  l.ElementLine = [](int32_t page, int32_t offset, std::string& text) {
    TFKigiDeb* d = KigiDeb();
    int32_t line = -1;
    // The lookup must return 1 and the line must lie inside the text before it is used as an
    // index. On false, the caller's text is left untouched.
    if (!d || d->GetLineNumber(page, offset, line) != 1 || line < 0 || line >= d->LineCount()) return false;
    text = d->Lines()[static_cast<size_t>(line)];
    return true;
  };
  l.AddLineInModel = [](const std::string& text, int32_t page, int32_t offset, int32_t code, int32_t lineType,
                        int32_t colour, int32_t layer, int32_t font) {
    if (TFKigiDeb* d = KigiDeb()) d->AddLineInModel(text, page, offset, code, lineType, colour, layer, font, 0, 0, true);
  };
  l.CurrentLineType = [] {
    TFViewPanel* p = KcadViewPanel();
    return p ? p->LineStyle : 1;
  };
  l.CurrentFont = [] {
    TFViewPanel* p = KcadViewPanel();
    return p ? p->FontIndex : 1;
  };
}

// The dock takes the size the desktop record kept for the inspector: a floating one its place
// and content size, a docked one the width (or height, docked above or below) of its side.
void TakeDeskPlace(TFMod2D& m, int dock, const TDeskWindow& w) {
  // A record without a positive size leaves the dock as it is.
  if (w.WWidth < 1 || w.WHeight < 1) return;
  if (m.Window.DockFloating(dock)) {
    // Floated once with the kept size, so that the content can be measured, then again with the
    // shortfall added. If 256 by 463 leaves a content of 248 by 436, the second call asks for 264
    // by 490 and the content gets the kept size.
    m.Window.FloatDock(dock, w.WLeft, w.WTop, w.WWidth, w.WHeight);
    // The frame and title take their part of the window.
    const int dw = w.WWidth - m.Window.DockContentWidth(dock), dh = w.WHeight - m.Window.DockContentHeight(dock);
    if (dw > 0 || dh > 0) m.Window.FloatDock(dock, w.WLeft, w.WTop, w.WWidth + std::max(0, dw), w.WHeight + std::max(0, dh));
    return;
  }
  // Docked, its side takes the size only when it shows there (the main form is not shown yet:
  // the record tells): a hidden one would size the others.
  if (!w.WVisible) return;
  const platform::TDockSide side = m.Window.DockSide(dock);
  if (side == platform::dsLeft || side == platform::dsRight) m.Window.ResizeDockSide(side, w.WWidth);
  else if (side == platform::dsTop || side == platform::dsBottom) m.Window.ResizeDockSide(side, w.WHeight);
}

}  // namespace

void KcadInstallInspector() {
  // Repeated calls do nothing, so the hooks are registered once and the form is not built twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  TKcadViewHooks hooks;
  hooks.Order = 30;  // after the view panel and the layers form, which it follows
  hooks.Created = [] {
    // Runs even when there is no main form; everything after the test below needs one.
    KcadBindInspRunTime();
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Main) return;
    TKcadToolForm& dock = *e->Main->ToolForms[dwInspector];
    // The form is built inside the dock's content window, so that window must exist by now. The
    // links are set straight after, before the form is sized or handed out.
    gForm = std::make_unique<TFInspect>(dock.Content.NativeWindow(), std::filesystem::path(KcadFolders().LibraryDir));
    LinkToEditor(*gForm);
    gForm->Link.ClientSize = [](int& w, int& h) {
      TKcadEditor* ed = KcadEditor();
      if (!ed || !ed->Main) return false;
      const int dock = ed->Main->ToolForms[dwInspector]->Dock;
      w = ed->Main->Window.DockContentWidth(dock), h = ed->Main->Window.DockContentHeight(dock);
      return true;
    };
    gForm->Link.DockShown = [] {
      TKcadEditor* ed = KcadEditor();
      return ed && ed->Main && ed->Main->Window.DockVisible(ed->Main->ToolForms[dwInspector]->Dock);
    };
    // Must come before the content size is read below, since it may change that size.
    TakeDeskPlace(*e->Main, dock.Dock, e->Desktop.Windows[dwInspector]);
    const int w = e->Main->Window.DockContentWidth(dock.Dock), h = e->Main->Window.DockContentHeight(dock.Dock);
    // A dock that reports no width or height yet gets 256 by 463 instead, each measure judged by
    // itself.
    gForm->SetClientSize(w > 0 ? w : 256, h > 0 ? h : 463);
    // Its own window (when it has one) takes the kept size too.
    gForm->TakeDeskSize(e->Desktop.Windows[dwInspector]);
    KcadSetInspect(gForm.get());
    // The dock closed by its button releases the view panel's inspector button.
    // The dock sized by the user lays the grids out again (a scroll bar when rows no longer fit).
    e->Main->Window.OnDockResized = [next = e->Main->Window.OnDockResized](int resized) {
      // The handler set before is captured as next and called first, so earlier listeners still
      // hear of every dock; the inspector then acts on its own dock only. The hidden handler below
      // is chained the same way.
      if (next) next(resized);
      TKcadEditor* ed = KcadEditor();
      if (gForm && ed && ed->Main && resized == ed->Main->ToolForms[dwInspector]->Dock) gForm->LayoutColumns();
    };
    e->Main->Window.OnDockHidden = [next = e->Main->Window.OnDockHidden](int hidden) {
      if (next) next(hidden);
      TKcadEditor* ed = KcadEditor();
      if (!gForm || !ed || !ed->Main || hidden != ed->Main->ToolForms[dwInspector]->Dock) return;
      // The form gets its desktop record and the dock's present content size on closing, the same
      // record that TakeDeskPlace reads when the form is made.
      gForm->FormClose(ed->Desktop.Windows[dwInspector], ed->Main->Window.DockContentWidth(hidden),
                       ed->Main->Window.DockContentHeight(hidden));
      if (TFViewPanel* p = KcadViewPanel()) p->SetDown("SB_Inspect", false);
    };
    // The other direction: calls from the editor into the form. Each entry tests gForm and does
    // nothing, or answers false or empty, when there is no form.
    TKcadInspector& i = KcadInspector();
    i.ClearObject = [] {
      if (gForm) gForm->ClearObject();
    };
    i.HasExternalValueRow = [] { return gForm && gForm->HasExternalValueRow(); };
    i.SetExternalValue = [](int32_t value) {
      if (gForm) gForm->SetExternalValue(value);
    };
    i.TakePosition = [](double x, double y) {
      if (!gForm) return;
      double px, py;
      gForm->FindNearestPointParameter(x, y, px, py);
      gForm->PickActiveArea(true, x, y);
    };
    i.TakeReleasePosition = [](double x, double y) {
      if (gForm) gForm->EndPointDrag(x, y);
    };
    i.LoadObject = [] {
      if (gForm) gForm->LoadRows(true, true, -1, true);
    };
    i.UpdateObject = [] {
      if (gForm) gForm->UpdateObject();
    };
    // The hook leaves Del to a value being typed, and F1 asks the element's type.
    i.EditingValue = [] { return gForm && (gForm->Edit1.Focused() || gForm->ComboBox1.Focused()); };
    i.ElementTypeText = [] { return gForm ? gForm->LabelType.Caption() : std::string(); };
    i.RewriteHatchStatement = [] {
      if (gForm) gForm->RewriteHatchStatement();
    };
    KcadInstallObjectPick();
  };
  hooks.Freeing = [] {
    if (TKcadEditor* e = KcadEditor(); e && e->Main) e->Main->Window.OnDockResized = nullptr;
    // The entries are emptied before the form is destroyed, so callers must test an entry before
    // calling it. An entry added in Created needs its line here too.
    TKcadInspector& i = KcadInspector();
    i.ClearObject = nullptr;
    i.HasExternalValueRow = nullptr;
    i.SetExternalValue = nullptr;
    i.TakePosition = nullptr;
    i.TakeReleasePosition = nullptr;
    i.LoadObject = nullptr;
    i.UpdateObject = nullptr;
    i.EditingValue = nullptr;
    i.ElementTypeText = nullptr;
    i.RewriteHatchStatement = nullptr;
    // The shared raw pointer is withdrawn before reset destroys the form, so it is not left
    // dangling.
    KcadSetInspect(nullptr);
    gForm.reset();
  };
  // Only registers the hooks; the form itself is made when Created is called.
  KcadAddViewHooks(std::move(hooks));
}

namespace {
// Initialising this constant runs the installation during static initialisation, with no call
// needed elsewhere. KcadAddViewHooks must therefore work that early, whatever the order in which
// other files' globals are set up.
[[maybe_unused]] const bool kInstalled = (KcadInstallInspector(), true);
}  // namespace

}  // namespace kv::cad
