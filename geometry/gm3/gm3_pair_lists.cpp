// The two lists of vector pairs that the surface members buffer sample points in.
#include <array>
#include <list>

#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vectors.h"

namespace kv {

namespace {

struct TPair {
  std::array<double, 4> A, B;
};

struct TPairList {
  std::list<TPair> Nodes;
  std::list<TPair>::iterator Current;
  bool AtEnd = true;
};

std::array<TPairList, 2> lists;

}  // namespace

// Operation 0 appends a pair (position 0 empties the list first), 1 reads the next pair (position
// 0 starts again) and 2 empties the list. A read past the end leaves a and b untouched.
void Gm3PairLists(int list, int operation, int position, double a[4], double b[4]) {
  if (list != 1 && list != 2) return;
  TPairList& l = lists[static_cast<size_t>(list - 1)];
  const bool reversed = Gm3.WalkReversed != 0;
  switch (operation) {
    case 0: {
      if (position == 0) l.Nodes.clear();
      TPair p;
      for (int k = 0; k < 4; ++k) p.A[k] = a[k], p.B[k] = b[k];
      l.Nodes.push_back(p);
      break;
    }
    case 1: {
      if (position == 0) {
        l.AtEnd = l.Nodes.empty();
        if (!l.AtEnd) l.Current = reversed ? std::prev(l.Nodes.end()) : l.Nodes.begin();
      }
      if (l.AtEnd) return;
      for (int k = 0; k < 4; ++k) {
        a[k] = l.Current->A[k];
        // Walking backwards also turns B round: stored pairs 1, 2, 3 come back as 3, 2, 1 with
        // each B negated.
        b[k] = reversed ? -l.Current->B[k] : l.Current->B[k];
      }
      if (reversed) {
        // Tested before stepping, since an iterator may not move in front of begin. The last pair
        // is still delivered; only the next read finds the end.
        if (l.Current == l.Nodes.begin()) l.AtEnd = true;
        else --l.Current;
      } else if (++l.Current == l.Nodes.end()) {
        l.AtEnd = true;
      }
      break;
    }
    case 2:
      l.Nodes.clear();
      l.AtEnd = true;
      break;
    default: break;
  }
}

}  // namespace kv
