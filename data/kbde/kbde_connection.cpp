/*
 * Turns the text a program gives for a database into a connection in two steps. Classification
 * first splits the text into a back end and what follows the prefix, without touching any engine.
 * The connection is then built from that spec: an InterBase name goes to Firebird, a BDE name
 * through the alias table, and an ADO string is parsed so that its provider and data source decide
 * which engine serves it.
 */
#include "data/kbde/kbde_connection.h"

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/database_aliases.h"
#include "platform/paths.h"

namespace kv::kbde {

namespace db = platform::db;

namespace {

// The bytes are compared as unsigned: letters above 127 would be negative as signed chars and be
// cut off as blanks.
std::string Trimmed(std::string_view t) {
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  return std::string(t);
}

}  // namespace

bool KbdeIsAdoConnectionText(std::string_view text) {
  for (std::string_view w : {"PROVIDER", "DATA SOURCE", ";", "=", "PERSIST SECURITY INFO"})
    if (text.find(w) != std::string_view::npos) return true;
  return false;
}

TConnectionSpec KbdeClassifyConnectionText(std::string_view text) {
  const std::string t = Trimmed(text);
  TConnectionSpec spec;
  // An "ADO " text with none of the marks falls through to BDE: "ADO base" becomes the BDE name
  // "ADO base", prefix included.
  if (t.rfind("ADO ", 0) == 0 && KbdeIsAdoConnectionText(std::string_view(t).substr(4))) {
    spec.BackEnd = TBackEnd::Ado;
    spec.AdoText = t.substr(4);
  } else if (t.rfind("IB ", 0) == 0) {
    spec.BackEnd = TBackEnd::InterBase;
    spec.Database = Trimmed(std::string_view(t).substr(3));
  } else {
    spec.BackEnd = TBackEnd::Bde;
    spec.Database = t;
    // "BDE sales" keeps the whole text in Database and puts "sales" in Alias; KbdeMakeConnection
    // prefers Alias when it is not empty.
    if (t.rfind("BDE ", 0) == 0) spec.Alias = t.substr(4);
  }
  return spec;
}

std::unique_ptr<db::TDbConnection> KbdeBdeConnection(const std::string& name) {
  // A Firebird alias names its account and the file of its password, as the planning libraries read it.
  if (auto alias = db::FindAlias(name))
    return db::NewConnection(alias->driver, alias->path, alias->user, db::ReadAliasPassword(*alias), alias->role);
  return db::NewConnection(db::TDbDriver::Folder, name, "", "");
}

std::unique_ptr<db::TDbConnection> KbdeMakeConnection(const TConnectionSpec& spec, const std::string& user,
                                                     const std::string& password, bool& readOnly) {
  readOnly = false;
  switch (spec.BackEnd) {
    case TBackEnd::InterBase: return db::NewFirebirdConnection(spec.Database, user, password);
    case TBackEnd::Bde: return KbdeBdeConnection(spec.Alias.empty() ? spec.Database : spec.Alias);
    case TBackEnd::Ado: break;
  }
  // The user and password join the connection string quoted, so no value can add a key.
  std::string text = spec.AdoText;
  // An empty user or password adds no key, so an account written in the connection text itself
  // stays in effect.
  if (!user.empty()) text += ";User ID=" + db::QuoteConnectionValue(user);
  if (!password.empty()) text += ";Password=" + db::QuoteConnectionValue(password);
  const db::TConnectionPairs pairs = db::ParseConnectionString(text);
  const std::string provider = platform::AnsiUpperCase(db::ConnectionValue(pairs, "Provider"));
  const std::string source = db::ConnectionValue(pairs, "Data Source");
  const std::string adoUser = db::ConnectionValue(pairs, "User ID");
  const std::string adoPassword = db::ConnectionValue(pairs, "Password");
  if (provider.find("JET") != std::string::npos) {
    readOnly = true;
    return db::NewConnection(db::TDbDriver::Jet, platform::NativePath(source), adoUser, adoPassword);
  }
  // Unlike KbdeBdeConnection, the alias supplies only driver and path here; the account comes from
  // the connection string.
  if (auto alias = db::FindAlias(source)) return db::NewConnection(alias->driver, alias->path, adoUser, adoPassword);
  return db::NewFirebirdConnection(source, adoUser, adoPassword);
}

}  // namespace kv::kbde
