/*
 * Keeps two lists of numbered key groups, collects notes on which groups belong together, and
 * finally joins the lists through opposite keys. Init comes first; AddKey and PutKey then grow the
 * groups, while NoteEquivalent gathers group numbers in merge records that ApplyMerges carries out
 * on one list. JoinLists matches keys of list 1 with their negatives and leaves the united groups
 * in list 1, where NextGroupKey walks them. A count_ of 1 turns the building and joining steps
 * into no-ops, also when JoinLists itself has set it.
 */
#include "geometry/solids/boolean/key_groups.h"

#include <algorithm>
#include <cstdlib>

namespace kv {

TKgmKeyGroups KgmKeyGroups;

namespace {

bool Holds(const TKgmKeyGroups::TGroup& g, int32_t key) {
  return std::find(g.Keys.begin(), g.Keys.end(), key) != g.Keys.end();
}

// By absolute value, a newer key before an older one of the same absolute value.
void InsertKey(std::vector<int32_t>& keys, int32_t key) {
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
  // The search stops at the first equal or larger absolute value, so -5 put into {2, 5, 9} gives
  // {2, -5, 5, 9}.
  auto at = std::find_if(keys.begin(), keys.end(), [&](int32_t k) { return std::abs(k) >= std::abs(key); });
  keys.insert(at, key);
}

bool InRecord(const TKgmKeyGroups::TMerge& r, int32_t n) {
  return r.Id == n || std::find(r.Members.begin(), r.Members.end(), n) != r.Members.end();
}

void InsertMember(std::vector<int32_t>& members, int32_t n) {
  auto at = std::lower_bound(members.begin(), members.end(), n);
  if (at == members.end() || *at != n) members.insert(at, n);
}

}  // namespace

void TKgmKeyGroups::Init(int32_t count) {
  groups1_.clear();
  groups2_.clear();
  merges_.clear();
  absorbed_.clear();
  count_ = count;
  lastId_ = 0;
  cursor_ = 0;
}

// Both lists draw their numbers from lastId_, so no number occurs in both: after Init(0),
// AddKey(1, 5) gives 1 and AddKey(2, 5) stores -5 in list 2 and gives 2.
int32_t TKgmKeyGroups::AddKey(int index, int32_t key) {
  if (count_ == 1) return 1;
  if (index == 2) key = -key;
  std::vector<TGroup>& list = List(index);
  for (const TGroup& g : list)
    if (Holds(g, key)) return g.Id;
  list.push_back({++lastId_, {key}});
  return lastId_;
}

// A key held by another group of the same list pulls that whole group into the target. The target
// keeps its number even if it is the larger one; an unknown id changes nothing.
void TKgmKeyGroups::PutKey(int index, int32_t& id, int32_t key) {
  if (count_ == 1) return;
  if (index == 2) key = -key;
  std::vector<TGroup>& list = List(index);
  auto target = std::find_if(list.begin(), list.end(), [&](const TGroup& g) { return g.Id == id; });
  if (target == list.end()) return;
  if (Holds(*target, key)) return;
  auto other = std::find_if(list.begin(), list.end(), [&](const TGroup& g) { return g.Id != id && Holds(g, key); });
  if (other == list.end()) {
    InsertKey(target->Keys, key);
    return;
  }
  for (int32_t k : other->Keys) InsertKey(target->Keys, k);
  const int32_t gone = other->Id;
  // Finds the place that keeps absorbed_ decreasing: 5 goes before the 4 in {7, 4, 2}. The erase
  // comes last because it invalidates both target and other.
  auto at = std::find_if(absorbed_.begin(), absorbed_.end(), [&](int32_t n) { return n <= gone; });
  if (at == absorbed_.end() || *at != gone) absorbed_.insert(at, gone);
  list.erase(other);
}

bool TKgmKeyGroups::IsAbsorbed(int32_t id) const {
  return std::find(absorbed_.begin(), absorbed_.end(), id) != absorbed_.end();
}

// A number belongs to one record at most, so a number found elsewhere unites the two records. With
// 1:[4] and 2:[3], adding 4 to the second gives 1:[2, 3, 4], and `record` is moved to the
// survivor's index.
void TKgmKeyGroups::AddToMerge(size_t& record, int32_t number) {
  if (InRecord(merges_[record], number)) return;
  for (size_t other = 0; other < merges_.size(); ++other) {
    if (other == record || !InRecord(merges_[other], number)) continue;
    // The record with the smaller number keeps the other's number and members.
    size_t keep = merges_[other].Id < merges_[record].Id ? other : record;
    const size_t drop = keep == other ? record : other;
    InsertMember(merges_[keep].Members, merges_[drop].Id);
    for (int32_t m : merges_[drop].Members) InsertMember(merges_[keep].Members, m);
    merges_.erase(merges_.begin() + static_cast<long>(drop));
    if (drop < keep) --keep;
    record = keep;
    return;
  }
  InsertMember(merges_[record].Members, number);
}

// Reduces the three numbers to the distinct ones not absorbed, in ascending order, and records
// them if two or more remain. For (8, 3, 5) with 5 absorbed, n falls to 2, b becomes 8 and the
// record is 3:[8].
void TKgmKeyGroups::NoteEquivalent(int32_t a, int32_t b, int32_t c) {
  if (count_ == 1) return;
  int32_t v[3] = {a, b, c};
  std::sort(v, v + 3);
  a = v[0], b = v[1], c = v[2];
  int n = 1 + (b != a) + (c != b);
  if (n == 2 && b == a) b = c;  // the two distinct values are a and c
  if (n == 3 && IsAbsorbed(c)) n = 2;
  if (IsAbsorbed(a)) {
    n = std::max(n - 1, 0);
    a = b;
    if (n > 1) b = c;
    if (IsAbsorbed(a)) {
      n = std::max(n - 1, 0);
      a = b;
    }
  } else if (IsAbsorbed(b)) {
    n = n - 1;
    if (n > 1) b = c;
  }
  if (n < 2) return;
  size_t record = merges_.size();
  size_t place = merges_.size();
  for (size_t r = 0; r < merges_.size(); ++r) {
    // Records ascend by Id and members are larger than their Id, so a record holding `a` as a
    // member comes before the first Id >= a. That index is also where a new record keeps the
    // order.
    if (merges_[r].Id >= a) {
      if (merges_[r].Id == a) record = r;
      place = r;
      break;
    }
    if (InRecord(merges_[r], a)) {
      record = r;
      break;
    }
  }
  if (record == merges_.size()) {
    merges_.insert(merges_.begin() + static_cast<long>(place), TMerge{a, {}});
    record = place;
  }
  // This call may unite records and change `record`, so c must go through the updated index.
  AddToMerge(record, b);
  if (n == 3) AddToMerge(record, c);
}

void TKgmKeyGroups::ApplyMerges(int index) {
  if (count_ == 1) return;
  std::vector<TGroup>& list = List(index);
  for (const TMerge& r : merges_) {
    auto target = std::find_if(list.begin(), list.end(), [&](const TGroup& g) { return g.Id == r.Id; });
    if (target == list.end()) continue;
    size_t t = static_cast<size_t>(target - list.begin()), pos = t;
    for (int32_t m : r.Members) {
      size_t found = list.size();
      // Members and group numbers both ascend, so the search goes on from the last erased
      // position; after a miss it starts again at the target.
      for (size_t i = pos; i < list.size(); ++i)
        if (list[i].Id == m) {
          found = i;
          break;
        }
      if (found == list.size() || found == t) {
        pos = t;
        continue;
      }
      for (int32_t k : list[found].Keys) InsertKey(list[t].Keys, k);
      list.erase(list.begin() + static_cast<long>(found));
      if (found < t) --t;
      pos = std::min(found, list.size());
    }
  }
  // The notes serve a single call: a following ApplyMerges for the other list finds no records
  // unless new ones are noted.
  merges_.clear();
  absorbed_.clear();
}

// The caller has already removed the opposite of keys[at] from S. With G {3, 5, 8}, at 0 and S
// {-8, -9} left, 8 moves up behind 3, then -9 is sorted in behind the run: {3, 8, 5, -9},
// returning 2.
size_t TKgmKeyGroups::JoinPartner(TGroup& g, size_t at, TGroup& s) {
  std::vector<int32_t>& keys = g.Keys;
  keys[at] = std::abs(keys[at]);
  size_t joined = at + 1;
  // Keys of G whose exact opposite S holds join behind the run, made positive.
  for (size_t j = joined; j < keys.size(); ++j) {
    auto opposite = std::find(s.Keys.begin(), s.Keys.end(), -keys[j]);
    if (opposite == s.Keys.end()) continue;
    s.Keys.erase(opposite);
    const int32_t key = std::abs(keys[j]);
    keys.erase(keys.begin() + static_cast<long>(j));
    keys.insert(keys.begin() + static_cast<long>(joined), key);
    ++joined;
  }
  for (int32_t k : s.Keys) {
    if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
    size_t i = keys.size();
    while (i > joined && std::abs(keys[i - 1]) > std::abs(k)) --i;
    keys.insert(keys.begin() + static_cast<long>(i), k);
  }
  s.Keys.clear();
  return joined;
}

void TKgmKeyGroups::JoinLists() {
  if (count_ <= 1) return;
  for (size_t gi = 0; gi < groups1_.size(); ++gi) {
    for (size_t ki = 0; ki < groups1_[gi].Keys.size(); ++ki) {
      const int32_t k = groups1_[gi].Keys[ki];
      // A negative key came over from list 2, so its positive is sought in the later groups of
      // list 1; the erased partner then lies behind gi, which stays valid.
      std::vector<TGroup>& partners = k > 0 ? groups2_ : groups1_;
      const size_t from = k > 0 ? 0 : gi + 1;
      size_t si = from;
      while (si < partners.size() && !Holds(partners[si], -k)) ++si;
      if (si == partners.size()) continue;  // no partner: broken input, the key stays
      TGroup& s = partners[si];
      s.Keys.erase(std::find(s.Keys.begin(), s.Keys.end(), -k));
      ki = JoinPartner(groups1_[gi], ki, s) - 1;  // on after the joined run
      partners.erase(partners.begin() + static_cast<long>(si));
    }
  }
  count_ = static_cast<int32_t>(groups1_.size());
}

// JoinLists leaves the cursor alone, so pass restart to begin a new walk.
int32_t TKgmKeyGroups::NextGroupKey(bool restart) {
  if (restart) cursor_ = 0;
  if (cursor_ >= groups1_.size()) return 0;
  const TGroup& g = groups1_[cursor_++];
  return g.Keys.empty() ? 0 : g.Keys.front();
}

void TKgmKeyGroups::Done() {
  groups1_.clear();
  groups2_.clear();
}

}  // namespace kv
