#include "cad/editor/kcad_pick_command.h"

#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_tables.h"
#include "core/real48.h"

namespace kv::cad {

namespace {

constexpr int16_t kCountKind = 100;
constexpr size_t kCountBytes = 16;  // after its kind word

// The bytes after the kind word of a request; 0 for a kind that carries nothing.
size_t RecordBytes(int16_t kind) {
  switch (kind) {
    case 1: return 24;
    case 2:
    case 3: return 32;
    case 12: return 16;
    default: return 0;
  }
}

int32_t ElementKind(int16_t kind) { return kind == 1 ? 7 : kind == 2 ? 8 : kind == 3 ? 9 : 10; }

void PutDoubles(std::string& record, size_t at, const double* v, int n) {
  std::memcpy(record.data() + at, v, sizeof(double) * n);
}

// The picked element into its record and the reply; false when it is not defined.
bool AppendPicked(std::string& reply, int16_t kind, std::string& record, int32_t number) {
  const auto word = [&reply](int16_t k) { reply.append(reinterpret_cast<const char*>(&k), 2); };
  if (kind == 12) {
    const auto* k = static_cast<const TGeo2dContourHead*>(KigiKontElemTable ? Geo2dDefinedEntry(*KigiKontElemTable, number) : nullptr);
    if (!k || !Geo2dValidRange(k->First, k->Last)) return false;
    const int32_t first = 0, last = k->Last - k->First;
    std::memcpy(record.data() + 8, &first, 4);
    std::memcpy(record.data() + 12, &last, 4);
    word(kind);
    reply += record;
    for (int32_t i = k->First; i <= k->Last; ++i) {
      const TGeo2dContourElem e = Geo2dGetRecord(i);
      char element[44] = {};
      std::memcpy(element, &e.Kind, 2);
      const double v[5] = {e.X, e.Y, e.A, e.B, e.C};
      std::memcpy(element + 4, v, sizeof v);
      reply.append(element, sizeof element);
    }
    return true;
  }
  double v[3] = {};
  if (kind == 1) {
    const auto* p = static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, number));
    if (!p) return false;
    v[0] = p->X, v[1] = p->Y;
  } else {
    const TDMA* t = kind == 2 ? KigiLineTable.get() : KigiCircleTable.get();
    const auto* e = static_cast<const TGeo2dElementEntry*>(t ? Geo2dDefinedEntry(*t, number) : nullptr);
    if (!e) return false;
    std::copy(e->V, e->V + 3, v);
  }
  PutDoubles(record, 8, v, kind == 1 ? 2 : 3);
  word(kind);
  reply += record;
  return true;
}

}  // namespace

std::string KcadPickReply(const void* data, int32_t length, const TKcadPicker& picker) {
  const char* bytes = static_cast<const char*>(data);
  const size_t end = data && length > 0 ? static_cast<size_t>(length) : 0;
  std::string reply;
  size_t at = 0;
  const auto kindAt = [&](size_t pos) {
    int16_t k = 0;
    if (pos + 2 <= end) std::memcpy(&k, bytes + pos, 2);
    return k;
  };
  while (at + 2 <= end) {
    const int16_t kind = kindAt(at);
    at += 2;
    const size_t size = RecordBytes(kind);
    if (size == 0) continue;
    if (at + size + 1 > end) break;
    std::string record(bytes + at, size);
    at += size;
    const size_t promptLength = static_cast<uint8_t>(bytes[at]);
    const std::string prompt(bytes + at + 1, std::min(promptLength, end - at - 1));
    at += 1 + promptLength;
    // A count record after the request allows several picks.
    const bool several = kindAt(at) == kCountKind && at + 2 + kCountBytes <= end;
    const int32_t elementKind = ElementKind(kind);
    int picked = 0;
    for (;;) {
      if (picker.Prompt && !picker.Prompt(elementKind, prompt)) break;
      const int32_t number = picker.Pick ? picker.Pick(elementKind) : 0;
      if (number <= 0 || !AppendPicked(reply, kind, record, number)) break;
      ++picked;
      int16_t n;
      std::memcpy(&n, record.data(), 2);
      ++n;
      std::memcpy(record.data(), &n, 2);
      if (!several) break;
    }
    if (several) {
      std::string count(bytes + at, 2 + kCountBytes);
      const Real48 r = Real48Encode(picked);
      std::memcpy(count.data() + 4, &r, 6);
      reply += count;
      at += 2 + kCountBytes;
    }
  }
  return reply;
}

}  // namespace kv::cad
