/*
 * Builds a small program around a drawing's lines, translates it to an object file and runs that
 * object with a print base open, so that the drawing ends up in the base. LoadSegmentToBase sets
 * the order: open, fonts, clearing, translation, run, measuring. It reaches the run-time through
 * the loader's callbacks, which RunTimeSegmentLoader fills from the exports it finds. An export
 * that is absent leaves its callback empty, and the callbacks are tested before use.
 */
#include "cad/views/kcad_print_load.h"

#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kcad_print_job.h"
#include "cad/views/kcad_translation.h"
#include "cad/views/kigi_debugger.h"
#include "core/heap_string.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/vm/operand_bus.h"

namespace kv::cad {

std::vector<std::string> PrintProgramText(const std::vector<std::string>& segmentLines) {
  std::vector<std::string> text = {"sub", "system kgr", "system gps", "system dog", "positiv off", "messages off"};
  text.insert(text.end(), segmentLines.begin(), segmentLines.end());
  text.emplace_back("subend");  // the translator ends a subroutine only here
  return text;
}

std::string TranslatePrintProgram(const std::vector<std::string>& text, std::vector<std::string>* errors) {
  const TKcadTranslation t = KcadTranslate(text);
  if (errors)
    for (const TTransErrorLine& e : t.Errors) errors->push_back(e.Text);
  const std::string object = KcadWriteScratchObject(t);
  // The five characters cut off are the extension: "KCAD$$$.OBJ3" becomes "KCAD$$$", the form
  // CallSub takes.
  return object.empty() ? object : object.substr(0, object.size() - 5);
}

TDogFontTable PrintFontTable(const std::vector<TPrintFont>& fonts) {
  TDogFontTable t{};
  t.Code = kDogFontTable;
  t.Length = sizeof(TDogFontTable);
  // The record is filled for ten fonts at most; later entries of the list are ignored.
  for (size_t i = 0; i < fonts.size() && i < 10; ++i) {
    t.Name[i].Assign(std::string_view(fonts[i].name).substr(0, 12));
    // Going through the unsigned type keeps the bit pattern of the low half: an angle of 65535 is
    // stored as -1.
    t.Slant[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(fonts[i].angle & 0xFFFF));
  }
  return t;
}

TPrintSegmentLoader RunTimeSegmentLoader() {
  TPrintSegmentLoader l;
  const TKcadRuntime& rt = KcadBindRuntime();
  if (rt.OpenOldBase)
    l.OpenBase = [open = rt.OpenOldBase](const std::string& file) {
      // A ShortString holds its length in one byte, so a longer path is refused here instead of
      // being opened under a cut name.
      if (file.size() > 255) return false;
      const ShortString s(file);
      return open(&s) != 0;
    };
  if (rt.SetFntTab) l.SetFontTable = [set = rt.SetFntTab](const TDogFontTable& t) { set(t); };
  if (rt.ClearSegm) l.ClearSegment = [clear = rt.ClearSegm] { clear(0); };
  l.ClearGeometry = [] { KigiClearGeometryTables(); };
  if (!KigiRunTime().KCADCallSub) KigiBindRunTime();
  if (KigiRunTime().KCADCallSub)
    l.CallSub = [](const std::string& objectName) -> std::int32_t {
      TOperandBus& bus = OperandBus;
      // The subroutine takes its argument from the operand bus: the name goes into cell 1 as a
      // heap string, and the argument end is set to that cell before the call.
      bus.Cells[1] = MakeCell(tag::String, 0);
      bus.Cells[1].SetHeapStr(HeapStrNew(objectName));
      bus.SetArgEnd(1);
      return KigiRunTime().KCADCallSub();
    };
  if (rt.OutSegmToKCAD && rt.GetShell && rt.GetData1)
    l.MeasureExtents = [out = rt.OutSegmToKCAD, shell = rt.GetShell, read = rt.GetData1] {
      read(0);  // from the segment's header
      out(1, 1, -1, {});
      TPrintExtents e;
      shell(&e.xMin, &e.yMin, &e.xMax, &e.yMax);
      return e;
    };
  if (rt.CorrectShell)
    l.StoreShell = [correct = rt.CorrectShell](const TPrintExtents& e) {
      correct(Real48Encode(e.xMin), Real48Encode(e.yMin), Real48Encode(e.xMax), Real48Encode(e.yMax));
    };
  return l;
}

bool LoadSegmentToBase(const std::vector<std::string>& segmentLines, const std::string& baseName,
                       TPrintSegmentLoader& loader, TPrintExtents* extents, const std::vector<TPrintFont>& fonts) {
  // Only these two callbacks are required; the others are optional steps.
  if (!loader.OpenBase || !loader.CallSub) return false;
  if (!loader.OpenBase(PrintBaseFile(baseName).string())) return false;
  if (loader.SetFontTable) loader.SetFontTable(PrintFontTable(fonts));
  if (loader.ClearSegment) loader.ClearSegment();
  if (loader.ClearGeometry) loader.ClearGeometry();
  const std::string object = TranslatePrintProgram(PrintProgramText(segmentLines));
  // This exit comes before the preview is locked, so no unlock is owed.
  if (object.empty()) return false;
  if (loader.LockPreview) loader.LockPreview(true);
  {
    // What the program puts into its print base is no edit of the user's.
    const TKcadUndoPause pause;
    loader.CallSub(object);
  }
  TPrintExtents e;
  // For "noname" nothing is measured, and the caller receives extents of four zeros with a result
  // of true.
  if (baseName != "noname" && loader.MeasureExtents) {
    e = loader.MeasureExtents();
    if (loader.StoreShell) loader.StoreShell(e);
  }
  if (loader.LockPreview) loader.LockPreview(false);
  if (extents) *extents = e;
  return true;
}

}  // namespace kv::cad
