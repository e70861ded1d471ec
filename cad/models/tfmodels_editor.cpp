// The library window in the editor: its dock, its run host over the debugger and the run-time,
// the model-library hooks of the editor's core and the exports.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/tdogpanel.h"
#include "cad/inspector/tfinspect.h"
#include "cad/models/kcad_model_exports.h"
#include "cad/models/model_call.h"
#include "cad/models/model_obj_file.h"
#include "cad/models/model_records.h"
#include "cad/models/tfmodels_form.h"
#include "cad/views/kcad_translation.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_debugger_exports.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tfviewpanel.h"
#include "cad/views/kigi_line_data.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "core/heap_string.h"
#include "graphics/kgr_view.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/vm/operand_bus.h"

namespace kv::cad {

namespace {

// Created by the Created view hook and destroyed by Freeing, so it is null outside that span. The
// form below is built on a reference to this object and must be destroyed before it.
std::unique_ptr<TFModels> gModels;
std::unique_ptr<TFModelsForm> gForm;
// The window the core's library hooks work on.
TFModels* gBound = nullptr;
// The call line a tool program asked to edit (KCADMODEL): edited once the program has returned.
int32_t gEditLine = -1;

// The graphics base's model functions, bound by name from the run-time.
struct TModelRuntime {
  // The pointers start null and are filled by KcadBindModelsHost. Code that uses an entry tests it
  // first, so a run-time without it turns the operation into a no-op or a failure result.
  void (*TruncBase)(int32_t page, int32_t offset) = nullptr;
  uint32_t (*GetLastModelID)() = nullptr;
  void (*setLastModelId)(int32_t id) = nullptr;
  void (*GetData1)(int32_t page) = nullptr;
  // Reports the current position through its three outputs. A zero result is taken as having no
  // position to return to.
  uint8_t (*GetBaseAdr)(int32_t* page, int32_t* offset, uint8_t* code) = nullptr;
  uint8_t (*SetNextRecord)() = nullptr;
  void (*SetPointer)(int32_t page, int32_t offset) = nullptr;
  void (*GetBuffByAdr)(void* dest, int32_t page, int32_t offset) = nullptr;
  void (*GetBaseInfo)(ShortString* dest, int32_t maxLength, int32_t* segment) = nullptr;
  void (*deleteRecordsInRange)(uint8_t undo, int32_t page1, int32_t offset1, int32_t page2, int32_t offset2) = nullptr;
};
TModelRuntime gRt;

// The records of the current segment from its start, the base's position kept.
template <class F>
void WalkSegment(F&& f) {
  // The walk needs these four entries; if one is unbound, f is never called and the caller sees an
  // empty segment. GetBaseInfo is optional, and without it the segment number stays 0.
  if (!gRt.GetData1 || !gRt.GetBaseAdr || !gRt.SetNextRecord || !gRt.SetPointer) return;
  int32_t page = 0, offset = 0, segment = 0;
  uint8_t code = 0;
  const bool had = gRt.GetBaseAdr(&page, &offset, &code) != 0;
  if (gRt.GetBaseInfo) {
    ShortString name;
    gRt.GetBaseInfo(&name, 255, &segment);
  }
  // The value passed is the segment number read just above. The position was saved before this
  // call because it moves the base to another record.
  gRt.GetData1(segment);
  int32_t p = 0, o = 0;
  // SetNextRecord returns only a code, so the address is read again inside the loop for each
  // record. The walk ends at the end code, at a negative page, or when f returns false.
  for (gRt.GetBaseAdr(&p, &o, &code); code != kDogEnd && p >= 0; code = gRt.SetNextRecord()) {
    gRt.GetBaseAdr(&p, &o, &code);
    if (code == kDogEnd || !f(p, o, code)) break;
  }
  // This runs after an early stop by f as well, so callers may break off the walk without losing
  // the base's position.
  if (had) gRt.SetPointer(page, offset);
}

// Error texts are appended to messages even when a translation results, and messages is not
// cleared first. An empty optional means that no code was produced, not that there were no
// messages.
std::optional<std::string> Translate(const std::vector<std::string>& text, std::vector<std::string>& messages) {
  const TKcadTranslation t = KcadTranslate(text);
  for (const TTransErrorLine& e : t.Errors) messages.push_back(e.Text);
  if (!t.Translated) return std::nullopt;
  return t.CodeBytes();
}

// Passes the call on the shared operand bus: cell 1 holds the program's name, the arguments follow
// from cell 2, and the end mark is the last cell filled. With two arguments, cells 2 and 3 are
// filled, i ends at 4 and SetArgEnd gets 3.
int32_t CallSub(const std::string& codeFile, const std::vector<TModelsHost::TArg>& args) {
  const auto call = KigiRunTime().KCADCallSub;
  // The last cell written is args.size() + 1, so the bound is checked before the bus is touched. A
  // refused call returns -1 and leaves the bus as it was.
  if (!call || args.size() + 2 >= static_cast<size_t>(BusCells)) return -1;
  TOperandBus& bus = OperandBus;
  // Five characters are cut whatever they are, so the caller must pass a name with that extension:
  // "GEAR.OBJ3" gives "GEAR". A name of five characters or fewer is kept whole.
  const std::string name = codeFile.size() > 5 ? codeFile.substr(0, codeFile.size() - 5) : codeFile;  // without ".OBJ3"
  bus.Cells[1] = MakeCell(tag::String, 0);
  bus.Cells[1].SetHeapStr(HeapStrNew(name));
  int i = 2;
  for (const TModelsHost::TArg& a : args) {
    if (a.IsText) {
      bus.Cells[i] = MakeCell(tag::String, 0);
      bus.Cells[i].SetHeapStr(HeapStrNew(a.Text));
    } else {
      bus.Cells[i] = MakeCell(tag::Number, a.Number);
    }
    ++i;
  }
  bus.SetArgEnd(i - 1);
  return call();
}

}  // namespace

// Fills w.Host with functions that look up the debugger, panel, inspector and editor at each call,
// since these may be absent. ShowParameters keeps a reference to w, so w must outlive its use. The
// run-time pointers are shared by the whole namespace, not held per window.
void KcadBindModelsHost(TFModels& w) {
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.TruncBase, "TruncBase", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.GetLastModelID, "GetLastModelID", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.setLastModelId, "setLastModelId", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.GetData1, "GetData1", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.GetBaseAdr, "GetBaseAdr", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.SetNextRecord, "SetNextRecord", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.SetPointer, "SetPointer", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.GetBuffByAdr, "GetBuffByAdr", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.GetBaseInfo, "GetBaseInfo", TEntrySource::HostFirst);
  KcadBind(platform::GetModuleHandle("Qel3.dll"), gRt.deleteRecordsInRange, "deleteRecordsInRange", TEntrySource::HostFirst);
  TModelsHost& h = w.Host;
  h.ProgramLines = [] { return KigiDeb() ? KigiDeb()->Lines() : std::vector<std::string>{}; };
  h.SetProgramLine = [](int32_t line, const std::string& text) {
    if (TFKigiDeb* d = KigiDeb()) d->SetLine(line, text);
    // The page's program changed: its model is to be saved.
    if (XbOpenedModels)
      if (const int32_t m = XbOpenedModels->FindPage(KcadCurrentPage()); m >= 0) XbOpenedModels->GetItem(m)->SetModified(true);
    if (TFViewPanel* p = KcadViewPanel())
      if (TKtToolButton* b = p->Button("saveToolButton")) b->Enabled = true;
  };
  // Holds its own copy of SetProgramLine, so replacing that hook later does not change this one.
  // An empty line is inserted first and then written through the copy, which also marks the model
  // modified and enables the save button.
  h.InsertProgramLine = [set = h.SetProgramLine](int32_t line, const std::string& text) {
    TFKigiDeb* d = KigiDeb();
    if (!d) return;
    d->InsertProgramLine(line, "");
    set(line, text);
  };
  h.SegmentRecords = [] {
    std::vector<TSegmentRecord> records;
    WalkSegment([&](int32_t page, int32_t offset, uint8_t code) {
      // Records other than a model's header and end keep id 0 and an empty name, yet are listed
      // too, so the result mirrors the segment's order.
      TSegmentRecord r{page, offset, code, 0, {}};
      if ((code == kModelHeaderCode || code == kModelEndCode) && gRt.GetBuffByAdr) {
        std::vector<uint8_t> bytes(4096);
        gRt.GetBuffByAdr(bytes.data(), page, offset);
        // In a header, byte 3 is the name's length and the name starts at byte 4. The id follows a
        // field of 255 characters: 4 + 255 = 259. An end record has no name, so its id starts at
        // byte 3.
        const size_t at = code == kModelHeaderCode ? 259 : 3;
        // The id is stored low byte first: bytes 2, 1, 0, 0 give 2 + 256 = 258. The top byte is
        // widened to unsigned before its shift, so a value of 128 or more does not reach the sign
        // bit of an int.
        r.Id = static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) | uint32_t{bytes[at + 3]} << 24;
        if (code == kModelHeaderCode) r.Name.assign(reinterpret_cast<const char*>(bytes.data() + 4), bytes[3]);
      }
      records.push_back(std::move(r));
      return true;
    });
    return records;
  };
  h.DeleteRecords = [](int32_t page1, int32_t offset1, int32_t page2, int32_t offset2) {
    if (!gRt.deleteRecordsInRange) return;
    // The program keeps its lines: no line is found to have drawn what goes.
    if (TFKigiDeb* d = KigiDeb()) {
      bool inside = false;
      // The line data is cleaned before the deletion, because the walk can only visit records that
      // are still in the base.
      WalkSegment([&](int32_t p, int32_t o, uint8_t) {
        // The flag turns on at the first record and stays on, so both ends of the range are
        // included.
        inside = inside || (p == page1 && o == offset1);
        // Several program lines can point to one record, so the search repeats until it finds
        // none. It ends only because Reset makes a line stop matching.
        if (inside)
          for (int32_t l = FindLineOfRecord(d->LineData, p, o); l >= 0; l = FindLineOfRecord(d->LineData, p, o))
            d->LineData[static_cast<size_t>(l)].Reset();
        // Stops after the last record has been handled. When both addresses are the same, exactly
        // one record is treated.
        return !(inside && p == page2 && o == offset2);
      });
    }
    gRt.deleteRecordsInRange(1, page1, offset1, page2, offset2);
  };
  h.ProjectPage = [] {
    const auto& tabs = KcadTabs();
    const int32_t page = KcadCurrentPage();
    return page >= 0 && static_cast<size_t>(page) < tabs.size() && tabs[static_cast<size_t>(page)].Kind == kPageBase;
  };
  // Without a view panel the result is a default tModelSetup, so callers get a setup in either
  // case.
  h.CurrentSetup = [] {
    tModelSetup s;
    if (TFViewPanel* p = KcadViewPanel()) {
      s.LineStyle = static_cast<uint8_t>(p->LineStyle);
      s.Color = p->Colour;
      s.Layer = p->Layer >= 1 ? p->Layer : 1;
      s.FontSize = p->FontSize;
      // FontIndex counts from 1 and the table from 0. An index outside 1 to 10, such as 0 or 11,
      // falls back to font 1 in slot 0; an empty slot leaves FontName at its default.
      const int32_t font = p->FontIndex >= 1 && p->FontIndex <= 10 ? p->FontIndex : 1;
      if (!p->FontTable.Name[font - 1].Empty()) s.FontName = p->FontTable.Name[font - 1].Str();
    }
    return s;
  };
  h.FontAngle = []() -> std::string {
    TFViewPanel* p = KcadViewPanel();
    const auto get = KcadRuntime().GetFntTab;
    // The index is checked before the table is read, as Slant is indexed with FontIndex - 1.
    // Whatever is missing, the caller still gets the text of a number.
    if (!p || !get || p->FontIndex < 1 || p->FontIndex > 10) return "0";
    TDogFontTable t{};
    get(&t);
    return std::to_string(t.Slant[p->FontIndex - 1]);
  };
  // Uses a captured copy of CurrentSetup, and reads the panel only when there is an inspector to
  // store the result in.
  h.StoreModelSetup = [setup = h.CurrentSetup](int32_t line, const std::string& model) {
    if (TFInspect* i = KcadInspect()) i->StoreModelParams(model, line, setup());
  };
  h.RestoreModelSetup = [](int32_t line) {
    tXBSegmentData* segment = XbCurrentSegment();
    const tModelData* m = segment ? segment->FindModel(line) : nullptr;
    TFViewPanel* p = KcadViewPanel();
    // A line with no stored model leaves the panel's current settings untouched.
    if (!m || !p) return;
    const tModelSetup& s = m->Setup;
    // An unknown line style becomes 1, while a colour is moved to the nearest bound: style 7 gives
    // 1, colour 20 gives 15.
    const int lineStyle = s.LineStyle >= 1 && s.LineStyle <= 4 ? s.LineStyle : 1;
    const int colour = std::clamp(s.Color, 0, 15);
    // Each setting is compared with the panel first, so the change handler runs only for a real
    // difference. The handler is called by hand after the control is set, and style, colour, font
    // and size share it.
    if (lineStyle != p->LineStyle) {
      p->CB_LineStyle.SetItemIndex(lineStyle - 1);
      p->CB_ColorChange(false);
    }
    if (colour != p->Colour) {
      // The colour box is in descending order: colour 15 is item 0 and colour 0 is item 15.
      p->CB_Color.SetItemIndex(15 - colour);
      p->CB_ColorChange(false);
    }
    const auto& fonts = p->CB_FontName.Items();
    const auto font = std::find(fonts.begin(), fonts.end(), s.FontName);
    // A font that is not in the box falls back to its first item. The item index counts from 0 and
    // the panel's FontIndex from 1, hence the + 1 in the comparison.
    const int fontIndex = font == fonts.end() ? 0 : static_cast<int>(font - fonts.begin());
    if (!fonts.empty() && fontIndex + 1 != p->FontIndex) {
      p->CB_FontName.SetItemIndex(fontIndex);
      p->CB_ColorChange(false);
    }
    if (s.FontSize > 0 && s.FontSize != p->FontSize) {
      char text[40];
      // Writes up to nine significant digits without trailing zeros, so 3.5 appears as "3.5" and
      // not "3.500000".
      std::snprintf(text, sizeof text, "%.9g", s.FontSize);
      p->CB_FontSize.SetText(text);
      p->CB_ColorChange(false);
    }
    // The kept layer by its number: the layer box lists the defined layers by name, numbered as
    // the segment numbers them (not 1, 2, ... in its order); one no longer defined is layer 1.
    TFLayer* layerForm = KcadLayers();
    int layer = s.Layer >= 1 && s.Layer <= 255 ? s.Layer : 1;
    if (layerForm && !layerForm->Layers[static_cast<size_t>(layer)].InUse) layer = 1;
    // Without the layer form only the box's length can bound the number: layer 5 with three items
    // becomes layer 1.
    if (!layerForm && layer > static_cast<int>(p->CB_Layer.Items().size())) layer = 1;
    if (layer != p->Layer) {
      TKcadLayerForm& form = KcadLayerForm();
      // The layer form counts from 0 while the setup, the panel and the Layers table are indexed
      // by the layer's number, so layer 3 is passed here as 2.
      form.CurrentLayer = layer - 1;
      if (form.SelectLayer) form.SelectLayer(layer - 1);
      if (layerForm) p->SelectComboItem(layerForm->Layers[static_cast<size_t>(layer)].Name.Str());
      else p->CB_Layer.SetItemIndex(layer - 1);
      p->CB_LayerChange(false);
      // Set after the change handler, so the panel ends with exactly this number whatever the
      // handler derived from the box.
      p->Layer = layer;
    }
  };
  h.InspectorValues = [](const TModelSource& source, std::vector<uint8_t>& raw) {
    TFInspect* i = KcadInspect();
    // The inspector's buffer is used only if its rows fit this source: model mode, equal row count
    // and, below, equal offsets row by row. Otherwise the bytes could belong to another model's
    // layout; raw is then left unchanged and false returned.
    if (!i || !i->ModelMode || i->RowCount() != static_cast<int>(source.Params.size())) return false;
    for (size_t k = 0; k < source.Params.size(); ++k)
      if (i->Rows.Offset[static_cast<int>(k)] != source.Params[k].Offset) return false;
    raw.assign(i->Buffer.begin(), i->Buffer.end());
    return true;
  };
  h.TakeInspectorChange = [] {
    TFInspect* i = KcadInspect();
    if (!i || !i->ChangedByProgram) return false;
    // Reading the flag clears it, so one change by the program is reported once.
    i->ChangedByProgram = false;
    return true;
  };
  h.UndoBlock = [](const std::string& name) {
    PLongStr s = LongStrNew(name);
    kcadUndoBlock(s);
    // The string lives only for the call: it is created here and released here.
    LongStrRelease(s);
  };
  h.GenHatchFromAdr = [](int32_t page, int32_t offset) {
    using TGen = void (*)(int32_t, int32_t);
    // An export of the executable takes precedence over the run-time library's function of the
    // same name.
    void* own = platform::GetProcAddress(platform::ExecutableModule(), "GenHatchFromAdr");
    const auto gen = reinterpret_cast<TGen>(own ? own : platform::GetProcAddress(platform::GetModuleHandle("Qel3.dll"), "GenHatchFromAdr"));
    if (gen) gen(page, offset);
  };
  h.ResetFindRange = [] {
    if (const auto reset = KcadRuntime().ResetFindRange) reset();
  };
  h.RedrawBase = [] {
    if (TKcadEditor* e = KcadEditor(); e && e->Dog) e->Dog->RedrawBase(true);
  };
  h.StatusText = [](const std::string& text) {
    if (TKcadEditor* e = KcadEditor(); e && e->Main) e->Main->SetStatusText(text);
  };
  h.MarkModelLine = [](int32_t line) {
    TFKigiDeb* d = KigiDeb();
    const auto& tabs = KcadTabs();
    const int32_t page = KcadCurrentPage();
    if (!d || line < 0 || static_cast<size_t>(line) >= d->LineData.size() || page < 0 ||
        static_cast<size_t>(page) >= tabs.size() || tabs[static_cast<size_t>(page)].Kind != kPageBase)
      return;
    tDebLineData& l = d->LineData[static_cast<size_t>(line)];
    // The current attributes are filled in first; the draw code and the font row below are then
    // set over them, so the order matters.
    if (d->CurrentAttributes) d->CurrentAttributes(l);
    l.DrawCode = 31;
    // Keeps the row within 1 to 10; 0 or 11 becomes 1.
    if (l.FontRow < 1 || l.FontRow > 10) l.FontRow = 1;
  };
  h.DeleteProgramLine = [](int32_t line) {
    if (TFKigiDeb* d = KigiDeb()) d->DeleteProgramLine(line, true);
  };
  h.RunProgram = [] {
    if (TFKigiDeb* d = KigiDeb()) d->RunProgram(true);
  };
  h.Translate = Translate;
  // The model's parameters become the inspector's rows over their raw values.
  h.ShowParameters = [&w](const TModelSource& source) {
    TFInspect* inspect = KcadInspect();
    if (!inspect) return;
    std::vector<TFInspect::TModelRow> rows;
    for (const TModelParam& p : source.Params) {
      TFInspect::TModelRow r;
      r.Caption = p.Caption.empty() ? p.Name : p.Caption;
      r.IsList = p.Type == kParamList;
      // Rows are either text or real. A list is real too, and is told apart by IsList and its
      // items.
      r.Type = p.Type == kParamText ? int32_t{kParamText} : int32_t{itReal};
      r.Visible = p.Visible;
      r.Mode = p.Mark == kMarkX ? imX : p.Mark == kMarkY ? imY : p.Mark == kMarkA ? imModelAngle : imPlain;
      r.Offset = p.Offset;
      if (r.IsList) r.Items = p.List.Items;
      rows.push_back(std::move(r));
    }
    const std::string& file = w.SelectedFile;
    const size_t slash = file.find_last_of("\\/");
    std::string title = slash == std::string::npos ? file : file.substr(slash + 1);
    // Only the last extension is cut, after the folder has gone: "lib\bolt.m8.mdl" gives the title
    // "bolt.m8".
    if (const size_t dot = title.rfind('.'); dot != std::string::npos) title.resize(dot);
    inspect->ShowModelRows(title, rows, source.RawValues);
    // Row i is the model's variable i: what a key or a pick changed is named by it.
    inspect->Link.ModelVariables = [&w] {
      std::vector<std::string> names;
      if (w.Source && w.ParamsShown)
        for (const TModelParam& p : w.Source->Params) names.push_back(p.Name);
      return names;
    };
  };
  h.ClearParameters = [] {
    // Out of model mode first: the inspector's clearing would reset the run state again.
    if (TFInspect* i = KcadInspect(); i && i->ModelMode) {
      i->ModelMode = false;
      i->ClearObject();
    }
  };
  h.CallSub = [](const std::string& file, const std::vector<TModelsHost::TArg>& args) {
    // An event's run keeps the name the drawing panel gave it.
    if (gModels && !gModels->ChangedVar.empty()) KcadInspector().ChangedVar = gModels->ChangedVar;
    if (TKcadEditor* e = KcadEditor(); e && e->Dog) e->Dog->ResetModelEvents();
    // The inspector takes the program's changes of its rows while the model runs.
    TKcadModelLibrary& lib = KcadModelLibrary();
    // The earlier value is kept and put back, so a run started within another does not end the
    // outer run's state.
    const bool was = lib.Running;
    lib.Running = true;
    const int32_t rc = CallSub(file, args);
    lib.Running = was;
    return rc;
  };
  h.UndoFixPos = [] { KcadCallUndoFixPos(); };
  h.UndoBackToFixPos = [] { KcadCallUndoRestoreFixPos(); };
  h.UndoBeginStep = [] {
    const TKcadUndoHooks& hooks = KcadUndoHooks();
    // A new step is opened only outside a run-time page. An unset RunTimePage hook counts as not
    // being on one.
    if (ObUndo* u = KcadUndo(); u && !(hooks.RunTimePage && hooks.RunTimePage())) u->NewStep();
  };
  h.ChangeParSubscribed = [] {
    TKcadEditor* e = KcadEditor();
    return e && e->Dog && e->Dog->Events[6];
  };
  h.ConfirmEvent = []() -> int32_t {
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Dog) return 0;
    // Event 5 takes precedence when both are subscribed; 0 means that neither is.
    return e->Dog->Events[5] ? 5 : e->Dog->Events[4] ? 4 : 0;
  };
  h.AddRecord = [](const std::string& r, int32_t& page, int32_t& offset) {
    const auto add = KcadRuntime().AddRecord;
    if (!add) return false;
    // Both outputs are preset to -1, so a run-time that leaves them alone is reported as a failure
    // rather than as a record at a stale address.
    page = offset = -1;
    // The length passed is one less than the byte count: a record of 10 bytes is added with 9.
    add(reinterpret_cast<const uint8_t*>(r.data()), static_cast<int32_t>(r.size()) - 1, &page, &offset);
    return page >= 0;
  };
  h.TruncBase = [](int32_t page, int32_t offset) {
    if (gRt.TruncBase) gRt.TruncBase(page, offset);
  };
  h.DrawPreview = [](int32_t page, int32_t offset, int width, int height, uint32_t back, platform::TBitmap& out) {
    // The run-time's printing view draws the records, then the editor's views are the output again.
    platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
    const auto fn = [lib](const char* name) {
      void* own = platform::GetProcAddress(platform::ExecutableModule(), name);
      return own ? own : lib ? platform::GetProcAddress(lib, name) : nullptr;
    };
    const auto getPrintGr = reinterpret_cast<void* (*)()>(fn("GetPrintGr"));
    const auto getPrintTr = reinterpret_cast<void* (*)()>(fn("GetPrintTr"));
    const auto initPrint = reinterpret_cast<void (*)()>(fn("ApIInit_Print"));
    const auto initKcad = reinterpret_cast<void (*)()>(fn("ApIInit_KCAD"));
    const auto show = reinterpret_cast<void (*)(int32_t, int32_t, uint8_t, uint8_t)>(fn("ShowFromAdr"));
    // All five entries are tested before the output is switched, so a refusal here leaves the
    // editor's views in place and out unchanged.
    if (!getPrintGr || !getPrintTr || !initPrint || !initKcad || !show) return false;
    auto* view = static_cast<TKGRView*>(getPrintGr());
    getPrintTr();
    if (!view) return false;
    initPrint();
    // The size is set before the viewport is reset, and the background before the view is cleared,
    // because each second step works from the first.
    view->SetSize(width, height);
    view->ResetViewport();
    // In the records' own colours, whatever view the run-time handed out.
    view->colorOutput = 1;
    view->SetBackColorRGB(back);
    view->ClearView();
    show(page, offset, 1, 0);
    // The picture is taken before initKcad below makes the editor's views the output again.
    out = view->Surface();
    getPrintGr();
    getPrintTr();
    initKcad();
    return true;
  };
  h.Origin = [](double& x, double& y) {
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Dog) return false;
    x = e->Dog->BaseX, y = e->Dog->BaseY;
    return true;
  };
  h.ViewCentre = [](double& x, double& y) {
    TKcadEditor* e = KcadEditor();
    // A view without an area has no centre to convert, so the outputs are left alone and false is
    // returned.
    if (!e || !e->View || e->View->Width() <= 0 || e->View->Height() <= 0) return false;
    e->View->PixelToWorld(e->View->Width() / 2, e->View->Height() / 2, x, y);
    // Snapped to the grid's step, as a point picked with the grid snap.
    if (const double step = KcadSetUp().GridStep; step > 0) {
      // With a step of 5, 12.4 gives round(2.48) = 2 and so 10, while 13 gives round(2.6) = 3 and
      // so 15. A step of 0 skips the snap, which also avoids dividing by it.
      x = std::round(x / step) * step;
      y = std::round(y / step) * step;
    }
    return true;
  };
  h.LastModelId = [] { return gRt.GetLastModelID ? static_cast<int32_t>(gRt.GetLastModelID()) : 0; };
  h.SetLastModelId = [](int32_t id) {
    if (gRt.setLastModelId) gRt.setLastModelId(id);
  };
}

namespace {

// The core's view of the library follows the window.
void Sync() {
  // State is copied from the window to the core's library here. Before binding and after Freeing
  // there is no window, and the library keeps what it has.
  if (!gBound) return;
  TKcadModelLibrary& lib = KcadModelLibrary();
  lib.Inserting = gBound->Inserting;
  // Editing an existing call lasts only as long as its insertion, so the flag falls with it.
  if (!gBound->Inserting) lib.EditModel = false;
  lib.Running = gBound->Busy;
  lib.SelectedModelFile = gBound->SelectedFile;
  lib.AliasIndex = gBound->AliasIndex;
}

// The shared state is updated before the form is refreshed, and this works without a form, as when
// the library is bound before the form exists.
void Refresh() {
  Sync();
  if (gForm) gForm->Refresh();
}

// Tries the caption as a run button, a confirm button, a visible parameter row and last a tree
// node. The first match wins, so a node that shares a parameter's name is reached only when that
// row is not in view. False lets the caller pass the press on.
bool PressInLibrary(TFModels& w, const std::string& caption) {
  using platform::FromUtf8;
  if (caption == FromUtf8("Выполнить модель") || caption == FromUtf8("Вставить блок")) {
    if (!w.RunEnabled) return false;
    w.TB_RunClick();
    return true;
  }
  if (caption == FromUtf8("Подтвердить модель") || caption == FromUtf8("Подтвердить блок")) {
    if (!w.OkEnabled) return false;
    w.TB_OkClick();
    return true;
  }
  // A parameter's row in the inspector: its name clicked, as a user picks a value to change
  // (the click gives the value's editor the keys typed next).
  if (w.ParamsShown)
    if (TFInspect* i = KcadInspect()) {
      TInspGrid& names = i->SG_Name;
      // Only rows in view are searched, because the click is placed by its distance from the top
      // row.
      for (int g = names.TopRow; g < static_cast<int>(names.Cells.size()) && g < names.TopRow + names.VisibleRows(); ++g)
        if (names.Cells[static_cast<size_t>(g)] == caption) {
          // Aims at the middle of the row: row 5 with top row 3 and height 20 gives 2 * 20 + 10 =
          // 50.
          const int y = (g - names.TopRow) * names.RowHeight + names.RowHeight / 2;
          names.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 2, y);
          names.DispatchMouseUp(platform::mbLeft, 0, 2, y);
          return true;
        }
    }
  for (platform::TTreeNode* n : w.AllNodes())
    if (n->Text == caption) {
      // Opens every ancestor so that the selected node is not hidden in a closed branch.
      for (platform::TTreeNode* p = n->Parent; p; p = p->Parent) p->Expanded = true;
      w.Select(n);
      return true;
    }
  return false;
}

// The constant exists for its initialiser, which registers the hooks during static initialisation.
// The window itself is made later, when Created is called.
[[maybe_unused]] const bool kRegistered = [] {
  TKcadViewHooks hooks;
  hooks.Order = 50;  // after the documents, whose script presses it extends
  hooks.Created = [] {
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Main) return;
    gModels = std::make_unique<TFModels>();
    TFModels& w = *gModels;
    // Aliases, folders and the code key are set before the host is bound and the tree filled.
    w.Aliases = ModelAliases();
    w.AliasIndex = e->Ini ? e->Ini->Current : 0;
    w.BlocksDir = KcadFolders().BlocksDir;
    w.HostDir = KcadFolders().ProgramDir;
    w.ModelDir = KcadSetUp().ModelDir;
    w.CodeKey = ModelObjKey(KcadFolders().ConfDir);
    KcadBindModelsHost(w);
    w.FillModelTree();
    // From here gBound points to the window, so Sync and the library's functions work on it.
    KcadBindModelsLibrary(w);
    // A script's press names a library item, the run or the confirm button as a user clicks them.
    e->Main->PressOther = [next = e->Main->PressOther](const std::string& caption) {
      if (gModels && PressInLibrary(*gModels, caption)) {
        Refresh();
        return true;
      }
      return next && next(caption);
    };
    // A press on the drawing while a model is inserted: one that takes no point parameter or
    // area of the model places the model there and confirms it; others are the inspector's.
    TKcadInspector& insp = KcadInspector();
    insp.TakePosition = [next = insp.TakePosition](double x, double y) {
      TFInspect* i = KcadInspect();
      // The press is taken over only if this window is the bound one and is inserting; otherwise
      // it goes to the previous handler below.
      if (gModels && gModels.get() == gBound && gModels->Inserting && i) {
        double px = x, py = y;
        // The point found is not used here. The call comes first because the test below reads
        // DragX and DragY after it: both negative means that no point parameter took the press.
        i->FindNearestPointParameter(x, y, px, py);
        const bool areas = i->Link.ActiveAreas && !i->Link.ActiveAreas().empty();
        if (i->DragX < 0 && i->DragY < 0 && !areas) {
          // The point must be set before the confirmation that follows. The return then keeps the
          // inspector's handler from also acting on this press.
          gModels->TakeInsertionPoint(x, y);
          gModels->TB_OkClick();
          Refresh();
          return;
        }
      }
      if (next) next(x, y);
      Refresh();
    };
    TKcadToolForm& dock = *e->Main->ToolForms[dwModels];
    gForm = std::make_unique<TFModelsForm>(w, dock.Content.NativeWindow(), e->Ini ? e->Ini->PanelForCanvasHeight : 100);
    gForm->Preview.Background = static_cast<platform::TColor>(KcadSetUp().FieldCol);
    // The form gets at least 250 by 300, even if the dock reports less: a dock 120 wide still
    // gives 250.
    gForm->SetBounds(std::max(e->Main->Window.DockContentWidth(dock.Dock), 250),
                     std::max(e->Main->Window.DockContentHeight(dock.Dock), 300));
    gForm->OpenModelPage = [](const std::string& file) {
      for (const TKcadViewHooks& h : KcadViewHookList())
        if (h.ModelOpened) h.ModelOpened(file);
    };
    gForm->Refresh();
    // The dock shown and closed by its button or menu: the form's show and close.
    gForm->OnClosed = [] {
      if (TFViewPanel* p = KcadViewPanel()) p->SetDown("SB_Models", false);
    };
    // The previous handler is kept and called first for every dock; the code after it reacts only
    // to the library's own dock.
    e->Main->Window.OnDockShown = [next = e->Main->Window.OnDockShown](int shown) {
      if (next) next(shown);
      TKcadEditor* ed = KcadEditor();
      if (!gForm || !ed || !ed->Main || shown != ed->Main->ToolForms[dwModels]->Dock) return;
      std::vector<int> docks;
      for (const auto& f : ed->Main->ToolForms) docks.push_back(f->Dock);
      gForm->FormShow(ed->Main->Window, shown, docks, static_cast<platform::TColor>(KcadSetUp().FieldCol));
      Sync();
    };
    e->Main->Window.OnDockHidden = [next = e->Main->Window.OnDockHidden](int hidden) {
      if (next) next(hidden);
      TKcadEditor* ed = KcadEditor();
      if (!gForm || !ed || !ed->Main || hidden != ed->Main->ToolForms[dwModels]->Dock) return;
      gForm->FormClose(ed->Desktop.Windows[dwModels], ed->Main->Window.DockContentWidth(hidden),
                       ed->Main->Window.DockContentHeight(hidden));
    };
    // F1 over the library shows its page.
    KcadModelLibrary().Focused = [] { return gForm && platform::WindowHoldsFocus(gForm->Form.Window()); };
    KcadModelLibrary().SelectedNode = [](std::string& parent, std::string& node) {
      const platform::TTreeNode* n = gModels ? gModels->Selected : nullptr;
      if (!n) return false;
      node = n->Text;
      // A top-level node has no parent, so its parent text is returned empty.
      parent = n->Parent ? n->Parent->Text : std::string();
      return true;
    };
  };
  hooks.Freeing = [] {
    TKcadEditor* e = KcadEditor();
    if (e && e->Ini && gModels) {
      // The alias and the preview height are written to the settings while the window and form
      // still exist.
      e->Ini->Current = gModels->AliasIndex;
      if (gForm) e->Ini->PanelForCanvasHeight = gForm->View.PreviewHeight;
    }
    // The library's functions use gBound without a test, so they are dropped before the pointer is
    // cleared.
    KcadModelLibrary() = {};
    gBound = nullptr;
    // The inspector is freed after the window: its rows no longer name the window's variables.
    if (TFInspect* i = KcadInspect()) i->Link.ModelVariables = nullptr;
    // The form goes first because it refers to the window destroyed next.
    gForm.reset();
    gModels.reset();
  };
  KcadAddViewHooks(std::move(hooks));
  return true;
}();

}  // namespace


// The functions set here reach the window through gBound and do not test it, so w must live until
// the library is reset. Those that change the window end with Refresh, which brings the core's
// copy of the state up to date.
void KcadBindModelsLibrary(TFModels& w) {
  gBound = &w;
  TKcadModelLibrary& lib = KcadModelLibrary();
  lib.TB_RunClick = [] { gBound->TB_RunClick(), Refresh(); };
  lib.TB_OkClick = [] { gBound->TB_OkClick(), Refresh(); };
  lib.ConfirmInsertion = lib.TB_OkClick;
  lib.ResetRunState = [] { gBound->ResetRunState(), Refresh(); };
  lib.CancelInsert = [] { gBound->CancelInsert(), Refresh(); };
  lib.FillModelTree = [] {
    // The view panel names the alias of a tool's model before it asks for the tree.
    if (KcadModelLibrary().AliasIndex >= 0) gBound->AliasIndex = KcadModelLibrary().AliasIndex;
    // The alias has to be in place before the tree is filled. Refresh then copies the window's
    // value back to the library.
    gBound->FillModelTree();
    Refresh();
  };
  lib.TvChange = [] { KcadModelLibrary().NotRunnable = !gBound->RunEnabled; };
  lib.NotifyAttributeChange = [] {
    gBound->RerunOnParamChange();
    Refresh();
  };
  lib.RepaintPreview = Refresh;
  lib.DropModelOutput = [] { gBound->DropModelOutput(); };
  lib.InsertBlock = [] { kcadInsCall(); };
  lib.SelectModelFile = [](const std::string& file) {
    const bool found = gBound->SelectModelNode(file);
    // Sync does not carry this flag, so it is set here from the window after the selection, even
    // when the file was not found.
    KcadModelLibrary().NotRunnable = !gBound->RunEnabled;
    Refresh();
    return found;
  };
  // The second argument is ignored; the first is passed to the window's RunModel.
  lib.RunModel = [](bool translate, bool) {
    // Only a model shown or being inserted runs again; a confirmed one is the program's.
    if (!gBound->Shown && !gBound->Inserting) return;
    gBound->RunModel(translate, false, true);
    Refresh();
  };
  lib.EditModelCall = [] {
    // The line is taken and cleared before the edit starts, so a request is served once and a
    // later call without a new one passes -1.
    const int32_t line = gEditLine;
    gEditLine = -1;
    KcadEditModelCall(line);
  };
}

int32_t KcadEditModelCall(int32_t line) {
  if (!gBound) return 0;
  const int32_t rc = gBound->CallEditModel(line);
  // Set before Refresh, whose Sync keeps the flag only while the window is inserting.
  if (rc == 1) KcadModelLibrary().EditModel = true;
  Refresh();
  return rc;
}

// Succeeds only while a tool program is running. It stores the line, raises the request flag and
// asks the run-time to break; lib.EditModelCall later picks the line up. On false nothing is
// stored, and the caller may edit at once.
bool KcadRequestModelCallEdit(int32_t line) {
  TKcadEditor* e = KcadEditor();
  if (!gBound || !e || !e->Dog || !e->Dog->ToolRunning) return false;
  gEditLine = line;
  KcadModelLibrary().ModelCallEditRequest = true;
  if (const auto brk = KcadRuntime().KV_BreakQEL) brk();
  return true;
}

// Null before Created and after Freeing, so the exported functions test it.
TFModels* KcadModels() { return gModels.get(); }

}  // namespace kv::cad

using kv::cad::gModels;

// Null strings are taken as empty. A missing window and an exception both give -1, and no
// exception leaves the exported function.
KV_EXPORT int32_t kcadModelHeader(const char* name, const char* params) {
  try {
    kv::cad::TFModels* w = kv::cad::KcadModels();
    return w ? w->ProgramModelHeader(name ? name : "", params ? params : "") : -1;
  } catch (...) {
    return -1;
  }
}

KV_EXPORT void kcadModelBracket(int32_t id) {
  try {
    kv::cad::TFModels* w = kv::cad::KcadModels();
    int32_t page = 0, offset = 0;
    // The address of the added record is not needed, so both outputs are dropped.
    if (w && w->Host.AddRecord) w->Host.AddRecord(kv::cad::ModelEndRecord(static_cast<uint32_t>(id)), page, offset);
  } catch (...) {
  }
}

KV_EXPORT int32_t CallEditModel(kv::PLongStr, int32_t line, int32_t set) {
  try {
    kv::cad::TFModels* w = kv::cad::KcadModels();
    if (!w) return 0;
    // Lines are counted from 0 as the highlighted model's line is given: 0 is the first line when
    // no set comes with it, and a first line without a model call asks nothing, as before.
    const std::vector<std::string> lines = w->Host.ProgramLines ? w->Host.ProgramLines() : std::vector<std::string>{};
    // Checks the range before parsing, so a negative line or one past the end counts as holding no
    // call.
    const auto holdsCall = [&lines](int32_t n) {
      return n >= 0 && static_cast<size_t>(n) < lines.size() && kv::cad::ParseModelCall(lines[static_cast<size_t>(n)]);
    };
    if (line != 0 || (set <= 0 && holdsCall(0))) {
      // Asked by a tool program: a line without a model call is refused now, the edit itself
      // waits until the program has returned (a model never runs inside a running program).
      if (!holdsCall(line)) return 0;
      // Returns 1 as soon as the request is stored, before any edit has happened. Without a
      // running tool program the edit is made directly and its own result returned.
      if (kv::cad::KcadRequestModelCallEdit(line)) return 1;
      return kv::cad::KcadEditModelCall(line);
    }
    if (set <= 0) return 1;
    // The set's elements through the run-time's sets module.
    using TGetSize = int32_t (*)(int32_t);
    using TGetBlock = int32_t (*)(int32_t, int32_t, kv::TOperandCell*);
    const auto size = reinterpret_cast<TGetSize>(kv::platform::GetProcAddress(kv::platform::GetModuleHandle("Qel3.dll"), "GetSetSize"));
    const auto block =
        reinterpret_cast<TGetBlock>(kv::platform::GetProcAddress(kv::platform::GetModuleHandle("Qel3.dll"), "GetSetObjBlock"));
    if (!size || !block) return 0;
    std::vector<kv::cad::TSetElement> elements;
    const int32_t n = size(set);
    // The set's elements are numbered from 1 to n inclusive. An empty set skips the loop and
    // passes on an empty list.
    for (int32_t i = 1; i <= n; ++i) {
      kv::TOperandCell cell{};
      kv::cad::TSetElement e;
      // A result of 1 means that the cell holds a heap string. Its text is copied and the string
      // freed here, so the cell must not be used afterwards. Otherwise the type comes from the
      // cell's tag and the value is read as a number.
      if (block(set, i, &cell) == 1) {
        kv::PHeapStr text = cell.HeapStr();
        e.Type = 98;
        e.Text = kv::HeapStrToStr(text);
        kv::HeapStrFree(text);
      } else {
        e.Type = cell.Tag;
        e.Number = cell.Number();
      }
      elements.push_back(std::move(e));
    }
    return w->RunExternalModels(elements);
  } catch (...) {
    return 0;
  }
}

// A null name clears the block name. The name is only stored here, so a program sets it before
// asking for the insertion.
KV_EXPORT void kcadSetBlockName(const char* name) {
  try {
    if (kv::cad::TFModels* w = kv::cad::KcadModels()) w->BlockName = name ? name : "";
  } catch (...) {
  }
}

// Used both by programs and by the library's InsertBlock. The point is copied to the host before
// the insertion starts; without a view panel the host keeps its previous point.
KV_EXPORT void kcadInsCall() {
  try {
    if (kv::cad::TFModels* w = kv::cad::KcadModels()) {
      // The point the program named for the block (kcadSetBlockPoint).
      if (kv::cad::TFViewPanel* p = kv::cad::KcadViewPanel()) {
        w->Host.InsertX = p->BlockPointX;
        w->Host.InsertY = p->BlockPointY;
      }
      w->InsertBlockCall();
    }
  } catch (...) {
  }
}
