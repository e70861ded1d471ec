/*
 * Builds a base in slot 1 of the store's global `Dog`: creates the file, makes the segments in
 * order, appends their lines and closes it. Slot 1 is therefore taken over by each call. An ASSERT
 * that fails leaves only this function, not the calling test.
 */
#include "drafting/tests/drafting_base.h"

#include <gtest/gtest.h>

#include "core/real48.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"

namespace kv::drafting::test {

void WriteDogBase(const std::string& file, const std::vector<TSegmentSpec>& segments) {
  DogCreateNewBase(1, file);
  ASSERT_TRUE(Dog.Base[1].Open);
  std::vector<int32_t> made;
  for (const TSegmentSpec& s : segments) {
    int32_t page = -1;
    // `made` holds pages in the order of `segments`, so a parent has to stand before its children.
    const int32_t parent = s.Parent < 0 ? 0 : made[static_cast<size_t>(s.Parent)];
    ASSERT_EQ(DogMakeSegm(parent, page, s.Name), 0) << s.Name;
    made.push_back(page);
    ASSERT_TRUE(DogReadPage(page));
    Dog.Segment = page;
    DogSegmEnd();
    for (const TLine& l : s.Lines) {
      TDogCut cut{};
      cut.Head.Code = kDogCut;
      cut.Head.Layer = 1;
      cut.Head.Color = 4;
      cut.Head.LineType = 1;
      cut.X1 = Real48Encode(l.X1);
      cut.Y1 = Real48Encode(l.Y1);
      cut.X2 = Real48Encode(l.X2);
      cut.Y2 = Real48Encode(l.Y2);
      TDogAddress at{};
      ASSERT_TRUE(DogAppendBytes(reinterpret_cast<const uint8_t*>(&cut), sizeof cut, at));
    }
  }
  DogCloseBase(1);
}

}  // namespace kv::drafting::test
