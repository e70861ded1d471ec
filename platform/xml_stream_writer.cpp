/*
 * Builds XML text in a buffer and hands it on to a string or a file replacement. A stack of open
 * elements records whether each has held children or text, which decides the line breaks and the
 * closing form. A start tag stays open until content or the element's end arrives, so attributes
 * must come straight after StartElement. Output failures and misplaced attributes only set a flag,
 * which Finish reports.
 */
#include "platform/xml_stream_writer.h"

#include "platform/codepage.h"
#include "platform/xml_library.h"

namespace kv::platform {
namespace {

// Spares common names the conversion and the libxml2 call: a-1 passes, while 1a and -a fail here
// and go to the full check.
bool IsPlainName(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool first = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!first && (i == 0 || !more)) return false;
  }
  return true;
}

// A name is written as it is handed in; one beyond the plain letters is checked by libxml2.
std::string_view CheckedName(std::string_view name) {
  if (IsPlainName(name)) return name;
  const std::string utf8 = ToUtf8(name);
  if (utf8.empty() || Xml().xmlValidateName(reinterpret_cast<const xmlChar*>(utf8.c_str()), 0) != 0)
    throw XmlDocumentError(FromUtf8("Недопустимое имя в XML: ") + std::string(name));
  return name;
}

// What each Windows-1251 byte becomes in an attribute's value and in a text: a reference for
// the characters markup reads, '?' for what XML cannot hold (control characters but tab, line
// feed and carriage return, and the byte the code page leaves without a character), else
// itself. One table for the document, no conversion through Unicode.
struct TEscapes {
  std::string_view Attribute[256], Text[256];
};

const TEscapes& Escapes() {
  static const TEscapes table = [] {
    // Static because the table's views of plain characters point into it for as long as the
    // program runs.
    static char bytes[256];
    TEscapes t;
    for (int b = 0; b < 256; ++b) {
      bytes[b] = static_cast<char>(b);
      const std::string_view self(&bytes[b], 1);
      const bool control = b < 0x20 && b != '\t' && b != '\n' && b != '\r';
      // A byte without a character does not survive the way to UTF-8 and back, which is how it is
      // found.
      const bool unheld = b >= 0x80 && FromUtf8(ToUtf8(self)) != self;
      t.Attribute[b] = t.Text[b] = control || unheld ? std::string_view("?") : self;
    }
    for (auto* column : {t.Attribute, t.Text}) {
      column['<'] = "&lt;";
      column['>'] = "&gt;";
      column['&'] = "&amp;";
      column['"'] = "&quot;";
      // Written bare, a carriage return would be read back as a line feed, and a line feed or tab
      // in an attribute as a blank.
      column['\r'] = "&#13;";
    }
    t.Attribute['\n'] = "&#10;";
    t.Attribute['\t'] = "&#9;";
    return t;
  }();
  return table;
}

// Copies unchanged stretches in one piece. For a<b the loop stops at index 1, appends a and the
// reference, sets plain to 2, and the last append adds b.
void AppendEscaped(std::string& out, std::string_view text, const std::string_view* table) {
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view e = table[static_cast<unsigned char>(text[i])];
    if (e.size() == 1 && e[0] == text[i]) continue;
    out.append(text.data() + plain, i - plain);
    out.append(e);
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}

constexpr size_t kFlushAt = 1 << 16;

}  // namespace

TXmlStreamWriter::TXmlStreamWriter(std::string& bytes) : bytes_(&bytes) { Begin(); }
TXmlStreamWriter::TXmlStreamWriter(TFileReplacement& file) : file_(&file) { Begin(); }

void TXmlStreamWriter::Begin() {
  // The extra room is for what is appended before the size is checked against kFlushAt.
  buffer_.reserve(kFlushAt + 4096);
  buffer_ = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
}

// Hands on what is buffered but ends no open element; that takes Finish.
TXmlStreamWriter::~TXmlStreamWriter() { Flush(); }

void TXmlStreamWriter::Flush() {
  if (buffer_.empty()) return;
  if (bytes_) bytes_->append(buffer_);
  else if (!failed_ && !file_->Write(buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
}

void TXmlStreamWriter::CloseStartTag() {
  if (!startTagOpen_) return;
  buffer_ += '>';
  startTagOpen_ = false;
}

void TXmlStreamWriter::Indent(size_t depth) {
  CloseStartTag();
  buffer_ += '\n';
  buffer_.append(2 * depth, ' ');
}

void TXmlStreamWriter::StartElement(std::string_view name) {
  const std::string_view n = CheckedName(name);
  if (!open_.empty()) {
    open_.back().children = true;
    // The depth is taken before the new element is pushed, so a child of the root gets two blanks.
    // A parent that already holds text gets none, as they would become part of it.
    if (!open_.back().text) Indent(open_.size());
  }
  CloseStartTag();
  buffer_ += '<';
  buffer_.append(n);
  startTagOpen_ = true;
  open_.push_back({std::string(n)});
  if (buffer_.size() >= kFlushAt) Flush();
}

void TXmlStreamWriter::Attribute(std::string_view name, std::string_view value) {
  const std::string_view n = CheckedName(name);
  if (!startTagOpen_) {
    failed_ = true;
    return;
  }
  buffer_ += ' ';
  buffer_.append(n);
  buffer_ += "=\"";
  AppendEscaped(buffer_, value, Escapes().Attribute);
  buffer_ += '"';
}

void TXmlStreamWriter::Text(std::string_view text) {
  if (text.empty() || open_.empty()) return;
  open_.back().text = true;
  CloseStartTag();
  AppendEscaped(buffer_, text, Escapes().Text);
  if (buffer_.size() >= kFlushAt) Flush();
}

void TXmlStreamWriter::EndElement() {
  if (open_.empty()) return;
  const TOpen closing = std::move(open_.back());
  open_.pop_back();
  if (closing.children && !closing.text) Indent(open_.size());
  // Still open here means the element got neither text nor child, so the short form fits.
  if (startTagOpen_) {
    buffer_ += "/>";
    startTagOpen_ = false;
  } else {
    buffer_ += "</";
    buffer_ += closing.name;
    buffer_ += '>';
  }
}

bool TXmlStreamWriter::Finish() {
  while (!open_.empty()) EndElement();
  buffer_ += '\n';
  Flush();
  return !failed_;
}

}  // namespace kv::platform
