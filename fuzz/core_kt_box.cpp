// Stored bounding boxes from outside bytes. Whatever the bytes, the box must take points and
// answer queries without touching memory past its three axes, and what it saves must load
// back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/kt_box.h"
#include "core/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  kv::TKTBox box = kv::TKTBox::CreateFromStream(in);
  kv::TMemoryStream once;
  box.SaveToStream(once);
  once.SetPosition(0);
  const kv::TKTBox back = kv::TKTBox::CreateFromStream(once);
  kv::TMemoryStream twice;
  back.SaveToStream(twice);
  if (twice.Bytes() != once.Bytes()) std::abort();

  const double p[3] = {1, -2, 3};
  box.AddPoint(p);
  box.AddBox(back);
  static_cast<void>(box.Diagonal());
  static_cast<void>(box.MaxAbsCoord());
  static_cast<void>(kv::TKTBox::Overlaps(box, back));
  static_cast<void>(kv::BoxRelation(box, back));
  static_cast<void>(kv::LineCrossesBox(box, 1, 1, 0));
  return 0;
}
