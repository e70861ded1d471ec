#pragma once
// The project tree of the pictures: a project base with a plate, its holes and slots, and an
// assembly, every node open and the slots selected.
#include <memory>
#include <string>

#include "cad/exchange/tfdogtree.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/codepage.h"

namespace kv::cad::test {

struct TProjectTreeScene {
  std::unique_ptr<tXMLBase> Base;
  int32_t Plate = 0, Holes = 0, Slots = 0;
  explicit TProjectTreeScene(const std::string& file) {
    Base = std::make_unique<tXMLBase>(file, nullptr, [] {}, std::vector<tXBKavroFont>{});
    Plate = Base->AddSegment(1, "PLATE", nullptr);
    Holes = Base->AddSegment(Plate, "HOLES", nullptr);
    Base->AddSegment(Holes, platform::FromUtf8("Отверстия М6"), nullptr);
    Slots = Base->AddSegment(Plate, "SLOTS", nullptr);
    Base->AddSegment(1, platform::FromUtf8("Сборка"), nullptr);
  }
  void Fill(TFDogTree& tree) const {
    tree.FillFromXmlBase(*Base);
    for (platform::TTreeNode* n : tree.Nodes()) n->Expanded = true;
  }
};

}  // namespace kv::cad::test
