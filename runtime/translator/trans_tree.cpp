// The operand forms of the TREE module's statements: the mark of the function form and the
// end cell around the operands, CREATETREE's data type, whole record variables as node values,
// and TREEVIEW's sub-command and options.
#include <cstring>

#include "runtime/image/tree_forms.h"
#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

constexpr int32_t kLinesColour = tag::StatementWordBase + 32;
constexpr int32_t kTrackSelected = tag::StatementWordBase + 34;
constexpr int32_t kCallback = tag::StatementWordBase + 35;
constexpr int32_t kImages = tag::StatementWordBase + 36;
constexpr int32_t kImageIndex = tag::StatementWordBase + 37;
constexpr int32_t kColumnWidth = tag::StatementWordBase + 38;

bool TreeStatementEnds(int32_t t) { return t == TokSemicolon || t == TokEndOfLine; }

double TwoInts(int32_t first, int32_t second) {
  const uint64_t bits = static_cast<uint32_t>(first) | static_cast<uint64_t>(static_cast<uint32_t>(second)) << 32;
  double payload;
  std::memcpy(&payload, &bits, sizeof payload);
  return payload;
}

}  // namespace

// The TREE module reads its operands between two cells of its own: after the word, the mark
// of the function form (a value is wanted) or of the statement; after the operands, an end
// cell.
int32_t TSTR::TreeFormStart(bool function) {
  EmitNumber(function ? treeform::FunctionMark : tag::Number, 0);
  return 1;
}

int32_t TSTR::TreeFormEnd() {
  EmitNumber(tag::Number, 0);
  return 1;
}

// CREATETREE's first operand is a variable whose type the tree's nodes hold: a string, a
// number (REAL unless declared INTEGER) or a record. It becomes data-type cells in place of
// the variable.
int32_t TSTR::TreeDataType() {
  int32_t kind = 0, element = 0;
  if (Token == TokStrVariable) {
    kind = TokStrVariable;
  } else if (Token == TokName) {
    int32_t index = 0;
    const int32_t found = LookupName(Word, index);
    if (found == LookupRecord && PeekToken(false) != TokField) {
      const TFldDiscriptor* record = Records.FindField(Word);
      if (!record) return 0;
      NextToken(false, false);
      return TreeRecordType(*record);
    }
    const int32_t type = found == LookupDeclared ? DeclaredAt(index)->ElementType : elem::Double;
    if (type == elem::String) kind = TokStrVariable;
    else if (type == elem::Double || type == elem::Int32) kind = 1600, element = type;
  }
  if (kind == 0) return 0;
  EmitNumber(treeform::DataType, TwoInts(kind, element));
  NextToken(false, false);
  return 1;
}

// A record type: its head, the root field's kind and the type's name, each field's kind and
// count with its name, and the end. The module takes fields of text and number kinds.
int32_t TSTR::TreeRecordType(const TFldDiscriptor& record) {
  int32_t count = 4;
  EmitNumber(treeform::DataType, TwoInts(treeform::RecordHead, 0));
  EmitNumber(treeform::DataType, TwoInts(0, record.Kind));
  EmitText(record.Name);
  if (record.SubFields)
    for (const auto& field : *record.SubFields) {
      EmitNumber(treeform::DataType, TwoInts(field->Kind, field->Count));
      EmitText(field->Name);
      count += 2;
    }
  EmitNumber(treeform::DataType, TwoInts(treeform::RecordEnd, 0));
  return count;
}

// A whole record variable as a node's value or as the variable GETNODEDATA fills: its place in
// the data block. A field of it (REC.NAME) is an ordinary operand.
bool TSTR::TreeRecordOperand() {
  if (Token != TokName) return false;
  int32_t index = 0;
  if (LookupName(Word, index) != LookupRecord || PeekToken(false) == TokField) return false;
  const TFldDiscriptor* record = Records.FindField(Word);
  if (!record) return false;
  if (record->Count != 1) {
    Error(err::kavro::BadModuleOperand);
    NextToken(false, false);
    return true;
  }
  EmitAddress(tag::WholeRecord, record->Offset);
  NextToken(false, false);
  return true;
}

// TREEVIEW view, sub-command {, item}: the sub-command is a number (7 create, 5 refresh,
// 6 show, 28 free, 29 column count) or COLWIDTH with its column; an item is an option [code]
// with its values, an option word (TRACKSELECTED, CALLBACK, IMAGES, IMAGEINDEX, LINESCOLOR)
// with its values, or a further value.
int32_t TSTR::TreeViewOperands(const TTokenSet& inner) {
  int32_t count = 0;
  if (TreeStatementEnds(Token) || Token == kw::RightParen) return count;
  Expression(inner);
  ++count;
  if (Token != kw::Comma) return count;
  NextToken(true, false);
  if (Token == TokNumber) {
    EmitNumber(static_cast<int16_t>(NumberValue), 0);
    ++count;
    NextToken(false, false);
  } else if (Token == kColumnWidth && LastModule == module::Tree) {
    EmitNumber(static_cast<int16_t>(treeform::SubColumnWidth), 0);
    ++count;
    NextToken(false, false);
    if (Token == kw::Comma) NextToken(true, false);
    if (!TreeStatementEnds(Token) && Token != kw::RightParen) {
      Expression(inner);
      ++count;
    }
  } else {
    Error(err::kavro::BadModuleOperand);
    SkipTo(inner);
  }
  while (Token == kw::Comma) {
    NextToken(true, false);
    count += TreeViewItem(inner);
  }
  return count;
}

int32_t TSTR::TreeViewItem(const TTokenSet& inner) {
  const auto valueFollows = [this] { return Token != kw::Comma && !TreeStatementEnds(Token) && Token != kw::RightParen; };
  const auto option = [this](int32_t code) { EmitNumber(treeform::Option, code); };
  int32_t count = 1;
  const bool word = LastModule == module::Tree;
  if (Token == kw::LeftBracket) {
    NextToken(false, false);
    if (Token != TokNumber) {
      Error(err::kavro::ExpectedInteger);
      SkipTo(inner);
      return 0;
    }
    const auto code = static_cast<int32_t>(NumberValue);
    NextToken(false, false);
    if (!ExpectToken(TokRightBracket, 113, inner)) return 0;
    NextToken(false, false);
    option(code);
  } else if (word && Token == kTrackSelected) {
    option(treeform::OptionTrackSelected);
    NextToken(false, false);
  } else if (word && (Token == kCallback || Token == kImages || Token == kImageIndex)) {
    option(Token == kCallback ? treeform::OptionCallback : Token == kImages ? treeform::OptionImages
                                                                             : treeform::OptionImageIndex);
    NextToken(false, false);
  } else if (word && Token == kLinesColour) {
    NextToken(false, false);
    option(TreeViewValuesAhead() == 3 ? treeform::OptionLineRgb : treeform::OptionLineColour);
  } else {
    count = 0;
  }
  if (valueFollows()) {
    Expression(inner);
    ++count;
  }
  return count;
}

// How many values follow up to the next option or the statement's end (LINESCOLOR takes a
// colour number or red, green and blue).
int32_t TSTR::TreeViewValuesAhead() {
  const TLexState saved = SaveLexState();
  Quiet = true;
  int32_t values = 1, depth = 0;
  while (!TreeStatementEnds(Token) && !EndOfText) {
    if (Token == kw::LeftParen) {
      ++depth;
    } else if (Token == kw::RightParen) {
      if (--depth < 0) break;
    } else if (depth == 0 && Token == kw::Comma) {
      NextToken(true, false);
      const bool word = LastModule == module::Tree && (Token == kTrackSelected || Token == kCallback ||
                                                       Token == kImages || Token == kImageIndex || Token == kLinesColour);
      if (Token == kw::LeftBracket || word) break;
      ++values;
      continue;
    }
    NextToken(false, false);
  }
  RestoreLexState(saved);
  return values;
}

}  // namespace kv
