/*
 * Stands in for the drawing base behind the layers form, so tests can run the form without a real
 * one. The base is filled and the hooks installed before the form loads; the form then reads and
 * writes the static record through those hooks. Successful writes and requests are also noted as
 * text in the order they arrive, except filter changes. The record and the run-time table outlive
 * a test, so each test has to set up its own state.
 */
#pragma once
// The layers form over a run-time of the test's own: a base whose layer table and segment
// header live here, and what it was asked.
#include <cstring>
#include <string>
#include <vector>

#include "cad/views/tflayer_form.h"
#include "platform/codepage.h"

namespace kv::cad::test {

struct TFakeLayerBase {
  TDogLayerRecord Layers[256]{};  // 1..255
  TDogSegmentHeader Header{};
  uint8_t LayerFilter[32]{};
  std::vector<std::string> Calls;
  bool FailSave = false;
};
inline TFakeLayerBase& FakeBase() {
  static TFakeLayerBase base;
  return base;
}

// Layers 1..255 reset, those listed defined (the first frozen when asked), all visible.
inline void ResetFakeBase(const std::vector<int>& defined) {
  TFakeLayerBase& b = FakeBase();
  // Empties the call list, the layer filter and the save failure as well, so a reset in mid-test
  // starts afresh.
  b = {};
  for (int n = 1; n <= 255; ++n) b.Layers[n] = KcadDefaultLayer(n);
  for (int n : defined) b.Layers[n].InUse = 1;
  std::memset(b.Header.Visible, 0xFF, sizeof b.Header.Visible);
}

inline void InstallFakeLayerRunTime() {
  TLayerRunTime& rt = KcadLayerRunTime();
  rt = {};
  rt.GetSegmHeader = [](int32_t, TDogSegmentHeader* h) { *h = FakeBase().Header; };
  rt.PutSegmHeader = [](int32_t, TDogSegmentHeader h) {
    FakeBase().Header = h;
    FakeBase().Calls.push_back("PutSegmHeader");
  };
  rt.getExtLayers = [](TDogLayerRecord* dest) {
    // Slot 0 is skipped: dest[0] receives layer 1 and dest[254] layer 255, so the caller needs
    // room for 255 records.
    std::memcpy(dest, &FakeBase().Layers[1], sizeof(TDogLayerRecord) * 255);
    return TDogBool{1};
  };
  rt.saveLayer = [](TDogLayerRecord l) {
    FakeBase().Layers[l.Number] = l;
    FakeBase().Calls.push_back("saveLayer " + std::to_string(l.Number));
    return TDogBool{1};
  };
  rt.saveLayers = [](const TDogLayerRecord* t) {
    // A failed save returns before the copy, leaving the stored layers and the call list as they
    // were.
    if (FakeBase().FailSave) return TDogBool{0};
    std::memcpy(&FakeBase().Layers[1], t, sizeof(TDogLayerRecord) * 255);
    FakeBase().Calls.push_back("saveLayers");
    return TDogBool{1};
  };
  rt.ClearLayer = [](int32_t n) { FakeBase().Calls.push_back("ClearLayer " + std::to_string(n)); };
  rt.ChangeLayerColor = [](int32_t n, int32_t c) {
    FakeBase().Calls.push_back("ChangeLayerColor " + std::to_string(n) + " " + std::to_string(c));
  };
  rt.ChangeLayerLine = [](int32_t n, int32_t t) {
    FakeBase().Calls.push_back("ChangeLayerLine " + std::to_string(n) + " " + std::to_string(t));
  };
  rt.AddAllLayers = [](int32_t n) { FakeBase().Calls.push_back("AddAllLayers " + std::to_string(n)); };
  // The three other filters are left unwritten.
  rt.getFilters = [](uint8_t*, uint8_t*, uint8_t*, uint8_t* layer) {
    std::memcpy(layer, FakeBase().LayerFilter, 32);
  };
  rt.setFilters = [](const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t* layer) {
    std::memcpy(FakeBase().LayerFilter, layer, 32);
  };
}

// The picture's scene: four layers, the third frozen and renamed, the second selected.
inline void ShowLayerScene(TFLayer& form) {
  ResetFakeBase({1, 2, 4, 6});
  // By number, layer 4 is the frozen one and layer 6 the renamed one; TreeClick(1) counts from 0
  // and picks layer 2.
  FakeBase().Layers[4].Frozen = 1;
  FakeBase().Layers[6].Name = platform::FromUtf8("Оси и размеры");
  InstallFakeLayerRunTime();
  form.LoadLayers(0, nullptr);
  form.TreeClick(1);
  form.Form.Show();
}

}  // namespace kv::cad::test
