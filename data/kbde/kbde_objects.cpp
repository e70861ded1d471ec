/*
 * Finds numbered objects by a linear search behind a one-entry cache and holds the state they
 * share. Kbde() builds that state on first use. KbdeFreeAll takes it down from users to used:
 * grids, outside queries, tables, queries, then databases.
 */
#include "data/kbde/kbde_objects.h"

#include "data/kbde/kbde_grids.h"

namespace kv::kbde {

int32_t TSlotTable::Find(int32_t number) const {
  if (number == cachedNumber_ && cachedIndex_ >= 0 && cachedIndex_ < Count()) return cachedIndex_;
  for (int32_t i = 0; i < Count(); ++i) {
    // -1 marks a freed slot, so a search for -1 must miss even when such slots exist.
    if (NumberAt(i) == number && number != -1) {
      cachedNumber_ = number;
      cachedIndex_ = i;
      return i;
    }
  }
  return -1;
}

int32_t TSlotTable::NextNumber() const {
  int32_t high = 0;
  for (int32_t i = 0; i < Count(); ++i) high = std::max(high, NumberAt(i));
  return high < 1 ? 1 : high + 1;
}

TKbdeState& Kbde() {
  static TKbdeState state;
  return state;
}

void KbdeFreeAll() {
  TKbdeState& k = Kbde();
  // Grids show the datasets: they go first.
  KbdeFreeGrids();
  k.OutsideQueries.clear();
  for (auto& t : k.Tables.Items) {
    try {
      // The dataset may work on OwnConnection, so it has to go first.
      t.DataSet.reset();
      t.OwnConnection.reset();
    } catch (...) {
    }
  }
  for (auto& q : k.Queries.Items) {
    try {
      q.DataSet.reset();
      q.OwnConnection.reset();
    } catch (...) {
    }
  }
  for (auto& d : k.Databases.Items) {
    try {
      // Rollback has its own try, so a failure here still lets the connection be freed.
      if (d.Connection && d.Connection->Connected() && d.Connection->InTransaction()) d.Connection->Rollback();
    } catch (...) {
    }
    try {
      d.Connection.reset();
    } catch (...) {
    }
  }
  k.Tables.Clear();
  k.Queries.Clear();
  k.Databases.Clear();
  k.LastCode = 0;
  k.LastText.clear();
}

platform::db::TDbConnection* KbdeConnectionOf(int32_t databaseNumber) {
  TKbdeState& k = Kbde();
  TDatabaseSlot* d = k.Databases.At(k.Databases.Find(databaseNumber));
  return d ? d->Connection.get() : nullptr;
}

}  // namespace kv::kbde
