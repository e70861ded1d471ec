#pragma once
// Inside the VEZ module: what the statement handlers share (operands from the bus, new
// element records, the editor's line map, recorded program text).
#include <cstdint>
#include <string>

#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/statements/vez_words.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {

void InstallVezGeometryStatements();
void InstallVezOutputStatements();
void InstallVezSegmentStatements();
void InstallVezBrowserStatements();
void InstallVezExchangeStatements();
void InstallVezSnapStatements();
void InstallVezActiveSetStatements();
// DOGBLOCK (and the drawing of models by address), COPYSEGM, TOKCADMODEL.
void InstallVezBlockStatements();

// Operand n (1 the first) of the statement as the path or name operand: a string (outside an
// XML base converted to 866); another kind is error 76 and leaves it empty.
bool DogReadFileNameOperand(int n);

namespace vez {

// The operands are read through Vez (vez_module.h), the statement's TStatementArgs.

// A 4-cell element operand at i: its number, two values and the third (a point's status or
// a circle's radius); not defined when the third is the undefined value.
struct TElementOperand {
  int32_t Number = 0;
  double X = 0, Y = 0, Third = 0;
  bool Defined = false;
};
// False when the statement has no 4 cells from i on.
bool ElementAt(int i, TElementOperand& e);
// The text of a string cell: TakeStringAt (statement_args.h).

// A new record of the code at the end of the current segment with the element head of the
// drawing state (block, layer, the view's colour, model flag); null when none could be made.
uint8_t* NewElementRecord(uint8_t code);
// The element head's line type and element number.
void SetLineTypeAndNumber(uint8_t* record, uint8_t lineType, int16_t number);

// A defining object of an element for the editor's line map: kind 101 point, 103 circle, 99
// none.
struct TDefiningObject {
  int32_t Kind = 99;
  int32_t Number = 0;
  double X = 0, Y = 0;
};
// Reports the element at the position with its two defining objects when one has a number;
// true when reported.
bool ReportDefiningObjects(uint8_t code, const TDefiningObject& first, const TDefiningObject& second);
// The statement's geometric objects go to the editor, and are cleared.
void HandOverGeometricObjects();

// "p[x(" x "), y(" y ")]" of recorded program text.
std::string PointText(double x, double y);
// "n." number ", " of a numbered element, empty for 0.
std::string NumberPrefix(int32_t number);

// TYPL v: the line type of the following elements, and the recorded "setLine v"; false for
// a value outside 1..4.
bool SetLineType(double value);

// An element number from a value.
int16_t ElementNumber(double value);

}  // namespace vez
}  // namespace kv
