#pragma once
// Graphics bases the drafting tests give their programs: segments made here, each drawn with
// lines, written to a .dog file.
#include <string>
#include <vector>

namespace kv::drafting::test {

struct TLine {
  double X1, Y1, X2, Y2;
};
struct TSegmentSpec {
  std::string Name;  // Windows-1251
  int Parent = -1;   // index of an earlier entry; -1 the root
  std::vector<TLine> Lines;
};

// Writes `file`: the root and `segments` below it, made in order.
void WriteDogBase(const std::string& file, const std::vector<TSegmentSpec>& segments);

}  // namespace kv::drafting::test
