// The view panel's print commands: "Печать" shows the print dialog over the current project's
// segments, "Настройка принтера" the printer's set-up; "print" on the command line prints the
// current drawing.
#include <algorithm>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_editor.h"
#include "platform/printers.h"
#include "cad/views/tfprint_form.h"
#include "cad/views/tfviewpanel.h"

namespace kv::cad {

namespace {

void PrintCurrentProject() {
  TKcadEditor* e = KcadEditor();
  if (!e || !e->Ini || !XbOpenedBases || !XbOpenedBases->GetCurrent()) return;
  tXMLBase& base = XbOpenedBases->GetCurrent()->Base();
  std::vector<TPrintSegment> segments;
  for (int32_t i = 0; i < base.SegmentCount(); ++i)
    if (const tXBSegmentData* s = base.SegmentAt(i))
      segments.push_back({s->Id(), base.GetSegmentPath(s->Id()), s->ProgramLines()});
  TPrintSetUp setup(*e->Ini);
  setup.GetSetUp();
  TFPrint dialog(setup);
  dialog.SetSegments(segments);
  for (int32_t i = 0; i < base.FontCount(); ++i) {
    tXBKavroFont f;
    base.GetFont(i, f);
    dialog.Fonts.push_back({f.Name, f.Angle});
  }
  std::int32_t current = -1;
  if (const tXBSegmentData* s = base.CurrentSegment()) current = s->Id();
  else if (!segments.empty()) current = segments.back().number;
  // A current segment that draws nothing (an old base's root, its drawing in the segments its
  // program made) gives the sheet the segments that draw.
  std::vector<std::int32_t> added;
  const auto draws = [](const TPrintSegment& s) {
    return std::any_of(s.program.begin(), s.program.end(),
                       [](const std::string& l) { return l.find_first_not_of(" \t") != std::string::npos; });
  };
  for (const TPrintSegment& s : segments)
    if (s.number == current && draws(s)) added = {current};
  if (added.empty())
    for (const TPrintSegment& s : segments)
      if (draws(s)) added.push_back(s.number);
  if (added.empty()) added = {current};
  dialog.Execute(added);
}

void InstallPrintCommand() {
  TKcadViewHooks hooks;
  hooks.Order = 45;  // after the documents
  hooks.Created = [] {
    TFViewPanel* p = KcadViewPanel();
    if (!p) return;
    p->OtherCommand = [next = p->OtherCommand](std::string_view command) {
      if (command == "PrintBtn" || command == "MenuPrint") PrintCurrentProject();
      else if (command == "MenuPrintSetUp") {
        platform::RunPrinterSetupDialog();
      } else if (next) {
        next(command);
      }
    };
  };
  hooks.PrintAndExit = [] { PrintCurrentProject(); };
  KcadAddViewHooks(std::move(hooks));
}

[[maybe_unused]] const bool kPrintCommandInstalled = (InstallPrintCommand(), true);

}  // namespace

}  // namespace kv::cad
