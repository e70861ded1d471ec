// TOKCADMODEL: the model programs' report of each element they draw while the editor records
// them: its program line into the editor's model (or into the block's program text while a
// block is written), or, in insertion mode, the objects the element was defined by;
// toKcadModelGetV hands out the two insertion points the last report named.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "errors/vez.h"
#include "graphicsdb/blocks/dog_block_text.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_statements.h"
#include "platform/export.h"

namespace kv {
namespace {

using namespace vez;

// The raw bytes of two doubles, zero until a first report fills them. They outlive the statement,
// so toKcadModelGetV can be called later.
uint8_t gInsertionPoints[2][8] = {};

struct TReference {
  int32_t Kind = 99, Number = 0;
  double X = 0, Y = 0;
};

// fmin and fmax drop a NaN in favour of the other argument, so a NaN ends up as 2000000000 and
// lround always gets a finite value.
int32_t ModelInt(double v) { return static_cast<int32_t>(std::lround(std::fmax(-2e9, std::fmin(2e9, v)))); }

// Sorts the operands into text, plain numbers and element references, in whatever order they come,
// then acts on the mode. Without the insert word the text goes to the block text or the editor's
// model; with it only the references are reported. An operand error returns before anything is
// stored or sent.
void ToKcadModel() {
  std::vector<int> numbers;
  std::vector<TReference> refs;
  std::string text;
  bool insertion = false;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (Vez.IsStringAt(i)) {
      text = TakeStringAt(i++);
    } else if (t == kP || t == kL || t == kC || t == kK) {
      TElementOperand e;
      // At most 20 references, and an element word with fewer than three cells after it is an
      // error too.
      if (refs.size() == 20 || !ElementAt(i, e)) {
        ErrorByte = err::vez::BadOperand;
        return;
      }
      refs.push_back({t == kP ? 101 : t == kL ? 102 : t == kC ? 103 : 120, e.Number, e.X, e.Y});
      i += 4;
    } else if (t == kInsert) {
      insertion = true;
      ++i;
    } else if (Vez.IsNumberAt(i)) {
      if (numbers.size() == 9) {
        ErrorByte = err::vez::ExtraNumber;
        return;
      }
      // The cell's index is kept, not its value, because the sixth and seventh numbers are read
      // again below as unrounded doubles.
      numbers.push_back(i++);
    } else {
      ErrorByte = err::vez::BadOperand;
      return;
    }
  }
  // Numbers the statement leaves out stay 0, so the calls below can pass the full set of
  // arguments.
  int32_t n[9] = {};
  for (size_t k = 0; k < numbers.size(); ++k) n[k] = ModelInt(Vez.NumberAt(numbers[k]));
  // Only a first number equal to one of the reference kinds carries points. This stands before the
  // KcadAttached test, so the points are stored without an editor as well.
  if (numbers.size() >= 7 && (n[0] == 101 || n[0] == 102 || n[0] == 103 || n[0] == 120)) {
    const double a = Vez.NumberAt(numbers[5]), b = Vez.NumberAt(numbers[6]);
    std::memcpy(gInsertionPoints[0], &a, 8);
    std::memcpy(gInsertionPoints[1], &b, 8);
  }
  if (!KcadAttached()) return;
  if (!insertion) {
    if (DogBlockText.Writing) {
      if (KcadFunction<TKcadPathFn>(TKcadFn::kcadGetBlocksPath)) DogBlockTextElement(text, n[0], n[3]);
      return;
    }
    using TAddLine = void (*)(PLongStr text, int32_t page, int32_t offset, int32_t code, int32_t first,
                              int32_t second, int32_t third, int32_t fourth, int32_t page2, int32_t offset2,
                              uint8_t references);
    if (auto add = KcadFunction<TAddLine>(TKcadFn::AddLineInModel)) {
      // The long string is made for this call and released right after it.
      PLongStr line = LongStrNew(text);
      add(line, n[1], n[2], n[0], n[3], n[4], n[5], n[6], n[7], n[8], !refs.empty());
      LongStrRelease(line);
    }
    return;
  }
  using TSetObjectPoints = void (*)(int32_t code, int32_t page, int32_t offset, int32_t kind1, int32_t number1,
                                    double x1, double y1, int32_t kind2, int32_t number2, double x2, double y2);
  using TSetGObjectPoints = void (*)(int32_t first, int32_t second, int32_t unused, int32_t page, int32_t offset,
                                     int32_t kind, int32_t number, double x, double y);
  auto objects = KcadFunction<TSetObjectPoints>(TKcadFn::kcadSetObjectPoints);
  auto gobjects = KcadFunction<TSetGObjectPoints>(TKcadFn::kcadSetGObjectPoints);
  if (!objects || !gobjects) return;
  for (size_t k = 0; k < refs.size(); k += 2) {
    const TReference& a = refs[k];
    // References go in pairs, and an odd last one is paired with an empty reference of kind 99:
    // three references give (1, 2) and (3, none).
    const TReference b = k + 1 < refs.size() ? refs[k + 1] : TReference{};
    // Codes above 100 take five leading numbers and one reference per call; the others take three
    // numbers and a pair.
    if (n[0] > 100) {
      gobjects(n[0], n[1], n[2], n[3], n[4], a.Kind, a.Number, a.X, a.Y);
      if (k + 1 < refs.size()) gobjects(n[0], n[1], n[2], n[3], n[4], b.Kind, b.Number, b.X, b.Y);
    } else {
      objects(n[0], n[1], n[2], a.Kind, a.Number, a.X, a.Y, b.Kind, b.Number, b.X, b.Y);
    }
  }
}

}  // namespace

void InstallVezToKcadModelStatement() { VezSetHandler(kToKcadModel, ToKcadModel); }

}  // namespace kv

KV_EXPORT void toKcadModelGetV(uint8_t* first, uint8_t* second) {
  // Either pointer may be null when the caller wants just one value; otherwise it must have room
  // for 8 bytes.
  if (first) std::memcpy(first, kv::gInsertionPoints[0], 8);
  if (second) std::memcpy(second, kv::gInsertionPoints[1], 8);
}
