// The drawing panel writes the program through the debugger's line operations.
#include "cad/editor/kcad_geometry_command.h"
#include "cad/views/kigi_debugger.h"

namespace kv::cad {

void KigiRegisterLineOperations(TFKigiDeb& d) {
  TKcadDebuggerLines& lines = KcadDebuggerLines();
  lines.BeginGeometry = [&d] {
    // The run-time's elements made before this interaction stay through the runs.
    if (KigiRunTime().GetGpsPosition) d.SavedGpsSize = KigiRunTime().GetGpsPosition();
    d.ProgrammaticChange = true;
    d.RunProgram(true);
  };
  lines.AddDefinitionLine = [&d](const std::string& text, int kind, int32_t number) {
    d.AddDefinitionLine(text, kind, number);
  };
  lines.EndGeometry = [&d] {
    d.ProgrammaticChange = false;
    d.RunProgram(true);
    if (d.OnShowLine) d.OnShowLine(d.LineCount() - 1);
  };
  lines.AddConstruction = [&d](const std::vector<std::string>& list, int, int32_t number) {
    d.AddConstruction(list, number);
  };
  lines.AddProgramLine = [&d](const std::string& text) { return d.AddPanelLine(text); };
  lines.AddKontDefinition = [&d](int32_t contour) {
    // A contour drawn on the panel is one undo step.
    d.UndoBlock("startblock");
    d.AddKontDefinition(contour);
    d.UndoBlock("endblock");
    d.DrawingStep();
  };
  lines.AddContourRecords = [&d](const uint8_t* elements, int32_t count) { d.AddRecordsContour(elements, count); };
  lines.DeleteElementDefinition = [&d](int kind, int32_t number) { d.DeleteElementDefinition(kind, number); };
  lines.RunProgram = [&d] { d.RunProgram(true); };
}

void KigiUnregisterLineOperations() { KcadDebuggerLines() = {}; }

}  // namespace kv::cad
