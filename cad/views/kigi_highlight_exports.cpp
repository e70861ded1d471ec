/*
 * Hands the highlighter's state to callers through output pointers. Each call fetches the current
 * highlighter anew and keeps nothing between calls. A null output pointer is skipped, so a caller
 * may ask for part of an answer, and a missing highlighter leads to fallback values or a 0 return,
 * which differ from call to call.
 */
#include "cad/views/kigi_highlight_exports.h"

#include <algorithm>
#include <iterator>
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

// Unlike GetLastFind, this does not ask for State.Graphics, so the stored addresses come out even
// while that flag is off.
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
    // Only kind is reset here; page and offset keep the caller's values, so the caller has to look
    // at kind first.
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

KV_EXPORT void GetKCADLightedObj(double* values, kv::PLongStr* name1, kv::PLongStr* name2) {
  kv::cad::TKigiHighlighter::TLightedObj o;
  if (auto* h = KigiHighlighter()) o = h->GetLightedObj();
  if (values) {
    const double v[9] = {static_cast<double>(o.Kind), static_cast<double>(o.Number), o.X1, o.Y1, o.X2, o.Y2,
                         o.CX, o.CY, o.R};
    std::copy(std::begin(v), std::end(v), values);
  }
  for (auto [out, text] : {std::pair{name1, &o.Name1}, {name2, &o.Name2}})
    if (out) {
      // The old string is released before its pointer is overwritten, so the caller must pass an
      // initialised one.
      kv::LongStrRelease(*out);
      *out = kv::LongStrNew(std::string_view(*text).substr(0, 10));
    }
}

KV_EXPORT uint8_t GetKcadSubsPoint(double x, double y, double* outX, double* outY, int32_t* page, int32_t* offset,
                                   int32_t* /*page2*/, int32_t* /*offset2*/, int32_t* index, int32_t* kind,
                                   kv::ShortString* name) {
  auto* h = KigiHighlighter();
  if (!h) return 0;
  int32_t reserved = 0;
  std::string text;
  // Seeded from the caller's *kind and written back below only on success.
  uint8_t found = kind ? static_cast<uint8_t>(*kind) : 0;
  const int32_t result = h->GetSubsPoint(x, y, page ? *page : -1, offset ? *offset : -1, reserved, text, found);
  if (outX) *outX = x;
  if (outY) *outY = y;
  if (index) *index = reserved;
  if (kind && result) *kind = found;
  PutName(name, text);
  return result ? 1 : 0;
}
