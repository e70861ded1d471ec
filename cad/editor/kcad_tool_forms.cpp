/*
 * Each accessor hands out one function-local static, built on its first call, so hooks and state
 * set through one caller are seen by the rest.
 */
#include "cad/editor/kcad_tool_forms.h"

namespace kv::cad {

TKcadModelLibrary& KcadModelLibrary() {
  static TKcadModelLibrary library;
  return library;
}

TKcadInspector& KcadInspector() {
  static TKcadInspector inspector;
  return inspector;
}

TKcadLayerForm& KcadLayerForm() {
  static TKcadLayerForm form;
  return form;
}

TKcadProjectTree& KcadProjectTree() {
  static TKcadProjectTree tree;
  return tree;
}

TKcadDebuggerState& KcadDebuggerState() {
  static TKcadDebuggerState state;
  return state;
}

}  // namespace kv::cad
