// The confirmation of a found element that INTER asks for, and the state the element
// statements give back.
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

// Shows the current element with two drawings, asks the installed callback between them whether to
// take it and returns the answer; without a callback the element is accepted. The destructors give
// back the position, pen colour and operand cells when a statement's scope ends.
TVezConfirmAnswer VezConfirmAnswer = nullptr;

TVezKeptState::TVezKeptState() : at_(DogSavePositionState()) {
  if (TKGRView* v = GR()) pen_ = v->penColorIndex;
}

TVezKeptState::~TVezKeptState() {
  DogRestorePositionState(at_);
  if (pen_ >= 0) DogSetColor(pen_);
}

TVezOperandsConsumed::~TVezOperandsConsumed() {
  BusFreeCells(Vez.Word + 1, Vez.Count);
  OperandBus.SetArgEnd(Vez.Word);
}

bool VezConfirmElement() {
  const TDogSavedPosition at = DogSavePositionState();
  DogDrawElem(0, 12, nullptr);
  DogRestorePositionState(at);
  const bool accepted = !VezConfirmAnswer || VezConfirmAnswer();
  // The second drawing needs the pointer on the same record, wherever the callback left it.
  DogRestorePositionState(at);
  DogDrawElem(0, -1, nullptr);
  DogRestorePositionState(at);
  return accepted;
}

}  // namespace kv
