#pragma once
// The editor's drawing panel made and wired: its view on the main form's drawing area, the
// geometry inspector's buttons and value boxes, the status bar.
#include <string>

namespace kv::cad {

struct TKcadEditor;

// The panel with the geometry tables (definition states from `libraryDir`), before the main
// form exists; then placed on it.
void KcadMakeDrawingPanel(TKcadEditor& e, const std::string& libraryDir);
void KcadPlaceDrawingPanel(TKcadEditor& e);
void KcadFreeDrawingPanel(TKcadEditor& e);

}  // namespace kv::cad
