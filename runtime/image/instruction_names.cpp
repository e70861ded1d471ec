/*
 * Turns compiled cells into readable text for listings. ListCode walks an array of cells and
 * writes one line per instruction, taking header triples and long literals as units and leaving
 * other cells to CellText. CellText joins the tag's name from TagName with the payload text that
 * Operand picks by the tag. Names and effects come from a table generated from KV_OPCODES, so a
 * new opcode there appears here by itself.
 */
#include "runtime/image/instruction_names.h"

#include <charconv>
#include <cstring>

#include "platform/codepage.h"

namespace kv {
namespace {

// The views point at string literals, so they stay valid for the whole run and can be handed out
// by OpcodeName and OpcodeEffect.
struct TOpcodeName {
  int16_t Code;
  std::string_view Name;
  std::string_view Effect;
};

constexpr TOpcodeName kOpcodes[] = {
#define KV_OPCODE_NAME(name, code, effect) {code, #name, effect},
    KV_OPCODES(KV_OPCODE_NAME)
#undef KV_OPCODE_NAME
};

// A linear search, because the codes have a gap (-15 .. -1) and cannot serve as indexes. Gives
// nullptr for a code outside the table.
const TOpcodeName* Find(int code) {
  for (const TOpcodeName& o : kOpcodes)
    if (o.Code == code) return &o;
  return nullptr;
}

// The int32 of payload bytes 0..3 (address form).
int32_t AddressOf(const TOperandCell& c) {
  int32_t v;
  // Copied bytewise, since the payload is raw bytes and not an int32 object.
  std::memcpy(&v, c.Payload, sizeof v);
  return v;
}

std::string NumberText(double v) {
  char buf[32];
  // Without a format, to_chars writes the shortest text that reads back as the same double (0.5
  // gives "0.5"), which fits in 32 characters. It adds no terminating zero, so the string is built
  // from the end pointer.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Takes the positive code. The accepted codes are 1 .. 15 together, whose negatives are exactly
// the ones the opcode table leaves free.
bool Reversible(int code) {
  return (code >= op::Point && code <= op::N) || code == op::KElement || code == op::Z ||
         code == op::LX || code == op::LY;
}

// The text of a literal's cells up to its closing quote; `cells` is how many it takes.
std::string LiteralText(const TOperandCell* c, size_t count, size_t& cells) {
  // Needs count of at least 1, as the first cell is read before the limit is tested. With eight
  // characters to a cell, ABCDEFGHIJ" takes two cells: ABCDEFGH, then IJ up to the quote. A
  // literal of exactly eight characters also takes two, the second starting with the quote. With
  // no quote in count cells, all their bytes are returned.
  std::string text;
  for (cells = 1;; ++cells) {
    const char* p = reinterpret_cast<const char*>(c[cells - 1].Payload);
    const void* q = std::memchr(p, '"', sizeof c->Payload);
    if (q) return text.append(p, static_cast<size_t>(static_cast<const char*>(q) - p));
    text.append(p, sizeof c->Payload);
    if (cells == count) return text;
  }
}

std::string Operand(const TOperandCell& c) {
  const int t = c.Tag;
  // The payload has no type mark of its own, so the tag alone decides which form it is read in.
  switch (t) {
    case op::Jump:
    case op::If:
    case op::CheckIndex:
    case op::RunDll:
      return "@" + std::to_string(AddressOf(c));
    case op::CodeHeader:
      return "version " + std::to_string(c.Word(0)) + ", data " + std::to_string(c.Offset());
    case op::Messages:
    case op::Trase:
    case op::Kill:
    case op::Common:
    case op::System:
      return std::to_string(c.Word(0)) + " " + std::to_string(c.Word(1));
    case op::ModuleCall:
      return "module " + std::to_string(c.Word(0)) + ", " + std::to_string(c.Word(1)) + " cells" +
             (c.Word(2) == op::ModuleCallAlone ? ", alone" : "");
    case op::Assign:
      return "to " + TagName(c.Word(0)) + ", offset " + std::to_string(c.Offset());
    case op::CreateArray:
      return "descriptor " + std::to_string(c.Word(0)) + ", offset " + std::to_string(c.Offset());
    case op::Actions:
      return "operation " + std::to_string(AddressOf(c)) + ", form " + std::to_string(c.Payload[4]);
    default:
      break;
  }
  if (t == tag::TypedAtOffset || t == tag::DeclaredVariable || t == tag::ArrayElement ||
      t == tag::TypedVariable || t == tag::WholeRecord)
    return "type " + std::to_string(c.Word(0)) + ", offset " + std::to_string(c.Offset());
  // Variables carry no value in code; other instructions a number when they have one (the
  // translator leaves 0 in those that take none).
  if (t > 1000 || !c.HasOperand()) return std::string();
  // A zero is shown only where it can be meant: a Number cell or a statement word. So Number with
  // 0 gives "0", Round with 2 gives "2", and Sin with 0 gives nothing.
  const bool own = t == op::Number || t > tag::StatementWordBase || c.Number() != 0;
  return own ? NumberText(c.Number()) : std::string();
}

}  // namespace

std::string_view OpcodeName(int code) {
  const TOpcodeName* o = Find(code);
  return o ? o->Name : std::string_view();
}

std::string_view OpcodeEffect(int code) {
  const TOpcodeName* o = Find(code);
  return o ? o->Effect : std::string_view();
}

// The opcode table is asked first, so codes that also serve as bus tags get their instruction
// name: 92 reads "Assign" and 100 "LineEndWord". Variables are numbered from 0 within their range,
// so 1105 becomes "FrameString 4".
std::string TagName(int t) {
  if (const TOpcodeName* o = Find(t)) return std::string(o->Name);
  // A reversed element has the negated code: -2 gives "-Line".
  if (t < 0 && Reversible(-t)) return "-" + std::string(OpcodeName(-t));
  auto numbered = [](const char* name, int n) { return std::string(name) + " " + std::to_string(n); };
  if (t > tag::StatementWordBase && t <= 1000) return numbered("Word", t - tag::StatementWordBase);
  if (tag::IsStringVariable(t))
    return t <= tag::GlobalStringLast ? numbered("GlobalString", t - tag::GlobalStringFirst)
                                      : numbered("FrameString", t - tag::FrameStringFirst);
  if (t == tag::LastErrorNumber) return "ERROR";
  if (t >= tag::GlobalNumberFirst && t <= tag::GlobalNumberLast) return numbered("GlobalNumber", t - tag::GlobalNumberFirst);
  switch (t) {
    case tag::TypedAtOffset: return "TypedAtOffset";
    case tag::StringByRef: return "StringByRef";
    case tag::IntegerByRef: return "IntegerByRef";
    case tag::DeclaredVariable: return "DeclaredVariable";
    case tag::ArrayElement: return "ArrayElement";
    case tag::TypedVariable: return "TypedVariable";
    case tag::VVariableFromBus: return "V";
    case tag::BlockHeader: return "BlockHeader";
    default: break;
  }
  // Runs past FrameNumberLast up to 1999, so 1950 reads "FrameNumber 349". The typed tags just
  // below 1601 were taken by the switch.
  if (t >= tag::FrameNumberFirst && t < tag::VVariableFromBus) return numbered("FrameNumber", t - tag::FrameNumberFirst);
  if (t > tag::VVariableFromBus && t < tag::BlockHeader) return numbered("V", t - tag::VVariableFromBus);
  // Codes in no range, such as 1450, stay as bare numbers.
  return std::to_string(t);
}

// Sees a single cell, so a literal that continues in further cells shows only its first eight
// characters; ListCode passes the remaining cells too.
std::string CellText(const TOperandCell& cell) {
  if (cell.Tag == op::StringLiteral) {
    size_t cells = 0;
    return "StringLiteral \"" + platform::ToUtf8(LiteralText(&cell, 1, cells)) + "\"";
  }
  const std::string operand = Operand(cell);
  return operand.empty() ? TagName(cell.Tag) : TagName(cell.Tag) + " " + operand;
}

std::string ListCode(const TOperandCell* cells, size_t count) {
  std::string out;
  for (size_t i = 0; i < count;) {
    std::string index = std::to_string(i);
    // Right-aligns the index to six places; a longer index is written whole, as the test keeps the
    // unsigned subtraction from wrapping.
    out += std::string(index.size() < 6 ? 6 - index.size() : 0, ' ') + index + "  ";
    size_t used = 1;
    // The bound is tested before the next two cells are read. A CodeHeader without two more behind
    // it is listed as an ordinary cell.
    if (cells[i].Tag == op::CodeHeader && i + 2 < count && cells[i + 1].Tag == op::CodeHeader &&
        cells[i + 2].Tag == op::CodeHeader) {
      // A code block's header is three cells: the block, its descriptors and its release list.
      out += CellText(cells[i]) + ", descriptors " + std::to_string(cells[i + 1].Word(0)) + " at " +
             std::to_string(cells[i + 1].Offset()) + ", releases " + std::to_string(cells[i + 2].Word(0)) +
             " at " + std::to_string(cells[i + 2].Offset());
      used = 3;
    } else if (cells[i].Tag == op::StringLiteral)
      out += "StringLiteral \"" + platform::ToUtf8(LiteralText(cells + i, count - i, used)) + "\"";
    else
      out += CellText(cells[i]);
    out += '\n';
    // Steps over every cell the line covered: a header at 0 puts the next line at index 3. Literal
    // continuation cells hold text, so they must not be listed as instructions. LiteralText sets
    // used to at least 1, so the loop always advances.
    i += used;
  }
  return out;
}

}  // namespace kv
