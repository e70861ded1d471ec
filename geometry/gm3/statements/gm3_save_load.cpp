/*
 * Writes the GM3 model to three files and reads it back. The counters live outside the stores and
 * travel as two records inside the object store, so they are put there before it is saved and
 * taken out after it is loaded. Saving stops at the first error and leaves the files already
 * written. Failures show in ErrorByte.
 */
#include "geometry/gm3/statements/gm3_save_load.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/stream.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_solid_mass.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/surfaces/gm3_mesh_store.h"
#include "platform/paths.h"
#include "runtime/io/gps_file.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

namespace e = err::gm3;

struct TCounterRecord {
  int16_t First, Second;
};
static_assert(sizeof(TCounterRecord) == 4);

// An empty file succeeds with empty bytes; the callers' size checks decide whether that is
// acceptable.
bool ReadWhole(const std::string& name, std::string& bytes) {
  std::ifstream in(platform::NativePath(name), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void Save(const std::string& n, const std::string& n1, const std::string& n2) {
  const TCounterRecord one{static_cast<int16_t>(Gm3Counters.SolidSlots), static_cast<int16_t>(Gm3Counters.Kind26)};
  const TCounterRecord two{static_cast<int16_t>(Gm3Counters.Kind26), static_cast<int16_t>(Gm3Counters.FreeFirst)};
  Gm3PutObject(gm3kind::ListEntry, 1, &one);
  Gm3PutObject(gm3kind::ListEntry, 2, &two);
  Gm3Store()->SaveToFile(ToShortString(n));
  if (ErrorByte != 0) return;
  if (Gm3MeshExists()) Gm3Mesh().Heap().SaveToFile(ToShortString(n1));
  if (ErrorByte != 0) return;
  const int32_t count = GetGpsPosition();
  std::vector<TGpsElement> elements(static_cast<size_t>(std::max(count, 0)));
  if (count > 0) GpsReadElements(elements.data(), 1, count);
  std::ofstream out(platform::NativePath(n2), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(elements.data()), static_cast<std::streamsize>(elements.size() * sizeof(TGpsElement)));
  // Buffered bytes may reach the disk only on close, so the stream is tested after it; a full disk
  // would otherwise go unnoticed.
  out.close();
  if (!out) ErrorByte = e::BadFile;
}

// The saved form's layout against the store's own sets: whole pages, one descriptor a set of
// the store, and nothing after the last besides the closing size. A file cut short would
// otherwise read as an empty store.
bool SavedFormFits(const SetHeap& heap, const std::string& bytes) {
  const int64_t size = static_cast<int64_t>(bytes.size());
  int32_t total = 0;
  if (size < 4) return false;
  std::memcpy(&total, bytes.data() + size - 4, 4);
  if (total <= 0 || heap.PageBytes == 0 || total % static_cast<int64_t>(heap.PageBytes) != 0 || total > size - 4)
    return false;
  // Pages are followed by descriptors of 6 bytes plus 2 per slot, the slot count coming first.
  // With 8192 bytes of pages and two sets of 10 and 0 slots, the walk goes 8192, 8218, 8224, so
  // the file must be 8228 bytes long with its closing size.
  int64_t at = total;
  for (const TSetDesc* d = heap.FirstSet; d; d = d->Next) {
    if (at + 6 > size - 4) return false;
    uint16_t slots = 0;
    std::memcpy(&slots, bytes.data() + at, 2);
    at += 6 + 2 * static_cast<int64_t>(slots);
  }
  return at == size - 4;
}

// The rewind matters: a later LoadFromStream has to read the copy from its start.
bool Snapshot(SetHeap& heap, TMemoryStream& copy) { return heap.SaveToStream(copy) && copy.SetPosition(0); }

// Every file is read and checked before the model changes; a bad one leaves it as it was.
void Load(const std::string& n, const std::string& n1, const std::string& n2) {
  std::string store, mesh, elements;
  if (!ReadWhole(n2, elements)) return void(ErrorByte = e::PointOrLineUndefined);
  if (!ReadWhole(n, store) || !ReadWhole(n1, mesh) || elements.size() % sizeof(TGpsElement) != 0 ||
      elements.size() / sizeof(TGpsElement) > 0x7fffffff || !Gm3MeshExists())
    return void(ErrorByte = e::BadFile);
  SetHeap& objects = *Gm3Store();
  SetHeap& cells = Gm3Mesh().Heap();
  if (!SavedFormFits(objects, store) || !SavedFormFits(cells, mesh)) return void(ErrorByte = e::BadFile);
  TMemoryStream oldObjects, oldCells;
  if (!Snapshot(objects, oldObjects) || !Snapshot(cells, oldCells)) return void(ErrorByte = e::BadFile);
  TMemoryStream inObjects(store), inCells(mesh);
  // A failed load leaves its store as it was.
  if (!objects.LoadFromStream(inObjects)) return void(ErrorByte = e::BadFile);
  // The objects are already replaced here, so a mesh failure must put the old ones back, or the
  // two stores would belong to different models.
  if (!cells.LoadFromStream(inCells)) {
    objects.LoadFromStream(oldObjects);
    return void(ErrorByte = e::BadFile);
  }
  TCounterRecord one{}, two{};
  Gm3GetObject(gm3kind::ListEntry, 1, &one);
  Gm3GetObject(gm3kind::ListEntry, 2, &two);
  // The cast back to unsigned undoes the signed storage: a count of 40000 is saved as -25536 and
  // returns as 40000.
  Gm3Counters.SolidSlots = static_cast<uint16_t>(one.First);
  Gm3Counters.Kind26 = static_cast<uint16_t>(one.Second);
  Gm3Counters.FreeFirst = two.Second;
  const auto count = static_cast<int32_t>(elements.size() / sizeof(TGpsElement));
  std::vector<TGpsElement> records(static_cast<size_t>(count));
  if (count > 0) std::memcpy(records.data(), elements.data(), elements.size());
  if (count > 0) GpsWriteElements(records.data(), 1, count);
  // Cuts off what a longer earlier model left: with 500 elements present and 300 loaded, 1 to 300
  // are overwritten and the rest dropped.
  TruncGpsFile(count);
}

}  // namespace

// Does nothing while there is no object store. The zeros hold the place until Save puts the real
// counters there.
void Gm3ReserveCounterRecords() {
  if (!Gm3Store()) return;
  const TCounterRecord zero{};
  Gm3PutObject(gm3kind::ListEntry, 2, &zero);
}

// Without a string operand or an object store it returns silently, with ErrorByte untouched.
void Gm3SaveLoadStatement(bool save) {
  TStatementArgs& a = Gm3.Args;
  const int at = a.Word + 1;
  a.Pos = at;
  if (!a.HasAt(at) || !a.IsStringAt(at) || !Gm3Store()) return;
  std::string n = a.TakeStringAt(at);
  // The name is clipped before the siblings are derived, so in a longer name it is the 80th
  // character that gets raised. PART1 gives PART2 for the mesh and PART3 for the elements.
  if (n.size() > 80) n.resize(80);
  std::string n1, n2;
  // A sibling name that would change folder or wrap is refused before any file is touched.
  if (!Gm3RaisedName(n, n1) || !Gm3RaisedName(n1, n2)) return void(ErrorByte = e::PointOrLineUndefined);
  if (save) Save(n, n1, n2);
  else Load(n, n1, n2);
}

}  // namespace kv
