#pragma once
// The project tree of the pictures: a project base with a plate, its holes and slots, and an
// assembly, every node open and the slots selected.
#include <memory>
#include <string>

#include "cad/exchange/tfdogtree.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/canvas_control.h"
#include "platform/codepage.h"

namespace kv::cad::test {

struct TProjectTreeScene {
  std::unique_ptr<tXMLBase> Base;
  int32_t Plate = 0, Holes = 0, Slots = 0, Assembly = 0;
  explicit TProjectTreeScene(const std::string& file) {
    Base = std::make_unique<tXMLBase>(file, nullptr, [] {}, std::vector<tXBKavroFont>{});
    Plate = Base->AddSegment(1, "PLATE", nullptr);
    Holes = Base->AddSegment(Plate, "HOLES", nullptr);
    Base->AddSegment(Holes, platform::FromUtf8("Отверстия М6"), nullptr);
    Slots = Base->AddSegment(Plate, "SLOTS", nullptr);
    Assembly = Base->AddSegment(1, platform::FromUtf8("Сборка"), nullptr);
  }
  // Dragged with the mouse through the tree window's own events: SLOTS (row 4) pressed, moved
  // over PLATE (its parent, refused) and then over "Сборка" (row 5), where it is released when
  // `release`.
  template <class View>
  static void DragSlotsOntoTheAssembly(View& view, bool release) {
    using K = platform::TCanvasControl::TMouseEventKind;
    const auto row = [&view](int r) { return r * view.RowHeight + view.RowHeight / 2; };
    view.SendMouseEvent(K::Down, platform::mbLeft, 0, 80, row(4));
    view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 80, row(1));
    view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 80, row(5));
    if (release) view.SendMouseEvent(K::Up, platform::mbLeft, 0, 80, row(5));
  }
  void Fill(TFDogTree& tree) const {
    tree.FillFromXmlBase(*Base);
    for (platform::TTreeNode* n : tree.Nodes()) n->Expanded = true;
  }
};

}  // namespace kv::cad::test
