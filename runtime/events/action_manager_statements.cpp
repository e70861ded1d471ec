// The program statements of the event queue: ACTIONS.ADDHND ... ACTIONS.NEXTFREE (opcode -17,
// the operation in payload bytes 0..3, the form in byte 4: 0 statement, 1 number function,
// 2 string function), ENTERMSGLOOP (-20) and LEAVEMSGLOOP (-23).
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "errors/kavro.h"
#include "runtime/events/action_manager.h"
#include "runtime/events/message_loop.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

int32_t WordOf(int i) { return AddressOf(OperandBus.Cells[i]); }
bool IsWordCell(int i, int32_t word) {
  return i <= OperandBus.BusTop && OperandBus.Cells[i].Tag == tag::Number && WordOf(i) == word;
}
std::string TextOf(int i) { return HeapStrToStr(OperandBus.Cells[i].HeapStr()); }

int32_t MessageNumber(double v) {
  if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) return 0;
  return static_cast<int32_t>(std::lround(v));
}

// ADDHND / INSERTHND: handler, event number, parameter names. False when malformed.
bool Register(bool atFront) {
  TOperandBus& bus = OperandBus;
  const int top = bus.BusTop;
  int i = 1;
  std::string name;
  uint8_t kind = 0;
  if (i <= top && BusCellIsString(i)) {
    name = TextOf(i++);
  } else if (IsWordCell(i, kw::Sub) || IsWordCell(i, kw::Method)) {
    kind = WordOf(i) == kw::Method ? 1 : 0;
    ++i;
    if (IsWordCell(i, kw::ObjectMethodHandler)) {
      ++i;
      if (i + 1 > top || !BusCellIsString(i) || !BusCellIsString(i + 1)) return false;
      name = TextOf(i) + "." + TextOf(i + 1);
      i += 2;
    } else {
      if (IsWordCell(i, kw::Virtual)) ++i;
      if (i > top || !BusCellIsString(i)) return false;
      name = TextOf(i++);
    }
  } else {
    return false;
  }
  if (i > top || !BusCellIsNumber(i)) return false;
  const int32_t msgId = MessageNumber(bus.Cells[i++].Number());
  std::vector<std::string> names;
  for (; i <= top; ++i) {
    if (!BusCellIsString(i)) return false;
    names.push_back(TextOf(i));
  }
  if (name.empty()) return false;
  if (TKTActionManager* m = ActionManager()) {
    const std::vector<std::string>* list = names.empty() ? nullptr : &names;
    if (atFront) m->InsertHandler(name, msgId, list, kind);
    else m->AddHandler(name, msgId, list, kind);
  }
  return true;
}

bool Delete() {
  TOperandBus& bus = OperandBus;
  if (bus.BusTop != 2 || !BusCellIsString(1) || !BusCellIsNumber(2)) return false;
  if (TKTActionManager* m = ActionManager()) m->DeleteHandler(TextOf(1), MessageNumber(bus.Cells[2].Number()));
  return true;
}

// SENDMSG / POSTMSG: event number, n parameter cells, n. The block takes the cells' strings.
bool Send(bool post) {
  TOperandBus& bus = OperandBus;
  const int top = bus.BusTop;
  if (top < 2 || bus.Cells[top].Tag != tag::Number) return false;
  // The count is a number; a count cell in the int32 form is taken too.
  const double count = bus.Cells[top].Number();
  const int32_t n = count >= 0 && count < BusCells && count == std::floor(count) ? static_cast<int32_t>(count)
                                                                               : WordOf(top);
  if (n < 0 || n + 2 != top || !BusCellIsNumber(1)) return false;
  const int32_t msgId = MessageNumber(bus.Cells[1].Number());
  TMsgParams* block = MsgParamsAlloc(n);
  for (int32_t k = 0; k < n; ++k) {
    const int i = k + 2;
    TMsgParam& p = block->Items[k];
    p.VarAddress = bus.BusAddress[i];
    p.ElemType = BusCellIsString(i) ? elem::String : bus.BusElementType[i];
    p.Tag = bus.Cells[i].Tag;
    std::memcpy(p.Payload, bus.Cells[i].Payload, sizeof p.Payload);
    if (BusCellIsString(i)) bus.Cells[i].SetHeapStr(nullptr);
  }
  TKTActionManager* m = ActionManager();
  try {
    if (m && post) m->PostMessage(msgId, block);
    else if (m) m->SendMessage(msgId, block, 0);
    else MsgParamsFreeWithStrings(block), block = nullptr;
  } catch (...) {
    MsgParamsFree(block);
    throw;
  }
  MsgParamsFree(block);
  return true;
}

}  // namespace

void QelOpActions() {
  const TOperandCell instr = OperandBus.CurrentInstruction;
  const int32_t op = AddressOf(instr);
  const uint8_t form = instr.Payload[4];
  TKTActionManager* m = ActionManager();
  if (form != 0) {
    // A function: no arguments, its value on top of the expression.
    switch (op) {
      case kw::ProcMsg: QelPushCell(MakeCell(tag::Number, m ? m->ProcessOne(0) : 0)); return;
      case kw::CurEvent: QelPushCell(MakeCell(tag::Number, m ? m->CurrentId : 0)); return;
      case kw::CurHnd: {
        TOperandCell c{};
        c.Tag = tag::String;
        c.SetHeapStr(HeapStrNew(m ? m->CurrentHandler : std::string()));
        QelPushCell(c);
        return;
      }
      case kw::NextFree: QelPushCell(MakeCell(tag::Number, m ? m->NextFreeId() : 0)); return;
      default: QelReportError(0, err::kavro::BadConstruct); return;
    }
  }
  bool ok = true;
  const bool pending = ErrorByte != 0;
  switch (op) {
    case kw::AddHnd:
    case kw::InsertHnd: ok = !pending && Register(op == kw::InsertHnd); break;
    case kw::DeleteHnd: ok = Delete(); break;
    case kw::SendMsg:
    case kw::PostMsg: ok = Send(op == kw::PostMsg); break;
    case kw::ProcMsg:
      if (m) m->ProcessOne(0);
      break;
    case kw::TermMsg:
      if (m) m->Terminate();
      break;
    case kw::CurEvent:
    case kw::CurHnd:
    case kw::NextFree: break;
    default: ok = false; break;
  }
  QelClearBus();
  if (!ok) QelReportError(0, err::kavro::BadConstruct);
}

void QelStartEventStatements() {
  QelRegisterOpcode(op::Actions, QelOpActions);
  QelRegisterOpcode(op::EnterMsgLoop, QelOpEnterMsgLoop);
  QelRegisterOpcode(op::LeaveMsgLoop, QelOpLeaveMsgLoop);
}

}  // namespace kv
