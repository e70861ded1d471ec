// Editing in the browser: linking by the frame's clipboard and by dragging, the refusals of the
// object model, deleting a link, moving an object held by two owners to the recycle bin (the
// clipboard lets go of it), erasing it, and finding objects again.
#include <gtest/gtest.h>

#include "planning/browser/tests/browser_session.h"

namespace kv::planning::test {
namespace {

class ObjEditing : public TBrowserSession {
 protected:
  void SetUp() override {
    StartBrowser(PartsFixture(2) +
                 "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('A2', 'ASM', 'Frame', 1);\n"
                 "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('B1', 'BOLT', 'M6', 1);\n"
                 "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK) values ('P02', 'PART', 'B1', 'BOLT', 'FIXED');\n"
                 "commit;\n");
    if (HasFatalFailure()) return;
    frame = NewFrame();
    frame->LinksEditable = true;
  }
  TTPObjectItem* Item(const char* cls, const char* kod) { return Child(ClassItem(*frame, cls), kod); }
  std::unique_ptr<TObjList> frame;
};

TEST_F(ObjEditing, PasteLinksAndTheRefusals) {
  if (!frame) return;
  TTPObjectItem* a2 = Item("ASM", "A2");
  TTPObjectItem* p2 = Item("PART", "P02");
  ASSERT_TRUE(a2 && p2);
  frame->TreeObj.SetFocused(p2);
  frame->PopupMenuObjPopup();
  EXPECT_TRUE(frame->MenuItem("popCopyObjLink")->Enabled);
  frame->popCopyObjLinkClick();
  EXPECT_EQ(frame->ClipboardItem->ObjectData, p2->ObjectData);
  // Paste enabled under the assembly (ASM holds PART), not under another part.
  frame->TreeObj.SetFocused(a2);
  frame->PopupMenuObjPopup();
  EXPECT_TRUE(frame->MenuItem("popPasteObjLink")->Enabled);
  EXPECT_FALSE(frame->MenuItem("popDelObjLink")->Enabled);
  frame->popPasteObjLinkClick();  // one link kind: no chooser
  EXPECT_TRUE(Boxes.empty());
  ASSERT_EQ(a2->Count(), 1u);
  EXPECT_EQ(static_cast<TTPObjectItem*>(a2->Child(0))->ObjectData, p2->ObjectData);
  // The second time the same link is refused, and the tree stays.
  frame->popPasteObjLinkClick();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], U("Невозможно создать связь. Данные объекты уже связаны."));
  EXPECT_EQ(a2->Count(), 1u);
  // An object under itself.
  frame->TreeObj.SetFocused(a2);
  frame->popCopyObjLinkClick();
  EXPECT_THROW(frame->LinkObject(a2, frame->ClipboardItem.get(), Link("HOLDS")), EModifyObject);
  // Dragging: onto an assembly yes, onto a part whose bolts are fixed no.
  frame->TreeObj.SetFocused(Item("BOLT", "B1"));
  EXPECT_FALSE(frame->TreeObjDragOver(p2));
  frame->TreeObj.SetFocused(p2);
  EXPECT_TRUE(frame->TreeObjDragOver(Item("ASM", "A1")));
  EXPECT_FALSE(frame->TreeObjDragOver(Item("PART", "P01")));
  // The link is in the database.
  EXPECT_EQ(Rows("select KOD_OBJ, KOD_SUBOBJ from STRUCT_OBJ where KOD_LINK = 'HOLDS' order by KOD_OBJ;"),
            "A1 P01 A2 P02");
}

TEST_F(ObjEditing, DeletingLinksAndObjectsLetsTheClipboardGo) {
  if (!frame) return;
  // P01 under both assemblies.
  TTPObjectItem* a2 = Item("ASM", "A2");
  frame->TreeObj.SetFocused(Item("PART", "P01"));
  frame->popCopyObjLinkClick();
  frame->TreeObj.SetFocused(a2);
  frame->popPasteObjLinkClick();
  TTPObjectItem* a1 = Item("ASM", "A1");
  frame->TreeObj.Expand(a1, false);
  ASSERT_EQ(a1->Count(), 1u);
  // A fixed composition: the link stays, with a warning.
  TTPObjectItem* p2 = Item("PART", "P02");
  frame->TreeObj.Expand(p2, false);
  ASSERT_EQ(p2->Count(), 1u);
  frame->DeleteLink(static_cast<TTPObjectItem*>(p2->Child(0))->Link, false);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find(U("состав определяется по документу")), std::string::npos);
  EXPECT_EQ(p2->Count(), 1u);
  // The clipboard holds P01's link under A1; P01 goes to the bin: one question, both links
  // gone, every item of P01 gone, the clipboard empty, and pasting does nothing.
  frame->TreeObj.SetFocused(a1->Child(0));
  frame->popCopyObjLinkClick();
  EXPECT_NE(frame->ClipboardItem->Link, nullptr);
  Answers = {platform::IDYES};
  frame->DeleteObjectToBin(Item("PART", "P01"));
  EXPECT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[1], U("Объект входит в состав других объектов.\rУдалить объект в корзину?"));
  EXPECT_EQ(Item("PART", "P01"), nullptr);
  EXPECT_EQ(a1->Count(), 0u);
  EXPECT_EQ(a2->Count(), 0u);
  EXPECT_EQ(frame->ClipboardItem->ObjectData, nullptr);
  EXPECT_EQ(frame->ClipboardItem->Link, nullptr);
  frame->TreeObj.SetFocused(a2);
  frame->PopupMenuObjPopup();
  EXPECT_FALSE(frame->MenuItem("popPasteObjLink")->Enabled);
  frame->popPasteObjLinkClick();
  EXPECT_EQ(a2->Count(), 0u);
  // Locating an object focuses it, showing its hidden class first.
  frame->ToggleClassClick(2);
  frame->LocateObject(Class("BOLT"), "B1");
  ASSERT_NE(frame->FocusedObjectItem(), nullptr);
  EXPECT_EQ(frame->FocusedObjectItem()->ObjectData->GetKod(), "B1");
  EXPECT_EQ(Rows("select KOD_OBJ, ISDELETED from OBJ where KOD_OBJ = 'P01';"), "P01 1");
}

TEST_F(ObjEditing, ErasingFromTheBinAndGoingToAnItemOfAnotherFrame) {
  if (!frame) return;
  // A bolt held through a fixed composition is refused before anything is asked.
  EXPECT_THROW(frame->DeleteObjectToBin(Item("BOLT", "B1")), EModifyObject);
  EXPECT_TRUE(Boxes.empty());
  // A list-mode frame over the bin.
  auto bin = NewFrame(true);
  auto q = NewProjectQuery();
  q->SQL = {"update OBJ set ISDELETED = 1 where KOD_OBJ = 'A2'"};
  q->ExecSQL();
  q->SQL = {"select o.*", "from OBJ o", "where o.ISDELETED = 1", "order by o.KOD_CLASS, o.KOD_OBJ"};
  bin->Objects->LoadFromQuery(*q, 0);
  bin->FillFromList(*bin->Objects, nullptr, 1);
  ASSERT_EQ(bin->TreeObj.Count(), 1u);
  auto* a2 = static_cast<TTPObjectItem*>(bin->TreeObj.Item(0));
  bin->ClipboardItem->AssignFrom(*a2);
  bin->EraseObject(a2);
  EXPECT_EQ(bin->TreeObj.Count(), 0u);
  EXPECT_EQ(bin->ClipboardItem->ObjectData, nullptr);
  // The main tree goes to the part that a forward-links frame shows under A1.
  auto links = NewFrame(true);
  links->Objects = std::make_unique<TTPObjectList>(&Root(), false);
  TTPObjectItem* a1 = Item("ASM", "A1");
  a1->ObjectData->LoadFromQuery(*q, loChild);
  links->Objects->AddItem(a1->ObjectData);
  links->FillFromList(*links->Objects, nullptr, 0);
  ASSERT_EQ(links->TreeObj.Count(), 1u);
  ASSERT_EQ(links->TreeObj.Item(0)->Count(), 1u);
  TTPTreeItem* part = links->TreeObj.Item(0)->Child(0);
  frame->TreeObj.SetFocused(Item("BOLT", "B1"));
  frame->GotoItem(static_cast<TTPObjectItem*>(part));
  ASSERT_NE(frame->FocusedObjectItem(), nullptr);
  EXPECT_EQ(frame->FocusedObjectItem()->ObjectData->GetKod(), "P01");
  EXPECT_EQ(frame->FocusedObjectItem()->Parent(), Item("ASM", "A1"));
  links->TreeObj.Clear();
  EXPECT_EQ(Rows("select count(*) from OBJ where KOD_OBJ = 'A2';"), "0");
}

}  // namespace
}  // namespace kv::planning::test
