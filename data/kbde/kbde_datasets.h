#pragma once
// Operations shared by KBDE queries and tables: each is a guarded object operation on the
// slot of a query (not found 13, not created 14) or a table (21, 22).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/kbde/kbde_statement.h"

namespace kv::kbde {

enum class TKind : uint8_t { Query, Table };

// The dataset of the object, or nullptr with the run-time error set.
platform::db::TDataset* KbdeDataSet(TKind kind, int32_t number);

// A guarded operation (engine failures recorded under `code`) on an object's slot and its
// dataset; an unknown object or one without its dataset sets the run-time error.
using TDataSetWork = std::function<void(TDataSetSlot&, platform::db::TDataset&)>;
void KbdeWithDataSet(TKind kind, int32_t number, int32_t code, const TDataSetWork& work);
// Frees the object: its number goes at once, its dataset and own connection under `code`.
void KbdeDestroyDataSet(TKind kind, int32_t number, int32_t code);

void KbdeFieldValue(TKind kind, int32_t number, int32_t record, int32_t fieldNumber, const std::string& fieldName,
                    std::string& text, double& value);
int32_t KbdeFieldCount(TKind kind, int32_t number);
std::string KbdeFieldName(TKind kind, int32_t number, int32_t field);
std::string KbdeFieldTypeName(TKind kind, int32_t number, int32_t field, int32_t& size);
// Properties by lower-case name ("active", "fieldcount", "recordcount", ...); false when the
// name is none of them.
bool KbdeProperty(TKind kind, int32_t number, const std::string& name, double& value);
// Plain navigation methods ("first", "last", "next", "prior"); false for another name.
bool KbdeNavigate(TKind kind, int32_t number, const std::string& name);
void KbdeMoveBy(TKind kind, int32_t number, int32_t distance);
void KbdeSetBlockReadSize(TKind kind, int32_t number, int32_t size);
void KbdeLocate(TKind kind, int32_t number, std::string keyFields, const std::string& keyValues,
                bool caseInsensitive, bool partialKey);
void KbdeFilter(TKind kind, int32_t number, const std::string& text, bool caseInsensitive, bool noPartialCompare);

// The property and field forms after the object number at cell i (QUERY and TABL, QUERY$
// and TABL$): a name alone (property or field), a field number, or a record number and a
// field. `text`: the field as text.
void KbdeValueForms(TStatement& st, TKind kind, int32_t number, int i, bool text);
// The locate and filter forms whose operands begin at cell i.
void KbdeLocateForm(TStatement& st, TKind kind, int32_t number, int i);
void KbdeFilterForm(TStatement& st, TKind kind, int32_t number, int i);

// "first".."prior" and the find forms need the object's own codes: -30 .. -33.
int32_t NavigationCode(std::string_view name);

}  // namespace kv::kbde
