#include "cad/views/kigi_highlight_exports.h"

#include <string>

#include "cad/views/kigi_highlight.h"

using kv::cad::KigiHighlighter;

namespace {

void PutName(kv::ShortString* out, const std::string& name) {
  if (out) out->Assign(std::string_view(name).substr(0, 10));
}

}  // namespace

KV_EXPORT void GetLastFind(int32_t* page, int32_t* offset, int32_t* kind) {
  const auto* h = KigiHighlighter();
  const bool on = h && h->State.Graphics;
  if (page) *page = on ? h->State.FirstPage : -1;
  if (offset) *offset = on ? h->State.FirstOffset : -1;
  if (kind) *kind = on ? h->State.GraphKind : -1;
}

KV_EXPORT void kcadGetGG(int32_t* firstPage, int32_t* firstOffset, int32_t* lastPage, int32_t* lastOffset) {
  const auto* h = KigiHighlighter();
  if (firstPage) *firstPage = h ? h->State.FirstPage : -1;
  if (firstOffset) *firstOffset = h ? h->State.FirstOffset : -1;
  if (lastPage) *lastPage = h ? h->State.LastPage : -1;
  if (lastOffset) *lastOffset = h ? h->State.LastOffset : -1;
}

KV_EXPORT void kcadGetHighlighted(int32_t* kind, int32_t* page, int32_t* offset) {
  const auto* h = KigiHighlighter();
  if (!h || !h->State.Graphics) {
    if (kind) *kind = 0;
    return;
  }
  if (kind) *kind = h->State.GraphKind;
  if (page) *page = h->State.FirstPage;
  if (offset) *offset = h->State.FirstOffset;
}

KV_EXPORT void kcadGetXModelLine(int32_t* line) {
  const auto* h = KigiHighlighter();
  if (line) *line = h && h->State.ModelLine >= 0 ? h->State.ModelLine : 0;
}

KV_EXPORT void GetKCADLightedObj(int32_t* kind, int32_t* number, double* x1, double* y1, double* x2, double* y2,
                                 double* cx, double* cy, double* r, kv::ShortString* name1, kv::ShortString* name2) {
  kv::cad::TKigiHighlighter::TLightedObj o;
  if (auto* h = KigiHighlighter()) o = h->GetLightedObj();
  if (kind) *kind = o.Kind;
  if (number) *number = o.Number;
  for (auto [out, v] : {std::pair{x1, o.X1}, {y1, o.Y1}, {x2, o.X2}, {y2, o.Y2}, {cx, o.CX}, {cy, o.CY}, {r, o.R}})
    if (out) *out = v;
  PutName(name1, o.Name1);
  PutName(name2, o.Name2);
}

KV_EXPORT int32_t GetKcadSubsPoint(double* x, double* y, int32_t page, int32_t offset, int32_t* reserved,
                                   kv::ShortString* name, uint8_t* found) {
  auto* h = KigiHighlighter();
  if (!h || !x || !y) return 0;
  int32_t res = 0;
  std::string text;
  uint8_t flag = found ? *found : 0;
  const int32_t result = h->GetSubsPoint(*x, *y, page, offset, res, text, flag);
  if (reserved) *reserved = res;
  PutName(name, text);
  if (found) *found = flag;
  return result;
}
