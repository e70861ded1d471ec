// Tool buttons and tool programs: the one click of SB_RunKAVRO, the user tool
// buttons and the block-insert button; the run through the run-time's ExecuteKVL inside the
// click, repeated while the button stays down; the requests recorded during a run honoured
// after it returns; never two nested runs.
#include <filesystem>
#include <system_error>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_model_aliases.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_file.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel.h"
#include "core/long_string.h"
#include "graphics/kgr_view.h"
#include "platform/ansi_text.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt_dialog.h"
#include "platform/scripted_input.h"
#include "shell/console/console_waits.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

// Turns a click on a tool button into a run of its program or the insertion of a model.
// SB_SelectModeClick sorts out the tag; for a program it enters RunToolLoop, which finds the file
// and calls RunToolProgram, and that returns only when the run-time's ExecuteKVL does. AfterRun
// then serves the requests recorded meanwhile and decides whether the loop goes round again.
// running_ holds during one program and repeating_ during the whole loop: a click arriving under
// either leaves its wish in RememberedTag and PendingToolSwitch, and the loop picks it up, so runs
// do not nest.
std::string ToolsUpper(const std::string& s) { return platform::AnsiUpperCase(s); }

// Both ends count. The block-insert button's tag 11009 lies inside the range too, so it passes as
// a user tool wherever only this test is made.
bool IsUserTool(int32_t tag) { return tag >= 10000 && tag <= 20000; }

// The result keeps its dot: "lib\draw.kvl" gives ".kvl". A dot before the last slash belongs to a
// folder name, so "a.b\draw" gives an empty string.
std::string Extension(const std::string& file) {
  const size_t slash = file.find_last_of("\\/");
  const size_t dot = file.rfind('.');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : file.substr(dot);
}

// The current folder, set for a run and put back after it.
class TCurrentFolder {
 public:
  // Read when the object is made, so the object has to exist before the folder is changed.
  std::string Saved = platform::CurrentFolderText();
  void Set(const std::string& folder) {
    std::error_code ec;
    // With the error code the call does not throw; a folder that cannot be entered leaves the
    // current one in place.
    std::filesystem::current_path(platform::NativePath(folder), ec);
  }
  void Restore() { Set(Saved); }
};

}  // namespace

void TFViewPanel::FillAttachedPrograms() {
  // The settings' hidden grid holds one empty row as long as nothing fills it.
  if (AttachedPrograms.empty()) AttachedPrograms.push_back({});
  // The list has one entry for each row, in the same order, because GetAttachedProgram uses the
  // chosen index as the row number. It has to be filled again whenever the rows change.
  std::vector<std::string> names;
  for (const auto& row : AttachedPrograms) names.push_back(row[2]);
  CB_KavroProg.SetItems(names);
  CB_KavroProg.SetItemIndex(0);
}

// False means that nothing usable is chosen. The parameters come back empty in every case, and the
// size stays 0 x 0 unless the row is of kind 1 and gives both numbers. The kind in r[3] has to
// start with a number, as std::stoi throws otherwise.
bool TFViewPanel::GetAttachedProgram(std::string& file, std::string& function, std::string& parameters,
                                     int32_t& width, int32_t& height) {
  file.clear(), function.clear(), parameters.clear();
  width = height = 0;
  const int row = CB_KavroProg.ItemIndex();
  if (CB_KavroProg.Text().empty() || row < 0 || row >= static_cast<int>(AttachedPrograms.size())) return false;
  const auto& r = AttachedPrograms[static_cast<size_t>(row)];
  file = r[0];
  function = r[1];
  ToolKind = std::stoi(r[3]);
  if (ToolKind == 1 && !r[4].empty() && !r[5].empty()) {
    width = std::stoi(r[4]);
    height = std::stoi(r[5]);
  }
  return !file.empty();
}

// Compares the button's file and function with those of the running program, both in upper case,
// so two buttons with the same pair count as one tool. The function name is empty between runs,
// and then no tool is current.
bool TFViewPanel::IsCurrentTool(int32_t tag) const {
  if (!IsUserTool(tag)) return false;
  const tFuncBtn f = KcadFindFuncButton(e_.Panels, tag);
  return f.buttonID != -1 && ToolsUpper(f.lib) == CurrentToolFile && ToolsUpper(f.func) == CurrentToolFunction &&
         !CurrentToolFunction.empty();
}

// Releases the other mode buttons and leaves the sender's own state as it is, because that state
// later tells the loop whether to repeat.
void TFViewPanel::BeginToolMode(int32_t tag) {
  TDogPanel* dog = Dog();
  if (dog) dog->ResetConstructionState();
  // TDogPanel.ReleaseToolButtons: every mode button but the sender pops up.
  EndViewModes();
  if (e_.Main)
    for (auto& bar : e_.Main->UserBars)
      for (TKtToolButton& b : bar->Control.Buttons)
        if (b.Tag != tag && b.Down) {
          b.Down = false;
          bar->Control.Invalidate();
        }
  if (tag != 300) SetDown("SB_RunKAVRO", false);
}

namespace {

// The button of a tag: a user tool button, SB_RunKAVRO or the block-insert button.
TKtToolButton* ToolButton(TFViewPanel& p, int32_t tag) {
  // The two fixed tags are tested first, so 11009 is not searched for among the user bars. The
  // result is null when there is no such button or no main window, and the callers below allow for
  // that.
  if (tag == 300) return p.Button("SB_RunKAVRO");
  if (tag == 11009) return &p.BlockInsertButton;
  TKcadEditor* e = KcadEditor();
  if (!e || !e->Main) return nullptr;
  for (auto& bar : e->Main->UserBars)
    for (TKtToolButton& b : bar->Control.Buttons)
      if (b.Tag == tag && b.Style != tbsDivider) return &b;
  return nullptr;
}

// Marks the button, if there is one, and repaints the bars in either case, since the tag alone
// does not tell which bar shows it.
void SetToolDown(TFViewPanel& p, int32_t tag, bool down) {
  if (TKtToolButton* b = ToolButton(p, tag)) b->Down = down;
  TKcadEditor* e = KcadEditor();
  if (e && e->Main)
    for (auto& bar : e->Main->UserBars) bar->Control.Invalidate();
  if (TKcadToolBar* bar = p.BarOf("SB_RunKAVRO")) bar->Control.Invalidate();
}

// A button that no longer exists reads as up, which ends a repetition.
bool ToolDown(TFViewPanel& p, int32_t tag) {
  const TKtToolButton* b = ToolButton(p, tag);
  return b && b->Down;
}

}  // namespace

// A tag of 0 starts nothing: it only confirms an insertion in progress and does the closing work.
void TFViewPanel::SB_SelectModeClick(int32_t tag) {
  TKcadModelLibrary& lib = KcadModelLibrary();
  // The closing work for every way out, exceptions included. An undo asked for during a run is
  // left alone while running_ is set, so a click nested in the run does not carry it out; the
  // outer click does, once its loop has returned.
  const auto end = [this] {
    if (RotBaseShown) {
      SetRotBasePointInfo(true, 0, 0);
      if (TDogPanel* dog = Dog()) dog->ScreenShotPut(false, true);
    }
    TKcadDebuggerState& d = KcadDebuggerState();
    if (d.UndoRequest && !running_) {
      // Cleared before the undo is called, so the request is served once.
      d.UndoRequest = false;
      if (d.TB_UndoClick && KcadUndo()) d.TB_UndoClick();
      UpdateStepButtons();
    }
  };
  try {
    if (lib.Inserting) {
      if (lib.ConfirmInsertion) lib.ConfirmInsertion();
      if (lib.ResetRunState) lib.ResetRunState();
    }
    if (tag == 0) return end();
    // Between two runs of a repeated tool: its own button only changed its state, which the
    // repetition reads before the next run; another tool is run next instead, by the loop.
    const bool ownBetweenRuns = repeating_ && !running_ && tag == RememberedTag;
    // The comparison above needs the old value, so the tag is stored only after it.
    RememberedTag = tag;
    const tFuncBtn f = KcadFindFuncButton(e_.Panels, tag);
    // A button whose file ends in .s, in either case, inserts a model; any other file is a program
    // to run.
    const bool modelTool = ToolsUpper(Extension(f.lib)) == ".S";
    if (ownBetweenRuns && !modelTool) return end();
    if (IsUserTool(tag)) {
      // A click on the tool that is already running changes nothing. The test has to come before
      // the next assignment, which would overwrite the file name it compares with.
      if (!modelTool && IsCurrentTool(tag)) return end();
      CurrentToolFile = ToolsUpper(f.lib);
    }
    if (Down("SB_BasePoint")) ShowBasePointFields(false);
    if (KcadLayerForm().EndSelectedView) KcadLayerForm().EndSelectedView();
    BeginToolMode(tag);
    if (TDogPanel* dog = Dog()) dog->Available() = {true, true, true, true};
    if (e_.Main && e_.Main->InspectG) e_.Main->InspectG->SetKindsEnabled(true, true, true, true);
    if (KcadInspector().ClearObject) KcadInspector().ClearObject();
    if (modelTool) {
      ToolModelFile = f.lib;
      if (running_) {
        StopRunningTool(tag);
        // StopRunningTool asks for a switch when it gets a user tool's tag, which would make the
        // loop run the model file as a program. The request is taken back, and AfterRun inserts
        // the model through InsertAfterRun instead.
        PendingToolSwitch = false;
        lib.InsertAfterRun = true;
      } else {
        InsSModel(f.lib);
      }
    } else if (running_) {
      // The running program is only asked to stop here; the loop further up the call stack starts
      // the new tool after it has returned.
      StopRunningTool(tag);
    } else if (repeating_) {
      // No program runs, but the loop is still active: the click came in while AfterRun was
      // processing messages, and AfterRun reads the flag straight after that.
      PendingToolSwitch = true;
    } else {
      RunToolLoop();
    }
  } catch (...) {
    // The closing work is done before the exception goes on to the caller.
    end();
    throw;
  }
  end();
}

// Runs the remembered tool again and again until AfterRun returns false or no program can be
// found. The tag is read anew on each turn, which is how another tool takes over without a new
// call.
void TFViewPanel::RunToolLoop() {
  TKcadModelLibrary& lib = KcadModelLibrary();
  lib.BlockInsertPending = false;
  const std::string programDir = KcadFolders().ProgramDir;
  const TKcadRuntime& rt = KcadRuntime();
  // The destructor clears repeating_ on every way out, the early returns and exceptions included.
  // Left set, it would make later clicks wait for a loop that has ended.
  struct TRepeating {
    bool& on;
    ~TRepeating() { on = false; }
  } repeating{repeating_ = true};
  for (;;) {
    if (e_.Main) e_.Main->Window.RaiseDock(e_.Main->ToolForms[dwInspector]->Dock);
    // A switch asked for in the last turn is taken up by reading RememberedTag below, so the flag
    // starts clean and can record a new wish.
    PendingToolSwitch = false;
    TCurrentFolder folder;
    // Noted before the run, because the program may move to another segment; AfterRun compares
    // with it and goes back.
    const int32_t segment = KcadProjectTree().SelectedSegment;
    const int32_t tag = RememberedTag;
    SetToolDown(*this, tag, true);
    // The program for tags that are neither 300 nor a user tool's; the two branches below replace
    // it.
    std::string file = KcadJoinPath(programDir, "DrawLIB\\DOGKAVRO.KVL"), function, parameters;
    int32_t width = 0, height = 0;
    if (tag == 300) {
      if (!GetAttachedProgram(file, function, parameters, width, height)) {
        SetDown("SB_RunKAVRO", false);
        return;
      }
    } else if (IsUserTool(tag)) {
      const tFuncBtn f = KcadFindFuncButton(e_.Panels, tag);
      if (f.buttonID == -1) return;
      ToolKind = 2;
      CurrentToolFile = ToolsUpper(f.lib);
      // A relative library only from the program folder; not there means not found.
      const std::string inProgram = KcadJoinPath(programDir, f.lib);
      // The copy under the program folder wins. Failing that, the library's own text is used only
      // if it is an absolute path, so a relative name is not looked up in whatever folder happens
      // to be current.
      if (platform::FileExists(inProgram)) file = inProgram;
      else if (platform::IsAbsolutePathText(f.lib)) file = f.lib;
      else file.clear();
      // Nothing to run: the names are cleared, so that no tool counts as current, and the button
      // is released before the loop is left.
      if (file.empty() || !platform::FileExists(file)) {
        AbortButtonClick();
        CurrentToolFile.clear();
        CurrentToolFunction.clear();
        SetToolDown(*this, tag, false);
        return;
      }
      function = f.func;
    }
    CurrentToolFunction = ToolsUpper(function);
    if (rt.SetKGRView) rt.SetKGRView(ToolKind);
    const bool own = tag == 300 || IsUserTool(tag);
    // 0 for the attached program and the user tools, 1 for the default program; it goes back to 0
    // after the run.
    if (rt.SetKCADInspFlag) rt.SetKCADInspFlag(own ? 0 : 1);
    if (tag == 300 && ToolKind == 2 && e_.View) e_.View->SetAlign(platform::alNone);
    // The program runs with the program folder as the current one. The returns above come before
    // this line, so they have no folder to put back.
    folder.Set(programDir);
    const bool ran = RunToolProgram(file, function, parameters, width, height);
    ToolFromPick = false;
    // With the names cleared, a click on the same button between runs is not mistaken for a click
    // on a running tool.
    CurrentToolFile.clear();
    CurrentToolFunction.clear();
    folder.Restore();
    if (rt.SetKCADInspFlag) rt.SetKCADInspFlag(0);
    // A program that could not run, or one that ran out of input with nobody at the screen,
    // is not started again while its button stays down; nor is any once nobody is at the
    // screen and the script is used up (a tool that asks for nothing would run for ever).
    const bool unattended = !platform::DisplayAvailable() && !platform::ScriptedInputMayCome();
    // Releasing the button is what stops the repetition, since AfterRun looks at its state.
    if (!ran || ApIInputExhausted() || unattended) SetToolDown(*this, tag, false);
    if (!AfterRun(tag, segment)) return;
  }
}

// Returns true when the loop should run a tool again. The requests are tested in a fixed order,
// and most of those served end the loop at once; a flag further down that was also set then stays
// set for a later pass.
bool TFViewPanel::AfterRun(int32_t tag, int32_t segment) {
  TKcadModelLibrary& lib = KcadModelLibrary();
  TKcadDebuggerState& d = KcadDebuggerState();
  const TKcadRuntime& rt = KcadRuntime();
  TDogPanel* dog = Dog();
  if (tag == -1) {
    if (e_.Main && e_.Main->ModelMode) e_.Main->Waiting = false;
    return false;
  }
  if (tag == 300) {
    if (ToolKind == 1 && rt.SetKGRView) rt.SetKGRView(2);
    SetDown("SB_RunKAVRO", false);
    if (rt.GetBaseInfo) {
      ShortString name;
      int32_t now = 0;
      rt.GetBaseInfo(&name, 255, &now);
      const TKcadProjectTree& tree = KcadProjectTree();
      // The program may have left another base or another segment open. If the name or the number
      // differs from the project's, the project's own base is opened again and the segment noted
      // before the run is selected.
      if ((!platform::SameTextAnsi(name.Str(), tree.BaseFile) || now != segment) && OtherCommand) {
        OtherCommand("OpenOldBaseFile");
        if (tree.SelectSegment) tree.SelectSegment(segment);
      }
    }
    if (e_.View) e_.View->ResetViewport();
    if (e_.Main) e_.Main->SetStatusText("");
    ButtonRefreshClick();
  }
  if (d.PageSwitchRequest) {
    d.PageSwitchRequest = false;
    if (OtherCommand) OtherCommand("ActivateCurrentPage");
    return false;
  }
  if (KcadProjectTree().SegmentSwitchRequest) {
    KcadProjectTree().SegmentSwitchRequest = false;
    if (KcadProjectTree().OpenChosenSegment) KcadProjectTree().OpenChosenSegment();
    return false;
  }
  if (lib.ModelCallEditRequest) {
    lib.ModelCallEditRequest = false;
    if (lib.EditModelCall) lib.EditModelCall();
    return false;
  }
  // The model chosen during the run is inserted only now that the program has returned. InsSModel
  // clears the flag itself once it gets through to the end.
  if (lib.InsertAfterRun) InsSModel(ToolModelFile);
  if (lib.BlockInsertPending) {
    lib.BlockInsertPending = false;
    if (Modelling) {
      if (TFKigiDeb* deb = KigiDeb()) deb->ProgramChanged = true;
      // The drawing is made again from its program before the end of the segment is set and its
      // address taken, so BasePage and BaseOffset describe the redrawn base when InsertBlock runs.
      if (d.RunProgramRedraw) d.RunProgramRedraw();
      if (rt.SetSegmEnd) rt.SetSegmEnd();
      if (rt.GetBaseAdr) {
        uint8_t code = 0;
        rt.GetBaseAdr(&lib.BasePage, &lib.BaseOffset, &code);
      }
    } else if (dog) {
      dog->RedrawBase(true);
    }
    if (lib.InsertBlock) lib.InsertBlock();
    return false;
  }
  if (lib.ModelRunPending) {
    lib.ModelRunPending = false;
    // The drawing's own program runs before the model does.
    if (d.RunProgram) d.RunProgram();
    if (lib.TB_RunClick) lib.TB_RunClick();
    return false;
  }
  // An insertion is still open, so the clearing below is skipped; the next click confirms it.
  if (lib.Inserting) return false;
  if (!lib.Running && KcadInspector().ClearObject) KcadInspector().ClearObject();
  HatchPage = HatchOffset = -1;
  if (rt.BreakFinded) rt.BreakFinded();
  if (rt.ResetActiveSetNum) rt.ResetActiveSetNum();
  if (d.ReRunRequest) {
    d.ReRunRequest = false;
    if (d.RunProgram) d.RunProgram();
  }
  // This is the state seen on the previous pass. The pass that first finds the block button down
  // only notes it below; the next one releases the button, runs the program again and refills the
  // tree.
  if (blockButtonWasDown_) {
    BlockInsertButton.Down = false;
    if (d.RunProgram) d.RunProgram();
    if (lib.FillModelTree) lib.FillModelTree();
  }
  blockButtonWasDown_ = BlockInsertButton.Down;
  // The window's messages between two runs of a tool held down: the window reacts, and a
  // press of its button (or Esc, or another tool) is seen before the next run.
  if (!PendingToolSwitch && ToolDown(*this, RememberedTag)) platform::ProcessMessages();
  if (PendingToolSwitch || ToolDown(*this, RememberedTag)) return true;
  if (blockButtonWasDown_ && KcadXmlPage() && XbOpenedBases && XbOpenedBases->GetCurrent() && !lib.BlockFile.empty())
    XbOpenedBases->GetCurrent()->Base().LoadBlock(lib.BlockFile, KcadFolders().BlocksDir);
  // The tool is finished, and no tag is left for a later click to be compared with.
  RememberedTag = 0;
  return false;
}

// Returns whether a run was started at all, not whether the program succeeded; false makes the
// loop release the button.
bool TFViewPanel::RunToolProgram(const std::string& file, const std::string& function, const std::string& parameters,
                                 int32_t width, int32_t height) {
  TDogPanel* dog = Dog();
  const std::string upper = ToolsUpper(file);
  // Both spellings are tried, because on a file system that tells case apart the upper-case name
  // may not exist although the given one does.
  if (!platform::FileExists(upper) && !platform::FileExists(file)) {
    platform::MessageBox(FromUtf8(" Файл ") + upper + FromUtf8(" не найден "), "",
                         platform::MB_OKCANCEL | platform::MB_ICONERROR);
    if (dog) {
      dog->ToolRunning = false;
      dog->HookViewEvents();
    }
    return false;
  }
  // Without a function name the upper-case file name followed by a colon is passed in its place.
  const std::string name = function.empty() ? upper + ":" : function;
  // The module: the file without its extension.
  std::string module = file;
  // The extension is cut by its length: "DrawLIB\DOGKAVRO.KVL" loses 4 characters and gives
  // "DrawLIB\DOGKAVRO".
  if (const std::string ext = Extension(file); !ext.empty()) module.resize(file.size() - ext.size());
  // Set before the call because clicks are handled while ExecuteKVL is still working, and
  // SB_SelectModeClick chooses between stopping and starting by this flag.
  running_ = true;
  if (dog) dog->ToolRunning = true;
  if (dog && dog->View) dog->View->UnlockScreen();
  InstallScriptedTaker(true);
  const auto run = KcadRuntime().ExecuteKVL;
  ++Runs;
  if (run) {
    PLongStr n = LongStrNew(name), m = LongStrNew(module), p = LongStrNew(parameters);
    run(n, m, p, width, height);
    // The three strings belong to this function and have to live until the run has returned, so
    // they are released only here.
    for (PLongStr s : {n, m, p}) LongStrRelease(s);
  }
  InstallScriptedTaker(false);
  // A tool that failed between "crhourglass" and "crdefault" leaves no lock behind.
  ClearBusy();
  if (e_.Main) e_.Main->SetStatusText("");
  running_ = false;
  if (dog) {
    dog->ToolRunning = false;
    dog->HookViewEvents();
  }
  // Without ExecuteKVL nothing has run, although the steps around the call were still taken.
  return run != nullptr;
}

void TFViewPanel::InstallScriptedTaker(bool on) {
  // One saved taker serves all calls, so switching on and off has to go in pairs: a second
  // switching on would store the panel's own taker as the previous one.
  static TScriptedInputTaker previous;
  if (on) {
    // A press of the script reaches the editor's buttons while the program waits for input
    // (a second tool, Esc, an undo); clicks and keys stay the program's.
    previous = SetScriptedInputTaker([this](const platform::TInputEvent& ev) {
      // False leaves the event to the program. Only a press is offered to the main window, which
      // reports whether one of its buttons took it.
      if (ev.Kind != platform::TInputEvent::iePress || !e_.Main) return false;
      return e_.Main->PressButtonByHint(ev.Text);
    });
    return;
  }
  SetScriptedInputTaker(std::move(previous));
  previous = {};
}

// Only asks the run-time to break off. running_ stays set until ExecuteKVL has returned to
// RunToolProgram.
void TFViewPanel::BreakRun() {
  if (!running_) return;
  if (const auto brk = KcadRuntime().KV_BreakQEL) brk();
}

void TFViewPanel::StopRunningTool(int32_t tag) {
  TDogPanel* dog = Dog();
  // Without a run, or while the run-time display is on, the call does nothing, and no switch is
  // recorded.
  if ((dog && dog->RunTimeDisplay()) || !running_) return;
  SetRotBasePointInfo(true, 0, 0);
  BreakRun();
  if (tag != 0) {
    // Only tags from 300 to 9900 and user tools can follow the stopped one. For another tag, such
    // as 9950, the run is stopped and RememberedTag keeps its value; tag 0 just stops.
    PendingToolSwitch = (tag >= 300 && tag <= 9900) || IsUserTool(tag);
    if (PendingToolSwitch) RememberedTag = tag;
  } else {
    PendingToolSwitch = false;
  }
  if (dog) dog->RedrawBase(true);
}

// Selects a model file and runs it. A name that starts with a brace is taken relative to a model
// alias, any other relative to the model folder.
void TFViewPanel::InsSModel(const std::string& modelFile) {
  TKcadModelLibrary& lib = KcadModelLibrary();
  std::string file = modelFile;
  int32_t alias = -1;
  bool named = false;
  if (!file.empty() && file[0] == '{') {
    named = true;
    const size_t close = file.find("}\\");
    // "{Lib}\bolts\m8.s" gives the alias "Lib" and the rest "bolts\m8.s". Without a closing brace
    // and slash, all the text after the first brace is the alias and the rest is empty.
    const std::string name = close == std::string::npos ? file.substr(1) : file.substr(1, close - 1);
    const std::string rest = close == std::string::npos ? std::string() : file.substr(close + 2);
    const auto& aliases = ModelAliases();
    for (size_t i = 0; i < aliases.size() && alias < 0; ++i)
      if (platform::SameTextAnsi(aliases[i].name, name)) alias = static_cast<int32_t>(i);
    // An alias that is not in the list leaves the rest alone as the file name.
    file = alias >= 0 ? KcadJoinPath(ModelAliases()[static_cast<size_t>(alias)].fullPath, rest) : rest;
  } else {
    file = KcadJoinPath(KcadSetUp().ModelDir, file);
  }
  // The tree is filled again only when the alias changes, and before the file is selected. An
  // unknown alias counts as index -1.
  if (named && alias != lib.AliasIndex) {
    lib.AliasIndex = alias;
    if (lib.FillModelTree) lib.FillModelTree();
  }
  lib.SelectedModelFile = file;
  // If the file cannot be selected, the function ends here, with the button and InsertAfterRun
  // unchanged.
  if (!lib.SelectModelFile || !lib.SelectModelFile(file)) return;
  if (lib.TvChange) lib.TvChange();
  if (lib.NotRunnable) return;
  platform::ProcessMessages();
  if (lib.TB_RunClick) lib.TB_RunClick();
  // A model is inserted once for each click, so its button goes up and AfterRun finds nothing to
  // repeat.
  SetToolDown(*this, RememberedTag, false);
  lib.InsertAfterRun = false;
  CurrentToolFile.clear();
}

}  // namespace kv::cad
