#pragma once
// Key groups of the Boolean engine: while two solids are combined every loop of a cut face has
// a key, and the groups learn which keys end up in one connected piece. List 1 holds the first
// operand's groups, list 2 the second's (its keys negated). Group numbers are 32-bit, so a
// merge with more than 255 groups keeps them apart.
//
// The keys of a group are ordered by absolute value; a key and its negative may both be
// present (the newer first), a key only once.
#include <cstdint>
#include <vector>

namespace kv {

class TKgmKeyGroups {
 public:
  struct TGroup {
    int32_t Id = 0;
    std::vector<int32_t> Keys;
  };
  struct TMerge {
    int32_t Id = 0;                // the smallest group number of the record
    std::vector<int32_t> Members;  // further group numbers, ascending
  };

  // count 1: everything is one group and the operations do nothing.
  void Init(int32_t count);
  int32_t AddKey(int index, int32_t key);
  void PutKey(int index, int32_t& id, int32_t key);
  void NoteEquivalent(int32_t a, int32_t b, int32_t c);
  void ClearMerges() { merges_.clear(); }
  bool IsAbsorbed(int32_t id) const;
  void ApplyMerges(int index);
  // Joins the groups of both lists that share opposite keys; Count becomes the groups left.
  void JoinLists();
  // The first key of the group at the cursor, 0 at the end; the cursor moves on.
  int32_t NextGroupKey(bool restart);
  void Done();

  int32_t Count() const { return count_; }
  const std::vector<TGroup>& Groups(int index) const { return index == 1 ? groups1_ : groups2_; }
  const std::vector<TMerge>& Merges() const { return merges_; }
  const std::vector<int32_t>& Absorbed() const { return absorbed_; }

 private:
  std::vector<TGroup>& List(int index) { return index == 1 ? groups1_ : groups2_; }
  // Joins S into G at G's key `at`; the index after the run of joined keys.
  size_t JoinPartner(TGroup& g, size_t at, TGroup& s);
  void AddToMerge(size_t& record, int32_t number);

  std::vector<TGroup> groups1_, groups2_;
  std::vector<TMerge> merges_;
  std::vector<int32_t> absorbed_;  // decreasing
  int32_t count_ = 1;
  int32_t lastId_ = 0;
  size_t cursor_ = 0;
};

extern TKgmKeyGroups KgmKeyGroups;

}  // namespace kv
