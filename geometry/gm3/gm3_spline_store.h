#pragma once
// The spline word store "gm3.SPL": doubles ("words") in blocks that grow and shrink like a
// stack, in a paged array (16384-byte pages, 16 in memory) made on the first allocation and
// erased whenever it empties. Top is the next free word, bottom the first word still in use;
// a block is named by the number of its first word, and word i of a block (from 1) is word
// handle + i - 1.
#include <cstdint>

namespace kv {

extern bool Gm3SplineStoreExists;

void Gm3SplAlloc(int32_t& handle, int32_t count);
// Releases the block at the top (top goes down) or else at the bottom (bottom goes up); one
// in neither place waits until the counters meet, when the store and its file go.
void Gm3SplFree(int32_t handle, int32_t count);
double Gm3SplRead(int32_t handle, int32_t index);
void Gm3SplWrite(int32_t handle, int32_t index, double value);
// Words 1 .. count of a block in one read or write; words never written read as 0.
void Gm3SplReadBlock(int32_t handle, int32_t count, double* values);
void Gm3SplWriteBlock(int32_t handle, int32_t count, const double* values);
// Frees the store whatever it holds (module end).
void Gm3SplFreeStore();
// The counters, for those who look at the store.
int32_t Gm3SplTop();
int32_t Gm3SplBottom();
const char* Gm3SplFileName();

}  // namespace kv
