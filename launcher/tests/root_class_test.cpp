#include "launcher/root_class.h"

#include <gtest/gtest.h>

#include "runtime/model/class_model.h"

namespace kv::launcher {
namespace {

TEST(RootClass, PropertiesAsIntegersAndRoutines) {
  TClassTable table;
  EXPECT_EQ(RootClass(&table), nullptr);
  EXPECT_EQ(RootClass(nullptr), nullptr);
  auto* root = new TKClass(nullptr, &table);
  table.Add(root);
  root->SetInteger(root->AddProperty("NLPC", 1), 12);
  root->SetReal(root->AddProperty("MPanelWith", 2), 184.6);
  root->SetString(root->AddProperty("RightDLL", 0), "rights.dll");
  root->AddMethod("START");
  ASSERT_EQ(RootClass(&table), root);
  const TRootPropertyLookup lookup = RootPropertyLookup(RootClass(&table));
  int32_t v = 0;
  EXPECT_TRUE(lookup("NLPC", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(lookup("MPanelWith", v));
  EXPECT_EQ(v, 185);
  EXPECT_FALSE(lookup("RightDLL", v));  // a string is no integer
  EXPECT_FALSE(lookup("NumLeftPanel", v));
  // Long name first, then the alias, as the builders ask.
  EXPECT_TRUE(ReadRootProperty(lookup, "NumLeftPanel", "NLPC", v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(RootHasMethod(root, "START"));
  EXPECT_FALSE(RootHasMethod(root, "InitW"));
  EXPECT_FALSE(RootHasMethod(nullptr, "START"));
  EXPECT_FALSE(RootPropertyLookup(nullptr)("NLPC", v));
  table.DestroyAll();
}

}  // namespace
}  // namespace kv::launcher
