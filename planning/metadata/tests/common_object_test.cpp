// The common object base: the key index over codes, GUID codes, re-keying,
// DBKod and DBName, property queries, line-break folding and structure rows.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "planning/metadata/common_object.h"
#include "planning/metadata/tests/planning_database.h"

namespace kv::planning {
namespace {

using test::W;

// Adds nothing but the inherited constructors, so what the tests observe is the behaviour of
// TCommon itself.
class TItem : public TCommon {
 public:
  using TCommon::TCommon;
};

// The load and save overrides are empty, so these lists live in memory only. Of the two
// constructor arguments the tests pass, the first is null (no parent) and the second says whether
// the list owns its items.
class TItemList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TItemList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  void LoadFromDB(const std::string&) override {}
};

// The code is set before AddItem, so the item enters the key index under `kod` at once. The lists
// passed here own their items, so the returned pointer holds only while the item stays in the
// list.
TItem* Add(TItemList& list, const std::string& kod) {
  auto* item = new TItem(&list, {});
  item->SetKod(kod);
  TTPMethaList::AddItem(&list, item);
  return item;
}

TEST(CommonObject, AnItemWithoutCodeGetsAGuidFoundInAnyCase) {
  TItemList list(nullptr, true);
  auto* item = new TItem(&list, {});
  TTPMethaList::AddItem(&list, item);
  // Thirty-two upper-case hexadecimal digits, with no braces or hyphens.
  EXPECT_TRUE(std::regex_match(item->Kod, std::regex("[0-9A-F]{32}"))) << item->Kod;
  EXPECT_EQ(item->DBKod, item->Kod);
  std::string lower = item->Kod;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(list.ItemByKey(lower), item);
  auto* other = new TItem(&list, {});
  TTPMethaList::AddItem(&list, other);
  EXPECT_NE(other->Kod, item->Kod);
}

TEST(CommonObject, GuidCodesAreVersionFourAndDistinctPastTheGeneratorsReseed) {
  // Items made without an owner take the code as they enter the list.
  TItemList list(nullptr, true);
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    auto* item = new TItem(nullptr, {});
    TTPMethaList::AddItem(&list, item);
    // 12 + 1 + 3 + 1 + 15 = 32 digits. The thirteenth is the version, 4, and the seventeenth
    // carries the variant, so it can only be 8, 9, A or B.
    ASSERT_TRUE(std::regex_match(item->Kod, std::regex("[0-9A-F]{12}4[0-9A-F]{3}[89AB][0-9A-F]{15}"))) << item->Kod;
    EXPECT_EQ(item->DBKod, item->Kod);
    EXPECT_TRUE(seen.insert(item->Kod).second) << item->Kod;
  }
  // Looks up one code from the middle, which shows that the index keeps the right position and not
  // just distinct codes.
  EXPECT_EQ(list.IndexOfKey(list.GetItem(700)->Kod), 700);
}

// Both texts are converted by W before use, so the comparison under test works on Windows-1251
// bytes and has to fold Cyrillic letters, Ё included. A trailing blank is part of the key.
struct TKeyCase {
  const char* stored;  // UTF-8
  const char* asked;
  bool found;
};

TEST(CommonObject, KeysMatchAcrossLetterCaseLatinAndCyrillic) {
  const TKeyCase cases[] = {
      {"DETAL", "detal", true},        {"Detal", "DETAL", true},       {"ДЕТАЛЬ", "деталь", true},
      {"Сборка-Ёж", "сБОРКА-ёЖ", true}, {"ДЕТАЛЬ", "ДЕТАЛЬ ", false},   {"abc", "abd", false},
  };
  for (const TKeyCase& c : cases) {
    TItemList list(nullptr, true);
    // Takes position 0, so a hit on the second item must yield 1 and cannot be confused with a
    // default of 0.
    Add(list, "FIRST");
    TItem* item = Add(list, W(c.stored));
    EXPECT_EQ(list.IndexOfKey(W(c.asked)) == 1, c.found) << c.stored << " / " << c.asked;
    EXPECT_EQ(list.ItemByKey(W(c.asked)) == item, c.found);
  }
}

TEST(CommonObject, TheLaterOfTwoEqualKeysWinsAfterAddAndAfterRebuild) {
  TItemList list(nullptr, true);
  Add(list, "SAME");
  TItem* second = Add(list, "same");
  EXPECT_EQ(list.ItemByKey("Same"), second);
  // Discards the index, so the next lookup has to rebuild it from the items and must give the same
  // winner as adding them one by one.
  list.InvalidateIndex();
  EXPECT_EQ(list.ItemByKey("SAME"), second);
  // Taking the newer key out brings the older one back.
  list.RemoveKey("SAME");
  EXPECT_EQ(list.IndexOfKey("SAME"), 0);
  // Three deep: each removal brings back the one hidden last, then the key is gone.
  Add(list, "Same");
  // RemoveKey takes out index entries, not items: position 1 lost its key above but is still
  // occupied, so the two new items stand at 2 and 3. The removals below therefore step from 3 to 2
  // to 0 and then to -1, passing over 1.
  Add(list, "sAME");
  EXPECT_EQ(list.IndexOfKey("same"), 3);
  list.RemoveKey("SAME");
  EXPECT_EQ(list.IndexOfKey("same"), 2);
  list.RemoveKey("SAME");
  EXPECT_EQ(list.IndexOfKey("same"), 0);
  list.RemoveKey("SAME");
  EXPECT_EQ(list.IndexOfKey("same"), -1);
}

TEST(CommonObject, TheKeyIndexAgreesWithAPlainModelThroughGrowthRemovalAndReuse) {
  // Adds, re-adds of hidden keys and removals in a fixed pseudo-random order, past several
  // growths of the table and with removed slots taken again, each step checked against a map
  // of every key's positions newest last.
  TKeyIndex index;
  std::map<std::string, std::vector<int32_t>> model;
  // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, make each run repeat the same
  // sequence, so a failing step can be reproduced.
  uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int32_t step = 0; step < 20000; ++step) {
    const std::string key = "K" + std::to_string(next() % 3000);
    if (next() % 3 == 0) {
      index.Remove(key);
      // Removing a key that is not there must change nothing, so the model skips it as well.
      if (auto it = model.find(key); it != model.end()) {
        it->second.pop_back();
        if (it->second.empty()) model.erase(it);
      }
    } else {
      // The step number serves as the position, so it differs for each add and shows which of
      // several equal keys was found.
      index.Add(key, step);
      model[key].push_back(step);
    }
    // The probe is drawn separately from the key just changed, so damage to unrelated entries is
    // noticed too.
    const std::string probe = "K" + std::to_string(next() % 3000);
    const auto it = model.find(probe);
    ASSERT_EQ(index.Find(probe), it == model.end() ? -1 : it->second.back()) << "step " << step << " key " << probe;
  }
  for (const auto& [key, positions] : model) ASSERT_EQ(index.Find(key), positions.back()) << key;
  // Keys are drawn modulo 3000, so K2999 is the highest that can occur and K3000 was never added.
  EXPECT_EQ(index.Find("K3000"), -1);
  index.Clear();
  EXPECT_EQ(index.Find(model.begin()->first), -1);
  // The index must be usable again after Clear, and an empty string is a key like any other.
  index.Add("", 7);
  EXPECT_EQ(index.Find(""), 7);
}

TEST(CommonObject, RemovingThenLookingUpGivesNewPositions) {
  TItemList list(nullptr, true);
  TItem* a = Add(list, "A");
  Add(list, "B");
  Add(list, "C");
  // This lookup makes sure an index is in use before the removals, which shift the positions
  // behind the removed item.
  EXPECT_EQ(list.IndexOfKey("C"), 2);
  EXPECT_EQ(list.RemoveItem(a), 0);
  EXPECT_EQ(list.IndexOfKey("C"), 1);
  EXPECT_EQ(list.IndexOfKey("A"), -1);
  list.DeleteItem(0);
  EXPECT_EQ(list.IndexOfKey("C"), 0);
  TCommon* c = list.GetItem(0);
  // ExtractItem hands the item back alive and the list gives it up, hence the explicit delete
  // below.
  EXPECT_EQ(list.ExtractItem(c), c);
  EXPECT_EQ(list.IndexOfKey("C"), -1);
  delete c;
  EXPECT_THROW(list.GetItem(0), std::out_of_range);
}

TEST(CommonObject, SetKodReKeysAnIndexedItem) {
  TItemList list(nullptr, true);
  Add(list, "X");
  TItem* item = Add(list, "OLD");
  // Looks the old key up first, so that SetKod has to change an index already in use: the old key
  // must vanish and the new one must lead to the same position.
  ASSERT_EQ(list.IndexOfKey("old"), 1);
  item->SetKod(W("Новый"));
  EXPECT_EQ(list.IndexOfKey(W("НОВЫЙ")), 1);
  EXPECT_EQ(list.IndexOfKey("OLD"), -1);
}

TEST(CommonObject, DBKodAndDBNameAreCut) {
  TItem item(nullptr, {});
  // Both lengths exceed the limits: Kod and Name keep the whole text, while DBKod stops at 32
  // characters and DBName at 254.
  const std::string code(40, 'K'), name(300, 'N');
  item.SetKod(code);
  item.SetName(name);
  EXPECT_EQ(item.Kod, code);
  EXPECT_EQ(item.DBKod, code.substr(0, 32));
  EXPECT_EQ(item.Name.size(), 300u);
  EXPECT_EQ(item.DBName.size(), 254u);
  TItem constructed(nullptr, "GIVEN");
  EXPECT_EQ(constructed.Kod, "GIVEN");
  EXPECT_EQ(constructed.DBKod, "") << "the constructor does not set DBKod";
}

TEST(CommonObject, PropertyValuesByName) {
  TItem item(nullptr, "K1");
  item.SetName("Plate");
  std::string v;
  // Property names match in any letter case. An unknown name is no error: it yields the text
  // "null".
  item.GetPropValue("NAME", v);
  EXPECT_EQ(v, "Plate");
  item.GetPropValue("kod", v);
  EXPECT_EQ(v, "K1");
  item.GetPropValue("Size", v);
  EXPECT_EQ(v, "null");
}

TEST(CommonObject, FoldLineBreaks) {
  // A run of line breaks, together with a blank beside it, becomes one blank. At either end of the
  // text it disappears.
  const std::pair<const char*, const char*> cases[] = {
      {"a\r\nb", "a b"}, {"a \r\nb", "a b"}, {"a\r\n b", "a b"}, {"\r\nab", "ab"}, {"ab\r\n", "ab"},
      {"a\n\n\rb", "a b"}, {"", ""}, {"\n", ""}, {"a b", "a b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FoldLineBreaks(in), out) << in;
}

TEST(CommonObject, AnEmptyListWritesNoRowAndAHugeStartOverflows) {
  TItemList list(nullptr, true);
  // The list has no parent, yet the call succeeds because there is no item to write.
  EXPECT_NO_THROW(list.MapToStruct(1, 1));
  Add(list, "A");
  Add(list, "B");
  // The first of the two rows can still be numbered INT32_MAX, but the second would need a number
  // beyond int32_t.
  EXPECT_THROW(list.MapToStruct(1, INT32_MAX), std::overflow_error);
}

TEST(CommonObject, AListThatDoesNotOwnLeavesItsItems) {
  TItemList owner(nullptr, true);
  TItem* a = Add(owner, "A");
  {
    // The inner scope destroys this list before the checks, so both Clear and the destructor have
    // to leave the item alone. Adding it here must not change its Owner either.
    TItemList refs(nullptr, false);
    refs.AddItem(a);
    refs.Clear();
  }
  EXPECT_EQ(owner.ItemByKey("A"), a);
  EXPECT_EQ(a->Owner, &owner);
}

}  // namespace
}  // namespace kv::planning
