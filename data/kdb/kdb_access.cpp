/*
 * Opens bases on their engines, keeps their tables open as channels, and reads, moves and writes
 * through the current one. OpenBase and OpenChannel set CurBase and CurChannel, and later calls
 * work on whatever these indexes point at. Most failures end up in ErrorByte and ErrorContext, so
 * callers look there after a call, but InsertRecord and Aggregate let engine exceptions pass. A
 * write only marks its channel; CurrentChannel brings the data up to date through Settle before
 * the channel is next looked at.
 */
#include "data/kdb/kdb_access.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/error_byte.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/database_aliases.h"
#include "platform/paths.h"
#include "runtime/vm/error_reports.h"
#include "errors/kdb.h"

namespace kv::kdb {

namespace db = platform::db;
using platform::AnsiUpperCase;
using platform::FromUtf8;

namespace {

// Cuts control characters as well as blanks. The casts to unsigned char keep bytes from 0x80 up,
// such as code page letters, from comparing as negative and being cut off too.
std::string Trim(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  return std::string(t);
}

bool Same(std::string_view a, std::string_view b) { return AnsiUpperCase(a) == AnsiUpperCase(b); }

// Splits at the first comma only: "BDE, ./shop" gives "./shop", and later commas stay in the
// result. A text without a comma comes back whole and untrimmed.
std::string AfterComma(const std::string& text) {
  const size_t comma = text.find(',');
  return comma == std::string::npos ? text : Trim(std::string_view(text).substr(comma + 1));
}

// The value after "WORD=" in an IB base text, up to a blank, "," or ";".
std::string ValueOf(const std::string& tail, const char* word) {
  // The word is searched in the upper-case copy but the value is cut from the original, so a
  // password keeps its case. This relies on both texts having the same length.
  const std::string upper = AnsiUpperCase(tail);
  const size_t at = upper.find(word);
  if (at == std::string::npos) return {};
  const size_t eq = tail.find('=', at);
  if (eq == std::string::npos) return {};
  const size_t end = tail.find_first_of(" ,;", eq + 1);
  return tail.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
}

// The index is the type code, so the order must match TLangType, and the bound of 14 in the
// functions below must match the number of names.
const char* const kTypeNames[] = {"CHAR", "BYTE", "BOOLEAN", "SHORTINT", "INTEGER", "WORD", "LONGINT",
                                  "SINGLE", "REAL", "DOUBLE", "COMP", "EXTENDED", "STRING", "DATE"};

}  // namespace

// Turns "5-3-2024" into "05.03.2024". On false, out is left as it was.
bool KdbDateText(const std::string& text, std::string& out) {
  int d = 0, m = 0, y = 0;
  char s1 = 0, s2 = 0, extra = 0;
  // The sixth conversion catches trailing text: exactly five results mean that nothing follows the
  // year, while "5-3-2024x" yields six and is refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c%d%c", &d, &s1, &m, &s2, &y, &extra) != 5) return false;
  if ((s1 != '-' && s1 != '.') || s2 != s1 || d < 1 || d > 31 || m < 1 || m > 12 || y < 1 || y > 9999) return false;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
  out = buf;
  return true;
}

// A later call replaces the number and text of an earlier one. Methods that must keep their first
// error therefore save both and set them again at the end.
void KdbError(uint8_t number, const std::string& text) {
  ErrorByte = number;
  ErrorContext = text;
}

uint8_t TypeCodeByName(std::string_view word) {
  for (uint8_t i = 0; i < 14; ++i)
    if (Same(word, kTypeNames[i])) return i;
  // An unknown word cannot be told apart from a real CHAR by the result.
  return kChar;
}

// The top bit is masked off before the lookup, so 0x84 gives the same name as 4, INTEGER. Codes 14
// to 127 give "ERROR".
std::string TypeNameByCode(uint8_t code) { return (code & 0x7F) < 14 ? kTypeNames[code & 0x7F] : "ERROR"; }
bool IsTextType(uint8_t t) { return t == kChar || t == kString || t == kDate; }
// The range test depends on the enum order: BOOLEAN lies between BYTE and EXTENDED and has to be
// taken out separately.
bool IsNumericType(uint8_t t) { return t != kBoolean && t >= kByte && t <= kExtended; }

uint8_t LangTypeOf(const db::TDbField& f) {
  using T = db::TFieldType;
  switch (f.type) {
    case T::String: case T::Memo: case T::WideString: case T::FixedChar:
      // Only a String field of size 1 becomes CHAR. A FixedChar of size 1 is still STRING, as is a
      // String whose size is 0.
      return f.type == T::String && f.size > 0 && f.size <= 1 ? kChar : kString;
    case T::Smallint: case T::Integer: case T::Largeint: case T::AutoInc: return kInteger;
    case T::Word: return kWord;
    case T::Boolean: return kBoolean;
    case T::Float: case T::BCD: case T::Currency: return kDouble;
    case T::Date: case T::Time: case T::DateTime: return kDate;
    default: return kString;
  }
}

// An exception leaving a destructor would end the program, so whatever closing throws is dropped
// here.
TKdbAccess::~TKdbAccess() {
  try {
    CloseBase({});
  } catch (...) {
  }
}

// Masks a password before a text goes into an error message: "PASSWORD=abc, USERNAME=u" becomes
// "PASSWORD=***, USERNAME=u". The value ends at the same characters as in ValueOf, so the two must
// be changed together.
std::string TKdbAccess::Hidden(const std::string& text) const {
  const std::string upper = AnsiUpperCase(text);
  const size_t at = upper.find("PASSWORD");
  if (at == std::string::npos) return text;
  const size_t eq = text.find('=', at);
  if (eq == std::string::npos) return text;
  const size_t end = text.find_first_of(" ,;", eq + 1);
  return text.substr(0, eq + 1) + "***" + (end == std::string::npos ? "" : text.substr(end));
}

// Selects the base if its name is already in the list, compared without case, and otherwise
// connects to it. The name is the text up to ".KDB": "BDE, SHOP.KDB" gives the name "BDE, SHOP"
// and the path "SHOP".
void TKdbAccess::OpenBase(const std::string& text) {
  const std::string upperText = AnsiUpperCase(text);
  const size_t kdb = upperText.find(".KDB");
  const std::string name = Trim(std::string_view(text).substr(0, kdb));
  for (size_t i = 0; i < Bases.size(); ++i)
    if (Same(Bases[i].Name, name)) {
      CurBase = static_cast<int32_t>(i);
      return;
    }
  TKdbBase base;
  base.Name = name;
  base.Path = AfterComma(name);
  // Taken from the full text and not from the name, because user name and password may stand
  // behind the part that was cut off. For "IB, host:/d/b.fdb, USERNAME=u" the database is what
  // lies before the next comma.
  const std::string tail = AfterComma(text);
  const std::string upper = AnsiUpperCase(name);
  std::string failure;
  try {
    if (upper.rfind("ADO", 0) == 0) {
      base.Kind = 3;
      base.Connection = db::NewConnection(db::TDbDriver::Jet, platform::NativePath(base.Path), "", "");
    } else if (upper.rfind("IB", 0) == 0) {
      base.Kind = 2;
      const size_t comma = tail.find(',');
      const std::string database = Trim(std::string_view(tail).substr(0, comma));
      if (database.empty()) {
        Bases.push_back(std::move(base));
        KdbError(err::kdb::BaseNotOpen, FromUtf8(" Не указано имя базы "));
        return;
      }
      base.Connection = db::NewFirebirdConnection(database, ValueOf(tail, "USERNAME"), ValueOf(tail, "PASSWORD"));
    } else {
      base.Kind = 0;
      // An alias wins over a folder of the same name. Only when there is none is the path tried as
      // a folder, with a bare "SHOP" read as "./SHOP".
      if (auto alias = db::FindAlias(base.Path)) {
        base.Connection = db::NewConnection(alias->driver, alias->path, "", "");
      } else {
        std::string folder = base.Path;
        if (folder.find_first_of("\\/") == std::string::npos) folder = "./" + folder;
        if (!std::filesystem::is_directory(platform::NativePath(folder)))
          throw db::TDbError(FromUtf8("Папка базы не найдена: ") + folder);
        base.Connection = db::NewConnection(db::TDbDriver::Folder, folder, "", "");
      }
    }
    base.Connection->Open();
    base.Open = true;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  Bases.push_back(std::move(base));
  if (!failure.empty()) {
    const TKdbBase& b = Bases.back();
    KdbError(err::kdb::BaseNotOpen, b.Kind == 0 ? FromUtf8(" (База: ") + Hidden(text) + ") " + failure
                             : FromUtf8(" База: ") + Hidden(text) + FromUtf8(" Строка доступа: ") + Hidden(b.Path) + " " +
                                   failure);
    return;
  }
  CurBase = static_cast<int32_t>(Bases.size() - 1);
  EndReached = false;
}

// Closes the channel at the index, or the current one for -1; an index out of range does nothing.
// No channel is current afterwards, whichever was closed, because erasing a slot can shift the
// others.
void TKdbAccess::CloseChannel(int32_t index) {
  if (index == -1) index = CurChannel;
  if (index < 0 || index >= static_cast<int32_t>(Channels.size())) return;
  CurChannel = -1;
  TKdbChannel& c = Channels[static_cast<size_t>(index)];
  c.DataSet.reset();
  c.BaseName.clear();
  c.TableName.clear();
  c.Condition = {};
  c.Stale = c.Written = c.Deleted = false;
  c.Unread.clear();
  // Slot 0 is emptied but never erased, so keyed channels keep starting at 1. Erasing a higher
  // slot moves those after it down by one, and indexes held elsewhere must allow for that.
  if (index > 0) Channels.erase(Channels.begin() + index);
}

// Channels go before their bases, because each dataset holds a plain pointer to its base's
// connection.
void TKdbAccess::CloseBase(const std::string& name) {
  if (name.empty()) {
    for (int32_t i = static_cast<int32_t>(Channels.size()) - 1; i >= 0; --i) CloseChannel(i);
    Channels.clear();
    Bases.clear();
    CurBase = -1;
    CurChannel = -1;
    return;
  }
  bool inUse = false;
  // Runs backwards because CloseChannel may erase the slot it is given, which moves only slots
  // already visited.
  for (int32_t i = static_cast<int32_t>(Channels.size()) - 1; i >= 0; --i) {
    if (!Same(Channels[static_cast<size_t>(i)].BaseName, name)) continue;
    // Channels with key 0 are closed along with the base. One with any other key keeps the base
    // open, and the call then returns without an error.
    if (Channels[static_cast<size_t>(i)].Key == 0) CloseChannel(i);
    else inUse = true;
  }
  if (inUse) return;
  for (int32_t i = static_cast<int32_t>(Bases.size()) - 1; i >= 0; --i) {
    if (!Same(Bases[static_cast<size_t>(i)].Name, name)) continue;
    Bases.erase(Bases.begin() + i);
    // Erasing shifts the later bases, and the stored indexes have to follow. With base 1 of 0, 1
    // and 2 erased, a channel on base 2 now says 1, and a CurBase of 1 becomes -1.
    for (TKdbChannel& c : Channels)
      if (c.Base > i) --c.Base;
    if (CurBase == i) CurBase = -1;
    else if (CurBase > i) --CurBase;
  }
}

// Makes a new folder and opens it as a base. If the alias or path already exists, or the folder
// cannot be made, the error is recorded and opening is still tried.
void TKdbAccess::CreateBase(const std::string& text, const std::string& comment) {
  std::string folder = AfterComma(text);
  if (folder.find_first_of("\\/") == std::string::npos) folder = "./" + folder;
  std::string opened = folder;
  const std::string shown = FromUtf8(" База: ") + text + FromUtf8(" Комментарий: ") + comment + FromUtf8(" Тип: 0");
  std::error_code ec;
  const std::string native = platform::NativePath(folder);
  if (db::FindAlias(AfterComma(text)) || std::filesystem::exists(native, ec)) {
    KdbError(err::kdb::Exists, FromUtf8("База с таким именем уже существует ") + shown);
  } else if (!std::filesystem::create_directory(native, ec)) {
    KdbError(err::kdb::DatabaseError, FromUtf8(" Ошибка при создании базы") + shown);
  } else {
    opened = "BDE, " + folder;
  }
  // Kept aside because OpenBase may report a failure of its own and replace the first error.
  const uint8_t err = ErrorByte;
  const std::string context = ErrorContext;
  OpenBase(opened);
  if (err) KdbError(err, context);  // an existing folder is opened, the error stays
}

std::vector<std::string> TKdbAccess::TableNames(const std::string& base) {
  if (!base.empty()) OpenBase(base);
  // Stops on this error value whether OpenBase has just set it or it was pending before the call.
  if (ErrorByte == 23) return {};
  TKdbBase* b = CurrentBase();
  if (!b) {
    KdbError(err::kdb::BaseNotOpen, FromUtf8(" База: "));
    return {};
  }
  try {
    return b->Connection->TableNames();
  } catch (const std::exception& e) {
    KdbError(err::kdb::DatabaseError, FromUtf8(" База: ") + Hidden(base) + " " + e.what());
    return {};
  }
}

// Creates the table on the current base and then opens it as the TABLE channel. The opening is
// tried even when creation failed, so a table that already exists ends up open with the Exists
// error set.
void TKdbAccess::CreateTable(const std::string& table, const TFldList& fields) {
  TKdbBase* b = CurrentBase();
  if (b) {
    // The table is made on the base's own connection, whatever its engine.
    try {
      bool exists = false;
      for (const std::string& t : b->Connection->TableNames()) exists = exists || Same(t, table);
      if (exists) {
        KdbError(err::kdb::Exists, FromUtf8(" Таблица: ") + table + FromUtf8(" Тип: 0"));
      } else {
        std::string sql = "CREATE TABLE " + b->Connection->QuoteIdentifier(table) + " (";
        for (size_t i = 0; i < fields.size(); ++i) {
          const TFldEntry& f = fields[i];
          std::string type;
          switch (f.Kind) {
            case kChar: type = "varchar(1)"; break;
            // A string field without a positive length gets 255 characters.
            case kString: type = "varchar(" + std::to_string(f.Length > 0 ? f.Length : 255) + ")"; break;
            case kBoolean: type = "boolean"; break;
            case kSingle: case kReal: case kDouble: case kComp: case kExtended: type = "double precision"; break;
            case kDate: type = "date"; break;
            // Takes the whole-number kinds, from BYTE to LONGINT, and any code that has no case of
            // its own.
            default: type = "integer"; break;
          }
          sql += (i ? ", " : "") + b->Connection->QuoteIdentifier(f.Name) + " " + type;
        }
        b->Connection->Execute(sql + ")");
      }
    } catch (const std::exception& e) {
      KdbError(err::kdb::DatabaseError, FromUtf8(" Таблица: ") + table + FromUtf8(" Тип: 0 ") + e.what());
    }
  }
  const uint8_t err = ErrorByte;
  const std::string context = ErrorContext;
  // Cleared so that the error just recorded cannot make OpenChannel turn back early. It is
  // restored after the table has been opened.
  ErrorByte = 0;
  OpenChannel({}, table, 0, {}, false);
  if (err) KdbError(err, context);
}

// Opens a table on the named base, or on the current one if the name is empty, and makes it the
// current channel. With newChannel the key must not belong to a channel that has a table;
// otherwise slot 0 is reused. Returns the slot, or -1 with an error set. Adding a slot can move
// the vector, so pointers to channels taken before the call must not be used after it.
int32_t TKdbAccess::OpenChannel(const std::string& base, const std::string& table, int32_t key, TCondition condition,
                                bool newChannel) {
  if (!base.empty()) OpenBase(base);
  else if (!CurrentBase()) {
    CurBase = -1;
    KdbError(err::kdb::BaseNotOpen, FromUtf8(" (База:") + FromUtf8(" Таблица:") + table + " )");
  }
  if (ErrorByte == 23) return -1;
  size_t slot;
  if (newChannel) {
    for (const TKdbChannel& c : Channels)
      if (c.Key == key && c.TableName.size()) {
        KdbError(err::kdb::ChannelTaken, "");
        return -1;
      }
    // Holds slot 0 free for the TABLE channel, so the first keyed channel gets slot 1 even if no
    // table was opened before.
    if (Channels.empty()) Channels.emplace_back();
    Channels.emplace_back();
    slot = Channels.size() - 1;
  } else {
    if (!Channels.empty()) CloseChannel(0);
    else Channels.emplace_back();
    slot = 0;
  }
  // Set only now because CloseChannel above resets it to -1.
  CurChannel = static_cast<int32_t>(slot);
  TKdbChannel& c = Channels[slot];
  TKdbBase& b = *CurrentBase();
  c.BaseName = base.empty() ? b.Name : Trim(std::string_view(base).substr(0, AnsiUpperCase(base).find(".KDB")));
  c.Base = CurBase;
  c.TableName = table;
  c.Key = key;
  c.Condition = std::move(condition);
  const std::string shown = FromUtf8(" База: ") + Hidden(c.BaseName) + FromUtf8(" Таблица: ") + table;
  try {
    bool exists = false;
    // Looking the name up first lets a missing table be reported as TableNotFound, apart from
    // engine failures, which the handler below reports.
    for (const std::string& t : b.Connection->TableNames()) exists = exists || Same(t, table);
    if (!exists) {
      CurChannel = -1;
      KdbError(err::kdb::TableNotFound, FromUtf8(" Таблица не найдена в базе данных (") + shown + " )");
      return -1;
    }
    c.DataSet = std::make_unique<db::TDataset>(b.Connection.get());
    c.DataSet->SetTableName(table);
    // Condition, parameters and order have to be in place before Open, which runs the query.
    c.DataSet->SetTableSelection(c.Condition.Sql, c.Condition.Params, c.Condition.OrderBy);
    c.DataSet->ReadOnly = b.Kind == 3;
    c.DataSet->Open();
  } catch (const std::exception& e) {
    c.DataSet.reset();
    CurChannel = -1;
    KdbError(err::kdb::BaseNotOpen, FromUtf8("; Системное сообщение \"") + e.what() + "\"" + shown);
    return -1;
  }
  // The row count is the result a program reads after opening a table.
  BaseRes = c.DataSet->RecordCount();
  c.RecNo = 1;
  EndReached = false;
  return CurChannel;
}

// A slot without a dataset is passed over. The channel keeps its own record number, but EndReached
// is shared by all channels, so it is cleared on the switch.
void TKdbAccess::SelectChannel(int32_t key) {
  for (size_t i = 0; i < Channels.size(); ++i)
    if (Channels[i].Key == key && Channels[i].DataSet) {
      CurChannel = static_cast<int32_t>(i);
      EndReached = false;
      return;
    }
  KdbError(err::kdb::ChannelMissing, "");
}

void TKdbAccess::CloseChannelByKey(int32_t key) {
  // Starts at 1, so the TABLE channel cannot be closed by key.
  for (size_t i = 1; i < Channels.size(); ++i)
    if (Channels[i].Key == key) {
      CloseChannel(static_cast<int32_t>(i));
      return;
    }
  KdbError(err::kdb::ChannelMissing, "");
}

// Gives the channel as it stands, without settling its writes; a closed slot counts as missing.
// The pointer holds only until Channels gains or loses a slot.
TKdbChannel* TKdbAccess::Channel(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Channels.size())) return nullptr;
  TKdbChannel& c = Channels[static_cast<size_t>(index)];
  return c.DataSet ? &c : nullptr;
}

TKdbChannel* TKdbAccess::CurrentChannel() {
  TKdbChannel* c = Channel(CurChannel);
  if (c) Settle(*c);
  return c;
}

// Reads the fields from a channel that already shows the table, or opens one for the purpose. The
// caller's current channel, base and error byte are put back afterwards.
bool TKdbAccess::GetTableInfo(const std::string& base, const std::string& table, TFldList& list) {
  list.clear();
  auto fill = [&](const db::TDataset& ds) {
    for (const db::TDbField& f : ds.Fields()) {
      TFldEntry e;
      e.Name = f.name;
      e.Kind = LangTypeOf(f);
      // Only STRING fields carry a length; the others get -1.
      e.Length = static_cast<int16_t>(e.Kind == kString ? f.size : -1);
      list.push_back(std::move(e));
    }
  };
  for (auto it = Channels.rbegin(); it != Channels.rend(); ++it)
    if (it->DataSet && Same(it->TableName, table) && (base.empty() || Same(it->BaseName, base))) {
      fill(*it->DataSet);
      return true;
    }
  // Opened here under a key no program holds, and only what was opened here is closed.
  const int32_t savedChannel = CurChannel, savedBase = CurBase;
  const size_t basesBefore = Bases.size();
  const uint8_t savedError = ErrorByte;
  int32_t key = INT32_MIN;
  for (bool used = true; used; ++key) {
    used = false;
    for (const TKdbChannel& c : Channels) used = used || c.Key == key;
    if (!used) break;
  }
  // An error still pending from earlier could otherwise stop OpenChannel before it looks for the
  // table.
  ErrorByte = 0;
  const int32_t at = OpenChannel(base, table, key, {}, true);
  bool ok = false;
  if (at >= 0) {
    fill(*Channels[static_cast<size_t>(at)].DataSet);
    ok = true;
    CloseChannel(at);
  }
  // OpenBase adds at most one base, so a longer list means the last one is ours. Removing the last
  // leaves the other indexes alone, and savedBase stays valid.
  if (Bases.size() > basesBefore) CloseBase(Bases.back().Name);
  CurChannel = savedChannel;
  CurBase = savedBase;
  ErrorByte = savedError;
  if (!ok) KdbError(err::kdb::TableNotFound, "");
  return ok;
}

int32_t TKdbAccess::FindField(const std::string& name) {
  TKdbChannel* c = CurrentChannel();
  return c ? c->DataSet->FieldIndex(name) : -1;
}

int32_t TKdbAccess::CurrentRecNo() {
  TKdbChannel* c = CurrentChannel();
  return c ? c->RecNo : -1;
}

int32_t TKdbAccess::RecordCount() {
  TKdbChannel* c = CurrentChannel();
  return c ? c->DataSet->RecordCount() : 0;
}

// Goes to record n by a relative move, which works because the dataset stands on RecNo; -1 means
// stay. From record 3 to 10 it asks for 7 steps, and if fewer are made it sets an error.
void TKdbAccess::MoveTo(int32_t n) {
  TKdbChannel* c = CurrentChannel();
  if (!c || n == -1) return;
  db::TDataset& ds = *c->DataSet;
  const int32_t d = n - c->RecNo;
  if (d == 0) {
    EndReached = false;
  } else {
    const int32_t moved = ds.MoveBy(d);
    if (moved != d || ds.IsEmpty()) {
      const bool end = ds.Eof();
      if (end) EndReached = true;
      KdbError(err::kdb::BadRecordNumber, FromUtf8(" База: ") + Hidden(c->BaseName) + FromUtf8(" Таблица: ") + c->TableName +
                       FromUtf8(" Задан неверный номер записи ") +
                       FromUtf8(end ? "Достигнута последняя запись в таблице" : "Достигнута первая запись в таблице"));
      // After a short move the channel stays on the record it did reach, so RecNo and BaseRes take
      // that number and not the one asked for.
      n = RecalcRecNo();
    }
  }
  c->RecNo = n;
  BaseRes = n;
}

int32_t TKdbAccess::RecalcRecNo() {
  TKdbChannel* c = CurrentChannel();
  if (!c) {
    KdbError(err::kdb::ChannelMissing, "");
    return -1;
  }
  // Record numbers start at 1, so an empty table also gives 1.
  const int32_t n = std::max(1, c->DataSet->RecNo());
  c->RecNo = n;
  return n;
}

void TKdbAccess::Next() {
  TKdbChannel* c = CurrentChannel();
  if (!c) return;
  db::TDataset& ds = *c->DataSet;
  if (ds.IsEmpty()) {
    KdbError(err::kdb::BadRecordNumber, FromUtf8(" База: ") + Hidden(c->BaseName) + FromUtf8(" Таблица: ") + c->TableName +
                     FromUtf8(" Задан неверный номер записи "));
    return;
  }
  ds.Next();
  // Past the last record RecNo is not raised, so it goes on naming the last row while EndReached
  // tells that the end was passed.
  if (ds.Eof()) EndReached = true;
  else ++c->RecNo;
}

// Both conditions are needed: SelectChannel, or a MoveTo to the same record, clears EndReached
// while the dataset may still be at its end.
bool TKdbAccess::AtEnd() {
  TKdbChannel* c = CurrentChannel();
  return c && c->DataSet->Eof() && EndReached;
}

// The value -100 is the starting one and means that no call has set a result yet. A pending error
// replaces the result, and BaseRes keeps that number after the error byte is cleared.
int32_t TKdbAccess::GetBaseRes() {
  if (BaseRes == -100) KdbError(err::kdb::DatabaseError, FromUtf8(" Значение BaseRes не определено "));
  if (ErrorByte) BaseRes = ErrorByte;
  return BaseRes;
}

db::TDbValue TKdbAccess::Value(int32_t field, bool rounded) {
  TKdbChannel* c = CurrentChannel();
  if (!c) return {};
  db::TDataset& ds = *c->DataSet;
  db::TDbValue v = ds.Value(field);
  // A negative precision switches rounding off, and nulls and fields other than floating ones pass
  // unchanged. With precision 2, 0.125 is scaled to 12.5, rounds to 12 and comes back as 0.12.
  if (rounded && FloatPrecision >= 0 && !v.IsNull() && LangTypeOf(ds.Fields()[static_cast<size_t>(field)]) == kDouble) {
    const double scale = std::pow(10.0, FloatPrecision);
    v = db::TDbValue::Of(std::nearbyint(v.AsNumber() * scale) / scale);  // halves to the even neighbour
  }
  return v;
}

void TKdbAccess::Reopen(TKdbChannel& c) {
  c.Stale = false;
  c.Written = false;
  c.Unread.clear();
  c.DataSet->Close();
  c.DataSet->Open();
  // If the table now has fewer rows than RecNo, the dataset stays where Open left it.
  if (c.RecNo >= 1 && c.RecNo <= c.DataSet->RecordCount()) c.DataSet->SetRecNo(c.RecNo);
}

// Picks the cheapest way to catch up: nothing for an unwritten channel, single rows for a few
// writes, the whole query for a stale channel or more than 64 queued rows.
void TKdbAccess::Settle(TKdbChannel& c) {
  if (c.Stale || c.Unread.size() > kUnreadRows) {
    Reopen(c);
    return;
  }
  if (!c.Written) return;
  db::TDataset& ds = *c.DataSet;
  try {
    // Later records first: a record that leaves moves only those after it.
    for (auto n = c.Unread.rbegin(); n != c.Unread.rend(); ++n)
      if (*n >= 1 && *n <= ds.RecordCount()) {
        ds.SetRecNo(*n);
        ds.RereadCurrent();
      }
  } catch (const std::exception&) {
    // When a single row cannot be read again, the positions are no longer reliable, so the whole
    // query is run.
    Reopen(c);
    return;
  }
  c.Unread.clear();
  c.Written = false;
  // Where the channel's query stands when it is opened again.
  if (c.RecNo >= 1 && c.RecNo <= ds.RecordCount()) ds.SetRecNo(c.RecNo);
  else ds.First();
}

void TKdbAccess::Written(TKdbChannel& c, int32_t recNo) {
  // An ordered channel may put a written record anywhere; a Firebird table may put an insert
  // after a delete where the deleted record stood.
  const bool kept = c.Condition.OrderBy.empty() && !(c.Deleted && c.Base >= 0 &&
                                                      c.Base < static_cast<int32_t>(Bases.size()) &&
                                                      Bases[static_cast<size_t>(c.Base)].Kind == 2);
  if (!kept) {
    c.Stale = true;
    return;
  }
  c.Written = true;
  // A delete passes 0, as it leaves no row to read again. Written is set all the same, so that
  // Settle puts the dataset back on RecNo.
  if (recNo > 0) c.Unread.push_back(recNo);
}

bool TKdbAccess::RefuseJetWrite(const TKdbChannel& c) {
  if (c.Base < 0 || c.Base >= static_cast<int32_t>(Bases.size()) || Bases[static_cast<size_t>(c.Base)].Kind != 3)
    return false;
  KdbError(err::kdb::DatabaseError, FromUtf8(" База: ") + Hidden(c.BaseName) + FromUtf8(" Таблица: ") + c.TableName +
                   FromUtf8(" ошибка записи данных в таблицу Файл Jet открыт только для чтения"));
  return true;
}

// Writes the given fields into the current record. Engine failures are turned into an error here,
// unlike in InsertRecord, which throws them on.
void TKdbAccess::UpdateRecord(const std::vector<TWrite>& values) {
  TKdbChannel* c = CurrentChannel();
  if (!c || RefuseJetWrite(*c)) return;
  db::TDataset& ds = *c->DataSet;
  const std::string shown = FromUtf8(" База: ") + Hidden(c->BaseName) + FromUtf8(" Таблица: ") + c->TableName;
  if (ds.IsEmpty() || (ds.Eof() && EndReached)) {
    // No record to write: nothing is written.
    KdbError(err::kdb::BadRecordNumber, shown + FromUtf8(" Задан неверный номер записи "));
    return;
  }
  try {
    ds.SetRecNo(c->RecNo);
    ds.Edit();
    for (const TWrite& w : values) ds.SetFieldText(w.Field, w.Value.AsText());
    ds.Post();
  } catch (const std::exception& e) {
    // Leaves edit mode, so the half-filled record is not posted by a later move. Marking the
    // channel stale makes the next look read the real rows.
    ds.Cancel();
    KdbError(err::kdb::DatabaseError, shown + FromUtf8(" ошибка записи данных в таблицу ") + e.what());
    c->Stale = true;
    return;
  }
  Written(*c, c->RecNo);
}

void TKdbAccess::InsertRecord(const std::vector<TWrite>& values) {
  // Appends one after another are read back when the channel is next looked at, but where a
  // condition may leave out the row: the count after it must be the channel's.
  TKdbChannel* c = Channel(CurChannel);
  if (c && (c->Stale || !c->Condition.Sql.empty())) Settle(*c);
  if (!c || RefuseJetWrite(*c)) return;
  db::TDataset& ds = *c->DataSet;
  try {
    ds.Append();
    for (const TWrite& w : values) ds.SetFieldText(w.Field, w.Value.AsText());
    ds.Post();
  } catch (...) {
    ds.Cancel();
    c->Stale = true;
    throw;
  }
  // BaseRes gets the new count, while RecNo is left alone: the channel keeps standing on the
  // record it had before the insert.
  BaseRes = ds.RecordCount();
  Written(*c, ds.RecNo());
}

// Deletes record n, or the current one for -1. RecNo does not change, so after deleting record 3
// of 5 the channel stands on the former record 4. After deleting record 5 the number is past the
// count, and Settle goes to the first row.
void TKdbAccess::DeleteRecord(int32_t n) {
  TKdbChannel* c = CurrentChannel();
  if (!c || RefuseJetWrite(*c)) return;
  if (n != -1) {
    MoveTo(n);
    // MoveTo reports a missing record only through ErrorByte. Without this stop, the record it
    // landed on would be deleted instead.
    if (ErrorByte) return;
  }
  try {
    c->DataSet->SetRecNo(c->RecNo);
    c->DataSet->Delete();
  } catch (const std::exception& e) {
    KdbError(err::kdb::BadRecordNumber, e.what());
    c->Stale = true;
    return;
  }
  c->Deleted = true;
  Written(*c, 0);
}

db::TDbValue TKdbAccess::Aggregate(const char* function, const std::string& field) {
  TKdbChannel* c = CurrentChannel();
  if (!c) return {};
  db::TDataset& ds = *c->DataSet;
  if (ds.IsEmpty())
    KdbError(err::kdb::BadRecordNumber, FromUtf8(" База: ") + Hidden(c->BaseName) + FromUtf8(" Таблица: ") + c->TableName +
                     FromUtf8(" Задан неверный номер записи "));
  db::TDbConnection& conn = *ds.Connection();
  // The table gets the alias t because the channel's condition names its columns through it. The
  // field name is quoted, but the function word goes in as given, so callers must pass a fixed
  // one.
  std::string sql = std::string("SELECT ") + function + "(t." + conn.QuoteIdentifier(field) + ") FROM " +
                    conn.QuoteIdentifier(c->TableName) + " t";
  if (!c->Condition.Sql.empty()) sql += " WHERE " + c->Condition.Sql;
  const db::TDbResult r = conn.Query(sql, c->Condition.Params);
  // A result without rows or columns becomes a null value.
  return r.rows.empty() || r.rows[0].empty() ? db::TDbValue{} : r.rows[0][0];
}

}  // namespace kv::kdb
