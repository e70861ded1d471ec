/*
 * Checks the text export and the tree view of a model on one hand-built class. BuildCar makes the
 * model; one test compares the exported file with a golden file, the other inspects the nodes
 * UserTree creates. The Cyrillic texts pass through ExportAnsi both when stored and when compared.
 * Each test owns a TClassTable and ends by calling DestroyAll on it.
 */
#include "runtime/model/model_export.h"

#include <string>

#include <gtest/gtest.h>

#include "core/dma.h"
#include "platform/codepage.h"
#include "platform/tree_model.h"
#include "runtime/model/class_model.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

std::string ExportAnsi(const char* utf8) { return platform::FromUtf8(utf8); }

// Car { Name, Doors, Mass, Tags, Body, On, Grade, Empty } with Engine { Bolt } and Spare.
TKClass* BuildCar(TClassTable& table) {
  // The object is tied to the caller's table and is not deleted by the tests themselves, so the
  // table must outlive every use of the returned pointer.
  auto* car = new TKClass(nullptr, &table);
  car->FObjectName = HeapStrNew("Car");
  car->FClassName = HeapStrNew("TCar");
  car->Comment = HeapStrNew(ExportAnsi("машина"));
  // AddProperty returns the index that the setters and GetProperty take.
  const int32_t name = car->AddProperty("Name", kRecString);
  car->SetString(name, ExportAnsi("Седан").c_str());
  car->GetProperty(name)->PropComment = HeapStrNew(ExportAnsi("название"));
  car->GetProperty(name)->Access = kAccessExport;
  car->GetProperty(name)->Inter = 1;
  car->SetInteger(car->AddProperty("Doors", kRecInteger), -4);
  const int32_t mass = car->AddProperty("Mass", kRecReal);
  // The third has no finite decimal form, so the exported text also depends on how reals are
  // rounded.
  car->SetReal(mass, 1250.0 + 1.0 / 3);
  car->GetProperty(mass)->Access = kAccessImpex;
  const int32_t tags = car->AddProperty("Tags", kRecString);
  car->MakeList(tags);
  for (const char* t : {"red", "fast"}) {
    PHeapStr h = HeapStrNew(t);
    auto* list = static_cast<TDMA*>(car->GetProperty(tags)->Value);
    // PutItem takes the address of the element, here of the string pointer itself; writing at
    // index Count() appends.
    list->PutItem(list->Count(), &h);
  }
  // Of the eight properties only Name and Tags have Inter set, and the tree test counts on just
  // these two being shown.
  car->GetProperty(tags)->Inter = 1;
  car->AddProperty("Body", kRecRecord);
  // The record's fields are declared before a value is set through the path "Body.W".
  car->Records.AddField("Body", 1);
  car->Records.AddRecordField("Body", "W", kRecReal, 1);
  car->SetRealByName("Body.W", 2);
  const int32_t on = car->AddProperty("On", kRecBoolean);
  car->SetBoolean(on, 1);
  car->GetProperty(on)->Access = kAccessImport;
  car->SetString(car->AddProperty("Grade", kRecChar), "x");
  car->AddProperty("Empty", kRecInteger);
  TKClass* engine = car->AddObject("Engine");
  engine->FClassName = HeapStrNew("TPart");
  engine->AddObject("Bolt")->FClassName = HeapStrNew("TBolt");
  car->AddObject("Spare")->FClassName = HeapStrNew("TWheel");
  return car;
}

TEST(ModelExportTest, TextMatchesGolden) {
  TClassTable table;
  TKClass* car = BuildCar(table);
  test::TempDir dir;
  const std::string file = (dir.path() / "car.tp").string();
  ASSERT_TRUE(ExportModelText(*car, file));
  const std::string text = test::ReadFileBytes(file);
  const std::string head = "// Kavro 1.98   Model export file  " + ModelExportDate() + "\r\n";
  // Stops the test on a wrong head line, because the substr below would throw if the text were
  // shorter than the head.
  ASSERT_EQ(text.substr(0, head.size()), head);
  // The head line carries the current date, so it is built at run time and cut off here; the
  // golden file holds only what follows it.
  EXPECT_EQ(text.substr(head.size()),
            test::ReadFileBytes(std::string(KV_TEST_DATA) + "/classmodel/model_export.tp"));
  EXPECT_EQ(ModelExportDate().size(), 10u);
  table.DestroyAll();
}

TEST(ModelExportTest, TreeShowsInterfacePropertiesAndVisibleObjects) {
  TClassTable table;
  TKClass* car = BuildCar(table);
  // Spare is grouped and inactive: left out. Engine's interface property imports Doors' twin
  // from the car.
  car->Object(1)->Group = 1;
  car->Object(1)->Active = 0;
  // Objects are numbered in the order they were added: Engine is 0 and Spare is 1.
  TKClass* engine = car->Object(0);
  const int32_t imp = engine->AddProperty("Name", kRecString);
  // This property is given no value of its own. The text expected in its value column below is
  // that of the car's Name, which has export access.
  engine->GetProperty(imp)->Access = kAccessImport;
  engine->GetProperty(imp)->Inter = 1;
  engine->GetProperty(imp)->PropComment = HeapStrNew("imported");
  // Has a value but no Inter flag, so it must not add a third child to Engine.
  const int32_t hidden = engine->AddProperty("Hidden", kRecInteger);
  engine->SetInteger(hidden, 1);

  platform::TTreeModel tree;
  // UserTree has to drop this item, otherwise the tree would have two roots.
  tree.AddItem("stale");
  UserTree(&tree, car, 1, 1, nullptr, -1, nullptr);
  ASSERT_EQ(tree.Items.size(), 1u);
  const platform::TTreeNode* root = tree.First();
  EXPECT_TRUE(root->Expanded);
  EXPECT_EQ(root->Text, ExportAnsi("машина"));
  EXPECT_EQ(root->Data, car);
  EXPECT_EQ(root->ColumnText.at(1), "Car");
  EXPECT_EQ(root->ImageIndex, 3);
  EXPECT_EQ(root->StateImageIndex, 3);
  ASSERT_EQ(root->Children.size(), 3u);  // Name, Tags, Engine
  const platform::TTreeNode& name = *root->Children[0];
  EXPECT_EQ(name.Text, ExportAnsi("название"));
  EXPECT_EQ(name.ColumnText, (std::vector<std::string>{"", "Name", "0", "string", ExportAnsi("Седан")}));
  EXPECT_EQ(name.ImageIndex, 1);
  EXPECT_EQ(root->Children[1]->ColumnText.at(4), "(\"red\",\"fast\")");
  const platform::TTreeNode& eng = *root->Children[2];
  EXPECT_EQ(eng.Data, engine);
  EXPECT_EQ(eng.ColumnText.at(1), "Engine");
  ASSERT_EQ(eng.Children.size(), 2u);  // the imported Name, then Bolt
  EXPECT_EQ(eng.Children[0]->ImageIndex, 4);
  EXPECT_EQ(eng.Children[0]->ColumnText.at(4), ExportAnsi("Седан"));
  EXPECT_EQ(eng.Children[1]->ColumnText.at(1), "Bolt");

  // A filter lets only its names pass; without bit 0 no property shows.
  const char* filter[] = {"TAGS"};
  // "TAGS" finds the property Tags, so the filter ignores case. The number after the filter is 0
  // for one name and was -1 for none. Neither Name nor Engine remains under the root.
  UserTree(&tree, car, 0, 1, filter, 0, nullptr);
  ASSERT_EQ(tree.First()->Children.size(), 1u);
  EXPECT_EQ(tree.First()->Children[0]->ColumnText.at(1), "Tags");
  // The same filter still names Tags, but with the flag at 0 only the root node is left.
  UserTree(&tree, car, 0, 0, filter, 0, nullptr);
  EXPECT_EQ(tree.TotalCount(), 1u);
  table.DestroyAll();
}

}  // namespace
}  // namespace kv
