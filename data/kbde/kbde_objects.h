#pragma once
// The KBDE module's object tables: numbered databases, queries, tables and grids. A program chooses the numbers; within one kind a number names at most one
// live object. Destroying an object frees it and sets its slot's number to -1; the slot stays.
// New databases and tables are appended; a new query takes the first freed slot. Each kind
// keeps a one-entry cache of the last number found; every change of a table resets it, so
// a lookup never yields an index outside its table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/dataset.h"

namespace kv::platform {
class TDataGrid;
}

namespace kv::kbde {

enum class TBackEnd : uint8_t { Ado = 0, Bde = 1, InterBase = 2 };

struct TDatabaseSlot {
  int32_t Number = -1;
  TBackEnd BackEnd = TBackEnd::Bde;
  std::unique_ptr<platform::db::TDbConnection> Connection;
  // InterBase: the transaction exists from the database's first "open".
  bool HasTransaction = false;
  bool ReadOnly = false;     // a Jet file, or asked for
  std::string Name;          // the connection text (never a password)
  // What "assign" set besides the connection (the password is not kept here).
  std::string User;
  bool Exclusive = false, KeepConnection = false, LoginPrompt = false;
};

struct TDataSetSlot {
  int32_t Number = -1;
  TBackEnd BackEnd = TBackEnd::Bde;
  std::unique_ptr<platform::db::TDataset> DataSet;
  int32_t Database = -1;  // the database's number; -99 for the alias form
  // The alias form owns its connection; so does an InterBase query with a transaction of its
  // own (a branch of its database's attachment).
  std::unique_ptr<platform::db::TDbConnection> OwnConnection;
  bool OwnTransaction = false;
  bool ReadOnlyEngine = false;
};

class TSlotTable {
 public:
  int32_t Find(int32_t number) const;
  void ResetCache() const { cachedNumber_ = -1, cachedIndex_ = -1; }
  // 1 + the highest number held, at least 1.
  int32_t NextNumber() const;

 protected:
  virtual int32_t Count() const = 0;
  virtual int32_t NumberAt(int32_t i) const = 0;
  mutable int32_t cachedNumber_ = -1, cachedIndex_ = -1;
};

template <class TSlot>
class TSlots final : public TSlotTable {
 public:
  std::vector<TSlot> Items;
  TSlot* At(int32_t i) { return i >= 0 && i < Count() ? &Items[static_cast<size_t>(i)] : nullptr; }
  void Clear() {
    Items.clear();
    ResetCache();
  }

 private:
  int32_t Count() const override { return static_cast<int32_t>(Items.size()); }
  int32_t NumberAt(int32_t i) const override { return Items[static_cast<size_t>(i)].Number; }
};

// A grid over a query or a table; the control comes from the host's create hook.
struct TGridSlot {
  int32_t Number = -1;
  int32_t Query = -1, Table = -1;
  platform::TDataGrid* Grid = nullptr;
  bool HasSource = false;
  bool SourceEnabled = false;  // "open" enables it: the grid shows the rows
};

struct TKbdeState {
  TSlots<TDatabaseSlot> Databases;
  TSlots<TDataSetSlot> Queries;
  TSlots<TDataSetSlot> Tables;
  TSlots<TGridSlot> Grids;
  int32_t LastCode = 0;
  std::string LastText;
  bool OwnQueryTransactions = false;
  // Queries made for other libraries (QEL_CreateQuery); they live until the module ends, as
  // the objects they were made from do.
  struct TOutsideQuery {
    std::unique_ptr<platform::db::TDataset> DataSet;
    TBackEnd BackEnd = TBackEnd::Bde;
  };
  std::vector<TOutsideQuery> OutsideQueries;
};

TKbdeState& Kbde();

// Frees every object (rolling back open transactions) and empties the tables; nothing
// escapes.
void KbdeFreeAll();

// The connection a dataset of database `number` works on; nullptr when unknown.
platform::db::TDbConnection* KbdeConnectionOf(int32_t databaseNumber);

}  // namespace kv::kbde
