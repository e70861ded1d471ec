#pragma once
// What the interpreter's own entries ask of the end of a module statement (the pump and the
// program events, module_table.h), and the flags that keep it cheap.
#include <cstdint>

namespace kv {

// Nonzero once the console in use has found that its message pump can have nothing to do for
// the rest of the process (its form is drawn off screen): the statements then leave the pump
// out. Installing a console clears it.
extern uint8_t ConsolePumpIdle;

// Where set, the end of a statement leaves the pump out while *pumpIdle is nonzero, and asks
// the event queue only while *eventFlag, the flag its source sets, is nonzero. Both are read
// after every statement, far more often than either changes. Setting the module services
// clears them (null: the pump and the queue are asked every time).
void QelSetStatementEndFlags(const volatile uint8_t* pumpIdle, const volatile uint8_t* eventFlag);

// QelModuleStatementEnd; true when the pump or the events ran (they may have changed the
// code, the variables or the tables).
bool QelModuleStatementEndRan();
// Whether QelModuleStatementEndRan would now do nothing but return false (the pump idle or
// absent, the event flag there and clear or no queue to ask): a run may then leave it out.
extern const volatile uint8_t* StatementEndPumpIdle;
extern const volatile uint8_t* StatementEndEventFlag;
inline bool QelModuleStatementEndIdle() { return *StatementEndPumpIdle != 0 && *StatementEndEventFlag == 0; }

}  // namespace kv
