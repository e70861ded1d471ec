#pragma once
// The editor link statements beyond the editor's mode, keys and drawing environment.

namespace kv {

void InstallVezEditorStatements();

// KCADWIND (1) and KAVWIND (2) in the editor: the window toolkit makes the current view and
// text panel its first or second view pair. Null while the toolkit offers no view pairs.
using TVezViewPairHook = void (*)(int pair);
extern TVezViewPairHook VezViewPair;

}  // namespace kv
