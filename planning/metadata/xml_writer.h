#pragma once
// The writer of the metadata's XML form: the platform's writer that also knows the file the
// document becomes, so that the class list can put the class icons beside it.
#include <string>

#include "platform/xml_stream_writer.h"

namespace kv::planning {

class TTPXmlWriter : public platform::TXmlStreamWriter {
 public:
  // `documentFile` is the path text of the document's file; empty for a document that is no
  // file, which then cannot hold icons.
  explicit TTPXmlWriter(std::string& bytes, std::string documentFile = {})
      : TXmlStreamWriter(bytes), documentFile_(std::move(documentFile)) {}
  TTPXmlWriter(platform::TFileReplacement& file, std::string documentFile)
      : TXmlStreamWriter(file), documentFile_(std::move(documentFile)) {}
  const std::string& DocumentFile() const { return documentFile_; }

 private:
  std::string documentFile_;
};

}  // namespace kv::planning
