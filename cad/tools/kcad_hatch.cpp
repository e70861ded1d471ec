/*
 * Picks elements on the drawing into a boundary list, writes hatch, pattern hatch or fill records
 * over it, and turns the result into program statements. Created binds the run-time functions,
 * builds the single tools object and routes panel commands and mouse clicks to it. A boundary is
 * picked first, SB_StrokeBlockClick then writes the records and goes into editing, and
 * WriteHatchStatement finishes by adding the statement and clearing the list. The boundary, the
 * current hatch address and the button states live in the view panel, so the methods work together
 * through that shared state. Run-time drawing and searching go through the drawing panel's
 * OnRunTimeView when there is a panel.
 */
#include "cad/tools/kcad_hatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "cad/base/geo2d_tables.h"
#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tfinspectg.h"
#include "cad/tools/hatch_statement.h"
#include "cad/tools/panels_progress.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "platform/codepage.h"
#include "platform/library.h"

namespace kv::cad {

namespace {

// Entries are null until Created binds them, so each use tests its pointer first.
TKcadHatchRuntime gRuntime;
std::unique_ptr<TKcadHatchTools> gTools;

// Segments, circles, arcs, boxes and contours: what a boundary is made of.
struct TPickFilter {
  uint8_t Bits[32] = {};
  TPickFilter() {
    // Code k is bit k & 7 of byte k >> 3. For example 14 sets bit 6 of byte 1, and 20 sets bit 4
    // of byte 2.
    for (int k : {14, 15, 16, 17, 20}) Bits[k >> 3] = static_cast<uint8_t>(Bits[k >> 3] | 1u << (k & 7));
  }
};

// The panel keeps an entry as 12 raw bytes: kind at 0, page at 4, offset at 8. Copying with memcpy
// avoids alignment trouble, and the layout must stay the same as in EntryBytes.
THatchBoundaryEntry EntryOf(const std::array<uint8_t, 12>& e) {
  THatchBoundaryEntry r;
  std::memcpy(&r.Kind, e.data(), 4);
  std::memcpy(&r.Page, e.data() + 4, 4);
  std::memcpy(&r.Offset, e.data() + 8, 4);
  return r;
}

std::array<uint8_t, 12> EntryBytes(int32_t kind, int32_t page, int32_t offset) {
  std::array<uint8_t, 12> e{};
  std::memcpy(e.data(), &kind, 4);
  std::memcpy(e.data() + 4, &page, 4);
  std::memcpy(e.data() + 8, &offset, 4);
  return e;
}

std::string DefaultIni() { return KcadFolders().ConfDir + "default.ini"; }

// Until a layer is chosen the current one is 0, a layer no drawing shows or searches: such
// records go on layer 1.
uint8_t RecordLayer(int32_t layer) { return static_cast<uint8_t>(layer >= 1 && layer <= 255 ? layer : 1); }

}  // namespace

TKcadHatchRuntime& KcadHatchRuntime() { return gRuntime; }

void KcadBindHatchRuntime() {
  // Emptying the table first means an entry that is not bound this time cannot keep a pointer from
  // an earlier binding.
  gRuntime = {};
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  KcadBind(lib, gRuntime.PrepareFind, "PrepareFind", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.FindElement, "FindElement", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetFinded, "GetFinded", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.FindInArr, "FindInArr", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.FindStrokes, "FindStrokes", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.DOG_DRAW, "DOG_DRAW", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetPointer, "SetPointer", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.Draw_elem, "Draw_elem", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.deleteRecord, "deleteRecord", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.DrawActivePoints, "DrawActivePoints", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GenAllHatch, "GenAllHatch", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.quantityHatch, "quantityHatch", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.getCurHatchNumber, "getCurHatchNumber", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.setMessagesFlag, "setMessagesFlag", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetUStrokeKoef, "GetUStrokeKoef", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.PointShell, "PointShell", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.ArcShell, "ArcShell", TEntrySource::HostFirstNotEditors);
}

// --- helpers ---

void TKcadHatchTools::Status(const char* utf8) { KcadSetStatusText(platform::FromUtf8(utf8)); }

// The optional kind receives the code that DOG_DRAW reports for the record. Without DOG_DRAW it is
// left untouched, so a caller has to initialise it. Callers here pass CatchCol for marked elements
// and -1 when an element leaves the boundary.
void TKcadHatchTools::Draw(int32_t page, int32_t offset, int32_t colour, int32_t* kind) {
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  if (!rt.DOG_DRAW) return;
  // The lambda refers to the locals and parameters of this call, so it has to run before Draw
  // returns.
  const auto draw = [&] {
    int32_t code = 0;
    rt.DOG_DRAW(page, offset, colour, 0, &code, nullptr);
    if (kind) *kind = code;
  };
  if (TDogPanel* dog = p_.Editor().Dog.get()) dog->OnRunTimeView(draw);
  else draw();
}

// The current hatch's grip points drawn and the picture saved.
void TKcadHatchTools::SaveAndMarkCurrent() {
  TDogPanel* dog = p_.Editor().Dog.get();
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  if (p_.HatchPage >= 0 && rt.SetPointer && rt.DrawActivePoints) {
    const auto marks = [&] {
      // DrawActivePoints takes no address and works on the record chosen by SetPointer, so this
      // order is fixed.
      rt.SetPointer(p_.HatchPage, p_.HatchOffset);
      rt.DrawActivePoints();
    };
    if (dog) dog->OnRunTimeView(marks);
    else marks();
  }
  // Saved after the marks so that the stored picture includes them. It is saved even when no hatch
  // is current.
  if (dog) dog->SaveScreenBitmap();
}

// The object inspector's part: its rows of the hatch, its values again, the hatch's program line
// rewritten after an edit (nothing while there is no inspector).
void TKcadHatchTools::ShowCurrentInInspector() {
  const auto& load = KcadInspector().LoadObject;
  if (!load) return;
  // The inspector reads the run-time's current record: the hatch.
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  if (p_.HatchPage >= 0 && rt.SetPointer) rt.SetPointer(p_.HatchPage, p_.HatchOffset);
  load();
}

std::vector<THatchBoundaryEntry> TKcadHatchTools::Boundary() const {
  std::vector<THatchBoundaryEntry> r;
  for (const auto& e : p_.HatchBoundary) r.push_back(EntryOf(e));
  return r;
}

// --- modes ---

void TKcadHatchTools::EnterHatchMode(std::string_view button) {
  TKcadEditor& e = p_.Editor();
  TDogPanel* dog = e.Dog.get();
  if (dog && dog->Active()) {
    // The button's state is read before the reset and put back after it, so the mode being entered
    // keeps its button whatever the reset does to the others.
    const bool down = p_.Down(button);
    dog->ResetConstructionState();
    p_.SetDown(button, down);
  }
  // The tool is cancelled: every other mode button pops, the search and the boundary go.
  for (const char* b : {"SB_SelBlock", "SB_EditStroke", "SB_EraseStroke", "SB_BasePoint", "SB_RunKAVRO"})
    if (button != b) p_.SetDown(b, false);
  // This button belongs to the geometry inspector rather than the view panel, so the loop above
  // cannot pop it.
  if (e.Main && e.Main->InspectG)
    if (TKtToolButton* k = e.Main->InspectG->Button("SB_KontInDraw"); k && button != "SB_KontInDraw") k->Down = false;
  const TKcadRuntime& rt = KcadRuntime();
  if (rt.BreakFinded) rt.BreakFinded();
  if (rt.ResetActiveSetNum) rt.ResetActiveSetNum();
  // Each mode starts with an empty boundary. Code that still needs the picked elements must not go
  // through this method.
  p_.HatchBoundary.clear();
  p_.StopRunningTool(0);
  p_.PendingToolSwitch = false;
}

void TKcadHatchTools::SB_SelBlockClick() {
  // Read before AbortButtonClick, which may pop the button; the button is then pressed again once
  // the mode is entered.
  const bool down = p_.Down("SB_SelBlock");
  p_.AbortButtonClick();
  if (down) {
    EnterHatchMode("SB_SelBlock");
    p_.SetDown("SB_SelBlock", true);
    Status("определение блока");
  }
  // Pressed or released, the last created hatch stops being the one Esc takes back.
  p_.NewHatchPage = p_.NewHatchOffset = -1;
}

void TKcadHatchTools::SB_EditStrokeClick() {
  if (p_.Down("SB_EditStroke")) {
    EnterHatchMode("SB_EditStroke");
    Status("редактирование штриховки/заливки");
    return;
  }
  // Releasing the button leaves the mode: the base is redrawn, the running command is aborted and
  // the inspector is emptied.
  if (TDogPanel* dog = p_.Editor().Dog.get()) dog->RedrawBase(true);
  p_.AbortButtonClick();
  if (KcadInspector().ClearObject) KcadInspector().ClearObject();
}

void TKcadHatchTools::SB_EraseStrokeClick() {
  if (p_.Down("SB_EraseStroke")) {
    EnterHatchMode("SB_EraseStroke");
    Status("укажите границу штриховки");
  } else {
    p_.AbortButtonClick();
    if (KcadInspector().ClearObject) KcadInspector().ClearObject();
  }
  // Runs on press and on release alike. EraseHatchAtCursor tells its first click from its second
  // by whether this list is empty, so erasing has to start with nothing in it.
  p_.ClearHatchBoundary(true);
}

// --- the boundary ---

bool TKcadHatchTools::AddHatchBoundaryElement(int32_t page, int32_t offset) {
  // One more would make the boundary record longer than a page.
  if (static_cast<int32_t>(p_.HatchBoundary.size()) >= kHatchBoundaryMax) {
    // The text spells out the limit, so it has to change together with kHatchBoundaryMax. With 583
    // entries held, the next one is refused and nothing is drawn.
    Status("не более 583 элементов границы");
    return false;
  }
  int32_t kind = 0;
  Draw(page, offset, static_cast<int32_t>(KcadSetUp().CatchCol), &kind);
  // Zero means that drawing gave no kind, either because DOG_DRAW is not bound or because it
  // reported none. The run-time is then asked directly, and the entry is added even if the kind
  // stays 0.
  if (kind == 0 && KcadRuntime().getElemCode) kind = KcadRuntime().getElemCode(page, offset);
  p_.HatchBoundary.push_back(EntryBytes(kind, page, offset));
  return true;
}

// Picking an element a second time takes it out again. Page and offset identify it; the stored
// kind is not compared.
void TKcadHatchTools::ToggleHatchBoundaryElement(int32_t page, int32_t offset) {
  auto& list = p_.HatchBoundary;
  for (auto it = list.begin(); it != list.end(); ++it) {
    const THatchBoundaryEntry e = EntryOf(*it);
    if (e.Page == page && e.Offset == offset) {
      // The erase invalidates the iterator, so the method returns without continuing the loop.
      list.erase(it);
      Draw(page, offset, -1);
      return;
    }
  }
  AddHatchBoundaryElement(page, offset);
}

void TKcadHatchTools::DrawHatchBoundary(int32_t colour) {
  for (const auto& e : p_.HatchBoundary) {
    const THatchBoundaryEntry b = EntryOf(e);
    Draw(b.Page, b.Offset, colour);
  }
}

void TKcadHatchTools::PickHatchBoundary(double x1, double y1, double x2, double y2) {
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  const TPickFilter filter;
  // The same set is left in the panel's ElementFilter as well as being handed to the searches
  // below.
  std::memcpy(p_.ElementFilter.data(), filter.Bits, 32);
  // A box may be dragged in any direction; the area search gets its corners as minimum and
  // maximum.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  TDogPanel* dog = p_.Editor().Dog.get();
  std::vector<std::pair<int32_t, int32_t>> found;
  const auto search = [&] {
    // Only a box larger than 1 in both directions searches an area. A drag from (0, 0) to (5, 0.5)
    // is too flat, so it counts as a click and searches at (0, 0).
    if (x2 - x1 > 1 && y2 - y1 > 1) {
      if (!rt.FindInArr) return;
      PDynArray list = nullptr;
      rt.FindInArr(x1, y1, x2, y2, filter.Bits, &list, 0);
      const int32_t n = DynArrayLength(list);
      const auto* at = static_cast<const int32_t*>(list);
      // The array's length counts page and offset pairs, not integers. With n = 3 the loop reads
      // integers 0 to 5.
      for (int32_t i = 0; i < n; ++i) found.emplace_back(at[2 * i], at[2 * i + 1]);
      // The list was allocated by the run-time for this call, and it is released here once its
      // pairs are copied.
      DynArrayFree(list);
    } else if (rt.PrepareFind && rt.FindElement && rt.GetFinded) {
      rt.PrepareFind(x1, y1, filter.Bits);
      double distance = 0;
      // Leaves only the search lambda; the base is still redrawn below.
      if (!rt.FindElement(&distance, 1)) return;
      int32_t page = -1, offset = -1;
      rt.GetFinded(&page, &offset);
      if (page >= 0) found.emplace_back(page, offset);
    }
  };
  if (dog) dog->OnRunTimeView(search);
  else search();
  // Toggling waits until the search has left the run-time view, because Draw enters that view
  // itself.
  for (const auto& [page, offset] : found) ToggleHatchBoundaryElement(page, offset);
  if (dog) dog->RedrawBase(true);
}

// --- creating a hatch ---

void TKcadHatchTools::SB_StrokeBlockClick(std::string_view sender) {
  TKcadEditor& e = p_.Editor();
  TDogPanel* dog = e.Dog.get();
  const TKcadRuntime& rt = KcadRuntime();
  const TKcadHatchRuntime& hrt = KcadHatchRuntime();
  // With nothing picked no record is written. The sender's Tag chooses the tool mode instead, or 0
  // when there is no such button.
  if (p_.HatchBoundary.empty()) {
    const TKtToolButton* b = p_.Button(sender);
    p_.BeginToolMode(b ? static_cast<int32_t>(b->Tag) : 0);
    p_.SetDown("SB_StrokeBlock", false);
    p_.AbortButtonClick();
  } else {
    const THatchDefaults d = KcadReadHatchDefaults(DefaultIni());
    // Cleared first, so outside a model page it stays empty and WriteHatchStatement leaves the
    // program alone.
    p_.HatchStatement.clear();
    p_.HatchColour = p_.Colour;
    const uint8_t layer = RecordLayer(p_.Layer), colour = static_cast<uint8_t>(p_.HatchColour);
    const int digits = KcadSetUp().ZNum;
    // The angle is read back from byte 8 of the finished record, so the statement carries the
    // value as stored. It is kept in radians: pi / 4 comes out as 45.
    const auto degrees = [&](const TRecordBytes& r) { return KcadFloatToStr(KcadRecordReal(r, 8) * 180 / std::numbers::pi, digits); };
    TRecordBytes record;
    if (sender == "SB_StrokeBlock") {
      record = KcadStrokeRecord(layer, colour, d.StrokeAngle, d.StrokeStep);
      if (p_.Modelling)
        p_.HatchStatement = "stroke a(" + degrees(record) + "), step " + KcadFloatToStr(KcadRecordReal(record, 14), digits);
    } else if (sender == "SB_StrokeUBlock") {
      // A new pattern hatch takes the first loaded pattern. Its scale comes from the run-time, or
      // is 1 when GetUStrokeKoef is not bound.
      const std::string pattern = Patterns.Name(0);
      const TShortStr<8> name(pattern);
      const double scale = hrt.GetUStrokeKoef ? hrt.GetUStrokeKoef(&name) : 1;
      record = KcadStrokeURecord(layer, colour, d.UStrokeAngle, pattern, scale);
      if (p_.Modelling)
        p_.HatchStatement = "strokeU a(" + degrees(record) + "), " + KcadFloatToStr(KcadRecordReal(record, 23), digits) +
                            ", \"" + pattern + "\"";
    } else {
      record = KcadFillRecord(layer, colour);
      if (p_.Modelling) p_.HatchStatement = "fill ";
    }
    // The first byte of a record is its kind; WriteHatchStatement passes it on with the statement.
    p_.HatchKind = record[0];
    if (rt.AddRecord) {
      int32_t page = -1, offset = -1;
      // AddRecord is given the size less one, here and in PutGeometryIntoDrawing: a 20-byte record
      // is passed as 19.
      rt.AddRecord(record.data(), static_cast<int32_t>(record.size()) - 1, &page, &offset);
      // HatchPage is the hatch being edited, while NewHatchPage marks it as just created until its
      // statement is written.
      p_.HatchPage = p_.NewHatchPage = page;
      p_.HatchOffset = p_.NewHatchOffset = offset;
      // The boundary goes in as a second record straight after the hatch it belongs to. Its own
      // address is not kept.
      const TRecordBytes boundary = KcadBoundaryRecord(Boundary());
      int32_t bp = -1, bo = -1;
      rt.AddRecord(boundary.data(), static_cast<int32_t>(boundary.size()) - 1, &bp, &bo);
    }
    // From here Enter, the colour and the layer apply to the new hatch. EnterHatchMode is not
    // used, as it would clear the boundary that WriteHatchStatement still reads.
    p_.SetDown("SB_EditStroke", true);
    DrawHatchBoundary(static_cast<int32_t>(KcadSetUp().CatchCol));
    ShowCurrentInInspector();
    if (p_.HatchPage >= 0) Draw(p_.HatchPage, p_.HatchOffset, -1);
  }
  p_.SetDown("SB_StrokeBlock", false);
  p_.SetDown("SB_FillBlock", false);
  p_.SetDown("SB_SelBlock", false);
  p_.PendingToolSwitch = false;
  if (dog) dog->SaveScreenBitmap();
  if (p_.HatchPage >= 0) SaveAndMarkCurrent();
}

// --- the statement ---

int32_t TKcadHatchTools::NextNumber(int32_t kind) {
  // On an XML page the current segment hands out the numbers; elsewhere the panel's counters do,
  // and only while modelling. Zero means no number was given.
  if (KcadXmlPage()) {
    tXBSegmentData* seg = XbCurrentSegment();
    if (!seg) return 0;
    switch (kind) {
      case 14: return seg->NextCutId();
      case 15: return seg->NextCrkId();
      case 16: return seg->NextArcId();
      case 17: return seg->NextBoxId();
      default: return 0;
    }
  }
  if (!p_.Modelling) return 0;
  switch (kind) {
    // Incremented before use, so a counter standing at 4 gives 5 and the counter holds the last
    // number given.
    case 14: return ++p_.CutCounter;
    case 15: return ++p_.CrkCounter;
    case 16: return ++p_.ArcCounter;
    case 17: return ++p_.BoxCounter;
    default: return 0;
  }
}

void TKcadHatchTools::WriteHatchStatement() {
  TFKigiDeb* deb = KigiDeb();
  // Everything up to endBlock forms one undo block. Nothing in between returns early, so the two
  // calls stay paired.
  if (deb) deb->UndoBlock("startBlock");
  // An empty boundary means an existing hatch was edited, so the inspector rewrites its line and
  // no new statement is added.
  if (p_.HatchBoundary.empty()) {
    if (const auto& rewrite = KcadInspector().RewriteHatchStatement) rewrite();
  } else if (deb && !p_.HatchStatement.empty()) {
    // Outside a model page no statement was built: the program is left as it is.
    std::string statement = p_.HatchStatement;
    bool referenced = false;
    for (const THatchBoundaryEntry& b : Boundary()) {
      int32_t line = -1;
      // An element for which the program has no valid line cannot be named in the statement and is
      // passed over.
      if (!deb->GetLineNumber(b.Page, b.Offset, line) || line < 0 || line >= deb->LineCount()) continue;
      // The number comes from the element's own program line, with NextNumber to supply a fresh
      // one. If that changes the line, the rewritten text is put into the program under the
      // element's address before the hatch statement that refers to it.
      const THatchLineNumber n =
          KcadBoundaryLineNumber(b.Kind, deb->Lines()[static_cast<size_t>(line)], [this](int32_t k) { return NextNumber(k); });
      if (n.Rewritten) deb->AddLineInModel(*n.Rewritten, b.Page, b.Offset, b.Kind, 0, -1, 0, 0, 0, 0, false);
      KcadAppendBoundaryReference(statement, b.Kind, n.Number);
      // A negative number means there is nothing to refer to; one element with a number is enough
      // to keep the statement.
      referenced = referenced || n.Number >= 0;
    }
    // A hatch statement naming no boundary element would hatch nothing and fail when the
    // program runs: the program gets none.
    if (referenced) deb->AddLineInModel(statement, 0, 0, p_.HatchKind, 0, p_.Colour, RecordLayer(p_.Layer), 0, 0, 0, true);
  }
  if (deb) deb->UndoBlock("endBlock");
  p_.UpdateStepButtons();
  if (KcadInspector().ClearObject) KcadInspector().ClearObject();
  p_.ResetConstruction();
  if (TDogPanel* dog = p_.Editor().Dog.get()) dog->RedrawBase(true);
  // Cleared last, since the statement above is built from this list.
  p_.HatchBoundary.clear();
  // The statement now draws the hatch: Esc no longer takes it back.
  p_.NewHatchPage = p_.NewHatchOffset = -1;
}

// --- editing, recolouring, erasing ---

bool TKcadHatchTools::FindHatchAt(double x, double y, int32_t& page, int32_t& offset) {
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  if (!rt.PrepareFind || !rt.FindStrokes || !rt.GetFinded) return false;
  const TPickFilter filter;
  bool found = false;
  const auto search = [&] {
    // PrepareFind sets the point, FindStrokes searches there and GetFinded reads the hit, so the
    // three calls depend on this order. When nothing is found, page and offset keep the caller's
    // values.
    rt.PrepareFind(x, y, filter.Bits);
    int32_t count = 0;
    found = rt.FindStrokes(&count) != 0;
    if (found) rt.GetFinded(&page, &offset);
  };
  if (TDogPanel* dog = p_.Editor().Dog.get()) dog->OnRunTimeView(search);
  else search();
  return found && page >= 0;
}

void TKcadHatchTools::PickHatchToEdit(double x, double y) {
  p_.ClearHatchBoundary(true);
  const TPickFilter filter;
  std::memcpy(p_.ElementFilter.data(), filter.Bits, 32);
  Status("редакторование штриховки/заливки");
  int32_t page = -1, offset = -1;
  // A miss returns before the current hatch address is replaced.
  if (!FindHatchAt(x, y, page, offset)) return;
  TDogPanel* dog = p_.Editor().Dog.get();
  // With the page at -1, the DrawModeMarks hook draws no grip points, so the redraw leaves none of
  // the previous hatch. The new address is set only afterwards, and SaveAndMarkCurrent then marks
  // the new hatch.
  p_.HatchPage = p_.HatchOffset = -1;
  if (dog) dog->RedrawBase(true);
  p_.HatchPage = page;
  p_.HatchOffset = offset;
  ShowCurrentInInspector();
  SaveAndMarkCurrent();
}

bool TKcadHatchTools::RecolourEditedHatch(int32_t colour) {
  const TKcadRuntime& rt = KcadRuntime();
  const TKcadHatchRuntime& hrt = KcadHatchRuntime();
  if (!p_.Down("SB_EditStroke") || p_.HatchPage < 0 || !rt.GetBuffByAdr || !rt.PutBuff) return false;
  uint8_t buffer[4096] = {};
  rt.GetBuffByAdr(buffer, p_.HatchPage, p_.HatchOffset);
  // Byte 6 of the record is its colour. Only the low 8 bits count, so 259 is compared and stored
  // as 3; an unchanged colour returns false with nothing redrawn.
  if (buffer[6] == static_cast<uint8_t>(colour)) return false;
  TDogPanel* dog = p_.Editor().Dog.get();
  const auto redraw = [&] {
    // Neither Draw_elem nor PutBuff is told the page, so the pointer is set again before each
    // step. The first drawing has to precede the write, while the record still holds the old
    // colour.
    if (hrt.SetPointer) hrt.SetPointer(p_.HatchPage, p_.HatchOffset);
    if (hrt.Draw_elem) hrt.Draw_elem(0, 255, nullptr);
    buffer[6] = static_cast<uint8_t>(colour);
    if (hrt.SetPointer) hrt.SetPointer(p_.HatchPage, p_.HatchOffset);
    // The record's own offset on the page the pointer read.
    rt.PutBuff(buffer, p_.HatchOffset);
    if (hrt.SetPointer) hrt.SetPointer(p_.HatchPage, p_.HatchOffset);
    if (hrt.Draw_elem) hrt.Draw_elem(0, -1, nullptr);
  };
  if (dog) dog->OnRunTimeView(redraw);
  else redraw();
  if (dog) dog->RedrawBase(false);
  SaveAndMarkCurrent();
  if (const auto& update = KcadInspector().UpdateObject) update();
  // The record is already changed at this point, so the program line is rewritten to match it.
  if (const auto& rewrite = KcadInspector().RewriteHatchStatement) rewrite();
  return true;
}

bool TKcadHatchTools::RelayerEditedHatch(int32_t layer) {
  const TKcadRuntime& rt = KcadRuntime();
  const TKcadHatchRuntime& hrt = KcadHatchRuntime();
  if (!p_.Down("SB_EditStroke") || p_.HatchPage < 0 || !rt.GetBuffByAdr || !rt.PutBuff || !hrt.SetPointer) return false;
  uint8_t buffer[4096] = {};
  rt.GetBuffByAdr(buffer, p_.HatchPage, p_.HatchOffset);
  // Only hatch, pattern hatch and fill records are moved to another layer; other kinds are left as
  // they are.
  if (buffer[0] != 18 && buffer[0] != 27 && buffer[0] != 29) return false;
  // Byte 5 is the layer. RecordLayer turns values outside 1 to 255 into 1, so 0 and 300 both give
  // layer 1.
  buffer[5] = RecordLayer(layer);
  // PutBuff is given only an offset, so the pointer must be on the hatch's page first.
  hrt.SetPointer(p_.HatchPage, p_.HatchOffset);
  rt.PutBuff(buffer, p_.HatchOffset);
  if (const auto& update = KcadInspector().UpdateObject) update();
  return true;
}

void TKcadHatchTools::EraseHatchAtCursor(double x, double y, bool notLeftButton) {
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  // Any button but the left one cancels the pending erase.
  if (notLeftButton) {
    p_.ClearHatchBoundary(true);
    return;
  }
  // Erasing takes two clicks. The first finds the hatch, highlights it and puts it in the boundary
  // list, and the non-empty list makes the next left click the confirmation, wherever it falls.
  if (p_.HatchBoundary.empty()) {
    int32_t page = -1, offset = -1;
    if (!FindHatchAt(x, y, page, offset)) return;
    p_.HatchPage = page;
    p_.HatchOffset = offset;
    AddHatchBoundaryElement(page, offset);
    return;
  }
  if (p_.HatchPage >= 0 && rt.SetPointer && rt.deleteRecord) {
    rt.SetPointer(p_.HatchPage, p_.HatchOffset);
    rt.deleteRecord(1);
  }
  p_.UpdateStepButtons();
  p_.ClearHatchBoundary(true);
}

// --- regenerating ---

void TKcadHatchTools::SB_UpdateHatchClick() {
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  // The flag stays at 1 through both the regeneration and the refresh, and returns to 0 only at
  // the end.
  if (rt.setMessagesFlag) rt.setMessagesFlag(1);
  p_.AbortButtonClick();
  RegenerateHatches(true);
  p_.ButtonRefreshClick();
  if (rt.setMessagesFlag) rt.setMessagesFlag(0);
}

void TKcadHatchTools::RegenerateHatches(bool press) {
  const TKcadHatchRuntime& rt = KcadHatchRuntime();
  if (!rt.GenAllHatch) return;
  if (press) p_.SetDown("SB_UpdateHatch", true);
  // Asked before the job starts; it is 0 when the run-time has no such function.
  const int32_t total = rt.quantityHatch ? rt.quantityHatch() : 0;
  TDogPanel* dog = p_.Editor().Dog.get();
  // The generator draws what it makes: onto the drawing panel's view.
  const std::function<void()> run = [&rt, dog] {
    if (dog) dog->OnRunTimeView([&rt] { rt.GenAllHatch(); });
    else rt.GenAllHatch();
  };
  // Read while the job is running, so it asks the run-time again on each call.
  const std::function<int32_t()> current = [&rt] { return rt.getCurHatchNumber ? rt.getCurHatchNumber() : 0; };
  if (Progress) Progress(run, total, current);
  else run();
  if (press) p_.SetDown("SB_UpdateHatch", false);
}

// --- pattern names ---

void TKcadHatchTools::LoadHatchPatterns() {
  KcadLoadHatchPatterns(Patterns, KcadFolders().LibraryDir + "hatch.pat");
  // A new pattern hatch uses entry 0, so the button is enabled only when at least one pattern was
  // loaded.
  if (TKtToolButton* b = p_.Button("SB_StrokeUBlock")) b->Enabled = Patterns.Count > 0;
}

// --- geometry into the drawing ---

void TKcadHatchTools::PutGeometryIntoDrawing(double x, double y) {
  TKcadEditor& e = p_.Editor();
  TDogPanel* dog = e.Dog.get();
  if (!dog) return;
  const std::array<bool, 4> available = dog->Available();
  // The search is limited to the last two kinds, the circles and contours handled below. The
  // former choice is put back right after the search, before the early return for a miss.
  dog->Available() = {false, false, true, true};
  if (e.Main && e.Main->InspectG) e.Main->InspectG->SetKindsEnabled(false, false, true, true);
  TKigiNearest near;
  const bool found = dog->FindNearestGeometry(near, false, x, y);
  dog->Available() = available;
  if (!found) return;
  const TKcadRuntime& rt = KcadRuntime();
  const TKcadHatchRuntime& hrt = KcadHatchRuntime();
  const uint8_t layer = RecordLayer(p_.Layer), colour = static_cast<uint8_t>(p_.Colour),
                style = static_cast<uint8_t>(p_.LineStyle);
  const auto add = [&rt](const TRecordBytes& r, int32_t& page, int32_t& offset) {
    page = offset = -1;
    if (rt.AddRecord) rt.AddRecord(r.data(), static_cast<int32_t>(r.size()) - 1, &page, &offset);
  };
  TFKigiDeb* deb = KigiDeb();
  if (near.Kind == kKigiPickCircle) {
    const auto* c = KigiCircleTable ? static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiCircleTable, near.Number))
                                    : nullptr;
    if (!c) return;
    int32_t page, offset;
    // V[2] may be signed, and the record takes its magnitude: -5 is written as 5.
    add(KcadCircleRecord(layer, colour, style, c->V[0], c->V[1], std::fabs(c->V[2])), page, offset);
    p_.HatchPage = page, p_.HatchOffset = offset;
    if (p_.Modelling && deb) {
      // On a model page the circle also becomes a program statement, and the program is then run.
      deb->AddLineInModel("Crk C" + std::to_string(near.Number), 0, 0, 15, p_.LineStyle, p_.Colour, p_.Layer, 0, 0, 0,
                          false);
      deb->RunProgram(true);
    }
  } else if (near.Kind == kKigiPickContour) {
    const auto* k = KigiKontElemTable
                        ? static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, near.Number))
                        : nullptr;
    // Checked before the undo call and the first record, so a contour with a bad range writes
    // nothing.
    if (!k || !Geo2dValidRange(k->First, k->Last)) return;
    if (rt.SetSegmEnd) rt.SetSegmEnd();
    KcadCallUndoInit();
    int32_t page, offset;
    // The head states how many element records follow, with both ends counted: 10 to 13 gives 4.
    // The loop below must add exactly that many, directly after the head.
    add(KcadContourHeadRecord(layer, colour, static_cast<uint16_t>(k->Number), style,
                              static_cast<uint16_t>(k->Last - k->First + 1)),
        page, offset);
    p_.HatchPage = page, p_.HatchOffset = offset;
    for (int32_t i = k->First; i <= k->Last; ++i) {
      const TGeo2dContourElem r = Geo2dGetRecord(i);
      const double values[5] = {r.X, r.Y, r.A, r.B, r.C};
      // The sign of the element's kind is dropped; the record and the tests below use the plain
      // value.
      const auto kind = static_cast<uint8_t>(std::abs(r.Kind));
      int32_t ep, eo;
      add(KcadContourElementRecord(kind, values), ep, eo);
      Real48 px{}, py{};
      // The element record is already added, so a point that does not fit Real48 skips only the
      // shell calls and the count in the head still holds.
      if (!Real48TryEncode(r.X, px) || !Real48TryEncode(r.Y, py)) continue;
      if (kind == kGeo2dLineElem && hrt.PointShell) hrt.PointShell(px, py);
      // An arc element holds its start, centre and radius, while its end is the start of the next
      // element. The last element has no successor, so it gets no ArcShell call.
      if (kind == kGeo2dArcElem && i < k->Last && hrt.ArcShell) {
        const TGeo2dContourElem n = Geo2dGetRecord(i + 1);
        Real48 cx{}, cy{}, ex{}, ey{}, rr{};
        if (Real48TryEncode(r.A, cx) && Real48TryEncode(r.B, cy) && Real48TryEncode(n.X, ex) &&
            Real48TryEncode(n.Y, ey) && Real48TryEncode(r.C, rr))
          hrt.ArcShell(cx, cy, px, py, ex, ey, rr);
      }
    }
    if (p_.Modelling && deb) {
      deb->AddLineInModel("OutKont K" + std::to_string(near.Number), 0, 0, 20, p_.LineStyle, p_.Colour, p_.Layer, 0, 0,
                          0, false);
      deb->RunProgram(true);
    }
  }
}

// --- hooked into the editor ---

TKcadHatchTools* KcadHatchTools() { return gTools.get(); }

namespace {

void Created() {
  TFViewPanel* p = KcadViewPanel();
  TKcadEditor* e = KcadEditor();
  // Without both the view panel and the editor nothing is bound, and KcadHatchTools stays null.
  if (!p || !e) return;
  KcadBindHatchRuntime();
  gTools = std::make_unique<TKcadHatchTools>(*p);
  TKcadHatchTools* t = gTools.get();
  t->LoadHatchPatterns();
  // The regeneration runs behind the progress window, started by the main form's hook.
  t->Progress = [](const std::function<void()>& run, int32_t total, const std::function<int32_t()>& current) {
    TFProgres::TJob job;
    job.Count = [total] { return static_cast<int>(total); };
    job.Run = run;
    job.Current = [current] { return static_cast<int>(current()); };
    KcadRunWithProgress(platform::FromUtf8("Генерация штриховок "), std::move(job));
  };
  // The handler found here is captured before it is replaced, so commands not listed below still
  // reach it.
  p->OtherCommand = [p, t, next = p->OtherCommand](std::string_view command) {
    if (command == "SB_SelBlock") t->SB_SelBlockClick();
    else if (command == "SB_EditStroke") t->SB_EditStrokeClick();
    else if (command == "SB_EraseStroke") t->SB_EraseStrokeClick();
    else if (command == "SB_StrokeBlock" || command == "SB_StrokeUBlock" || command == "SB_FillBlock")
      t->SB_StrokeBlockClick(command);
    else if (command == "SB_UpdateHatch") t->SB_UpdateHatchClick();
    else if (command == "WriteHatchStatement") t->WriteHatchStatement();
    else if (command == "RecolourEditedHatch") t->RecolourEditedHatch(p->Colour);
    else if (command == "RelayerEditedHatch") t->RelayerEditedHatch(p->Layer);
    else if (next) next(command);
  };
  if (TDogPanel* dog = e->Dog.get()) {
    dog->Hooks.BlockSelected = [t](double x1, double y1, double x2, double y2) { t->PickHatchBoundary(x1, y1, x2, y2); };
    // The modes are tried in order: editing, contour into drawing, erasing. The first two claim
    // only the left button, whereas erasing claims every button because the others cancel it.
    dog->Hooks.ModeMouseDown = [p, t, e](platform::TMouseButton button, double x, double y) {
      const bool left = button == platform::mbLeft;
      if (p->Down("SB_EditStroke")) {
        if (left) t->PickHatchToEdit(x, y);
        return left;
      }
      if (e->Main && e->Main->InspectG)
        if (const TKtToolButton* k = e->Main->InspectG->Button("SB_KontInDraw"); k && k->Down) {
          if (left) t->PutGeometryIntoDrawing(x, y);
          return left;
        }
      if (p->Down("SB_EraseStroke")) {
        t->EraseHatchAtCursor(x, y, !left);
        return true;
      }
      return false;
    };
    // Puts back what a redraw wipes out: the highlighted boundary while picking, and the grip
    // points of the hatch being edited.
    dog->Hooks.DrawModeMarks = [p, t, dog] {
      if (p->Down("SB_SelBlock")) t->DrawHatchBoundary(static_cast<int32_t>(KcadSetUp().CatchCol));
      if (p->Down("SB_EditStroke") && p->HatchPage >= 0) {
        const TKcadHatchRuntime& rt = KcadHatchRuntime();
        if (rt.SetPointer && rt.DrawActivePoints)
          dog->OnRunTimeView([&] {
            rt.SetPointer(p->HatchPage, p->HatchOffset);
            rt.DrawActivePoints();
          });
      }
    };
  }
  if (e->Main && e->Main->InspectG) {
    TFInspectG& g = *e->Main->InspectG;
    // Takes over just the one button; other names go to the handler that was there before.
    g.Panel.Command = [t, &g, next = g.Panel.Command](std::string_view name) {
      if (name != "SB_KontInDraw") {
        if (next) next(name);
        return;
      }
      const TKtToolButton* k = g.Button(name);
      if (k && k->Down) {
        t->EnterHatchMode("SB_KontInDraw");
        g.SetKindsEnabled(false, false, true, true);
        KcadSetStatusText(platform::FromUtf8("укажите геометрический контур"));
      } else {
        // Releasing the button makes all four kinds selectable again and empties the status line.
        g.SetKindsEnabled(true, true, true, true);
        KcadSetStatusText("");
      }
    };
  }
}

// The hooks set in Created hold a plain pointer to this object, so none of them may run after
// this.
void Freeing() { gTools.reset(); }

}  // namespace

void KcadInstallHatchTools() {
  static bool installed = false;
  // The load-time initialiser below and a direct call may both come here; a second registration
  // would install the hooks twice.
  if (installed) return;
  installed = true;
  TKcadViewHooks hooks;
  hooks.Order = 60;  // after the view panel and its file commands
  hooks.Created = Created;
  hooks.Freeing = Freeing;
  KcadAddViewHooks(std::move(hooks));
}

namespace {
// Initialising this constant runs the installation when the library is loaded; the comma
// expression just supplies the value true.
[[maybe_unused]] const bool kHatchToolsInstalled = (KcadInstallHatchTools(), true);
}  // namespace

}  // namespace kv::cad
