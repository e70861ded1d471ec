/*
 * Builds a small .dog base in a temporary folder, one appended record at a time, and turns a
 * segment of it into program text. The free functions fill element records; the fixture opens the
 * base in slot 1, and its Add helpers append raw bytes where the store stands. Generate runs the
 * converter over the stored pages and checks that the lines translate before handing them back.
 * The store's position and ErrorByte are global, so a test works on one base at a time.
 */
#pragma once
// A .dog base written record by record through the graphics base's own store, in a folder of
// the test's own, and its segments generated as program text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/base/xb_dog_converter.h"
#include "core/error_byte.h"
#include "core/real48.h"
#include "graphics/graphics_subsystems.h"
#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

inline Real48 R48(double x) { return Real48Encode(x); }

// Starts from an all-zero record, so what is not set here, such as the group in Head.Block, stays
// 0 until a test changes it.
inline TDogCut Cut(double x1, double y1, double x2, double y2, uint8_t layer = 1, uint8_t colour = 7,
                   uint8_t lineType = 1) {
  TDogCut c{};
  c.Head.Code = kDogCut;
  c.Head.Layer = layer;
  c.Head.Color = colour;
  c.Head.LineType = lineType;
  c.X1 = R48(x1), c.Y1 = R48(y1), c.X2 = R48(x2), c.Y2 = R48(y2);
  return c;
}

inline TDogCrk Circle(double x, double y, double r) {
  TDogCrk c{};
  c.Head.Code = kDogCrk;
  c.Head.Layer = 1, c.Head.Color = 7, c.Head.LineType = 1;
  c.CX = R48(x), c.CY = R48(y), c.Radius = R48(r);
  return c;
}

// The text is given in OEM bytes, the form the record stores. The font slot is matched with the
// Number of a font passed to Generate.
inline TDogString Text(double x, double y, double h, std::string_view oem, uint8_t font = 1) {
  TDogString s{};
  s.Head.Code = kDogString;
  s.Head.Layer = 1, s.Head.Color = 7, s.Head.FontSlot = font;
  s.X = R48(x), s.Y = R48(y), s.Height = R48(h);
  s.Text = oem;
  return s;
}

class DogSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The translator knows the statements of the modules installed.
    InstallGraphicsSubsystems();
    InstallVezModule();
    // The store's state outlives a test, so the error and the cached pages are cleared before the
    // new base is created.
    ErrorByte = 0;
    DogCacheReset();
    file_ = (dir_.path() / "source.dog").string();
    DogCreateNewBase(1, file_);
    // A fatal failure in SetUp keeps the test body from running on a base that did not open.
    ASSERT_TRUE(Dog.Base[1].Open);
    ToSegment(0);
  }
  void TearDown() override {
    if (Dog.Base[1].Open) DogCloseBase(1);
    Dog.CurrentBase = 0;
  }

  // Appends go to the end of the segment on `page`.
  void ToSegment(int32_t page) {
    // DogSegmEnd takes no arguments and works from the store's own position, so the page is read
    // and Dog.Segment set first.
    ASSERT_TRUE(DogReadPage(page));
    Dog.Segment = page;
    DogSegmEnd();
  }
  // Stores the memory image of the record, so T has to be a record struct laid out as in the base.
  template <typename T>
  TDogAddress Add(const T& record) {
    return AddBytes(reinterpret_cast<const uint8_t*>(&record), sizeof record);
  }
  TDogAddress AddBytes(const uint8_t* bytes, size_t n) {
    TDogAddress at{-1, -1};
    EXPECT_TRUE(DogAppendBytes(bytes, static_cast<int>(n), at));
    return at;
  }
  // A hatch boundary (24) naming the elements at the addresses.
  TDogAddress AddRefList(const std::vector<std::pair<uint8_t, TDogAddress>>& items) {
    // Entries are packed 7 bytes apart behind the head, the page and offset last. Length covers
    // head and entries, Count the entries alone.
    std::vector<uint8_t> bytes(sizeof(TDogRefListHead) + 7 * items.size());
    TDogRefListHead head{};
    head.Code = kDogRefList;
    head.Length = static_cast<uint16_t>(bytes.size());
    head.Count = static_cast<int16_t>(items.size());
    std::memcpy(bytes.data(), &head, sizeof head);
    for (size_t i = 0; i < items.size(); ++i) {
      TDogRefEntry e{items[i].first, 0, static_cast<int16_t>(items[i].second.Page),
                     static_cast<int16_t>(items[i].second.Offset)};
      std::memcpy(bytes.data() + sizeof head + 7 * i, &e, sizeof e);
    }
    return AddBytes(bytes.data(), bytes.size());
  }
  // A model header with single parameters (group 255) of the texts.
  TDogAddress AddModel(std::string_view name, uint32_t id, const std::vector<std::string>& values) {
    // Each text goes into one block behind its length byte, and its 6-byte item keeps the offset
    // there, low byte first. For "25" and ab"c the offsets are 0 and 3 and the block has 3 + 5 = 8
    // bytes.
    std::string names;
    std::vector<uint8_t> items;
    for (const std::string& v : values) {
      const auto at = static_cast<uint16_t>(names.size());
      names += static_cast<char>(v.size());
      names += v;
      const uint8_t item[6] = {0, 255, 0, 0, static_cast<uint8_t>(at & 0xFF), static_cast<uint8_t>(at >> 8)};
      items.insert(items.end(), item, item + 6);
    }
    TDogModel m{};
    m.Code = kDogModel;
    m.Name = name;
    m.Id = id;
    m.EntryCount = static_cast<uint16_t>(values.size());
    m.TextLength = static_cast<uint16_t>(names.size());
    std::vector<uint8_t> bytes(sizeof m);
    bytes.insert(bytes.end(), items.begin(), items.end());
    bytes.insert(bytes.end(), names.begin(), names.end());
    // The full length is known only once items and texts are appended, so the header is copied
    // into its reserved place last.
    m.Length = static_cast<uint16_t>(bytes.size());
    std::memcpy(bytes.data(), &m, sizeof m);
    return AddBytes(bytes.data(), bytes.size());
  }
  void AddModelEnd(int32_t id) {
    TDogModelEnd e{};
    e.Code = kDogModelEnd;
    e.Id = id;
    Add(e);
  }

  // The program of the segment on `page`, as the conversion makes it for a base with `fonts`.
  std::vector<std::string> Generate(int32_t page = 0, std::vector<tXBKavroFont> fonts = {}) {
    // Base and segment stay in members, so a test can look at layers, models and element numbers
    // after the call.
    base_ = std::make_unique<tXMLBase>((dir_.path() / "target.sgb").string(), nullptr, nullptr, std::move(fonts));
    segment_ = std::make_unique<tXBSegmentData>(base_.get(), nullptr);
    TDogSegmentHeader h{};
    DogGetSegmHeader(page, h);
    tXBDogConverter(*base_, aliases_).GenerateSegmentProgram(page, *segment_);
    // A failed ASSERT in there returns from that helper alone, so the lines still reach the
    // caller's comparison.
    ExpectTranslates(segment_->ProgramLines());
    return segment_->ProgramLines();
  }
  // The program translates as a segment's program does when the base is loaded.
  void ExpectTranslates(const std::vector<std::string>& program) {
    std::vector<std::string> text;
    ASSERT_TRUE(DogSegmentSubroutine(program, text));
    std::string why;
    EXPECT_TRUE(DogTranslateSegment(text, (dir_.path() / "segment.obj3").string(), why)) << why;
  }

  // Declared first and so destroyed last: the folder outlives the base and segment objects below.
  TempDir dir_;
  std::string file_;
  tXBDogConverter::TModelAliases aliases_;
  std::unique_ptr<tXMLBase> base_;
  std::unique_ptr<tXBSegmentData> segment_;
};

}  // namespace kv::test
