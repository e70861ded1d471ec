// The segment tree of a base read through its headers: node texts, what is left out, paths
// and finding a path; a damaged base with a cycle or a deep chain gives a finite tree.
#include <gtest/gtest.h>

#include <map>

#include "drafting/segment_tree.h"
#include "platform/codepage.h"

namespace kv::drafting {
namespace {

// A base as a map of headers: name (Windows-1251 here, stored OEM), comment, sub-segments.
class TFakeBase {
 public:
  void Put(int32_t n, std::string_view name, std::vector<int16_t> subs, std::string_view comment = "") {
    TDogSegmentHeader h{};
    h.Name = platform::AnsiToOem(name);
    h.Comment = platform::AnsiToOem(comment);
    for (size_t i = 0; i < subs.size(); ++i) h.Sub[i] = subs[i];
    headers_[n] = h;
  }
  TSegmentHeaderReader Reader() const {
    return [this](int32_t n, TDogSegmentHeader& h) {
      const auto it = headers_.find(n);
      if (it == headers_.end()) return false;
      h = it->second;
      return true;
    };
  }

 private:
  std::map<int32_t, TDogSegmentHeader> headers_;
};

std::string TreeAnsi(const char* utf8) { return platform::FromUtf8(utf8); }

TEST(SegmentTree, NodesPathsAndWhatIsLeftOut) {
  TFakeBase base;
  base.Put(0, "Root", {1, 4, 6});
  base.Put(1, TreeAnsi("Вид"), {2, 3}, TreeAnsi(" спереди"));
  base.Put(2, "X", {});
  base.Put(3, "", {5});  // no text: left out of the choice with what is below it
  base.Put(5, "Y", {});
  base.Put(4, "B", {7});
  base.Put(7, "X", {});
  const auto tree = BuildSegmentTree(base.Reader(), TNodeText::NameAndComment);
  ASSERT_EQ(tree.size(), 5u);  // 0, 1, 2, 4, 7 and none for 3, 5 or the missing 6
  EXPECT_EQ(tree[1].Text, TreeAnsi("Вид спереди"));
  EXPECT_EQ(tree[1].Segment, 1);
  EXPECT_EQ(SegmentPath(tree, 0), "\\");
  EXPECT_EQ(SegmentPath(tree, 2), TreeAnsi("\\Вид спереди\\X"));
  EXPECT_EQ(SegmentPath(tree, 4), "\\B\\X");
  // "\" is the root; of two nodes named X the one whose whole path matches.
  EXPECT_EQ(FindSegmentPath(tree, "\\"), 0);
  EXPECT_EQ(tree[static_cast<size_t>(FindSegmentPath(tree, TreeAnsi("\\Вид спереди\\X")))].Segment, 2);
  EXPECT_EQ(tree[static_cast<size_t>(FindSegmentPath(tree, "\\B\\X"))].Segment, 7);
  EXPECT_EQ(FindSegmentPath(tree, "\\B\\Z"), -1);
  EXPECT_EQ(FindSegmentPath(tree, "\\X"), -1);

  const auto named = BuildSegmentTree(base.Reader(), TNodeText::NameOnly);
  ASSERT_EQ(named.size(), 7u);  // every header found gets a node
  EXPECT_EQ(named[1].Text, TreeAnsi("Вид"));
  EXPECT_EQ(named[3].Text, "");
  EXPECT_EQ(named[4].Segment, 5);
}

TEST(SegmentTree, CyclesAndDeepChainsEnd) {
  TFakeBase base;
  base.Put(0, "R", {1});
  base.Put(1, "A", {2, 0});  // back to the root
  base.Put(2, "B", {1, 3});  // back to A
  base.Put(3, "C", {3});     // to itself
  const auto tree = BuildSegmentTree(base.Reader(), TNodeText::NameOnly);
  ASSERT_EQ(tree.size(), 4u);
  EXPECT_EQ(SegmentPath(tree, 3), "\\A\\B\\C");

  TFakeBase chain;
  for (int16_t i = 0; i < 200; ++i) chain.Put(i, "S", {static_cast<int16_t>(i + 1)});
  EXPECT_EQ(BuildSegmentTree(chain.Reader(), TNodeText::NameOnly).size(), 64u);
}

}  // namespace
}  // namespace kv::drafting
