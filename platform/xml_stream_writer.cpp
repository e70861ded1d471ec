#include "platform/xml_stream_writer.h"

#include "platform/codepage.h"
#include "platform/xml_library.h"

namespace kv::platform {
namespace {

xmlTextWriterPtr W(void* p) { return static_cast<xmlTextWriterPtr>(p); }
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Windows-1251 to the UTF-8 libxml2 takes, with what XML cannot hold made '?'.
std::string ToXmlText(std::string_view text) {
  bool plain = true;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r')) {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(text);
  std::string utf8 = ToUtf8(text);
  for (char& c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') c = '?';
  }
  return utf8;
}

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

std::string CheckedName(std::string_view name) {
  if (IsPlainName(name)) return std::string(name);
  std::string utf8 = ToUtf8(name);
  if (utf8.empty() || Xml().xmlValidateName(reinterpret_cast<const xmlChar*>(utf8.c_str()), 0) != 0)
    throw XmlDocumentError(FromUtf8("Недопустимое имя в XML: ") + std::string(name));
  return utf8;
}

int AppendTo(void* context, const char* data, int size) {
  static_cast<std::string*>(context)->append(data, static_cast<size_t>(size));
  return size;
}

int WriteTo(void* context, const char* data, int size) {
  return static_cast<TFileReplacement*>(context)->Write(data, static_cast<size_t>(size)) ? size : -1;
}

}  // namespace

TXmlStreamWriter::TXmlStreamWriter(std::string& bytes) { Begin(&AppendTo, &bytes); }
TXmlStreamWriter::TXmlStreamWriter(TFileReplacement& file) { Begin(&WriteTo, &file); }

void TXmlStreamWriter::Begin(int (*write)(void*, const char*, int), void* context) {
  xmlOutputBufferPtr out = Xml().xmlOutputBufferCreateIO(write, nullptr, context, nullptr);
  if (!out) throw std::bad_alloc();
  xmlTextWriterPtr writer = Xml().xmlNewTextWriter(out);
  if (!writer) {
    Xml().xmlOutputBufferClose(out);
    throw std::bad_alloc();
  }
  writer_ = writer;
  // The encoder comes from iconv; without it nothing is written.
  Check(Xml().xmlTextWriterStartDocument(writer, "1.0", "windows-1251", nullptr));
}

TXmlStreamWriter::~TXmlStreamWriter() {
  if (writer_) Xml().xmlFreeTextWriter(W(writer_));
}

void TXmlStreamWriter::Check(int result) {
  if (result < 0) failed_ = true;
}

void TXmlStreamWriter::Indent(size_t depth) {
  std::string space(1 + 2 * depth, ' ');
  space[0] = '\n';
  Check(Xml().xmlTextWriterWriteRaw(W(writer_), X(space)));
}

void TXmlStreamWriter::StartElement(std::string_view name) {
  const std::string n = CheckedName(name);
  if (!open_.empty()) {
    open_.back().children = true;
    if (!open_.back().text) Indent(open_.size());
  }
  Check(Xml().xmlTextWriterStartElement(W(writer_), X(n)));
  open_.push_back({});
}

void TXmlStreamWriter::Attribute(std::string_view name, std::string_view value) {
  const std::string n = CheckedName(name);
  Check(Xml().xmlTextWriterWriteAttribute(W(writer_), X(n), X(ToXmlText(value))));
}

void TXmlStreamWriter::Text(std::string_view text) {
  if (text.empty() || open_.empty()) return;
  open_.back().text = true;
  Check(Xml().xmlTextWriterWriteString(W(writer_), X(ToXmlText(text))));
}

void TXmlStreamWriter::EndElement() {
  if (open_.empty()) return;
  const Open closing = open_.back();
  open_.pop_back();
  if (closing.children && !closing.text) Indent(open_.size());
  Check(Xml().xmlTextWriterEndElement(W(writer_)));
}

bool TXmlStreamWriter::Finish() {
  while (!open_.empty()) EndElement();
  Check(Xml().xmlTextWriterEndDocument(W(writer_)));
  Check(Xml().xmlTextWriterFlush(W(writer_)));
  return !failed_;
}

}  // namespace kv::platform
