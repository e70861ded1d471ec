/*
 * Turns a solid's shell tree into bytes and back. Saving counts the nodes, then walks the tree
 * once, writing the tree code and the shells side by side and replacing the edge table with
 * neighbours and visible bits per triangle. Loading parses into TLoadedShell records, rebuilds the
 * edges by spreading from triangle to neighbour, and checks the store's space; only then does it
 * take nodes, shells and runs from the store. That order keeps a refused file from leaving
 * anything half registered.
 */
#include "geometry/solids/model/solid_file.h"

#include <cstring>
#include <vector>

#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

// By value: packed fields are never bound to references.
template <typename T>
void Append(std::string& out, T v) {
  // Copies the object's bytes as they lie in memory, so a record passed here has to be packed to
  // match the file layout.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A cursor over bytes it does not own; they must outlive the reader. A failed Get moves nothing
// and leaves its target as it was.
class TFileReader {
 public:
  explicit TFileReader(std::string_view bytes) : bytes_(bytes) {}
  template <typename T>
  bool Get(T& v) {
    // pos_ never passes the size, so the subtraction cannot wrap.
    if (bytes_.size() - pos_ < sizeof v) return false;
    std::memcpy(&v, bytes_.data() + pos_, sizeof v);
    pos_ += sizeof v;
    return true;
  }
  size_t Left() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

int CountNodes(int32_t node, int depth) {
  // A bad node number or too deep a path gives a count above the limit by itself, so the caller's
  // single comparison also refuses damaged trees.
  if (node <= 0 || node > KgmNodeCount || depth > KgmSolidFileShellLimit) return KgmSolidFileShellLimit + 1;
  const TKgmNode n = KgmNodeAt(node);
  int count = 1;
  if (n.Inner > 0) count += CountNodes(n.Inner, depth + 1);
  if (n.Next > 0) count += CountNodes(n.Next, depth + 1);
  return count;
}

void WriteShell(uint16_t index, std::string& out) {
  const TKgmShell s = KgmShellAt(index);
  Append(out, s.VertexCount);
  Append(out, s.TriangleCount);
  Append(out, s.PlaneCount);
  // The file has the minimum corner first, the store record the maximum, so the box cannot be
  // copied as one block.
  for (int k = 0; k < 3; ++k) Append<double>(out, s.BoxMin[k]);
  for (int k = 0; k < 3; ++k) Append<double>(out, s.BoxMax[k]);
  for (int32_t i = 0; i < s.VertexCount; ++i) Append(out, KgmVertexAt(s.FirstVertex + i));
  for (int32_t t = 1; t <= s.TriangleCount; ++t) {
    const TKgmTriangle tr = KgmTriangleAt(s.FirstTriangle + t - 1);
    TKgmTriangleFileRecord r{};
    r.V[0] = tr.V1, r.V[1] = tr.V2, r.V[2] = tr.V3;
    r.Plane = tr.Plane;
    // FirstEdge is the edge from V1 to V2 and each Next leads to the following side, so step k
    // fills neighbour k and visible bit k. An edge number out of range ends the walk and leaves
    // the remaining neighbours 0.
    uint16_t e = tr.FirstEdge;
    for (int k = 0; k < 3 && e >= 1 && e <= s.EdgeCount; ++k) {
      const TKgmEdge edge = KgmEdgeAt(s.FirstEdge + e - 1);
      // An edge serves two triangles; being T1 or T2 selects both the neighbour and the link to
      // follow.
      const bool first = edge.T1 == t;
      r.N[k] = first ? edge.T2 : edge.T1;
      if (edge.Flags & 1) r.Visible |= static_cast<uint8_t>(1u << k);
      e = first ? edge.Next1 : edge.Next2;
    }
    Append(out, r);
  }
  for (int32_t i = 0; i < s.PlaneCount; ++i) Append(out, KgmPlaneAt(s.FirstPlane + i));
}

// A lone node writes 1 0 0. In general n nodes take 2n + 1 codes, so 49 nodes need 99 of the 100
// bytes; the caller must have counted the nodes first, as nothing here checks `at`.
void SaveNode(int32_t node, std::string& out, uint8_t* code, int& at) {
  const TKgmNode n = KgmNodeAt(node);
  WriteShell(n.Shell, out);
  code[at++] = 1;
  for (int32_t child : {n.Inner, n.Next}) {
    if (child <= 0) code[at++] = 0;
    else SaveNode(child, out, code, at);
  }
}

// Holds one shell outside the store until the whole file has passed its checks.
struct TLoadedShell {
  uint16_t VertexCount = 0, TriangleCount = 0, PlaneCount = 0;
  double BoxMin[3]{}, BoxMax[3]{};
  std::vector<TKgmVertex> Vertices;
  // Index 0 stays unused so that the file's 1-based triangle numbers index directly.
  std::vector<TKgmTriangleFileRecord> Records;  // record k at index k
  std::vector<TKgmPlane> Planes;
  std::vector<TKgmEdge> Edges;                  // edge e at index e - 1
  std::vector<TKgmTriangle> Triangles;
  int32_t Inner = -1, Next = -1;                // loaded shells by index, -1 none
};

bool ReadShell(TFileReader& in, TLoadedShell& s) {
  if (!in.Get(s.VertexCount) || !in.Get(s.TriangleCount) || !in.Get(s.PlaneCount)) return false;
  for (double& v : s.BoxMin)
    if (!in.Get(v)) return false;
  for (double& v : s.BoxMax)
    if (!in.Get(v)) return false;
  // The sizes are those of the file's records: 4 vertices, 4 triangles and 4 planes need 96 + 60 +
  // 128 = 284 bytes. Testing this before the vectors grow keeps false counts from claiming memory,
  // and the Gets below cannot run short.
  const size_t need = size_t{24} * s.VertexCount + size_t{15} * s.TriangleCount + size_t{32} * s.PlaneCount;
  if (in.Left() < need) return false;
  s.Vertices.resize(s.VertexCount);
  for (TKgmVertex& v : s.Vertices) in.Get(v);
  s.Records.resize(size_t{s.TriangleCount} + 1);
  for (uint16_t t = 1; t <= s.TriangleCount; ++t) {
    TKgmTriangleFileRecord& r = s.Records[t];
    in.Get(r);
    // The upper bits must arrive clear, since RebuildEdges uses bits 3 to 5 as its own marks.
    if (r.Visible & ~7u) return false;
    if (r.Plane < 1 || r.Plane > s.PlaneCount) return false;
    for (int k = 0; k < 3; ++k) {
      // Zero is refused as well as numbers past the count: every side needs a neighbour, and that
      // neighbour cannot be the triangle itself.
      if (r.V[k] < 1 || r.V[k] > s.VertexCount || r.N[k] < 1 || r.N[k] > s.TriangleCount || r.N[k] == t) return false;
      if (r.V[k] == r.V[(k + 1) % 3]) return false;
    }
  }
  s.Planes.resize(s.PlaneCount);
  for (TKgmPlane& p : s.Planes) in.Get(p);
  return true;
}

// The tree code from position `at`: the node's shell read, then its Inner and Next.
bool LoadNode(TFileReader& in, const uint8_t* code, int& at, std::vector<TLoadedShell>& shells, int32_t& index) {
  // Bounds the recursion as well as the number of shells.
  if (shells.size() >= KgmSolidFileShellLimit) return false;
  index = static_cast<int32_t>(shells.size());
  shells.emplace_back();
  // The reference to the last element is used up before the recursion below can make the vector
  // move.
  if (!ReadShell(in, shells.back())) return false;
  int32_t children[2] = {-1, -1};
  for (int32_t& child : children) {
    // On entry `at` stands on this node's own 1; on return it stands on the last code of its
    // subtree.
    if (++at >= KgmTreeCodeBytes) return false;
    if (code[at] == 1) {
      if (!LoadNode(in, code, at, shells, child)) return false;
    } else if (code[at] != 0) {
      return false;
    }
  }
  // Indexed afresh, because loading the children may have moved the vector.
  shells[static_cast<size_t>(index)].Inner = children[0];
  shells[static_cast<size_t>(index)].Next = children[1];
  return true;
}

}  // namespace

Stack_Obj::Stack_Obj() : TDMA(2, 1024, 512, false) {}

void Stack_Obj::Push(uint16_t value) {
  // Only the value on top is compared. Repeats deeper down stay and are dropped by RebuildEdges
  // when popped.
  if (Top > 0) {
    uint16_t top = 0;
    GetItem(Top, &top);
    if (top == value) return;
  }
  ++Top;
  PutItem(Top, &value);
}

uint16_t Stack_Obj::Pop() {
  // Zero can mean empty because the triangle numbers pushed start at 1.
  if (Top == 0) return 0;
  uint16_t v = 0;
  GetItem(Top, &v);
  --Top;
  return v;
}

namespace {

// The edges of one shell from its triangle records: each side's edge made by the first of its
// two triangles, found again by the second through the marks.
bool RebuildEdges(TLoadedShell& s) {
  const uint16_t count = s.TriangleCount;
  s.Triangles.assign(count, TKgmTriangle{});
  s.Edges.clear();
  if (count == 0) return true;
  // Two triangles share each edge, so 4 triangles make 6 edges. Too many are refused before any
  // work.
  if (size_t{3} * count / 2 > static_cast<size_t>(KgmShellItemLimit)) return false;
  TKgmBitSet done;
  done.Init(count);
  Stack_Obj stack;
  bool ok = true;
  for (;;) {
    // Starts a connected part at the lowest triangle not yet done. The set works in whole bytes,
    // so with 4 triangles it next hands out 5, which the test below takes as the end.
    uint16_t t = done.TakeFree();
    if (t == 0 || t > count) break;
    while (t != 0) {
      TKgmTriangleFileRecord& r = s.Records[t];
      uint16_t e[3];
      bool first[3];
      for (int a = 0; a < 3; ++a) {
        const uint16_t from = r.V[a], to = r.V[(a + 1) % 3];
        // A marked side was reached from its neighbour earlier, and its N now holds an edge number
        // instead of a triangle number.
        if (r.Visible & (8u << a)) {
          e[a] = r.N[a];
          first[a] = false;
          if (e[a] < 1 || e[a] > s.Edges.size()) return false;
          const TKgmEdge& edge = s.Edges[e[a] - 1u];
          // The edge was stored against its maker's direction, which is this triangle's own
          // direction when both are wound alike.
          if (edge.V1 != from || edge.V2 != to) return false;
          continue;
        }
        if (s.Edges.size() >= static_cast<size_t>(KgmShellItemLimit)) return false;
        s.Edges.push_back(TKgmEdge{to, from, 0, 0, 0, 0, static_cast<uint8_t>((r.Visible >> a) & 1)});
        e[a] = static_cast<uint16_t>(s.Edges.size());
        first[a] = true;
        // The neighbour's side back to t takes the edge.
        TKgmTriangleFileRecord& nb = s.Records[r.N[a]];
        // The neighbour may touch t along more than one side, so the vertices must match in
        // reverse order too, not just the number.
        int side = -1;
        for (int b = 0; b < 3 && side < 0; ++b)
          if (!(nb.Visible & (8u << b)) && nb.N[b] == t && nb.V[b] == to && nb.V[(b + 1) % 3] == from) side = b;
        if (side < 0) return false;
        nb.N[side] = e[a];
        nb.Visible = static_cast<uint8_t>(nb.Visible | (8u << side));
        stack.Push(r.N[a]);
      }
      // A second pass, since each link names the edge of the following side and all three numbers
      // must be known first.
      for (int a = 0; a < 3; ++a) {
        TKgmEdge& edge = s.Edges[e[a] - 1u];
        if (first[a]) edge.T1 = t, edge.Next1 = e[(a + 1) % 3];
        else edge.T2 = t, edge.Next2 = e[(a + 1) % 3];
      }
      s.Triangles[t - 1u] = TKgmTriangle{e[0], r.Plane, r.V[0], r.V[1], r.V[2]};
      // Triangles reached through the stack were not marked by TakeFree, so they are marked here.
      done.Include(t);
      t = 0;
      // Goes on with the latest neighbour not yet done; when none is left, the outer loop looks
      // for another separate part.
      while (stack.Top > 0) {
        const uint16_t n = stack.Pop();
        if (!done.Contains(n)) {
          t = n;
          break;
        }
      }
    }
  }
  done.Done();
  // Every side must have found its partner.
  for (const TKgmEdge& edge : s.Edges) ok = ok && edge.T1 != 0 && edge.T2 != 0;
  return ok;
}

}  // namespace

TKgmSolidFileStatus KgmSaveSolid(int32_t solid, std::string& bytes) {
  bytes.clear();
  const int32_t root = KgmSolidRoot(solid);
  if (root <= 0 || root > KgmNodeCount) return TKgmSolidFileStatus::Undefined;
  // Must come before SaveNode, which writes into a code array of fixed size.
  if (CountNodes(root, 0) > KgmSolidFileShellLimit) return TKgmSolidFileStatus::TooManyShells;
  uint8_t code[KgmTreeCodeBytes]{};
  int at = 0;
  std::string shells;
  SaveNode(root, shells, code, at);
  bytes.assign(reinterpret_cast<const char*>(code), sizeof code);
  bytes += shells;
  return TKgmSolidFileStatus::Ok;
}

TKgmSolidFileStatus KgmLoadSolid(std::string_view bytes, int32_t& root) {
  root = 0;
  if (bytes.size() < KgmTreeCodeBytes) return TKgmSolidFileStatus::Bad;
  const auto* code = reinterpret_cast<const uint8_t*>(bytes.data());
  if (code[0] != 1) return TKgmSolidFileStatus::Bad;
  TFileReader in(bytes.substr(KgmTreeCodeBytes));
  std::vector<TLoadedShell> shells;
  int at = 0;
  int32_t first = -1;
  // Bytes left over after the last shell make the file bad, just as missing ones do.
  if (!LoadNode(in, code, at, shells, first) || in.Left() != 0) return TKgmSolidFileStatus::Bad;
  for (int i = at + 1; i < KgmTreeCodeBytes; ++i)
    if (code[i] != 0) return TKgmSolidFileStatus::Bad;
  int64_t maxV = 0, maxE = 0, maxT = 0, maxP = 0;
  for (TLoadedShell& s : shells) {
    if (!RebuildEdges(s)) return TKgmSolidFileStatus::Bad;
    // The largest counts are kept, not the sums, because the item limit applies to each shell by
    // itself.
    maxV = std::max<int64_t>(maxV, s.VertexCount);
    maxE = std::max<int64_t>(maxE, static_cast<int64_t>(s.Edges.size()));
    maxT = std::max<int64_t>(maxT, s.TriangleCount);
    maxP = std::max<int64_t>(maxP, s.PlaneCount);
  }
  if (KgmCheckShellSpace(static_cast<int32_t>(shells.size()), maxV, maxE, maxT, maxP) != TKgmStoreStatus::Ok)
    return TKgmSolidFileStatus::Full;
  // Nodes in the code's order, each shell on new runs at the counters.
  std::vector<int32_t> nodes(shells.size());
  // All node numbers are taken first, so that a node can link to children whose shells are stored
  // later.
  for (int32_t& n : nodes) n = KgmNewNode();
  for (size_t i = 0; i < shells.size(); ++i) {
    const TLoadedShell& s = shells[i];
    const uint16_t index = KgmAllocShell();
    TKgmShell shell{};
    // Sets the run starts to the current counters, which the end of the previous round has moved
    // past the previous shell.
    KgmInitShell(shell);
    shell.VertexCount = s.VertexCount, shell.TriangleCount = s.TriangleCount, shell.PlaneCount = s.PlaneCount;
    shell.EdgeCount = static_cast<uint16_t>(s.Edges.size());
    std::memcpy(shell.BoxMin, s.BoxMin, sizeof shell.BoxMin);
    std::memcpy(shell.BoxMax, s.BoxMax, sizeof shell.BoxMax);
    for (size_t k = 0; k < s.Vertices.size(); ++k) KgmVertexAt(shell.FirstVertex + static_cast<int32_t>(k)) = s.Vertices[k];
    for (size_t k = 0; k < s.Edges.size(); ++k) KgmEdgeAt(shell.FirstEdge + static_cast<int32_t>(k)) = s.Edges[k];
    for (size_t k = 0; k < s.Triangles.size(); ++k)
      KgmTriangleAt(shell.FirstTriangle + static_cast<int32_t>(k)) = s.Triangles[k];
    for (size_t k = 0; k < s.Planes.size(); ++k) KgmPlaneAt(shell.FirstPlane + static_cast<int32_t>(k)) = s.Planes[k];
    KgmNextVertex += shell.VertexCount;
    KgmNextEdge += shell.EdgeCount;
    KgmNextTriangle += shell.TriangleCount;
    KgmNextPlane += shell.PlaneCount;
    KgmShellAt(index) = shell;
    // Loaded indexes become node numbers, and -1 becomes 0, the store's sign for no child.
    KgmNodeAt(nodes[i]) = {index, s.Inner >= 0 ? nodes[static_cast<size_t>(s.Inner)] : 0,
                           s.Next >= 0 ? nodes[static_cast<size_t>(s.Next)] : 0};
  }
  root = nodes[0];
  return TKgmSolidFileStatus::Ok;
}

}  // namespace kv
