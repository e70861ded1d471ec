/*
 * Turns patch and surface files into stored records and back. On the way in, a parser checks the
 * bytes and fills its outputs once everything has passed; Gm3CoonsImport or
 * Gm3StoreImportedSurface then appends the data to the node file or point stream and builds the
 * slot or header that refers to it. These two do not repeat the parsers' checks, so parsing has to
 * come first. On the way out, records are read back through the slot or header and laid out as
 * bytes.
 */
#include "geometry/gm3/surfaces/gm3_css_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"

namespace kv {

namespace {

// Builds the value from the highest byte down, so the host's byte order does not matter: 00 00 80
// 3F gives 0x3F800000, which is 1.0. The caller makes sure four bytes exist at offset.
float FloatAt(std::string_view bytes, size_t offset) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | static_cast<uint8_t>(bytes[offset + i]);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void PutFloat(std::string& out, double v) {
  const auto f = static_cast<float>(v);
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(bits >> (8 * i) & 0xFF));
}

// A header count: a whole number within 1e-7, 1..32767.
bool HeaderCount(float field, int32_t& count) {
  const double v = field;
  if (!std::isfinite(v) || v < 0.5 || v > 32767.5) return false;
  const double r = std::nearbyint(v);
  // From 2 up, the floats next to a whole number are already more than 1e-7 away, so the tolerance
  // matters just below 1: 0.99999994 counts as 1, while 1.9999999 is refused.
  if (std::abs(r - v) > 1e-7 || r < 1) return false;
  count = static_cast<int32_t>(r);
  return true;
}

double NodeGap(const double a[3], const double b[3]) {
  return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

}  // namespace

bool Gm3ParsePatchFile(std::string_view bytes, TGm3PatchFileData& out) {
  if (bytes.size() < kGm3PatchRecord || bytes.size() % kGm3PatchRecord != 0) return false;
  TGm3PatchFileData d;
  const float magnitude = FloatAt(bytes, 8), sign = FloatAt(bytes, 12);
  if (!HeaderCount(FloatAt(bytes, 0), d.CountU) || !HeaderCount(FloatAt(bytes, 4), d.CountV)) return false;
  if (!std::isfinite(magnitude) || !std::isfinite(sign)) return false;
  // Computed in 64 bits because the largest counts give over 3.2 billion records. Counts of 2 and
  // 3 need 1 + 18 = 19 records, 304 bytes; matching the size first keeps the resize below within
  // what the file holds.
  const uint64_t records = 1 + 3 * uint64_t(d.CountU) * uint64_t(d.CountV);
  if (bytes.size() != records * kGm3PatchRecord) return false;
  d.Offset = sign < 0 ? -double{magnitude} : double{magnitude};
  d.Values.resize(static_cast<size_t>(records - 1) * 4);
  for (size_t i = 0; i < d.Values.size(); ++i) {
    d.Values[i] = FloatAt(bytes, kGm3PatchRecord + 4 * i);
    if (!std::isfinite(d.Values[i])) return false;
  }
  out = std::move(d);
  return true;
}

TGm3CoonsStatus Gm3CoonsImport(const TGm3PatchFileData& d, TGm3CoonsSlot& slot) {
  const int32_t cu = d.CountU, cv = d.CountV;
  std::vector<TGm3CoonsNode> nodes(static_cast<size_t>(cu) * cv);
  // a runs along v and b along u, both from 1: for cv = 3, node(2, 2) is element 4.
  const auto node = [&](int32_t a, int32_t b) -> TGm3CoonsNode& { return nodes[static_cast<size_t>(cv) * (b - 1) + (a - 1)]; };
  for (size_t n = 0; n < nodes.size(); ++n)
    for (int k = 0; k < 3; ++k) {
      const float* v = &d.Values[4 * (3 * n + k)];
      nodes[n].C[k] = {v[0], v[1], v[2], v[3], 0};
    }
  const auto point = [](const TGm3CoonsNode& n, double p[3]) {
    for (int k = 0; k < 3; ++k) p[k] = n.C[k].Value;
  };
  TGm3CoonsSlot s{};
  s.CountU = static_cast<int16_t>(cu);
  s.CountV = static_cast<int16_t>(cv);
  s.PatchOffset = d.Offset;
  // Along v: the running shortest interval of the line, the next one included.
  for (int32_t b = 1; b <= cu; ++b) {
    // Steps of 2, 1 and 3 give the four nodes scales 2, 1, 1, 1. A line of one node has no step
    // and keeps 0.
    double length = 0, shortest = 0;
    for (int32_t a = 1; a <= cv; ++a) {
      if (a < cv) {
        double p[3], q[3];
        point(node(a, b), p);
        point(node(a + 1, b), q);
        const double step = NodeGap(p, q);
        length += step;
        shortest = a == 1 ? step : std::min(shortest, step);
      }
      for (int k = 0; k < 3; ++k) node(a, b).C[k].Scale = shortest;
    }
    s.LengthV = std::max(double{s.LengthV}, length);
  }
  // Along u: the distance to the next node (the last node keeps the last one).
  for (int32_t a = 1; a <= cv; ++a) {
    double length = 0, hu = 0;
    for (int32_t b = 1; b <= cu; ++b) {
      if (b < cu) {
        double p[3], q[3];
        point(node(a, b), p);
        point(node(a, b + 1), q);
        hu = NodeGap(p, q);
        length += hu;
      }
      TGm3CoonsNode& n = node(a, b);
      // Needs the v pass done first: record 1 keeps the v interval, record 0 is overwritten with
      // the u interval and record 2 becomes their product. Intervals v = 2 and u = 3 leave 3, 2,
      // 6.
      n.C[0].Scale = hu;
      n.C[2].Scale *= hu;
    }
    s.LengthU = std::max(double{s.LengthU}, length);
  }
  s.FirstConRecord = Gm3ConRecordCount();
  // The nodes go out as one run of three records each, starting at the current end. The caller's
  // slot is set after the write succeeds, so a fault leaves it as it was.
  if (!Gm3ConWrite(s.FirstConRecord, static_cast<int32_t>(3 * nodes.size()), &nodes[0].C[0]))
    return TGm3CoonsStatus::FileFault;
  s.Defined = 1;
  slot = s;
  return TGm3CoonsStatus::Ok;
}

bool Gm3PatchFileBytes(const TGm3CoonsSlot& slot, std::string& bytes) {
  std::vector<TGm3CoonsNode> nodes;
  if (!Gm3CoonsLoadNodes(slot, nodes)) return false;
  bytes.clear();
  bytes.reserve(kGm3PatchRecord * (1 + 3 * nodes.size()));
  PutFloat(bytes, slot.CountU);
  PutFloat(bytes, slot.CountV);
  PutFloat(bytes, 0);
  PutFloat(bytes, 0);
  for (const TGm3CoonsNode& n : nodes)
    for (const TGm3CoonsRecord& r : n.C) {
      PutFloat(bytes, r.Value);
      PutFloat(bytes, r.DerivU);
      PutFloat(bytes, r.DerivV);
      PutFloat(bytes, 0);
    }
  return true;
}

bool Gm3ParseSurfaceFile(std::string_view bytes, TGm3SurfaceHeader& header, std::vector<TGm3StreamPoint>& points) {
  constexpr size_t kPoint = sizeof(TGm3StreamPoint);
  if (bytes.size() < kGm3SurfaceFileHead || (bytes.size() - kGm3SurfaceFileHead) % kPoint != 0) return false;
  if (static_cast<uint8_t>(bytes[155]) != kGm3SurfaceFileMark) return false;
  const size_t count = (bytes.size() - kGm3SurfaceFileHead) / kPoint;
  TGm3SurfaceHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  // Widened first, since the range comes from the file and its difference could overflow 32 bits.
  const int64_t stated = int64_t{h.LastRecord} - h.FirstRecord + 1;
  if (count < 4 || stated != static_cast<int64_t>(count)) return false;
  if (h.GridKind != 'p' && h.GridKind != 'w') return false;
  for (const double v : {h.Offset, h.Accuracy, h.Step1, h.Step2})
    if (!std::isfinite(v)) return false;
  std::vector<TGm3StreamPoint> p(count);
  std::memcpy(p.data(), bytes.data() + kGm3SurfaceFileHead, count * kPoint);
  for (const TGm3StreamPoint& q : p)
    if ((q.Flag & ~0x0F) != 0 || !std::isfinite(q.X) || !std::isfinite(q.Y) || !std::isfinite(q.Z)) return false;
  // A regular grid: the first row-end flag gives the row length, every row ends there.
  size_t nu = 0;
  while (nu < count && !(p[nu].Flag & kGm3EndOfRun)) ++nu;
  ++nu;
  // nu is now a length, not an index; without any row end it is count + 1 and fails here. Twelve
  // points with the first flag at index 3 make three rows of 4.
  if (nu < 2 || nu > count || count % nu != 0 || count / nu < 2) return false;
  for (size_t i = 0; i < count; ++i)
    if (((p[i].Flag & kGm3EndOfRun) != 0) != ((i + 1) % nu == 0)) return false;
  // The box from the file is discarded and rebuilt from the points, starting reversed so that it
  // can only grow around them.
  for (int k = 0; k < 3; ++k) h.BoxMin[k] = 1e30, h.BoxMax[k] = -1e30;
  for (const TGm3StreamPoint& q : p) {
    const double c[3] = {q.X, q.Y, q.Z};
    for (int k = 0; k < 3; ++k) h.BoxMin[k] = std::min(double{h.BoxMin[k]}, c[k]), h.BoxMax[k] = std::max(double{h.BoxMax[k]}, c[k]);
  }
  h.BoxValid = 1;
  header = h;
  points = std::move(p);
  return true;
}

std::string Gm3SurfaceFileBytes(const TGm3SurfaceHeader& h) {
  std::string out(kGm3SurfaceFileHead, '\0');
  std::memcpy(out.data(), &h, sizeof h);
  out[155] = static_cast<char>(kGm3SurfaceFileMark);
  for (int32_t r = h.FirstRecord; r <= h.LastRecord; ++r) {
    TGm3StreamPoint p{};
    Gm3StreamRead(r, p);
    out.append(reinterpret_cast<const char*>(&p), sizeof p);
  }
  return out;
}

void Gm3StoreImportedSurface(uint8_t n, TGm3SurfaceHeader h, const std::vector<TGm3StreamPoint>& points) {
  // The file's record numbers mean nothing in this stream, so the range is rebased on its end
  // before emitting: 12 points added to 500 become records 500 to 511.
  h.FirstRecord = Gm3PointCount();
  h.LastRecord = h.FirstRecord + static_cast<int32_t>(points.size()) - 1;
  // Outside a drawing batch and a display pass: the points go to the stream alone.
  for (const TGm3StreamPoint& p : points) Gm3EmitPoint(p, 0);
  h.ViewB = h.ViewA = -999.8;
  h.ShdFirst = h.ShdNext = 0;
  Gm3PutSurface(n, h);
}

bool Gm3ReadWholeFile(const std::string& nativePath, std::string& bytes) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool Gm3WriteWholeFile(const std::string& nativePath, std::string_view bytes) {
  std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error, such as a full disk, still shows in fail().
  out.close();
  return !out.fail();
}

}  // namespace kv
