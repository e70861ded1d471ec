#pragma once
// The drawing the peers are measured on, as base 1 in `file`: n lines (i*0.1, 0)-(i*0.1, 10),
// n/10 circles at (i, 20) of radius 0.5 and n/10 texts "T"i at (i, 30) of height 0.25.
#include <cstdint>
#include <string>

#include "core/real48.h"
#include "graphicsdb/store/dog_store.h"

namespace kv::bench {

template <typename T>
void PutRecord(const T& r) {
  TDogAddress at;
  DogAppendBytes(reinterpret_cast<const uint8_t*>(&r), sizeof r, at);
}

inline void MakePeerDrawing(const std::string& file, int n) {
  DogCreateNewBase(1, file);
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
  for (int i = 0; i < n; ++i) {
    TDogCut c{};
    c.Head = {kDogCut, 0, 0, 1, 7, 0, 0, 1};
    c.X1 = c.X2 = Real48Encode(i * 0.1);
    c.Y2 = Real48Encode(10);
    PutRecord(c);
  }
  for (int i = 0; i < n / 10; ++i) {
    TDogCrk c{};
    c.Head = {kDogCrk, 0, 0, 1, 7, 0, 0, 1};
    c.CX = Real48Encode(i);
    c.CY = Real48Encode(20);
    c.Radius = Real48Encode(0.5);
    PutRecord(c);
  }
  for (int i = 0; i < n / 10; ++i) {
    TDogString t{};
    t.Head.Code = kDogString;
    t.Head.Layer = 1;
    t.X = Real48Encode(i);
    t.Y = Real48Encode(30);
    t.Height = Real48Encode(0.25);
    t.Text = "T" + std::to_string(i);
    PutRecord(t);
  }
  DogFlushPage();
}

}  // namespace kv::bench
