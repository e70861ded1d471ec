// The run engine and the insertion workflow of the library window.
#include <algorithm>
#include <cmath>

#include "cad/models/kcad_model_paths.h"
#include "cad/models/model_call.h"
#include "cad/models/model_obj_file.h"
#include "cad/models/model_records.h"
#include "cad/models/tfmodels.h"
#include "core/number_text.h"
#include "core/string_helpers.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/canvas.h"
#include "platform/paths.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

// Cuts behind the last separator of either kind, so "a/b\part.s" gives "part.s"; a path ending in
// a separator gives an empty name.
std::string RunNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The case does not matter, but something must stand before the extension: "part.S" passes, ".s"
// alone does not.
bool RunHasSExtension(std::string_view name) {
  return name.size() > 2 && platform::AnsiUpperCase(name.substr(name.size() - 2)) == ".S";
}

// A file that cannot be read gives the same empty text as an empty one.
std::string ReadText(const std::string& file) {
  std::string bytes;
  if (!platform::ReadNativeFile(platform::NativePath(file), bytes)) return {};
  return bytes;
}

}  // namespace

// Called afresh before coordinates are converted, because the values in Host are just a copy.
// Without the hook the last ones stay.
void TFModels::TakeOrigin() {
  if (Host.Origin) Host.Origin(Host.OriginX, Host.OriginY);
}

namespace {

// The coordinate parameters moved by (dx, dy).
void ShiftPoints(TModelSource& source, double dx, double dy) {
  // Lengths, texts and lists stay as they are, as do numbers without a coordinate mark. The raw
  // values are not packed here, so each caller that needs them does it afterwards.
  for (TModelParam& p : source.Params) {
    if (p.Type != kParamReal) continue;
    if (p.Mark == kMarkX) p.Number += dx;
    if (p.Mark == kMarkY) p.Number += dy;
  }
}

}  // namespace

// Gives a copy in the drawing's units and leaves Source relative: with the origin at 100, a stored
// X of 20 is shown as 120. RunModelCall takes the origin off again when it reads the rows back.
// Source must be set.
TModelSource TFModels::InspectorSource() const {
  TModelSource s = *Source;
  ShiftPoints(s, Host.OriginX, Host.OriginY);
  s.PackRawValues();
  return s;
}

bool TFModels::LoadModelParams(bool outside) {
  // A missing file leaves Source untouched, whereas parameters that cannot be parsed leave it
  // empty.
  if (SelectedFile.empty() || !platform::FileExists(SelectedFile)) return false;
  const std::vector<std::string> lines = SplitModelLines(ReadText(SelectedFile));
  TakeOrigin();
  if ((!outside || !InsertionPicked) && Host.ViewCentre) Host.ViewCentre(Host.ViewX, Host.ViewY);
  // Nothing picked yet: the insertion point is the view's centre.
  if (!InsertionPicked) Host.InsertX = Host.ViewX, Host.InsertY = Host.ViewY;
  // A run from outside starts from the insertion point, one from the window from the view's
  // centre.
  const double x = outside ? Host.InsertX : Host.ViewX, y = outside ? Host.InsertY : Host.ViewY;
  // The values are kept relative to the drawing's origin, the base point's and the handed over ones alike.
  Source = ParseModelSource(lines, x - Host.OriginX, y - Host.OriginY, ExternalModel);
  if (!Source) {
    Ask(FromUtf8("Ошибка в разделе параметров модели"), platform::MB_ABORT | platform::MB_ICONERROR);
    return false;
  }
  // Values handed over by a program are in the drawing's units, while defaults built on the base
  // point are already relative. So the origin comes off just those coordinates the external model
  // gives a number for: 120 with the origin at 100 becomes 20.
  if (ExternalModel)
    for (TModelParam& p : Source->Params)
      if (p.Type == kParamReal && (p.Mark == kMarkX || p.Mark == kMarkY) && ExternalModel->Number(p.Name))
        p.Number -= p.Mark == kMarkX ? Host.OriginX : Host.OriginY;
  Source->PackRawValues();
  return true;
}

void TFModels::TakeInsertionPoint(double x, double y) {
  Host.InsertX = x, Host.InsertY = y;
  InsertionPicked = true;
  // The point is stored in any case; the parameters follow it just during an insertion and not
  // while a pass is using them.
  if (!Inserting || !Source || Busy) return;
  TakeOrigin();
  const auto first = [this](int32_t mark) -> TModelParam* {
    for (TModelParam& p : Source->Params)
      if (p.Type == kParamReal && p.Mark == mark) return &p;
    return nullptr;
  };
  TModelParam *fx = first(kMarkX), *fy = first(kMarkY);
  if (!fx && !fy) return;
  // The first X and the first Y parameter land on the point and the others move by the same
  // amount. With the origin at 100, X values of 20 and 50 and a pick at 150, the shift is 150 -
  // 100 - 20 = 30, giving 50 and 80, so the shape keeps its size.
  ShiftPoints(*Source, fx ? x - Host.OriginX - fx->Number : 0, fy ? y - Host.OriginY - fy->Number : 0);
  Source->PackRawValues();
  if (ParamsShown && Host.ShowParameters) Host.ShowParameters(InspectorSource());
  RunModel(false, false, false);
}

void TFModels::OpenSelectedModel() {
  // A selection that is not a ".s" file ends here without a message and without touching the
  // state.
  if (!Host.CallSub || !RunHasSExtension(SelectedFile)) return;
  OkEnabled = true;
  PrepareModelRun(true, false, true);
  if (!Source) return;
  Shown = true;
  // With RunDown false, RunModel drops the records once the picture is made, so looking at a model
  // adds nothing to the drawing.
  RunModel(true, true, true);
}

void TFModels::PrepareModelRun(bool loadParams, bool outside, bool setRange) {
  // With the start at zero, DropModelOutput finds nothing to drop, and the records of the model
  // before this one stay in the base.
  if (!outside && setRange) {
    // The model's records begin at the segment's end.
    StartPage = StartOffset = 0;
    ChangedVar.clear();
  }
  if (!outside && Host.UndoFixPos) Host.UndoFixPos();
  if (loadParams) LoadModelParams(outside);
  TakeOrigin();
  // While this is false RunModelCall does not read the inspector, so a run from outside cannot
  // pick up rows shown for another model.
  ParamsShown = false;
  if (!outside && Source && Host.ShowParameters) {
    Host.ShowParameters(InspectorSource());
    ParamsShown = true;
  }
}

bool TFModels::RunModelFile(const std::string& file) {
  SelectedFile = file;
  PrepareModelRun(true, true, true);
  if (!Source) return false;
  // Lets WriteModelHeader go on without a selected node; it holds for this run alone.
  External = true;
  const bool ok = RunModel(true, true, false);
  External = false;
  return ok;
}

int32_t TFModels::ProgramModelHeader(std::string_view name, std::string_view params) {
  if (!Host.AddRecord) return -1;
  uint32_t count = 0;
  const auto entries = ModelHeaderEntriesFromText(params, count);
  // The number after the last one given, or 1 when the host keeps no counter.
  const int32_t id = (Host.LastModelId ? Host.LastModelId() : 0) + 1;
  const std::string stored = platform::AnsiToOem(ModelHeaderNameFromText(name));
  // Too long a name or header is not written: the program gets -1 and no id is used up.
  const auto record = ModelHeaderRecord(stored, static_cast<uint32_t>(id), count, entries);
  if (!record) return -1;
  int32_t page = 0, offset = 0;
  if (!Host.AddRecord(*record, page, offset)) return -1;
  // The counter moves once the record is in the base, so a refused record uses up no id.
  if (Host.SetLastModelId) Host.SetLastModelId(id);
  return id;
}

void TFModels::DropModelOutput() {
  // Zero in both means that no header has been written since the last reset, so there is nothing
  // to take back.
  if (StartPage + StartOffset < 1) return;
  // The start position is that of the model's header, so the cut takes the header together with
  // what was drawn after it.
  if (Host.TruncBase) Host.TruncBase(StartPage, StartOffset);
  if (Host.UndoBackToFixPos) Host.UndoBackToFixPos();
}

bool TFModels::WriteModelHeader(bool newId) {
  // Set first and cleared at the very end, so each early return below leaves it standing.
  HeaderFailed = true;
  // A new header names the selected node's file; a kept one its own name, whatever is selected now.
  if (!Source || (newId && !Selected && !External)) return false;
  if (newId) {
    // The run-time's counter moves on with every id given: two models never share one.
    ModelId = (Host.LastModelId ? Host.LastModelId() : ModelId) + 1;
    // Moved before the record is written: a refused header leaves a gap in the numbers, but its id
    // is not given out again.
    if (Host.SetLastModelId) Host.SetLastModelId(ModelId);
    HeaderName = platform::AnsiToOem(External && ExternalModel ? ExternalModel->Name : StoredName());
  }
  const auto record = ModelHeaderRecord(HeaderName, static_cast<uint32_t>(ModelId),
                                        static_cast<uint32_t>(Source->Params.size()),
                                        ModelHeaderEntries(Source->Params, Host.OriginX, Host.OriginY));
  if (!record) {
    Ask(FromUtf8("Размер заголовка модели превысил допустимый размер! Исполнение модели прервано."),
        platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  int32_t page = 0, offset = 0;
  if (!Host.AddRecord || !Host.AddRecord(*record, page, offset)) return false;
  // From here on DropModelOutput can take this pass back; a header that was refused leaves the
  // former position in place.
  StartPage = page;
  StartOffset = offset;
  HeaderFailed = false;
  return true;
}

void TFModels::WriteModelEnd() {
  int32_t page = 0, offset = 0;
  // Carries the same id as the header, and its position is not kept, since dropping works from the
  // header alone.
  if (Host.AddRecord) Host.AddRecord(ModelEndRecord(static_cast<uint32_t>(ModelId)), page, offset);
}

bool TFModels::RunModelCall() {
  // An edit in the inspector's rows is what this pass runs with.
  TakeOrigin();
  if (ParamsShown && Host.InspectorValues) {
    // The inspector holds coordinates in the drawing's units: the origin comes off them.
    std::vector<uint8_t> raw;
    if (Host.InspectorValues(*Source, raw) && Source->UnpackRawValues(raw.data(), raw.size())) {
      ShiftPoints(*Source, -Host.OriginX, -Host.OriginY);
      Source->PackRawValues();
    }
  }
  // What the last pass drew goes first, then the undo step of this one begins.
  DropModelOutput();
  // Follows the drop, so that taking back the last pass does not become part of the new step.
  if (Host.UndoBeginStep) Host.UndoBeginStep();
  // Further passes keep id and name, so running a model again with other values leaves it the same
  // instance. RunModel clears both to ask for a new id.
  if (!WriteModelHeader(HeaderName.empty() || ModelId == 0)) return false;
  std::vector<TModelsHost::TArg> args;
  // Arguments go by position, so their order must stay that of the parameters.
  for (const TModelParam& p : Source->Params) {
    TModelsHost::TArg a;
    if (p.Type == kParamText) {
      a.IsText = true;
      a.Text = p.Text;
    } else if (p.Type == kParamList) {
      // A list parameter is its chosen item, a number when it reads as one.
      const std::string v = p.ValueText();
      // Remains 0 when the chosen item is not a number: "12.5" is passed as 12.5, "steel" as 0.
      double n = 0;
      int code = 0;
      if (IsNumberText(v)) ValReal(v, n, code);
      a.Number = n;
    } else {
      // The program works in the drawing's units, so a stored X of 20 goes out as 120 when the
      // origin is 100.
      a.Number = p.Number + (p.Mark == kMarkX ? Host.OriginX : p.Mark == kMarkY ? Host.OriginY : 0);
    }
    args.push_back(std::move(a));
  }
  // The answer is dropped on purpose: ConfirmModel asks again and should learn of changes made
  // during the last pass.
  if (Host.TakeInspectorChange) Host.TakeInspectorChange();
  // Stands for failure, so an exception or a host without CallSub makes the pass fail.
  int32_t rc = -1;
  try {
    rc = Host.CallSub ? Host.CallSub(ObjFile, args) : -1;
  } catch (...) {
    Ask(FromUtf8("Неопределенная ошибка исполнения Qel!"), platform::MB_OK | platform::MB_ICONERROR);
  }
  // Written after a failed call too, so that a header in the base is followed by its end.
  WriteModelEnd();
  return rc == 0 || rc == 999;
}

bool TFModels::RunModel(bool translate, bool newId, bool preview) {
  // A call that arrives during a pass, for instance from a host callback, does not nest. It asks
  // for one more round of the loop below and returns false at once; that round runs with the flags
  // of the outer call.
  if (Busy) {
    ReRun = true;
    return false;
  }
  if (!Source) return false;
  Busy = true;
  bool ok = true;
  do {
    ReRun = false;
    if (translate) {
      Errors.clear();
      const std::vector<std::string> input = Source->TranslationInput();
      const auto code = Host.Translate ? Host.Translate(input, Errors) : std::nullopt;
      // Leaves before RunModelCall, so what the previous pass drew is still there when a
      // translation fails.
      if (!code) {
        ok = false;
        break;
      }
      ObjFile = MakeModelObjFile(SelectedFile, input, *code, nullptr, CodeKey);
      if (ObjFile.empty()) {
        ok = false;
        break;
      }
      // Later rounds differ in their values and not in the program, so they reuse ObjFile.
      translate = false;
    }
    // Done in the first round alone; otherwise each queued round would use up another id.
    if (newId) {
      HeaderName.clear();
      ModelId = 0;
      newId = false;
    }
    ok = RunModelCall();
    if (!ok) {
      // A failed run leaves nothing behind: an insertion ends as an abort does.
      DropModelOutput();
      if (Inserting) {
        // ResetRunState calls into the host, and with Busy cleared a call coming back from there
        // is not mistaken for one inside a pass.
        Busy = false;
        ResetRunState();
      }
      break;
    }
    if (preview) DrawModelPreview();
    // The picture is made from the records, so they can go just after it. During an insertion
    // RunDown is set and they stay in the drawing.
    if (preview && !RunDown) DropModelOutput();
  } while (ReRun);
  Busy = false;
  // The drawing shows this pass's records, or none of them when they were dropped.
  if (Host.RedrawBase) Host.RedrawBase();
  if (ok && ConfirmPending) {
    // Cleared before the confirmation, which may run the model once more and would otherwise come
    // through here a second time.
    ConfirmPending = false;
    TB_OkClick();
  }
  return ok;
}

void TFModels::ClearPreview() {
  Preview = platform::TBitmap(std::max(1, PreviewWidth), std::max(1, PreviewHeight));
  Preview.Canvas().Brush() = {PreviewBack, platform::TBrushStyle::bsSolid};
  Preview.Canvas().FillRect({0, 0, Preview.Width(), Preview.Height()});
  // Tells the form's Refresh to show the plain background until a drawing succeeds.
  HasPreview = false;
}

void TFModels::DrawModelPreview() {
  // Comes first, so a failed drawing leaves a blank picture of the current size and not the
  // previous model.
  ClearPreview();
  if (Host.DrawPreview && StartPage + StartOffset > 0)
    HasPreview = Host.DrawPreview(StartPage, StartOffset, PreviewWidth, PreviewHeight, PreviewBack, Preview);
}

void TFModels::SetModelLine() {
  const std::vector<std::string> lines = Host.ProgramLines ? Host.ProgramLines() : std::vector<std::string>{};
  // Empty lines at the end do not count: for "a", "b", "", "" the result is 2, the zero-based
  // index right behind "b". An empty program gives 0.
  int32_t n = static_cast<int32_t>(lines.size());
  while (n > 0 && lines[static_cast<size_t>(n) - 1].empty()) --n;
  ModelLine = n;
}

void TFModels::TB_RunClick() {
  if (!Selected) return;
  const tTNData& d = Data(Selected);
  // Groups are neither model nor block, so a press of the button on them does nothing.
  if (!d.IsModel && !d.IsBlock) return;
  SelectedFile = d.Path;
  BlockMode = d.IsBlock != 0;
  SetModelLine();
  // A new insertion: no line of the program is to be put back when it is given up.
  SavedLine.clear();
  EditingInstance = false;
  // Has to be set before the run, because RunModel drops the records of a preview made without it.
  RunDown = true;
  Inserting = true;
  OkEnabled = true;
  ChangedVar = "BEGINWORK";
  PrepareModelRun(true, false, true);
  // Set again because PrepareModelRun clears it when it resets the range, and the pass below needs
  // it.
  ChangedVar = "BEGINWORK";
  RunModel(true, true, true);
  ChangedVar.clear();
}

std::optional<std::string> TFModels::MakeModelCall() const {
  if (!Source) return std::nullopt;
  // The qualifier picks the free function; the bare name would find this method first.
  return cad::MakeModelCall(LibraryName(), Source->Params, Host.OriginX, Host.OriginY);
}

bool TFModels::ConfirmModel() {
  TakeOrigin();
  const int32_t event = Host.ConfirmEvent ? Host.ConfirmEvent() : 0;
  // These two events are handled first; for any other value an extra pass is made just when the
  // program changed a row.
  if (event == 5) {
    ChangedVar = "ENDWORK";
    RunModel(false, false, false);
    ChangedVar.clear();
  } else if (event == 4) {
    DropModelOutput();
  } else if (Host.TakeInspectorChange && Host.TakeInspectorChange()) {
    // The program changed a row in its last pass: the drawing is made with the values written.
    RunModel(false, false, false);
  }
  Shown = false;
  const auto call = MakeModelCall();
  if (!call) {
    // A file whose name cannot stand between quotes is never written into the program.
    Ask(FromUtf8("Имя файла модели недопустимо: ") + RunNameOf(SelectedFile), platform::MB_OK | platform::MB_ICONERROR);
    // Leaves before the undo block is opened and before a line of the program has been touched.
    return false;
  }
  if (Host.UndoBlock) Host.UndoBlock("startBlock");
  int32_t line = ModelLine;
  if (Inserting && ModelLine >= 0) {
    if (Host.SetProgramLine) Host.SetProgramLine(ModelLine, *call);
    // Must be false before ResetRunState below, which would otherwise take the confirmed model for
    // an abandoned one and drop its records.
    Inserting = false;
  } else if (Host.SetProgramLine) {
    const auto lines = Host.ProgramLines ? Host.ProgramLines() : std::vector<std::string>{};
    // The index one past the last line, so the call is added at the end.
    line = static_cast<int32_t>(lines.size());
    Host.SetProgramLine(line, *call);
  }
  if (line >= 0 && Host.ProjectPage && Host.ProjectPage()) {
    if (Host.StoreModelSetup) Host.StoreModelSetup(line, LibraryName());
    if (Host.MarkModelLine) Host.MarkModelLine(line);
    WriteAttributeHeader(line);
  }
  if (Host.UndoBlock) Host.UndoBlock("endBlock");
  // Needs the start position, so it has to come before the reset further down.
  if (Host.GenHatchFromAdr && StartPage + StartOffset > 0) Host.GenHatchFromAdr(StartPage, StartOffset);
  if (Host.ResetFindRange) Host.ResetFindRange();
  OkEnabled = false;
  if (Host.RedrawBase) Host.RedrawBase();
  RunDown = false;
  // The next model starts behind this one.
  StartPage = StartOffset = 0;
  ResetRunState();
  return true;
}

void TFModels::TB_OkClick() {
  // During a pass the confirmation is just noted; RunModel carries it out when the pass has
  // succeeded.
  if (Busy) {
    ConfirmPending = true;
    return;
  }
  ConfirmModel();
  BlockMode = false;
}

void TFModels::ResetRunState() {
  // Both flags are cleared below but still decide what the host is told at the end.
  const bool inserting = Inserting, shown = ParamsShown;
  EditingInstance = false;
  // Still set here means that the insertion is given up; ConfirmModel clears it beforehand to keep
  // the records.
  if (Inserting) DropModelOutput();
  ClearPreview();
  Inserting = false;
  Shown = false;
  RunDown = false;
  OkEnabled = false;
  ParamsShown = false;
  // Source itself stays set, but without parameters until a file is loaded again.
  if (Source) Source->Params.clear();
  if (shown && Host.ClearParameters) Host.ClearParameters();
  if (inserting && Host.RedrawBase) Host.RedrawBase();
}

void TFModels::RemoveModelLine() {
  Inserting = false;
  Shown = false;
  if (ModelLine >= 0) {
    // A saved line is put back, while an empty one means that the line is deleted. Callers that
    // want the instance gone clear SavedLine first.
    if (!SavedLine.empty()) {
      if (Host.SetProgramLine) Host.SetProgramLine(ModelLine, SavedLine);
    } else if (Host.DeleteProgramLine) {
      Host.DeleteProgramLine(ModelLine);
    }
  }
  ModelLine = -1;
  RunDown = false;
  OkEnabled = false;
  // The lines have changed, so the whole program is run again to bring the drawing in step.
  if (Host.RunProgram) Host.RunProgram();
}

bool TFModels::DeleteInstanceRecords(const std::string& callName) {
  if (!Host.SegmentRecords || !Host.DeleteRecords) return false;
  const std::vector<std::string> lines = Host.ProgramLines ? Host.ProgramLines() : std::vector<std::string>{};
  // Counts the calls of the same name above this one and so pairs a call with its records by
  // order: the third call of a name has k = 2 and takes the third instance.
  int k = 0;
  for (int32_t i = 0; i < ModelLine && static_cast<size_t>(i) < lines.size(); ++i)
    if (const auto c = ParseModelCall(lines[static_cast<size_t>(i)]); c && platform::SameTextAnsi(c->Name, callName)) ++k;
  const std::vector<TSegmentRecord> records = Host.SegmentRecords();
  const auto instance = FindModelInstance(records, platform::AnsiToOem(ModelStoredNameOfCall(callName)), k);
  if (!instance) return false;
  const TSegmentRecord &from = records[instance->Header], &to = records[instance->End];
  Host.DeleteRecords(from.Page, from.Offset, to.Page, to.Offset);
  // The new passes take over id and name, so the edited model stays the same instance.
  ModelId = static_cast<int32_t>(instance->Id);
  HeaderName = from.Name;
  return true;
}

void TFModels::WriteAttributeHeader(int32_t line) {
  if (!Host.ProgramLines || !Host.SetProgramLine || line < 0) return;
  const tModelSetup setup = Host.CurrentSetup ? Host.CurrentSetup() : tModelSetup{};
  const std::vector<std::string> header = ModelAttributeHeader(setup, Host.FontAngle ? Host.FontAngle() : "0");
  // Counted once before the loop, as the writes below change the program. With the call at 10 and
  // two header lines present, 11 and 12 are replaced and 13 to 15 inserted, provided the program
  // goes on there.
  const int present = ModelAttributeHeaderLength(Host.ProgramLines(), line);
  const int32_t size = static_cast<int32_t>(Host.ProgramLines().size());
  for (int i = 0; i < 5; ++i) {
    const int32_t at = line + 1 + i;
    // A line of the program that is no attribute line of the header is never written over.
    if (i < present || at >= size || !Host.InsertProgramLine) Host.SetProgramLine(at, header[static_cast<size_t>(i)]);
    else Host.InsertProgramLine(at, header[static_cast<size_t>(i)]);
  }
}

bool TFModels::EditModelInstance() {
  const std::vector<std::string> lines = Host.ProgramLines ? Host.ProgramLines() : std::vector<std::string>{};
  if (ModelLine < 0 || static_cast<size_t>(ModelLine) >= lines.size()) return false;
  // Kept so that CancelInsert can draw the instance again with its former values.
  SavedLine = lines[static_cast<size_t>(ModelLine)];
  const auto call = ParseModelCall(SavedLine);
  if (!call) return false;
  if (!LoadModelParams(false)) {
    if (Ask(FromUtf8("Модель ") + "\"" + SelectedFile + "\"" + FromUtf8(" не найдена. Разрушить данный экземпляр?"),
            platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES) {
      // Its call line goes: the instance is drawn by nothing else.
      SavedLine.clear();
      RemoveModelLine();
    }
    return false;
  }
  Inserting = true;
  // The instance is drawn anew at the segment's end.
  EditingInstance = DeleteInstanceRecords(call->Name);
  // The old position refers to records already dealt with, and the first pass would cut the base
  // there.
  StartPage = StartOffset = 0;
  TakeCallArguments(*call);
  // The parameters are not loaded again, since the file's values would replace the arguments just
  // taken from the call.
  PrepareModelRun(false, false, false);
  if (Host.ProjectPage && Host.ProjectPage() && Host.RestoreModelSetup) {
    // The panel's boxes take the kept setup one by one; the model runs once, with all of it.
    ApplyingSetup = true;
    Host.RestoreModelSetup(ModelLine);
    // While the flag was set, RerunOnParamChange ignored the changes made by the restored setup.
    ApplyingSetup = false;
  }
  if (Host.StatusText) Host.StatusText(Selected && !Data(Selected).Description.empty() ? Data(Selected).Description : RunNameOf(SelectedFile));
  Shown = true;
  OkEnabled = true;
  RunEnabled = true;
  RunDown = true;
  ChangedVar = "BEGINWORK";
  // An instance whose records were found keeps its id; a new one is asked for just when ModelId is
  // 0.
  const bool ok = RunModel(true, ModelId == 0, true);
  ChangedVar.clear();
  return ok;
}

void TFModels::TakeCallArguments(const TModelCallLine& call) {
  TakeOrigin();
  // Matched by position: a call with two arguments for three parameters leaves the third at the
  // file's value, and surplus arguments are ignored. Source must be set.
  for (size_t i = 0; i < Source->Params.size() && i < call.Args.size(); ++i) {
    TModelParam& p = Source->Params[i];
    const TModelCallArg& a = call.Args[i];
    if (p.Type == kParamText) {
      p.Text = a.Value;
    } else if (p.Type == kParamList) {
      const auto it = std::find(p.List.Items.begin(), p.List.Items.end(), a.Value);
      // An item that the list no longer holds leaves the choice of the file in force.
      if (it != p.List.Items.end()) p.List.Index = static_cast<int>(it - p.List.Items.begin());
    } else {
      double v = 0;
      int code = 0;
      // Text that is no number keeps the present value. A coordinate loses the origin, so 120
      // becomes 20 with the origin at 100.
      if (ValReal(a.Value, v, code)) p.Number = v - (p.Mark == kMarkX ? Host.OriginX : p.Mark == kMarkY ? Host.OriginY : 0);
    }
  }
  Source->PackRawValues();
}

void TFModels::CancelInsert() {
  if (Inserting && EditingInstance && Source) {
    // An edit given up: its records went when it began, so the instance is drawn again as its
    // call line still has it, with its own id, and stays.
    if (const auto call = ParseModelCall(SavedLine)) {
      TakeCallArguments(*call);
      ParamsShown = false;  // the rows' edits are not what is drawn
      RunDown = true;
      ChangedVar.clear();
      // Inserting is still set, so ResetRunState would drop the instance just redrawn; a zero
      // start leaves it nothing to drop.
      if (RunModel(false, false, false)) StartPage = StartOffset = 0;
    }
  }
  ResetRunState();
}

int32_t TFModels::CallEditModel(int32_t line) {
  const std::vector<std::string> lines = Host.ProgramLines ? Host.ProgramLines() : std::vector<std::string>{};
  if (line < 0 || static_cast<size_t>(line) >= lines.size()) return 0;
  const auto call = ParseModelCall(lines[static_cast<size_t>(line)]);
  if (!call) return 0;
  ModelId = line;
  ModelLine = line;
  std::string unknown;
  bool block = false;
  const auto file = ResolveName(call->Name, &unknown, &block);
  if (!file) {
    if (!unknown.empty() &&
        Ask(FromUtf8("Библиотека ") + "\"" + platform::AnsiLowerCase(unknown) + "\"" + FromUtf8(" не найдена. Удалить модель"),
            platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES) {
      // Makes RemoveModelLine delete the call and not put an older line back.
      SavedLine.clear();
      RemoveModelLine();
    }
    return 0;
  }
  // The alias of the call becomes the window's.
  if (!block && !call->Name.empty() && call->Name[0] == '{') {
    // For "{LIB}part" the brace is found at 4, and three characters from position 1 give "LIB".
    const std::string alias = call->Name.substr(1, call->Name.find('}') - 1);
    for (size_t i = 0; i < Aliases.size(); ++i)
      if (platform::SameTextAnsi(Aliases[i].name, alias)) SelectAlias(static_cast<int32_t>(i));
  }
  BlockMode = block;
  SelectedFile = *file;
  // Holds while the node is being selected and is taken back right after. File and line are then
  // set again, so the call counts and not what selecting a node may have stored.
  SelectQuietly = true;
  SelectModelNode(*file);
  SelectQuietly = false;
  SelectedFile = *file;
  ModelLine = line;
  const bool ok = EditModelInstance();
  return ok ? 1 : 0;
}

std::optional<std::vector<tModelRec>> ReadExternalModels(const std::vector<TSetElement>& elements) {
  std::vector<tModelRec> models;
  // Names and values alternate. MODEL opens a new entry and the pairs after it belong to that one:
  // MODEL "a", L 5, MODEL "b" gives "a" with one parameter and "b" with none.
  for (size_t i = 0; i < elements.size(); i += 2) {
    const TSetElement& name = elements[i];
    if (i + 1 >= elements.size()) return std::nullopt;  // a name without its value
    const TSetElement& value = elements[i + 1];
    const std::string key = platform::AnsiUpperCase(name.Text);
    if (key == "MODEL") {
      if (!value.IsText()) return std::nullopt;
      models.push_back({platform::OemToAnsi(value.Text), {}});
      continue;
    }
    // A parameter ahead of the first MODEL has no owner and makes the whole set invalid.
    if (models.empty()) return std::nullopt;
    rModelParam p;
    p.Name = key;
    p.Type = value.IsText() ? kElemText : kElemNumber;
    if (value.IsText()) p.Text = value.Text;
    else p.Value = value.Number;
    models.back().Params.push_back(std::move(p));
  }
  return models;
}

int32_t TFModels::RunExternalModels(const std::vector<TSetElement>& elements) {
  // An empty set counts as done. A malformed one gives 0 with nothing run, while a model whose
  // name is not resolved is passed over and the result is still 1.
  if (elements.empty()) return 1;
  const auto models = ReadExternalModels(elements);
  if (!models) return 0;
  // ExternalModel points into this vector during the loop, so it must not change until the last
  // model is through.
  ExternalModels = *models;
  for (size_t n = 0; n < ExternalModels.size(); ++n) {
    const tModelRec& m = ExternalModels[n];
    std::string unknown;
    bool block = false;
    const auto file = ResolveName(m.Name, &unknown, &block);
    if (!file) {
      // Nothing is run; Yes erases the placed model of that name (the set's k-th model of the
      // name is the segment's k-th), No keeps the base as it is.
      if (!unknown.empty() &&
          Ask(FromUtf8("Библиотека ") + "\"" + platform::AnsiUpperCase(unknown) + "\"" +
                  FromUtf8(" не найдена. Разрушить данную модель?"),
              platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES &&
          Host.SegmentRecords && Host.DeleteRecords) {
        int k = 0;
        for (size_t i = 0; i < n; ++i) k += platform::SameTextAnsi(ExternalModels[i].Name, m.Name) ? 1 : 0;
        // Its records from header to end: the program's lines stay (the editor's model eraser
        // would take a program line of the id's number).
        const std::vector<TSegmentRecord> records = Host.SegmentRecords();
        if (const auto instance = FindModelInstance(records, platform::AnsiToOem(m.Name), k))
          Host.DeleteRecords(records[instance->Header].Page, records[instance->Header].Offset,
                             records[instance->End].Page, records[instance->End].Offset);
      }
      continue;
    }
    ExternalModel = &m;
    External = true;
    SelectedFile = *file;
    BlockMode = block;
    // Resets the range for each model, so the first pass of one does not drop the records of the
    // one before.
    PrepareModelRun(true, false, true);
    if (Source) {
      RunDown = true;
      Shown = true;
      // Set after PrepareModelRun, which clears it.
      ChangedVar = "BEGINWORK";
      RunModel(true, true, false);
      ChangedVar.clear();
    }
    External = false;
    // Cleared in each round, so no pointer into the vector is left when it is emptied.
    ExternalModel = nullptr;
  }
  ExternalModels.clear();
  return 1;
}

void TFModels::RerunOnParamChange() {
  // Stops unless an insertion is running, the program has subscribed to parameter changes and no
  // stored setup is being restored.
  if (!Inserting || ApplyingSetup || !Host.ChangeParSubscribed || !Host.ChangeParSubscribed()) return;
  ChangedVar = "CHANGEPAR";
  RunModel(false, false, false);
  ChangedVar.clear();
}

bool TFModels::InsertBlockCall() {
  // The point the program named is the insertion point.
  InsertionPicked = true;
  const auto file = KcadPathInside(BlocksDir, BlockName + ".s");
  // Cleared whether or not the file was found, so one request is served once.
  BlockName.clear();
  if (!file) return false;
  SelectedFile = *file;
  BlockMode = true;
  PrepareModelRun(true, true, true);
  if (!Source) return false;
  External = true;
  RunModel(true, true, false);
  External = false;
  SetModelLine();
  // Cuts the directory but keeps the separator behind it: with the directory "D:\b\" the file
  // "D:\b\x.s" becomes "\x.s".
  const std::string below = file->substr(KcadWithoutTrailingSeparator(BlocksDir).size());
  const auto call = MakeBlockCall(below, Host.InsertX, Host.InsertY);
  if (!call || !Host.SetProgramLine) return false;
  Host.SetProgramLine(ModelLine, *call);
  return true;
}

}  // namespace kv::cad
