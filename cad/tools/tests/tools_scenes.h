#pragma once
// The pictures of the tool windows: what the offscreen golden tests and the X server tests
// show alike.
#include <memory>
#include <string>

#include "cad/tools/filter_form.h"
#include "cad/tools/panels_progress.h"
#include "platform/codepage.h"

extern "C" void getFilters(uint8_t* type, uint8_t* line, uint8_t* colour, uint8_t* layer);
extern "C" void setFilters(const uint8_t* type, const uint8_t* line, const uint8_t* colour, const uint8_t* layer);

namespace kv::cad::test {

// Lines, circles, arcs, boxes and contours of the main and thin lines, every colour, layers
// 1 and 3 of the three the layers form shows.
inline std::unique_ptr<TfilterObjectsForm> MakeFilterScene() {
  TFilterSet types{}, lines{}, colours{}, layers{};
  for (int code : {14, 15, 16, 17, 20}) FilterAdd(types, code);
  for (int n : {1, 2}) FilterAdd(lines, n);
  for (int n = 0; n < 16; ++n) FilterAdd(colours, n);
  for (int n : {1, 3}) FilterAdd(layers, n);
  setFilters(types.data(), lines.data(), colours.data(), layers.data());
  TFilterSources s;
  s.GetFilters = [](TFilterSet& t, TFilterSet& l, TFilterSet& c, TFilterSet& y) {
    getFilters(t.data(), l.data(), c.data(), y.data());
  };
  s.LayerName = [](int n) { return platform::FromUtf8("Слой ") + std::to_string(n); };
  s.LayerShown = [](int n) { return n <= 3; };
  return std::make_unique<TfilterObjectsForm>(s);
}

// The progress window four tenths of the way through the hatches.
inline std::unique_ptr<TFProgres> MakeProgressScene() {
  auto w = std::make_unique<TFProgres>();
  w->ProgressLabel.SetCaption(w->Caption);
  w->ProgressBar.Min = 0;
  w->ProgressBar.Max = 100;
  w->ProgressBar.SetPosition(40);
  return w;
}

}  // namespace kv::cad::test
