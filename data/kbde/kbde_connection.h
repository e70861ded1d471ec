#pragma once
// Connection texts of KBDE databases: "IB name" reaches Firebird (a file path, or
// "host:path"); "ADO text" a connection string; "BDE alias" and any other text a BDE name,
// looked up in the alias table and otherwise taken as a folder of local tables.
#include <memory>
#include <string>
#include <string_view>

#include "data/kbde/kbde_objects.h"

namespace kv::kbde {

struct TConnectionSpec {
  TBackEnd BackEnd = TBackEnd::Bde;
  std::string AdoText;   // ADO: the connection string
  std::string Database;  // InterBase: the database; BDE: the whole text
  std::string Alias;     // BDE: the name after "BDE ", else empty
};

// True when the text holds "PROVIDER", "DATA SOURCE", ";", "=" or "PERSIST SECURITY INFO"
// (the words only in upper case).
bool KbdeIsAdoConnectionText(std::string_view text);
// The prefixes count only in this spelling and at the first character of the trimmed text.
TConnectionSpec KbdeClassifyConnectionText(std::string_view text);

// A connection for the spec; user and password go to the engine, never into a text that
// is shown. `readOnly` is set for a Jet file.
std::unique_ptr<platform::db::TDbConnection> KbdeMakeConnection(const TConnectionSpec& spec, const std::string& user,
                                                               const std::string& password, bool& readOnly);
// A connection for a BDE name (alias table, else a folder).
std::unique_ptr<platform::db::TDbConnection> KbdeBdeConnection(const std::string& name);

}  // namespace kv::kbde
