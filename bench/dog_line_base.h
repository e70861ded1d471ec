/*
 * Appends records to the store as raw struct bytes, collecting the address that each append fills
 * in, and flushes the page before it returns.
 */
#pragma once
// A new base 1 in `file` holding `count` line records, 1000.5 units apart; their addresses.
#include <cstdint>
#include <string>
#include <vector>

#include "core/real48.h"
#include "graphicsdb/store/dog_store.h"

namespace kv::bench {

inline std::vector<TDogAddress> DogLineBase(const std::string& file, int64_t count) {
  DogCreateNewBase(1, file);
  DogReadPage(0);
  std::vector<TDogAddress> lines;
  for (int64_t i = 0; i < count; ++i) {
    // Fields not set below stay zero. Record 2 gets X1 = 2001, X2 = 2004 and Y2 = 4.
    TDogCut c{};
    c.Head.Code = kDogCut;
    c.Head.Layer = 1;
    c.X1 = Real48Encode(static_cast<double>(i) * 1000.5);
    c.X2 = Real48Encode(static_cast<double>(i) * 1000.5 + 3);
    c.Y2 = Real48Encode(4);
    TDogAddress at;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&c), sizeof c, at);
    lines.push_back(at);
  }
  DogFlushPage();
  return lines;
}

}  // namespace kv::bench
