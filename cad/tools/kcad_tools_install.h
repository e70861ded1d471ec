#pragma once
// The tool windows' part of the editor's life (made after the view panel, freed before it).

namespace kv::cad {

// True once the tool windows are registered with the editor's life (a program that links the
// layer statically names this to keep the registration).
bool KcadToolsInstalled();

}  // namespace kv::cad
