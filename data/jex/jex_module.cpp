// The JEX and JEX3R dispatchers.
//
// Which form a statement has (its "variant") is told by the statement itself; compiled code
// carries no number for it:
//   - JEX, BLANK, JEX$, BLANK$ as a statement of their own (the translator marks their module
//     call as standing alone): after the object chain, a procedure name and keyword-value
//     pairs call the procedure; one more operand after the pairs, which is no keyword, is the
//     value of a substitution.
//   - The same words as a value inside an expression (JEX$[...], JEX[...]): the chain, then
//     the parameters of the object's value.
//   - JEXBASES: the operation is the number written first, followed by ":" and the
//     operation's operands: «JEXBASES 1: 3, CAPTION "Orders", DBGRID 1». As a value,
//     JEX3R's JEXBASES["Current"] gives the current base.
// A chain word or keyword with a number carries it in its own cell (PAGE 2 is one cell); with
// a string, the word's cell holds 0 and the string follows in the next cell.
#include "data/jex/jex_module.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "data/common/statement_results.h"
#include "data/kbde/kbde_grids.h"
#include "errors/jex.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {

namespace {

using jex::IJexObject;
using jex::TJexLibrary;
using platform::jex::TIntStringCollection;
using platform::jex::TIntStringCollectionItem;

[[noreturn]] void Raise(int32_t code, const char* utf8) { throw JEXException(code, platform::FromUtf8(utf8)); }

// An object of the library, released when it goes.
class TRef {
 public:
  TRef() = default;
  explicit TRef(IJexObject* p) : p_(p) {}
  TRef(const TRef&) = delete;
  TRef& operator=(const TRef&) = delete;
  ~TRef() { Reset(nullptr); }
  // Takes over the reference that p already carries, without an AddRef, and gives up the one held
  // before. To pass on an object that another TRef keeps, hand over Shared().
  void Reset(IJexObject* p) {
    if (p_) p_->Release();
    p_ = p;
  }
  // The caller owns the added reference and must release it, usually by giving it to another TRef.
  // An empty TRef gives null.
  IJexObject* Shared() const {  // a new reference to the same object
    if (p_) p_->AddRef();
    return p_;
  }
  IJexObject* Get() const { return p_; }
  IJexObject** Out() {
    // The library overwrites the pointer, so the object held until now must be released first or
    // its reference would be lost. Whatever is written there belongs to this TRef.
    Reset(nullptr);
    return &p_;
  }

 private:
  IJexObject* p_ = nullptr;
};

// The parameter collection handed to the library; it owns the texts of its items.
class TParams {
 public:
  void AddNumber(double v) { Add(platform::jex::kItemNumber, v, nullptr); }
  void AddText(std::string s) {
    texts_.push_back(std::move(s));
    // The pointer is taken from the stored string, not from the argument, which has been moved
    // from and ends with this call.
    Add(platform::jex::kItemString, 0, texts_.back().c_str());
  }
  int Count() const { return static_cast<int>(items_.size()); }
  bool IsText(int i) const { return items_[i].Kind == platform::jex::kItemString; }
  std::string TextOf(int i) const {
    if (!IsText(i)) Raise(err::jex::WrongType, "Не тот тип");
    return items_[i].Text;
  }
  // The result points into items_, so it holds only until the next AddNumber or AddText, which may
  // move the items. Ask for it when all parameters are in.
  const TIntStringCollection* Collection() {
    collection_ = {Count(), 0, items_.data()};
    return &collection_;
  }

 private:
  void Add(uint8_t kind, double number, const char* text) {
    TIntStringCollectionItem item{};
    item.Kind = kind;
    item.Number = number;
    item.Text = text;
    items_.push_back(item);
  }
  std::deque<std::string> texts_;  // stable addresses
  std::vector<TIntStringCollectionItem> items_;
  TIntStringCollection collection_{};
};

// One dispatcher's state: Report switches on the words and operations that only JEX3R has, and Lib
// has null entries while no library is loaded.
struct TModule {
  bool Report;  // JEX3R
  TJexLibrary Lib;
};
TModule gJex{false, {}};
TModule gJex3r{true, {}};

// 116, 117 and 129 are codes no word of the keyword tables has; they are taken as the words
// next to them were.
using namespace jexword;
// The tests are ranges over keyword numbers, so they depend on the order of the constants: a word
// numbered inside one of these ranges becomes a chain word by itself.
bool IsChainWord(int w) {
  return w == jexstatement::JexS || w == jexstatement::BlankS || (w >= Page && w <= 117) ||
         (w >= PageS && w <= FieldS) || w == Index || (w >= TagObj && w <= GroupRec);
}
// Words whose value is a string in the next cell; DocumentCall reads the value of the other
// modifiers from the word's own cell.
bool IsStringModifier(int w) { return (w >= PageS && w <= NameS) || w == 129 || w == CaptionS; }
bool IsModifier(const TModule& m, int w) {
  return (w >= Page && w <= Field) || (w >= PageS && w <= NameS) || w == Caption || w == CaptionS || w == DbGrid ||
         (w >= Visible && w <= GroupRec) || (m.Report && w == TreeId);
}

// The operands of one statement together with the module that runs it. Alone chooses between a
// procedure call and a value in Document, and between an operation and a value in Bases.
struct TStatement : TStatementArgs {
  TStatement(TModule& m, const TStatementArgs& args, bool alone) : TStatementArgs(args), M(m), Alone(alone) {}
  TModule& M;
  bool Alone;

  // The sign of the tag is dropped, so a keyword is recognised whether its tag is stored positive
  // or negative.
  int WordAt(int i) const { return std::abs(Cell(i).Tag); }
  // A number operand rounded; 0 for one past the integers a keyword takes.
  int32_t IntAt(int i) const {
    const double v = NumberAt(i);
    // The bound lies below 2147483647, so the rounded value fits an int32; NaN and the infinities
    // give 0 too. Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
    return std::isfinite(v) && std::fabs(v) < 2e9 ? static_cast<int32_t>(std::lround(v)) : 0;
  }
  std::string TakeUpper(int i) const { return platform::AnsiUpperCase(TakeStringAt(i)); }
  const jex::TJexEntryPoints& E() const { return M.Lib.Entry; }
  // Count is the last operand cell, so the strings up to there are released. Write the value into
  // the word's cell and read the operands before calling this.
  void Finish(bool result) const { data::FinishStatement(Word, Count, result); }
};

// ---------------------------------------------------------------- documents

// Walks the object chain from `i`; `node` ends at the object it names.
void WalkChain(const TStatement& st, int& i, TRef& node) {
  // Moves `i` past the chain, so the caller goes on at the first cell that is no chain word. With
  // no chain word at all, `node` stays as it came, possibly empty, and the caller has to test it.
  while (st.HasAt(i) && IsChainWord(st.WordAt(i))) {
    const int kind = st.WordAt(i);
    IJexObject* next = nullptr;
    // A zero in the word's cell followed by a string means the child is looked up by name; the
    // name takes a second cell, hence the step of 2.
    if (st.Cell(i).Number() == 0 && st.IsStringAt(i + 1)) {
      const std::string name = st.TakeUpper(i + 1);
      if (node.Get()) next = node.Get()->ChildByName(kind, name.c_str());
      i += 2;
    } else {
      const int32_t n = st.IntAt(i);
      // Programs count from 1 and the library from 0: PAGE 2 asks for child 1. For Record a 0 is
      // also passed on, as index -1; with any other word, 0 or a negative number stays at the
      // current object.
      if (n >= 1 || (kind == jexword::Record && n == 0)) {
        if (node.Get()) next = node.Get()->ChildByIndex(kind, n - 1);
      } else {
        // The extra reference balances the Reset below, which releases the old one: a count of 1
        // goes to 2 and back to 1. Without it the object could be destroyed while `node` still
        // points at it.
        next = node.Shared();
      }
      ++i;
    }
    // Also reached when the chain starts from no object, since `next` then stays null in all three
    // cases.
    if (!next) Raise(err::jex::ObjectNotInChain, "Нет данного объекта в цепочке");
    node.Reset(next);
  }
}

void DocumentValue(const TStatement& st, int i, TRef& node, TParams& params) {
  WalkChain(st, i, node);
  // Ensures at least one parameter, which the test of parameter 0 further down depends on.
  if (!st.HasAt(i)) Raise(err::jex::NoSuchFunction, "Нет функции с данным именем");
  for (; st.HasAt(i); ++i) {
    if (st.IsStringAt(i)) params.AddText(st.TakeUpper(i));
    else if (st.IsNumberAt(i)) params.AddNumber(st.Cell(i).Number());
    else Raise(err::jex::StringOrNumberExpected, "Должна быть строка или число");
  }
  // Answered before the object is tested, so JEX$["Current"] works even when there is no document.
  // TakeUpper has already raised the case, so any spelling matches. In JEX3R the word goes to the
  // object like other parameters.
  if (!st.M.Report && params.IsText(0) && params.TextOf(0) == "CURRENT") {
    data::ReturnNumberAt(st.Word, st.E().GetDocumentCurrentIndex ? st.E().GetDocumentCurrentIndex() : 0);
    st.Finish(true);
    return;
  }
  if (!node.Get()) Raise(err::jex::ObjectNotInChain, "Нет данного объекта в цепочке");
  const char* text = nullptr;
  double number = 0;
  // The returned kind tells which of the two outputs counts; a null text becomes an empty string.
  switch (node.Get()->Value(params.Collection(), &text, &number)) {
    case platform::jex::kValueText: data::ReturnTextAt(st.Word, text ? text : ""); break;
    case platform::jex::kValueNumber: data::ReturnNumberAt(st.Word, number); break;
    default: Raise(err::jex::UnknownReturnType, "Возвращаемое значение неизвестного типа");
  }
  st.Finish(true);
}

// A procedure call, or a substitution when one operand that is no keyword closes the list.
void DocumentCall(const TStatement& st, int i, TRef& node, TParams& params) {
  WalkChain(st, i, node);
  if (!st.IsStringAt(i)) Raise(err::jex::ProcedureNameExpected, "Должно быть имя процедуры");
  const std::string name = st.TakeUpper(i++);
  // 0 can stand for "no substitution value" because operands lie after the statement word, whose
  // cell is at least 1.
  int value = 0;
  while (st.HasAt(i)) {
    const int k = st.WordAt(i);
    if (!IsModifier(st.M, k)) {
      // Only the very last operand may be something other than a keyword; it is kept aside as the
      // value and not added to the parameters.
      if (i == st.Count) {
        value = i;
        break;
      }
      Raise(err::jex::JexWordExpected, "Должно быть ключевое слово JEX");
    }
    // A pair becomes two items, the keyword's number and then its value: PAGE 2 adds the number of
    // Page and 2.
    params.AddNumber(k);
    if (IsStringModifier(k)) {
      if (!st.IsStringAt(i + 1)) Raise(err::jex::StringParameterExpected, "Ожидалась строка в качестве параметра");
      params.AddText(st.TakeUpper(i + 1));
      i += 2;
    } else {
      // A string after a number keyword is accepted only as the last operand, where it is the
      // substitution value. With the keyword in cell 6 and a string in cell 7, Count 7 passes and
      // Count 8 raises the error.
      if (i + 1 < st.Count && st.IsStringAt(i + 1)) Raise(err::jex::NumberParameterExpected, "Ожидалась число в качестве параметра");
      params.AddNumber(st.Cell(i).Number());
      ++i;
    }
  }
  if (!node.Get()) Raise(err::jex::ObjectNotInChain, "Нет данного объекта в цепочке");
  const jex::TJexEntryPoints& e = st.E();
  bool done = false;
  if (value == 0) {
    done = e.QELCallProc && e.QELCallProc(node.Get(), name.c_str(), params.Collection());
  } else if (st.IsStringAt(value)) {
    // Passed on in its own case, unlike the names and string parameters, which are raised to upper
    // case.
    const std::string text = st.TakeStringAt(value);
    done = e.QELPodstanovkaStr && e.QELPodstanovkaStr(node.Get(), name.c_str(), params.Collection(), text.c_str());
  } else {
    // The eight payload bytes are split without conversion, first four and last four, so a number
    // reaches the library bit for bit and is not rounded.
    int32_t raw[2];
    std::memcpy(raw, st.Cell(value).Payload, sizeof raw);
    done = e.QELPodstanovka && e.QELPodstanovka(node.Get(), name.c_str(), params.Collection(), raw[0], raw[1]);
  }
  // A refusal, or an entry the library lacks, sets only the error code; nothing is thrown and the
  // statement still finishes and frees its operands.
  if (!done) ErrorByte = err::jex::SubstitutionRefused;
  st.Finish(false);
}

void Document(const TStatement& st, int word) {
  const jex::TJexEntryPoints& e = st.E();
  TRef doc;
  // The current document is the default. It may stay empty, in which case the error comes later,
  // when the chain or the call needs an object.
  if (e.GetDocument) e.GetDocument(doc.Out());
  TParams params;
  int i = st.Word + 1;
  if (st.HasAt(i) && st.WordAt(i) == jexstatement::Jex) {  // JEX n: the document of that number
    // JEX 1 asks for index 0. Out() lets go of the current document first; if the library lacks
    // this entry, the current document is used instead.
    if (e.GetDocumentIndex) e.GetDocumentIndex(doc.Out(), st.IntAt(i) - 1);
    ++i;
  }
  TRef node;
  // `doc` and `node` each release what they hold, so `node` needs a reference of its own here,
  // while the one Blank() returns is taken over as it is.
  if (word == jexstatement::Jex || word == jexstatement::JexS) node.Reset(doc.Shared());
  else if (doc.Get()) node.Reset(doc.Get()->Blank());
  if (st.Alone) DocumentCall(st, i, node, params);
  else DocumentValue(st, i, node, params);
}

// ---------------------------------------------------------------- the data-bases list

struct TBaseOperands {
  std::string Caption;
  // The Has flags tell an operand that was written from a default, so that changing a base can
  // leave unnamed properties as they are.
  bool HasCaption = false;
  int32_t Grid = 0;
  bool HasGrid = false;
  bool Visible = true;
  bool HasVisible = false;
  std::string Where;
  int32_t Tree = 0;
  bool HasTree = false;
};

// Reads keyword operands from cell `i` to the end in any order; of a repeated keyword the last one
// counts. Anything that is no known keyword raises an error, so the library is not called with
// half-read operands.
TBaseOperands ReadBaseOperands(const TStatement& st, int i) {
  TBaseOperands o;
  while (st.HasAt(i)) {
    const int k = st.WordAt(i);
    const bool text = k == jexword::Caption || k == jexword::Where;
    if (text) {
      if (!st.IsStringAt(i + 1)) Raise(err::jex::StringParameterExpected, "Ожидалась строка в качестве параметра");
      (k == jexword::Caption ? o.Caption : o.Where) = st.TakeStringAt(i + 1);
      o.HasCaption |= k == jexword::Caption;
      i += 2;
      continue;
    }
    if (k == jexword::DbGrid) o.Grid = st.IntAt(i), o.HasGrid = true;
    else if (k == jexword::Visible) o.Visible = st.IntAt(i) != 0, o.HasVisible = true;
    else if (k == jexword::TreeId && st.M.Report) o.Tree = st.IntAt(i), o.HasTree = true;
    else Raise(err::jex::JexWordExpected, "Должно быть ключевое слово JEX");
    ++i;
  }
  return o;
}

// Numbers below 1 mean no grid and give null without a lookup.
void* GridObject(int32_t number) { return number > 0 ? static_cast<void*>(kbde::KbdeGridControl(number)) : nullptr; }

// Also false when the library has no JexBasesGet. The outputs are written only on success, so a
// caller's defaults survive a miss, and null may be passed for what is not wanted. The caption is
// copied at once because the library's pointer lasts only until its next call.
bool BaseExists(const jex::TJexEntryPoints& e, int32_t n, std::string* caption, bool* visible, int32_t* grid) {
  const char* c = nullptr;
  bool v = true;
  int32_t g = 0;
  if (!e.JexBasesGet || !e.JexBasesGet(n, &c, &v, &g)) return false;
  if (caption) *caption = c ? c : "";
  if (visible) *visible = v;
  if (grid) *grid = g;
  return true;
}

void Bases(const TStatement& st) {
  const jex::TJexEntryPoints& e = st.E();
  const int first = st.Word + 1;
  // Used as a value, only JEX3R's "Current" leaves a result; other forms end without one.
  if (!st.Alone) {
    // JEXBASES["Current"]: the current base.
    if (st.M.Report && st.IsStringAt(first) && platform::AnsiUpperCase(st.TakeStringAt(first)) == "CURRENT" &&
        e.GetCurrentBase) {
      data::ReturnNumberAt(st.Word, e.GetCurrentBase());
      st.Finish(true);
      return;
    }
    st.Finish(false);
    return;
  }
  if (!st.IsNumberAt(first)) {
    st.Finish(false);
    return;
  }
  const int32_t variant = st.IntAt(first);
  // Finds the first operand after the operation number, with or without the colon. In JEXBASES 1:
  // 3 the 1 is at `first`, the colon follows, and `o` is at `first` + 2, where the 3 is.
  const int o = st.HasAt(first + 1) && st.Cell(first + 1).Tag == kw::Colon ? first + 2 : first + 1;
  // An operand that is missing or no number counts as base 0.
  const int32_t n = st.IsNumberAt(o) ? st.IntAt(o) : 0;
  auto text = [&] { return st.IsStringAt(o) ? st.TakeStringAt(o) : std::string(); };
  switch (variant) {
    case 1:
      if (e.JexBasesAdd) {
        const TBaseOperands b = ReadBaseOperands(st, o + 1);
        e.JexBasesAdd(n, b.Caption.c_str(), b.Visible, b.Grid, GridObject(b.Grid), b.Where.c_str(), 1);
      }
      break;
    case 2: {
      std::string caption;
      bool visible = true;
      int32_t grid = 0;
      // BaseExists stands first so that it fills in the present properties even for base 0; base 0
      // is accepted when the library does not report it and then starts from the defaults above.
      bool known = BaseExists(e, n, &caption, &visible, &grid) || n == 0;
      // In JEX3R, -1 stands for the tree, whose caption and visibility come from entries of their
      // own.
      if (!known && st.M.Report && n == -1) {
        known = true;
        caption = e.TreeGetCaption ? e.TreeGetCaption() : "";
        visible = e.TreeGetVisible ? e.TreeGetVisible() : true;
      }
      if (known && e.JexBasesChange) {
        const TBaseOperands b = ReadBaseOperands(st, o + 1);
        // Only what was written replaces the present properties, because the library takes all of
        // them at once. If base 3 has caption "Orders" and grid 1, then JEXBASES 2: 3, VISIBLE 0
        // sends "Orders", false and 1.
        if (b.HasCaption) caption = b.Caption;
        if (b.HasVisible) visible = b.Visible;
        if (b.HasGrid) grid = b.Grid;
        e.JexBasesChange(n, caption.c_str(), visible, grid, GridObject(grid));
      }
      break;
    }
    case 3:
      // JEX passes any number on; JEX3R first checks that a base from 1 up exists, and passes 0
      // and negative numbers unchecked.
      if (e.JexBasesActive && (!st.M.Report || n < 1 || BaseExists(e, n, nullptr, nullptr, nullptr)))
        e.JexBasesActive(n);
      break;
    case 4:
      // The temporary string lives until the call returns, so its pointer is valid only during the
      // call.
      if (e.SetCurrentResource) e.SetCurrentResource(text().c_str());
      break;
    case 5:
      if (e.JexBasesSetFocus && BaseExists(e, n, nullptr, nullptr, nullptr)) e.JexBasesSetFocus(n);
      break;
    case 6:
      if (e.SetCurrentResourceName) e.SetCurrentResourceName(text().c_str());
      break;
    case 7:
      if (e.JexBasesReset) e.JexBasesReset();
      break;
    case 8:
      if (st.M.Report && n == -1) {
        const TBaseOperands b = ReadBaseOperands(st, o + 1);
        if (b.HasTree && e.SetTree) e.SetTree(b.Tree);
      }
      break;
    case 9:
      if (st.M.Report && e.TreeChangeVisibleColumns) e.TreeChangeVisibleColumns();
      break;
    case 10:
      if (st.M.Report && e.TreeBeginUpdate) e.TreeBeginUpdate();
      break;
    case 11:
      if (st.M.Report && e.TreeEndUpdate) e.TreeEndUpdate();
      break;
    default: break;
  }
  // Reached from all operations, also unknown ones and those whose entry is missing, so the
  // operands are freed in any case.
  st.Finish(false);
}

void BasesText(const TStatement& st) {
  const char* text = st.E().GetCurrentResource ? st.E().GetCurrentResource() : nullptr;
  data::ReturnTextAt(st.Word, text ? text : "");
  st.Finish(true);
}

// ---------------------------------------------------------------- start, end, dispatch

void JexStart() {
  // After a failure the entries are all null, so later statements of the module find nothing to
  // call.
  if (!jex::JexLoadLibrary(gJex.Lib)) ErrorByte = err::jex::LibraryMissing;
}

void ModuleMessage(int32_t msgId, TMsgParams* params) {
  // The handler is registered before a library is loaded, so messages may arrive while the entry
  // is null.
  if (gJex3r.Lib.Entry.ProcessMessage) gJex3r.Lib.Entry.ProcessMessage(msgId, params);
}

// Comes from the start word and from the option text; a later call replaces the library loaded by
// an earlier one.
void Jex3rStart(const std::string& name) {
  if (!jex::Jex3rLoadLibrary(gJex3r.Lib, name)) {
    ErrorByte = err::jex::LibraryMissing;
    return;
  }
  if (gJex3r.Lib.Entry.Initialize) gJex3r.Lib.Entry.Initialize(ProgramFileName.c_str());
}

void Jex3rStop() {
  // Must run before the library is freed, as its code is gone afterwards.
  if (gJex3r.Lib.Entry.Finalize) gJex3r.Lib.Entry.Finalize();
  jex::JexFreeLibrary(gJex3r.Lib);
}

void Dispatch(TModule& m) {
  TOperandBus& bus = OperandBus;
  const TStatementArgs args = TStatementArgs::Dispatched();
  const int pos = args.Word, count = args.Count;
  // Finishing a statement touches the cell after the word, so the word may not lie in the last
  // cell.
  if (pos < 1 || pos >= BusCells - 1) return;
  const int word = std::abs(bus.Cells[pos].Tag);
  if (word == module::StartWord) {
    if (m.Report) Jex3rStart("JEX3R.DLL");
    else JexStart();
    return;
  }
  if (word == module::StopWord) {
    if (m.Report) Jex3rStop();
    else jex::JexFreeLibrary(m.Lib);
    return;
  }
  // The cell just past the last operand holds the module call, and its operation word carries the
  // translator's mark for a statement standing alone.
  const TOperandCell& close = bus.Cells[count + 1];
  const bool alone = close.Tag == tag::ModuleCall && close.Word(2) == op::ModuleCallAlone;
  const TStatement st(m, args, alone);
  try {
    switch (word) {
      case jexstatement::Jex: case jexstatement::Blank: case jexstatement::JexS: case jexstatement::BlankS:
        Document(st, word);
        break;
      case jexstatement::JexBases: Bases(st); break;
      case jexstatement::JexBasesS: BasesText(st); break;
      case jexstatement::JexShowWindow: case jexstatement::JexHideWindow: case jexstatement::JexLoadIni: {
        const jex::TJexEntryPoints& e = m.Lib.Entry;
        // In JEX these words have no function to call and merely finish.
        void (*f)() = !m.Report                               ? nullptr
                      : word == jexstatement::JexShowWindow ? e.ShowJexWindow
                      : word == jexstatement::JexHideWindow ? e.HideJexWindow
                                                            : e.LoadIni;
        if (f) f();
        st.Finish(false);
        break;
      }
      default: st.Finish(false); break;
    }
  } catch (...) {
    // The statement's place holds an empty text; the interpreter reports the failure.
    BusFreeCells(pos + 1, count);
    TOperandCell empty{};
    empty.Tag = tag::String;
    bus.Cells[pos] = empty;
    bus.SetArgEnd(pos + 1);
    try {
      // Thrown again only to sort it by type: a JEXException keeps its code and text, anything
      // else becomes Undefined, so a failing statement leaves here with a JEXException.
      throw;
    } catch (const JEXException& e) {
      throw JEXException(e.Code, e.what());
    } catch (...) {
      Raise(err::jex::Undefined, "Неопределенная ошибка");
    }
  }
}

// Values of the module's own types do not exist: every question about one is an error.
class TJexTypes final : public TSubSysObject {
 public:
  // After the message box a size of 0 is returned, so the caller goes on without an exception.
  int32_t TypeSize(int32_t) override {
    Box("Ссылка на неизвестный тип в подсистеме JeX");
    return 0;
  }
  void FreeValue(int32_t, void*) override { Box("Ссылка на неизвестный тип при освобожении переменной в подсистеме JEX"); }
  std::string ValueAsText(int32_t, void*) override {
    Box("Ссылка на неизвестный тип при отладочной печати в подсистеме JeX");
    return {};
  }
  void DebugPrint(int32_t, void*, std::string&) override {
    Box("Ссылка на неизвестный тип при отладочной печати в подсистеме JEX");
  }

 private:
  void Box(const char* utf8) { platform::MessageBox(platform::FromUtf8(utf8), "", platform::MB_OK | platform::MB_ICONERROR); }
};

TJexTypes gJexTypes;
TJexTypes gJex3rTypes;

}  // namespace

void JexDispatch() { Dispatch(gJex); }
void Jex3rDispatch() { Dispatch(gJex3r); }

// Loads the chosen library at once. Only the text 2014 selects JEX2014.DLL; any other text, an
// empty one included, gives JEX3R.DLL.
void Jex3rOptionProc(const std::string& text) {
  Jex3rStart(platform::AnsiUpperCase(text) == "2014" ? "JEX2014.DLL" : "JEX3R.DLL");
}

void InstallJexModules() {
  QelRegisterModule(module::Jex, "JEX", JexDispatch, nullptr, &gJexTypes);
  QelRegisterModule(module::Jex3r, "JEX3R", Jex3rDispatch, Jex3rOptionProc, &gJex3rTypes);
  SetModuleMessageProc(module::Jex3r, ModuleMessage);
}

void UninstallJexModules() {
  // Unhooked first, so that no message is forwarded while the libraries are being freed.
  SetModuleMessageProc(module::Jex3r, nullptr);
  jex::JexFreeLibrary(gJex.Lib);
  jex::JexFreeLibrary(gJex3r.Lib);
}

// The reference stays good, but its entries change with loading and unloading; read them anew for
// a call and do not keep copies.
const jex::TJexLibrary& JexLibrary() { return gJex.Lib; }
const jex::TJexLibrary& Jex3rLibrary() { return gJex3r.Lib; }

}  // namespace kv
