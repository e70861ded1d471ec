/*
 * Writes a solid as text for reading: a legend, then one block per node with its triangles and
 * vertices. ListNode walks the shell tree and calls ListShell for each node, which recovers every
 * triangle's neighbours from the edge links. All text is appended to one string through Line, so
 * the order of calls is the order of the listing.
 */
#include "geometry/solids/model/solid_listing.h"

#include <charconv>
#include <cstdio>

#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

// Spelled as escapes, the bytes stay the same whatever encoding the source is read in.
constexpr const char* kLegend[4] = {
    "   NT - \xed\xee\xec\xe5\xf0 \xf2\xf0\xe5\xf3\xe3\xee\xeb\xfc\xed\xe8\xea\xe0;",
    "   V1,V2,V3 - \xed\xee\xec\xe5\xf0\xe0 \xe2\xe5\xf0\xf8\xe8\xed \xf2\xf0\xe5\xf3\xe3\xee\xeb\xfc\xed\xe8\xea\xe0;",
    "   T1,T2,T3 - \xed\xee\xec\xe5\xf0\xe0 \xf1\xec\xe5\xe6\xed\xfb\xf5 "
    "\xf2\xf0\xe5\xf3\xe3\xee\xeb\xfc\xed\xe8\xea\xee\xe2;",
    "   NV - \xed\xee\xec\xe5\xf0 \xe2\xe5\xf0\xf8\xe8\xed\xfb."};
constexpr const char* kLevel = "\xd3\xf0\xee\xe2\xe5\xed\xfc :";
constexpr const char* kBoundary = "; \xc3\xf0\xe0\xed\xe8\xf6\xe0 : ";
constexpr const char* kTriangleHead = "   NT      V1    V2    V3      T1    T2    T3";
constexpr const char* kVertexTitle = "      \xca\xee\xee\xf0\xe4\xe8\xed\xe0\xf2\xfb \xe2\xe5\xf0\xf8\xe8\xed :                 ";
constexpr const char* kVertexHead = "   NV       X              Y              Z";

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

// Right-aligned in `width` characters (wider numbers take what they need).
std::string Padded(std::string text, size_t width) {
  // In width 5, 42 gets three leading spaces, while 123456 stays whole and pushes the rest of its
  // line to the right.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string Int(int64_t v, size_t width) { return Padded(std::to_string(v), width); }

// A coordinate as a 32-bit float in fixed 13:5.
std::string Fixed(double v) {
  const double f = static_cast<double>(static_cast<float>(v)) + 0.0;  // no "-0.00000" for -0
  // A float has at most 39 digits before the point, so the buffer cannot run short. to_chars
  // ignores the locale and always writes a point.
  char buffer[400];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed, 5);
  return Padded(std::string(buffer, r.ptr), 13);
}

void ListShell(std::string& out, uint16_t index) {
  const TKgmShell s = KgmShellAt(index);
  Line(out, kTriangleHead);
  for (int32_t t = 1; t <= s.TriangleCount; ++t) {
    const TKgmTriangle tr = KgmTriangleAt(s.FirstTriangle + t - 1);
    // Sides the walk below does not reach are listed as 0.
    uint16_t across[3] = {0, 0, 0};
    uint16_t e = tr.FirstEdge;
    // Follows the links round the triangle from side V1-V2, taking the triangle on the other side
    // of each edge. The range test stops at a broken link.
    for (int k = 0; k < 3 && e >= 1 && e <= s.EdgeCount; ++k) {
      const TKgmEdge edge = KgmEdgeAt(s.FirstEdge + e - 1);
      const bool first = edge.T1 == t;
      across[k] = first ? edge.T2 : edge.T1;
      e = first ? edge.Next1 : edge.Next2;
    }
    std::string text = Int(t, 5) + " " + "  ";
    for (uint16_t v : {tr.V1, tr.V2, tr.V3}) text += Int(v, 5) + " ";
    text += "  ";
    for (uint16_t n : across) text += Int(n, 5) + " ";
    Line(out, text);
  }
  Line(out, kVertexTitle);
  Line(out, kVertexHead);
  for (int32_t v = 1; v <= s.VertexCount; ++v) {
    // Listed numbers start at 1, so vertex 1 is the one at FirstVertex itself.
    const TKgmVertex p = KgmVertexAt(s.FirstVertex + v - 1);
    Line(out, Int(v, 5) + " " + Fixed(p.X) + "  " + Fixed(p.Y) + "  " + Fixed(p.Z) + "  ");
  }
}

void ListNode(std::string& out, int32_t node, int level, int boundary, int depth) {
  // Each chain is walked in place; only Inner steps recurse (a tree deeper than the node
  // table is damaged and cut off).
  for (int guard = KgmNodeCount; node > 0 && node <= KgmNodeCount && guard > 0 && depth <= KgmNodeCount; --guard) {
    const TKgmNode n = KgmNodeAt(node);
    // The level grows with each Inner step, and the boundary number counts along a Next chain. A
    // root with two cavities gives level 0 boundary 1, then level 1 boundaries 1 and 2.
    Line(out, std::string(kLevel) + Int(level, 4) + kBoundary + Int(boundary + 1, 4));
    ListShell(out, n.Shell);
    if (n.Inner > 0) ListNode(out, n.Inner, level + 1, 0, depth + 1);
    node = n.Next;
    ++boundary;
  }
}

}  // namespace

std::string KgmSolidListing(int32_t root) {
  std::string out;
  for (const char* line : kLegend) Line(out, line);
  // A root of 0 or one past the node count leaves the legend alone.
  ListNode(out, root, 0, 0, 0);
  return out;
}

}  // namespace kv
