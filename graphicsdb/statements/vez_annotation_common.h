#pragma once
// What the annotation statements share: a record kept as a copy while its operands are read
// and put back into the base (also when a statement fails half-way), stored texts, drawing
// the new record and the editor's link.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/real48.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/statements/vez_words.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

void InstallVezDimensionStatements();
void InstallVezAnnotationStatements();
void InstallVezLayerStatements();
void InstallVezFillStatements();
void InstallVezBitmapStatement();
void InstallVezHatchStatement();
void InstallVezOutKontStatement();
void InstallVezElementQueryStatements();
void InstallVezEditorLinkStatements();
void InstallVezSettingsFileStatements();
// While the module runs, model calls and returns leave their records.
void VezModelBrackets(bool on);

}  // namespace kv

namespace kv::vez {

// A value a 6-byte real cannot hold is stored as the largest one of its sign.
Real48 R48(double v);

// The record just appended, copied out so the operands can be read into it; Store() puts it
// back where it was appended.
template <typename T>
struct TNewRecord {
  T Rec{};
  TDogSavedPosition At{};
  bool Made = false;
  explicit TNewRecord(uint8_t code) {
    uint8_t* r = NewElementRecord(code);
    if (!r) return;
    Made = true;
    At = DogSavePositionState();
    std::memcpy(&Rec, r, sizeof Rec);
  }
  void Store() {
    if (!Made) return;
    DogRestorePositionState(At);
    std::memcpy(DogRecordPtr(), &Rec, sizeof Rec);
    Dog.Dirty = 1;
  }
};

// A string operand as a stored text (866, "%hh" escapes), cut to `capacity` characters.
std::string StoredText(int i, size_t capacity);
// The value as the number of a result variable; false when the cell is no number variable.
bool IsNumberVariable(int i);
bool IsStringVariable(int i);
// Stores into the variable at bus cell i.
void SetNumberVariable(int i, double v);
void SetStringVariable(int i, std::string_view text);

// The current layer may be drawn on.
bool CurrentLayerUsable();
// The record at the position, drawn by its drawer in its own colour.
void DrawCurrentRecord();
// The editor hears of the record at the position with its first defining point (kind 101 or
// 103) when that carries a number; the statement's geometric objects go to it otherwise.
void ReportFirstObject(uint8_t code, const TDefiningObject& first, const TDefiningObject& second = {});

// ", \"text\"" of recorded program text for a stored text; empty for an empty one.
std::string QuotedPart(const std::string& stored);

}  // namespace kv::vez
