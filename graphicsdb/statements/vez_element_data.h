#pragma once
// What the element data and query statements share with each other and with the exports.
#include <cstdint>
#include <vector>

#include "graphicsdb/statements/vez_element_image.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

void InstallVezElementDataStatements();
void InstallVezFromBaseStatements();

// The view's pen colour and the base position, given back when a statement ends.
class TVezKeptState {
 public:
  TVezKeptState();
  ~TVezKeptState();
  TVezKeptState(const TVezKeptState&) = delete;
  TVezKeptState& operator=(const TVezKeptState&) = delete;

 private:
  TDogSavedPosition at_;
  int32_t pen_ = -1;
};

// For the handlers that set the bus themselves (GETCODE, GETKCADEL, KCADINFO, KCADVAR): their
// results went into the variables, so the operands are consumed when the handler returns.
struct TVezOperandsConsumed {
  TVezOperandsConsumed() = default;
  ~TVezOperandsConsumed();
  TVezOperandsConsumed(const TVezOperandsConsumed&) = delete;
  TVezOperandsConsumed& operator=(const TVezOperandsConsumed&) = delete;
};

// The structure element PUTDATA wrote last (structure 0, element 0 before any).
struct TDogStructTarget {
  uint16_t Struct = 0;
  uint16_t Index = 0;
};
extern TDogStructTarget DogLastPutTarget;

// The image of the record at the position; false for a code without a layout. The position
// stays.
bool DogCurrentRecordImage(TDogImageForm form, std::vector<uint8_t>& image);

// Element n of the point list behind the record at the position (a stroke, fill or pattern
// hatching), which must be a line, circle, arc, box or contour: 0 with the position on it,
// `outsideList` for no list or n outside it, 121 for an element of another kind.
int VezListElement(int32_t n, int outsideList);

// INTER: the element at the position is shown in colour 12 while the user answers, then in
// its own colour again; true when accepted. The answer comes from VezConfirmAnswer (the
// console's key or click wait, or a test's script); without one every element is accepted.
using TVezConfirmAnswer = bool (*)();
extern TVezConfirmAnswer VezConfirmAnswer;
bool VezConfirmElement();

}  // namespace kv
