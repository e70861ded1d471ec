#pragma once
// A base with an empty root segment to search in, no view (scale 0: the tolerance is the
// pixel count in world units), the search state fresh.
#include <gtest/gtest.h>

#include "graphics/current_view.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/tests/dog_fixture.h"

namespace kv::test {

class SearchTest : public DogTest {
 protected:
  void SetUp() override {
    DogTest::SetUp();
    previous_ = SetGR(nullptr);
    DogFind = TDogFindState{};
    DogReadPage(0);
    Dog.Segment = 0;
    DogSegmEnd();
  }
  void TearDown() override {
    SetGR(previous_);
    DogTest::TearDown();
  }
  TKGRView* previous_ = nullptr;
};

}  // namespace kv::test
