/*
 * Turns element and attribute calls into a document through a libxml2 text writer whose bytes end
 * up in an Output, which holds either a plain or a gzip file. SetActive(true) opens file and
 * document, and nodes can be written only after that; SetActive(false) or the destructor ends the
 * document and closes the file. A failed write is remembered in Output::failed and reported when
 * the document is closed, not by the call that caused it.
 */
#include "runtime/model/xml_writer.h"

#include <cstdio>

#include <zlib.h>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/xml_library.h"
#include "runtime/model/xml_library.h"

namespace kv {
namespace {

using platform::FromUtf8;
using platform::ToUtf8;
using platform::Xml;

// The pointer borrows from utf8, so a temporary passed here lasts just until the end of the full
// expression holding the libxml2 call.
const xmlChar* X(const std::string& utf8) { return reinterpret_cast<const xmlChar*>(utf8.c_str()); }
xmlTextWriterPtr W(void* writer) { return static_cast<xmlTextWriterPtr>(writer); }

// libxml2 takes names as they come; one with a space, quote or angle bracket would break the
// document, so only well-formed names pass.
std::string CheckedName(std::string_view name) {
  std::string utf8 = ToUtf8(name);
  // xmlValidateName returns 0 for a valid name; its second argument 0 also refuses blanks around
  // the name.
  if (utf8.empty() || Xml().xmlValidateName(X(utf8), 0) != 0)
    throw XmlWriterError(FromUtf8("Недопустимое имя в XML: ") + std::string(name));
  return utf8;
}

}  // namespace

// The file is opened here, by its exact name: libxml2's own opening takes the name for a URI
// (escapes decoded, schemes honoured).
struct TXMLWriter::Output {
  std::FILE* file = nullptr;
  gzFile gz = nullptr;
  bool failed = false;

  static int Write(void* context, const char* buffer, int len) {
    auto* self = static_cast<Output*>(context);
    if (len <= 0) return 0;
    const bool ok = self->gz ? gzwrite(self->gz, buffer, static_cast<unsigned>(len)) == len
                             : std::fwrite(buffer, 1, static_cast<size_t>(len), self->file) ==
                                   static_cast<size_t>(len);
    if (!ok) self->failed = true;
    return ok ? len : -1;
  }

  // Buffered data may reach the disk only now, so a failed close counts as a failed write.
  // Clearing the handles makes a second call do nothing.
  static int Close(void* context) {
    auto* self = static_cast<Output*>(context);
    bool ok = true;
    if (self->gz) ok = gzclose(self->gz) == Z_OK;
    if (self->file) ok = std::fclose(self->file) == 0;
    self->gz = nullptr;
    self->file = nullptr;
    if (!ok) self->failed = true;
    return ok ? 0 : -1;
  }
};

TXMLWriter::TXMLWriter(int32_t compression) : Compression(compression) { StartXmlLibrary(); }

// The result of Close is dropped here; a caller that must know whether the file is complete uses
// SetActive(false) first.
TXMLWriter::~TXMLWriter() {
  if (WriterActive) Close();
}

void TXMLWriter::SetFileName(std::string_view name) {
  if (WriterActive) throw XmlWriterError(FromUtf8("Поезд ушел!"));
  WriterFileName = name;
}

void TXMLWriter::SetIndent(bool flag) {
  if (flag == (Indent != 0)) return;
  if (WriterActive) throw XmlWriterError("Can't set a property value while the writer is active...");
  Indent = flag ? 1 : 0;
}

void TXMLWriter::SetActive(bool flag) {
  if (flag == (WriterActive != 0)) return;
  if (flag) {
    Open();
  } else if (!Close()) {
    throw XmlWriterError(FromUtf8("Ошибка записи файла (") + WriterFileName + ")");
  }
}

void TXMLWriter::Open() {
  auto output = std::make_unique<Output>();
  const std::string path = platform::NativePath(WriterFileName);
  if (Compression >= 1 && Compression <= 9) {
    const char mode[] = {'w', 'b', static_cast<char>('0' + Compression), '\0'};
    output->gz = gzopen(path.c_str(), mode);
  } else {
    output->file = std::fopen(path.c_str(), "wb");
  }
  if (!output->gz && !output->file)
    throw XmlWriterError(FromUtf8("Не могу создать файл (") + WriterFileName + ")");

  xmlOutputBufferPtr buffer = Xml().xmlOutputBufferCreateIO(&Output::Write, &Output::Close, output.get(), nullptr);
  xmlTextWriterPtr writer = buffer ? Xml().xmlNewTextWriter(buffer) : nullptr;
  // Closing the buffer runs Output::Close; without a buffer nothing else would close the file, so
  // it is closed directly.
  if (!writer) {
    if (buffer) Xml().xmlOutputBufferClose(buffer);
    else Output::Close(output.get());
    throw XmlWriterError(FromUtf8("Не могу создать файл (") + WriterFileName + ")");
  }
  Xml().xmlTextWriterStartDocument(writer, nullptr, "WINDOWS-1251", nullptr);
  if (Indent) Xml().xmlTextWriterSetIndent(writer, 2);
  Writer = writer;
  // Moving the unique_ptr leaves the Output at its address, so the context pointer libxml2 holds
  // stays valid.
  output_ = std::move(output);
  WriterActive = 1;
}

bool TXMLWriter::Close() {
  Xml().xmlTextWriterEndDocument(W(Writer));
  Xml().xmlFreeTextWriter(W(Writer));  // closes the output
  Writer = nullptr;
  WriterActive = 0;
  // The flag is final only after xmlFreeTextWriter has flushed and closed the output, so output_
  // must outlive that call.
  const bool ok = !output_->failed;
  output_.reset();
  return ok;
}

void TXMLWriter::RequireActive() const {
  if (!WriterActive) throw XmlWriterError(FromUtf8("Писалка не активна!"));
}

void TXMLWriter::StartNode(std::string_view name) { WriteElement(name, nullptr); }

void TXMLWriter::WriteElement(std::string_view name, const TXMLAttributeList* attributes) {
  RequireActive();
  if (name.empty()) throw XmlWriterError(FromUtf8("Не буду создавать безымянную ноду!"));
  Xml().xmlTextWriterStartElement(W(Writer), X(CheckedName(name)));
  if (!attributes || !attributes->Items) return;
  for (int32_t i = 0; i < attributes->Count; ++i) {
    const TXMLAttribute& a = attributes->Items[i];
    // A null value gives an empty attribute, but a null name becomes "" and makes CheckedName
    // throw, with the element already started.
    WriteAttribute(a.Name ? a.Name : "", a.Value ? a.Value : "");
  }
}

void TXMLWriter::WriteAttribute(std::string_view name, std::string_view value) {
  RequireActive();
  const std::string utf8Name = CheckedName(name);
  Xml().xmlTextWriterWriteAttribute(W(Writer), X(utf8Name), X(ToUtf8(value)));
}

void TXMLWriter::EndNode() {
  RequireActive();
  Xml().xmlTextWriterEndElement(W(Writer));
}

}  // namespace kv
