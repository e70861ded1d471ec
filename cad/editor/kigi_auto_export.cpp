/*
 * Packs circles, cuts and contours from the geometry tables into drawing records and passes them
 * to the hooks. In model mode a program line goes out instead and no record is made. Export
 * remembers where a circle or contour went, so exporting the same number again replaces the
 * earlier one; cuts are not remembered.
 */
#include "cad/editor/kigi_auto_export.h"

#include <cmath>
#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_tables.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"

namespace kv::cad {

namespace {

constexpr double kExportSame = 1e-5;

template <class T>
std::string Bytes(const T& record) {
  // The record's memory is copied as it lies, zero bytes included, so the string's size is the
  // record's size.
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The length is that of the one record this head opens; a contour's head does not count its
// elements.
void SetExportHead(TDogElementHeader& h, uint8_t code, uint16_t length, const TKigiExportStyle& s) {
  h.Code = code;
  h.Length = length;
  h.Layer = s.Layer;
  h.Color = s.Color;
  h.LineType = s.LineType;
}

}  // namespace

std::string KigiCircleRecord(double x, double y, double r, const TKigiExportStyle& style) {
  TDogCrk c{};
  SetExportHead(c.Head, kDogCrk, sizeof c, style);
  c.CX = Real48Encode(x);
  c.CY = Real48Encode(y);
  c.Radius = Real48Encode(std::fabs(r));
  return Bytes(c);
}

std::string KigiCutRecord(double x1, double y1, double x2, double y2, const TKigiExportStyle& style) {
  TDogCut c{};
  SetExportHead(c.Head, kDogCut, sizeof c, style);
  c.X1 = Real48Encode(x1);
  c.Y1 = Real48Encode(y1);
  c.X2 = Real48Encode(x2);
  c.Y2 = Real48Encode(y2);
  return Bytes(c);
}

std::vector<std::string> KigiContourRecords(int32_t number, const TKigiExportStyle& style) {
  // A missing table and an undefined number both end as null here and give an empty list.
  const auto* k = static_cast<const TGeo2dContourHead*>(KigiKontElemTable ? Geo2dDefinedEntry(*KigiKontElemTable, number) : nullptr);
  if (!k || !Geo2dValidRange(k->First, k->Last)) return {};
  std::vector<std::string> records;
  TDogKont head{};
  SetExportHead(head.Head, kDogKont, sizeof head, style);
  // Both ends belong to the contour: First 3 and Last 7 give 5 elements.
  head.Count = static_cast<uint16_t>(k->Last - k->First + 1);
  records.push_back(Bytes(head));
  for (int32_t i = k->First; i <= k->Last; ++i) {
    const TGeo2dContourElem e = Geo2dGetRecord(i);
    TDogContourElement r{};
    // The last element carries the closing code in place of its kind, which stays readable in
    // r.Kind; the others store the kind without its sign.
    r.Code = static_cast<uint8_t>(i == k->Last ? kDogContourLast : std::abs(e.Kind));
    r.Kind = e.Kind;
    r.X = Real48Encode(e.X);
    r.Y = Real48Encode(e.Y);
    r.A = Real48Encode(e.A);
    r.B = Real48Encode(e.B);
    r.C = Real48Encode(e.C);
    records.push_back(Bytes(r));
  }
  return records;
}

// Erasing moves the iterator to the next entry, so it advances by itself only when nothing was
// removed.
void TKigiAutoExport::DropEarlier(int32_t kind, int32_t number) {
  for (auto it = exported_.begin(); it != exported_.end();) {
    if (it->Kind == kind && it->Number == number) {
      if (Hooks.DeleteRecord) Hooks.DeleteRecord(it->Page, it->Offset);
      it = exported_.erase(it);
    } else {
      ++it;
    }
  }
}

void TKigiAutoExport::Export(int32_t kind, int32_t number) {
  const bool model = Hooks.ModelMode && Hooks.ModelMode();
  if (model) {
    if (!Hooks.AddLineInModel) return;
    if (kind == 9) Hooks.AddLineInModel("Crk C" + std::to_string(number), kDogCrk);
    if (kind == 10) Hooks.AddLineInModel("OutKont K" + std::to_string(number), kDogKont);
    return;
  }
  if (!Hooks.AddRecord) return;
  std::vector<std::string> records;
  if (kind == 9) {
    const auto* c = static_cast<const TGeo2dElementEntry*>(KigiCircleTable ? Geo2dDefinedEntry(*KigiCircleTable, number) : nullptr);
    if (c) records.push_back(KigiCircleRecord(c->V[0], c->V[1], c->V[2], Style()));
  } else if (kind == 10) {
    records = KigiContourRecords(number, Style());
    // Asked once for the whole contour, before the earlier export is deleted and the new records
    // are added.
    if (!records.empty() && Hooks.UndoInit) Hooks.UndoInit();
  }
  // An undefined element leaves here, before its earlier export would be dropped.
  if (records.empty()) return;
  DropEarlier(kind, number);
  TEntry entry{kind, number, -1, -1};
  for (size_t i = 0; i < records.size(); ++i) {
    int32_t page = -1, offset = -1;
    if (!Hooks.AddRecord(records[i], page, offset)) return;
    // Only the first record's address is kept; for a contour that is its head.
    if (i == 0) entry.Page = page, entry.Offset = offset;
  }
  exported_.push_back(entry);
}

bool TKigiAutoExport::ExportCut(int32_t p1, int32_t p2) {
  const auto* a = static_cast<const TGeo2dPointEntry*>(KigiPointTable ? Geo2dDefinedEntry(*KigiPointTable, p1) : nullptr);
  const auto* b = static_cast<const TGeo2dPointEntry*>(KigiPointTable ? Geo2dDefinedEntry(*KigiPointTable, p2) : nullptr);
  // Points at most 1e-5 apart make no cut, in model mode too.
  if (!a || !b || std::hypot(a->X - b->X, a->Y - b->Y) <= kExportSame) return false;
  if (Hooks.ModelMode && Hooks.ModelMode()) {
    if (Hooks.AddLineInModel) Hooks.AddLineInModel("Cut P" + std::to_string(p1) + ",P" + std::to_string(p2), kDogCut);
    return true;
  }
  int32_t page = -1, offset = -1;
  return Hooks.AddRecord && Hooks.AddRecord(KigiCutRecord(a->X, a->Y, b->X, b->Y, Style()), page, offset);
}

}  // namespace kv::cad
