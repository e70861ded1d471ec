/*
 * Passes calls from the run-time on to the inspector, turning its long strings into std::string or
 * lists of lines on the way. Calls that need the inspector go through Guard, which looks it up
 * anew each time and does nothing when there is none. GetChangedVar instead reads the reason text
 * from KcadInspector() and hands back a new long string.
 */
#include "cad/inspector/kcad_inspector_exports.h"

#include <string>
#include <vector>

#include "cad/editor/kcad_tool_forms.h"
#include "cad/inspector/tfinspect.h"

namespace {

using kv::cad::KcadInspect;
using kv::cad::TFInspect;

// A null string reads as empty, so the inspector cannot tell the two apart.
std::string Text(kv::PLongStr s) { return s ? std::string(kv::LongStrView(s)) : std::string(); }

std::vector<std::string> Lines(kv::PLongStr s) {
  std::vector<std::string> out;
  const std::string text = Text(s);
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find_first_of("\r\n", from);
    if (end == std::string::npos) end = text.size();
    // Empty pieces are dropped, which also handles CRLF: "A\r\nB" gives just A and B.
    if (end > from) out.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return out;
}

// No exception leaves an export.
template <class F>
void Guard(F&& f) {
  try {
    if (TFInspect* i = KcadInspect()) f(*i);
  } catch (...) {
  }
}

}  // namespace

KV_EXPORT void CallLoadObject() {
  Guard([](TFInspect& i) { i.LoadRows(true, true, -1, true); });
}

KV_EXPORT void CallUpdateObject() {
  Guard([](TFInspect& i) { i.UpdateObject(); });
}

KV_EXPORT void CallResetObject() {
  Guard([](TFInspect& i) { i.ClearObject(); });
}

KV_EXPORT void KCADPutInsp(int32_t set, kv::PLongStr text) {
  Guard([&](TFInspect& i) { i.PutInsp(set, Text(text)); });
}

KV_EXPORT void KCADGetInsp(int32_t set) {
  Guard([&](TFInspect& i) { i.GetInsp(set); });
}

KV_EXPORT void KCADInspChange(kv::PLongStr name, kv::PLongStr value, kv::PLongStr, int32_t item, int32_t set,
                              kv::PLongStr items) {
  Guard([&](TFInspect& i) {
    const std::string lines = Text(items);
    // An empty text is passed as a null pointer, meaning no list was given. Otherwise the pointer
    // is to a local string and is valid only during this call.
    i.ApplyProgramChange(Text(name), Text(value), set, item, lines.empty() ? nullptr : &lines);
  });
}

KV_EXPORT void KCADVarShow(kv::PLongStr shown, kv::PLongStr hidden) {
  Guard([&](TFInspect& i) { i.VarShow(Lines(shown), Lines(hidden)); });
}

KV_EXPORT void KCADVarVisible(kv::PLongStr on, kv::PLongStr off) {
  Guard([&](TFInspect& i) { i.VarVisible(Lines(on), Lines(off)); });
}

KV_EXPORT void KCADVarSetFocus(kv::PLongStr name) {
  Guard([&](TFInspect& i) { i.VarSetFocus(Text(name)); });
}

KV_EXPORT int32_t kcadGetCombo(kv::PLongStr name, int32_t set) {
  // Remains -1 when there is no inspector or GetCombo throws.
  int32_t result = -1;
  Guard([&](TFInspect& i) { result = i.GetCombo(Text(name), set); });
  return result;
}

KV_EXPORT void GetChangedVar(kv::PLongStr* dest, int32_t maxLen) {
  if (!dest) return;
  try {
    std::string text = kv::cad::KcadInspector().ChangedVar;
    // A negative limit must become 0 before the cast to size_t, where -1 would turn into a huge
    // number and nothing would be cut.
    if (maxLen < 0) maxLen = 0;
    if (text.size() > static_cast<size_t>(maxLen)) text.resize(static_cast<size_t>(maxLen));
    // The new text is already copied and cut at this point, so an exception in those steps leaves
    // the caller's old string in place.
    kv::LongStrRelease(*dest);
    *dest = kv::LongStrNew(text);
  } catch (...) {
  }
}
