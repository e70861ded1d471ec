#include "geometry/gm3/gm3_spline_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/vma.h"
#include "geometry/gm3/gm3_scratch.h"

namespace kv {

bool Gm3SplineStoreExists = false;

namespace {

std::unique_ptr<TVMA> words;
int32_t top = 0, bottom = 0;

// Pages of 2048 words; a spline's passes run along up to four blocks at once, each straddling
// page bounds, so sixteen pages in memory keep them from being read back and forth.
constexpr int32_t kPagesInMemory = 16;

const std::string& Path() {
  static const std::string path = Gm3ScratchPath("gm3.SPL");
  return path;
}

}  // namespace

void Gm3SplAlloc(int32_t& handle, int32_t count) {
  if (!words) {
    words = TVMA::Create(8, 16384, kPagesInMemory, Path());
    Gm3RewriteEmpty(Path());
    top = bottom = 0;
    Gm3SplineStoreExists = true;
  }
  handle = top;
  top += count < 0 ? 0 : count;
}

void Gm3SplFree(int32_t handle, int32_t count) {
  if (!words) return;
  // The only block is at the top and at the bottom at once: taking it off the top alone
  // lets the counters meet.
  if (top - count == handle) top -= count;
  else if (handle == bottom) bottom += count;
  if (top == bottom) Gm3SplFreeStore();
}

double Gm3SplRead(int32_t handle, int32_t index) {
  const int32_t at = handle + index - 1;
  if (!words || at < 0 || at > words->Last) return 0;
  double v;
  std::memcpy(&v, words->ItemPtr(at), 8);
  return v;
}

void Gm3SplWrite(int32_t handle, int32_t index, double value) {
  const int32_t at = handle + index - 1;
  if (!words || at < 0) return;
  TVMAPageEntry* page = nullptr;
  std::memcpy(words->ItemPtr(at, &page), &value, 8);
  if (page) page->State = TVMA::kPageModified;
}

void Gm3SplReadBlock(int32_t handle, int32_t count, double* values) {
  std::fill(values, values + (count > 0 ? count : 0), 0.0);
  if (!words || handle < 0 || count <= 0 || handle > words->Last) return;
  words->ReadRecords(handle, values, std::min(count, words->Last - handle + 1));
}

void Gm3SplWriteBlock(int32_t handle, int32_t count, const double* values) {
  if (!words || handle < 0 || count <= 0) return;
  words->WriteRecords(handle, values, count);
}

void Gm3SplFreeStore() {
  words.reset();
  Gm3EraseFile(Path());
  top = bottom = 0;
  Gm3SplineStoreExists = false;
}

int32_t Gm3SplTop() { return top; }
int32_t Gm3SplBottom() { return bottom; }
const char* Gm3SplFileName() { return Path().c_str(); }

}  // namespace kv
