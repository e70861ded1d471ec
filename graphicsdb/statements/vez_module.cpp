/*
 * Runs the VEZ statements for the virtual machine: the dispatcher publishes the operand range in
 * Vez, finds the handler in a table indexed by statement code, calls it, then trims the operand
 * bus and puts clip, line style and font back. Handlers take no arguments and return nothing; they
 * read Vez and report through ErrorByte. The start word prepares the store, the recording state
 * and the model brackets, and the end word releases them. InstallVezModule has to run before the
 * first dispatch, since the handler table starts out empty.
 */
#include "graphicsdb/statements/vez_module.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/error_byte.h"
#include "errors/vez.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/editorlink/dog_model_matrices.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/fills/dog_fill_drawers.h"
#include "graphicsdb/hatch/dog_hatch.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_editor_statements.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/scratch_folder.h"
#include "runtime/vm/console.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

TVezStatement Vez;

namespace {

constexpr int kFirstCode = 101, kLastCode = 208;
// Indexed by the code itself, so entries 0..100 stay null and the extra element makes 208 a legal
// index.
TVezHandler gHandlers[kLastCode + 1] = {};

// Statements drawn inside the viewport's clip.
bool ClippedCode(int32_t c) {
  return (c >= 104 && c <= 119) || c == 136 || c == 145 || c == 147 || c == 172 || c == 185;
}

// Statements after which a font changed by their walk is selected back.
bool RestoresFont(int32_t c) {
  return c == 132 || c == 137 || c == 138 || c == 139 || c == 142 || c == 143 || c == 172;
}

// Where the bus ends after the statement: its results stay, or the handler set it.
int32_t EndAfter(int32_t c, int32_t start) {
  // The value is the last cell that survives: with the word in cell 10, code 142 ends at 18, which
  // keeps cells 10..18.
  switch (c) {
    case 142: return start + 8;
    case 143: return start + 1;
    case 145: return start + 4;
    case 173: return start + 2;
    default: return start;
  }
}

// For these codes the dispatcher neither frees cells nor moves the end of the bus, so their
// handlers must do both on error returns too.
bool HandlerSetsEnd(int32_t c) { return c == 144 || c == 150 || c == 190 || c == 186 || c == 191 || c == 201; }

void ModuleStart() {
  if (ApIInsideCad) {
    KcadToolsBind(std::string());
    Dog.AutoUndo = 1;
  } else {
    DogStart();
    // A new run draws seed hatches from their stored cuts until something asks for more.
    DogWalk.HatchGeneration = 0;
    DogWalk.HatchRunning = 1;
    DogWalk.HatchExists = 0;
  }
  // A base left by an earlier run goes, saved first when it changed.
  DogXmlRelease();
  // Releasing the base does not clear the recording flag. Left on without a base, it would make
  // DogRecordingBlocked true and the drawing statements do nothing.
  DogSetRecording(false);
  VezModelBrackets(true);
}

void ModuleEnd() {
  VezModelBrackets(false);
  Dog.AutoUndo = 1;
  if (ApIInsideCad) KcadToolsRelease();
  else DogStop();
  // The error_code overload keeps an absent or locked scratch file from throwing out of the module
  // end.
  std::error_code ec;
  std::filesystem::remove(VezTempBaseFile(), ec);
  DogXmlRelease();
  DogSetRecording(false);
}

}  // namespace

const std::string& VezTempBaseFile() {
  static const std::string file = platform::ScratchPath("temp.dog").string();
  return file;
}

void VezSetHandler(int code, TVezHandler handler) {
  if (code >= kFirstCode && code <= kLastCode) gHandlers[code] = handler;
}

TVezHandler VezHandler(int code) {
  return code >= kFirstCode && code <= kLastCode ? gHandlers[code] : nullptr;
}

void VezDispatch() {
  TOperandBus& bus = OperandBus;
  ErrorByte = 0;
  DogOut.ShellFlag = 1;
  // Assigns only the operand range; Code and LineType are set separately below.
  static_cast<TStatementArgs&>(Vez) = TStatementArgs(bus.ArgBase(), bus.ArgEnd());
  const int32_t tag = bus.Cells[Vez.Word].Tag;
  Vez.Code = tag;
  if (tag == vez::kStart) {
    ModuleStart();
    return;
  }
  if (tag == vez::kEnd) {
    ModuleEnd();
    return;
  }
  TKGRView* view = GR();
  // Without a view, or with a style outside 1..4, style 1 is taken.
  const int32_t current = view ? view->lineType : 1;
  const uint8_t style = static_cast<uint8_t>(current >= 1 && current <= 4 ? current : 1);
  Vez.LineType = style;
  const std::string font = view ? view->GetVectorFontName().substr(0, 12) : std::string();
  // Inside the editor's debugger running a plain program only LAYER works.
  if (tag != vez::kLayer && KcadAttached())
    if (auto simple = KcadFunction<TKcadBoolFn>(TKcadFn::KcadSimpleModelMode); simple && simple()) {
      ErrorByte = err::vez::NotDone;
      BusFreeCells(Vez.Word + 1, Vez.Count);
      bus.SetArgEnd(Vez.Word);
      return;
    }
  const bool clip = view && ClippedCode(tag) && view->ClipToViewport();
  if (TVezHandler handler = VezHandler(tag)) {
    // An I/O failure becomes an error byte here, so the bus trimming and view restoring below
    // still run.
    try {
      handler();
    } catch (const EDogIoError&) {
      ErrorByte = err::vez::BaseIoError;
    }
  } else if (tag != vez::kUpdate) {
    ErrorByte = err::vez::NotDone;
  }
  if (!HandlerSetsEnd(tag)) {
    const int32_t end = EndAfter(tag, Vez.Word);
    BusFreeCells(end + 1, Vez.Count);
    bus.SetArgEnd(end);
  }
  // Asked for again, because the handler may have changed which view is current.
  view = GR();
  if (view) {
    if (clip) view->RestoreClip();
    view->SetLineStyle(style);
    if (RestoresFont(tag) && view->GetVectorFontName().substr(0, 12) != font && !font.empty())
      view->SelectVectorFont(font);
  }
}

void InstallVezModule() {
  QelRegisterModule(kVezModuleIndex, "VEZ", VezDispatch);
  InstallVezGeometryStatements();
  InstallVezOutputStatements();
  InstallVezSegmentStatements();
  InstallVezBrowserStatements();
  InstallVezExchangeStatements();
  InstallVezSnapStatements();
  InstallVezDimensionStatements();
  InstallVezAnnotationStatements();
  InstallVezLayerStatements();
  InstallVezFillStatements();
  InstallVezBitmapStatement();
  InstallVezHatchStatement();
  InstallVezOutKontStatement();
  InstallVezElementQueryStatements();
  InstallVezElementDataStatements();
  InstallVezFromBaseStatements();
  InstallVezEditorStatements();
  InstallVezEditorLinkStatements();
  InstallVezSettingsFileStatements();
  InstallVezActiveSetStatements();
  InstallVezBlockStatements();
  InstallModelRecords();
  InstallAnnotationDrawers();
  InstallFillDrawers();
  InstallHatchDrawers();
}

}  // namespace kv
