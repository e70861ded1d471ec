/*
 * Parses a filter expression into a tree of nodes and evaluates that tree against one record at a
 * time. The TFilter constructor runs the recursive-descent parser, which throws on malformed text,
 * so a constructed filter always starts with a complete tree. Matches then walks the tree,
 * fetching field values through the caller's lookup and comparing them as numbers or as text. Case
 * folding and the trailing "*" are decided at evaluation, so one tree serves any setting of these
 * options.
 */
#include "platform/dataset_filter.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace kv::platform::db {

// Or and And use both children, Not only `left`; Compare uses a, b and op, and IsNull only `a` and
// `negated`.
struct TFilterNode {
  enum class Kind { Or, And, Not, Compare, IsNull } kind = Kind::Compare;
  std::unique_ptr<TFilterNode> left, right;
  // Compare and IsNull: operands.
  struct TOperand {
    enum class Kind { Field, Text, Number } kind = Kind::Field;
    std::string text;
    double number = 0;
  } a, b;
  std::string op;     // "=", "<>", "<", ">", "<=", ">="
  bool negated = false;  // IS NOT NULL
};

namespace {

// Being noreturn, this lets parser methods end on it without a return value. The prefix is
// converted from UTF-8, while the filter text is appended as it stands.
[[noreturn]] void Malformed(std::string_view text) {
  throw TDbError(FromUtf8("Ошибка в выражении фильтра: ") + std::string(text));
}

// Bytes from 0x80 up count as name bytes, so unbracketed names may hold non-ASCII letters. The dot
// keeps a qualified name such as t.Name one operand.
bool NameByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '.' || c >= 0x80; }

class TParser {
 public:
  explicit TParser(std::string_view t) : t_(t) {}

  std::unique_ptr<TFilterNode> Parse() {
    auto n = Or();
    Blanks();
    // Rejects leftovers: in "A = 1 B" the tree is complete before B, yet the text is malformed.
    if (i_ != t_.size()) Malformed(t_);
    return n;
  }

 private:
  void Blanks() {
    while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) ++i_;
  }
  // A keyword standing alone (not the beginning of a field name).
  bool Word(std::string_view w) {
    Blanks();
    // `w` must be in upper case, since only the filter text is folded. Apart from leading blanks,
    // nothing is consumed unless the whole word matches, so callers can try another alternative.
    if (t_.size() - i_ < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(t_[i_ + k])) != w[k]) return false;
    // Keeps "ORDER" from being read as OR.
    if (i_ + w.size() < t_.size() && NameByte(static_cast<unsigned char>(t_[i_ + w.size()]))) return false;
    i_ += w.size();
    return true;
  }
  bool Char(char c) {
    Blanks();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  std::unique_ptr<TFilterNode> Join(TFilterNode::Kind kind, std::unique_ptr<TFilterNode> l, std::unique_ptr<TFilterNode> r) {
    auto n = std::make_unique<TFilterNode>();
    n->kind = kind;
    n->left = std::move(l);
    n->right = std::move(r);
    return n;
  }
  // Each precedence level calls the tighter one: "A = 1 OR B = 2 AND C = 3" becomes Or(A = 1,
  // And(B = 2, C = 3)). Equal operators group to the left.
  std::unique_ptr<TFilterNode> Or() {
    auto n = And();
    while (Word("OR")) n = Join(TFilterNode::Kind::Or, std::move(n), And());
    return n;
  }
  std::unique_ptr<TFilterNode> And() {
    auto n = Factor();
    while (Word("AND")) n = Join(TFilterNode::Kind::And, std::move(n), Factor());
    return n;
  }
  std::unique_ptr<TFilterNode> Factor() {
    // NOT binds to the next factor only, so "NOT A = 1 AND B = 2" negates just the first
    // comparison. A field itself called NOT needs brackets here.
    if (Word("NOT")) return Join(TFilterNode::Kind::Not, Factor(), nullptr);
    Blanks();
    if (Char('(')) {
      auto n = Or();
      if (!Char(')')) Malformed(t_);
      return n;
    }
    auto n = std::make_unique<TFilterNode>();
    n->a = Operand();
    if (Word("IS")) {
      n->kind = TFilterNode::Kind::IsNull;
      n->negated = Word("NOT");
      if (!Word("NULL")) Malformed(t_);
      return n;
    }
    Blanks();
    // Two-character operators come first; otherwise "<=" would match as "<" and leave "=" to break
    // the next operand.
    static constexpr std::string_view kOps[] = {"<>", "<=", ">=", "!=", "=", "<", ">"};
    for (std::string_view op : kOps) {
      if (t_.substr(i_, op.size()) == op) {
        // Storing "!=" as "<>" leaves Compare six operators to tell apart.
        n->op = op == "!=" ? "<>" : std::string(op);
        i_ += op.size();
        n->b = Operand();
        return n;
      }
    }
    Malformed(t_);
  }
  TFilterNode::TOperand Operand() {
    Blanks();
    TFilterNode::TOperand o;
    if (i_ >= t_.size()) Malformed(t_);
    const char c = t_[i_];
    if (c == '\'') {
      o.kind = TFilterNode::TOperand::Kind::Text;
      ++i_;
      for (;;) {
        if (i_ >= t_.size()) Malformed(t_);
        if (t_[i_] == '\'') {
          // A doubled quote stands for one quote inside the text: 'it''s' yields it's.
          if (i_ + 1 < t_.size() && t_[i_ + 1] == '\'') {
            o.text += '\'';
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        o.text += t_[i_++];
      }
      return o;
    }
    // Brackets admit names with blanks or names equal to keywords; everything up to the first "]"
    // is taken unchanged.
    if (c == '[') {
      const size_t close = t_.find(']', i_);
      if (close == std::string_view::npos) Malformed(t_);
      o.text = std::string(t_.substr(i_ + 1, close - i_ - 1));
      i_ = close + 1;
      return o;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      o.kind = TFilterNode::TOperand::Kind::Number;
      // from_chars ignores the locale, so the decimal separator is always a point.
      auto [p, ec] = std::from_chars(t_.data() + i_, t_.data() + t_.size(), o.number);
      if (ec != std::errc()) Malformed(t_);
      i_ = static_cast<size_t>(p - t_.data());
      return o;
    }
    const size_t start = i_;
    while (i_ < t_.size() && NameByte(static_cast<unsigned char>(t_[i_]))) ++i_;
    if (i_ == start) Malformed(t_);
    o.text = std::string(t_.substr(start, i_ - start));
    return o;
  }

  // A view of the caller's text, needed only while parsing: nodes copy their names and literals.
  std::string_view t_;
  size_t i_ = 0;
};

// `literal` marks a constant from the filter text; for a field, the lookup sets `numeric` through
// its reference parameter.
struct TResolved {
  TDbValue value;
  bool numeric = false;
  bool literal = false;
};

TResolved Resolve(const TFilterNode::TOperand& o, const TFilter::TFieldLookup& field) {
  TResolved r;
  switch (o.kind) {
    case TFilterNode::TOperand::Kind::Field: r.value = field(o.text, r.numeric); break;
    case TFilterNode::TOperand::Kind::Text: r.value = TDbValue::Of(o.text); r.literal = true; break;
    case TFilterNode::TOperand::Kind::Number: r.value = TDbValue::Of(o.number); r.numeric = true; r.literal = true; break;
  }
  return r;
}

bool Compare(const TFilterNode& n, const TFilter::TFieldLookup& field, bool ci, bool partial) {
  const TResolved a = Resolve(n.a, field);
  const TResolved b = Resolve(n.b, field);
  // A null on either side makes every comparison false, even "<>". Logic is two-valued, so NOT
  // around such a comparison gives true.
  if (a.value.IsNull() || b.value.IsNull()) return false;
  int order;
  // One numeric side is enough for a numeric comparison, but a quoted literal on either side
  // forces comparison as text.
  if ((a.numeric || b.numeric) && !(a.literal && !a.numeric) && !(b.literal && !b.numeric)) {
    const double x = a.value.AsNumber(), y = b.value.AsNumber();
    order = x < y ? -1 : x > y ? 1 : 0;
  } else {
    std::string x = a.value.AsText(), y = b.value.AsText();
    if (ci) {
      x = AnsiUpperCase(x);
      y = AnsiUpperCase(y);
    }
    // Only a literal on the right acts as a prefix pattern, and only for equality: 'Iv*' is cut to
    // "Iv" and matched against the first two bytes of the value. A lone '*' matches any non-null
    // value.
    if (partial && b.literal && !y.empty() && y.back() == '*' && (n.op == "=" || n.op == "<>")) {
      y.pop_back();
      const bool prefix = x.compare(0, y.size(), y) == 0;
      return n.op == "=" ? prefix : !prefix;
    }
    // Text is ordered byte by byte, not by the rules of a language.
    const int c = x.compare(y);
    order = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (n.op == "=") return order == 0;
  if (n.op == "<>") return order != 0;
  if (n.op == "<") return order < 0;
  if (n.op == ">") return order > 0;
  if (n.op == "<=") return order <= 0;
  return order >= 0;
}

// Or and And short-circuit, so the lookup may not be called for fields on the right.
bool Eval(const TFilterNode& n, const TFilter::TFieldLookup& field, bool ci, bool partial) {
  switch (n.kind) {
    case TFilterNode::Kind::Or: return Eval(*n.left, field, ci, partial) || Eval(*n.right, field, ci, partial);
    case TFilterNode::Kind::And: return Eval(*n.left, field, ci, partial) && Eval(*n.right, field, ci, partial);
    case TFilterNode::Kind::Not: return !Eval(*n.left, field, ci, partial);
    case TFilterNode::Kind::IsNull: {
      const bool null = Resolve(n.a, field).value.IsNull();
      return n.negated ? !null : null;
    }
    default: return Compare(n, field, ci, partial);
  }
}

}  // namespace

TFilter::TFilter(std::string_view text) : root_(TParser(text).Parse()) {}
// The destructor and moves are defined here, where TFilterNode is complete, because unique_ptr
// needs the full type to delete a node.
TFilter::~TFilter() = default;
TFilter::TFilter(TFilter&&) noexcept = default;
TFilter& TFilter::operator=(TFilter&&) noexcept = default;

// The tree is only read, so one filter can be applied to row after row. A moved-from filter has no
// root and must not be evaluated.
bool TFilter::Matches(const TFieldLookup& field, bool caseInsensitive, bool partialCompare) const {
  return Eval(*root_, field, caseInsensitive, partialCompare);
}

}  // namespace kv::platform::db
