#pragma once
// A compiled help file (.chm) read through chmlib: its files by name, the options of its
// #SYSTEM file (contents file, index file, default topic, title) and its context map (#IVB
// pairs of context number and #STRINGS offset). Names begin with "/"; letter case is ignored.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

class TChmFile {
 public:
  // Null when the file cannot be read as a compiled help file. `path` is a Windows path text.
  static std::unique_ptr<TChmFile> Open(const std::string& path);
  ~TChmFile();

  std::optional<std::string> Read(std::string_view name) const;
  std::vector<std::string> Names() const;
  // From #SYSTEM; without it, the first file of that kind (".hhc", ".hhk"); names as stored
  // there, without the leading "/".
  const std::string& ContentsFile() const { return contents_; }
  const std::string& IndexFile() const { return index_; }
  const std::string& DefaultTopic() const { return defaultTopic_; }
  const std::string& Title() const { return title_; }
  // The topic of a context number; nullopt when the map has none.
  std::optional<std::string> ContextTopic(uint32_t context) const;

 private:
  struct Handle;
  TChmFile() = default;
  void ReadOptions();
  std::unique_ptr<Handle> handle_;
  std::string contents_, index_, defaultTopic_, title_;
};

// The entries of a contents or index file: each object's "Name" and "Local" parameters.
struct TSitemapEntry {
  std::string Name, Local;
};
std::vector<TSitemapEntry> ParseSitemap(std::string_view html);

}  // namespace kv::platform
