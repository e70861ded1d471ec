#pragma once
// The inspector over a run-time of the test's own: one element record at (2, 100) of a store
// that lives here, the sets of a model's declaration, and what the inspector asked of them.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cad/inspector/tfinspect.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/codepage.h"

namespace kv::cad::test {

struct TFakeInspBase {
  uint8_t Record[4096]{};
  int32_t Page = 2, Offset = 100;
  std::vector<std::string> Calls;
  // Sets by number: their 10-byte cells; set -1 holds texts.
  std::map<int32_t, std::vector<TInspSetCell>> Sets;
  std::vector<ShortString> Texts{ShortString{}};  // number 0 unused
  std::string FilledSet;
};
inline TFakeInspBase& FakeInsp() {
  static TFakeInspBase base;
  return base;
}

inline void InstallFakeInspRunTime() {
  TInspRunTime& rt = KcadInspRunTime();
  rt = {};
  rt.GetBaseAdr = [](int32_t* p, int32_t* o, uint8_t* c) -> uint8_t {
    *p = FakeInsp().Page, *o = FakeInsp().Offset, *c = FakeInsp().Record[0];
    return FakeInsp().Record[0];
  };
  rt.SetPointer = [](int32_t p, int32_t o) {
    FakeInsp().Calls.push_back("SetPointer " + std::to_string(p) + " " + std::to_string(o));
  };
  rt.GetBuff = [](void* d) { std::memcpy(d, FakeInsp().Record, 200); };
  rt.PutBuff = [](const void* s, int32_t o) {
    std::memcpy(FakeInsp().Record, s, 200);
    FakeInsp().Calls.push_back("PutBuff " + std::to_string(o));
  };
  rt.Draw_elem = [](uint8_t, int32_t colour, void*) { FakeInsp().Calls.push_back("Draw_elem " + std::to_string(colour)); };
  rt.UpdateStruct = [](int32_t p, int32_t o) {
    FakeInsp().Calls.push_back("UpdateStruct " + std::to_string(p) + " " + std::to_string(o));
  };
  rt.DrawActivePoints = [] { FakeInsp().Calls.push_back("DrawActivePoints"); };
  rt.GetSetSize = [](int32_t set) -> int32_t {
    auto it = FakeInsp().Sets.find(set);
    return it == FakeInsp().Sets.end() ? 0 : static_cast<int32_t>(it->second.size());
  };
  rt.GetSetEl = [](int32_t set, int32_t index, void* dest) -> int32_t {
    if (set == -1) {
      if (index < 1 || index >= static_cast<int32_t>(FakeInsp().Texts.size())) return 0;
      std::memcpy(dest, &FakeInsp().Texts[static_cast<size_t>(index)], sizeof(ShortString));
      return 1;
    }
    auto it = FakeInsp().Sets.find(set);
    if (it == FakeInsp().Sets.end() || index < 1 || index > static_cast<int32_t>(it->second.size())) return 0;
    std::memcpy(dest, &it->second[static_cast<size_t>(index - 1)], sizeof(TInspSetCell));
    return 1;
  };
  rt.PutSetEl = [](int32_t set, int32_t index, const void* src) -> int32_t {
    if (set == -1) {
      if (index < 1 || index >= static_cast<int32_t>(FakeInsp().Texts.size())) return 0;
      std::memcpy(&FakeInsp().Texts[static_cast<size_t>(index)], src, sizeof(ShortString));
      return index;
    }
    auto& cells = FakeInsp().Sets[set];
    if (index < 1) return 0;
    if (index > static_cast<int32_t>(cells.size())) cells.resize(static_cast<size_t>(index));
    std::memcpy(&cells[static_cast<size_t>(index - 1)], src, sizeof(TInspSetCell));
    return index;
  };
  rt.kcadGetComboFillSet = [](int32_t set, PLongStr lines) {
    FakeInsp().FilledSet = std::to_string(set) + ":" + std::string(LongStrView(lines));
  };
}

// The cells a declaration is made of.
inline TInspSetCell TextCell(const std::string& utf8) {
  FakeInsp().Texts.emplace_back(platform::FromUtf8(utf8));
  TInspSetCell c;
  c.Tag = tBusFragElem::kText;
  const uint16_t n = static_cast<uint16_t>(FakeInsp().Texts.size() - 1);
  std::memcpy(c.Payload, &n, 2);
  return c;
}
inline TInspSetCell NumberCell(double v) {
  TInspSetCell c;
  c.Tag = tBusFragElem::kNumber;
  std::memcpy(c.Payload, &v, 8);
  return c;
}
inline TInspSetCell WordCell(int16_t tag) {
  TInspSetCell c;
  c.Tag = tag;
  return c;
}
inline double CellNumber(const TInspSetCell& c) {
  double v;
  std::memcpy(&v, c.Payload, 8);
  return v;
}

inline void PutReal(uint8_t* at, double v) {
  const Real48 r = Real48Encode(v);
  std::memcpy(at, r.bytes, 6);
}
inline double GetReal(const uint8_t* at) {
  Real48 r;
  std::memcpy(r.bytes, at, 6);
  return Real48Decode(r);
}

// A circle on layer 3 in colour 12, centre (130, 45) with the base point at (100, 20), radius 25.
inline void PutCircle() {
  TFakeInspBase& b = FakeInsp();
  std::memset(b.Record, 0, sizeof b.Record);
  TDogCrk c{};
  c.Head.Code = kDogCrk;
  c.Head.Length = sizeof(TDogCrk);
  c.Head.Layer = 3;
  c.Head.Color = 12;
  c.Head.LineType = 1;
  c.CX = Real48Encode(130);
  c.CY = Real48Encode(45);
  c.Radius = Real48Encode(25);
  std::memcpy(b.Record, &c, sizeof c);
}

inline void LinkForTests(TFInspect& f) {
  f.Link = {};
  f.Link.BaseX = [] { return 100.0; };
  f.Link.BaseY = [] { return 20.0; };
  f.Link.Decimals = [] { return 3; };
}

// The picture's scene: the circle's rows, the radius row current.
inline void ShowCircleScene(TFInspect& f) {
  InstallFakeInspRunTime();
  PutCircle();
  LinkForTests(f);
  f.LoadRows(true, true, -1, false);
  f.SelectGridRow(7);
  f.Form.Show();
}

// The circle's eight rows in an inspector four rows high, scrolled to its last rows with the
// radius row current: the value grid shows its scroll bar.
inline void ShowScrolledScene(TFInspect& f) {
  InstallFakeInspRunTime();
  PutCircle();
  LinkForTests(f);
  f.Form.SetBounds(0, 0, 256, 21 + 19 * 4);
  f.SetClientSize(256, 21 + 19 * 4);
  f.LoadRows(true, true, -1, false);
  f.SG_Value.Wheel(-2);
  f.SelectGridRow(7);
  f.Form.Show();
}

}  // namespace kv::cad::test
