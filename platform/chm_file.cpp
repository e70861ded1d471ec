#include "platform/chm_file.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/client_library.h"
#include "platform/paths.h"

namespace kv::platform {
namespace {

// Loaded when a help file is first opened, not with every start (client_library.h).
#define KV_CHM_FUNCTIONS(X) X(chm_open) X(chm_close) X(chm_resolve_object) X(chm_retrieve_object) X(chm_enumerate)
struct TChmApi {
  KV_CHM_FUNCTIONS(KV_CLIENT_POINTER)
};

const TClientLibrary<TChmApi>& Chm() {
  static constexpr auto find = [](void* library, TChmApi& api, std::string& failure) {
    return true KV_CHM_FUNCTIONS(KV_CLIENT_FIND);
  };
  return LoadClientLibrary<TChmApi>("libchm.so.1", find);
}

}  // namespace

struct TChmFile::Handle {
  chmFile* file = nullptr;
  ~Handle() {
    if (file) Chm().api.chm_close(file);
  }
};

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

uint32_t U32At(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
  return v;
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

uint64_t U64At(const std::string& s, size_t at) { return uint64_t{U32At(s, at + 4)} << 32 | U32At(s, at); }

// The file header and the directory header as far as the library trusts them on opening: a
// directory block length of gigabytes there makes it ask for that much memory at once.
bool HeadersSound(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string itsf(0x58, '\0');
  if (!in.read(itsf.data(), static_cast<std::streamsize>(itsf.size())) || itsf.compare(0, 4, "ITSF") != 0)
    return false;
  const uint64_t dirOffset = U64At(itsf, 0x48);
  std::string itsp(0x30, '\0');
  if (dirOffset > (uint64_t{1} << 40) || !in.seekg(static_cast<std::streamoff>(dirOffset)) ||
      !in.read(itsp.data(), static_cast<std::streamsize>(itsp.size())) || itsp.compare(0, 4, "ITSP") != 0)
    return false;
  const uint32_t headerLength = U32At(itsp, 0x08), blockLength = U32At(itsp, 0x10);
  if (blockLength < 0x14 || blockLength > (1u << 20)) return false;
  // The listing follows the chain of directory chunks from the first; a chain that runs in a
  // ring would be followed for ever. Walked here, at most once per chunk.
  const uint32_t chunks = U32At(itsp, 0x2C);
  in.seekg(0, std::ios::end);
  const uint64_t size = static_cast<uint64_t>(in.tellg());
  if (dirOffset + headerLength + uint64_t{chunks} * blockLength > size) return false;  // chunks past the end
  int64_t chunk = static_cast<int32_t>(U32At(itsp, 0x20));
  std::string head(0x14, '\0');
  for (uint32_t steps = 0; chunk != -1; ++steps) {
    if (chunk < 0 || static_cast<uint64_t>(chunk) >= chunks || steps >= chunks) return false;
    const uint64_t at = dirOffset + headerLength + static_cast<uint64_t>(chunk) * blockLength;
    if (!in.seekg(static_cast<std::streamoff>(at)) || !in.read(head.data(), static_cast<std::streamsize>(head.size())))
      return false;
    if (head.compare(0, 4, "PMGL") != 0) return false;
    chunk = static_cast<int32_t>(U32At(head, 0x10));
  }
  return true;
}

}  // namespace

std::unique_ptr<TChmFile> TChmFile::Open(const std::string& path) {
  if (!HeadersSound(NativePath(path))) return nullptr;
  const auto& chm = Chm();
  if (!chm.loaded) return nullptr;
  chmFile* f = chm.api.chm_open(NativePath(path).c_str());
  if (!f) return nullptr;
  std::unique_ptr<TChmFile> opened(new TChmFile);
  opened->handle_ = std::make_unique<Handle>();
  opened->handle_->file = f;
  opened->ReadOptions();
  return opened;
}

TChmFile::~TChmFile() = default;

std::optional<std::string> TChmFile::Read(std::string_view name) const {
  const std::string n(name);
  chmUnitInfo ui;
  if (Chm().api.chm_resolve_object(handle_->file, n.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return std::nullopt;
  // Files of a help project are small; a length beyond what memory can hold is a damaged file.
  if (ui.length > (1u << 30)) return std::nullopt;
  std::string data(static_cast<size_t>(ui.length), '\0');
  if (ui.length && Chm().api.chm_retrieve_object(handle_->file, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                       static_cast<LONGINT64>(ui.length)) != static_cast<LONGINT64>(ui.length))
    return std::nullopt;
  return data;
}

std::vector<std::string> TChmFile::Names() const {
  std::vector<std::string> names;
  Chm().api.chm_enumerate(
      handle_->file, CHM_ENUMERATE_ALL,
      [](chmFile*, chmUnitInfo* ui, void* context) {
        auto& list = *static_cast<std::vector<std::string>*>(context);
        // A damaged directory whose chunks link back in a ring lists its first name again:
        // the listing ends there (and at a count no help project comes near).
        if ((!list.empty() && list.front() == ui->path) || list.size() >= (1u << 20)) return CHM_ENUMERATOR_SUCCESS;
        list.emplace_back(ui->path);
        return CHM_ENUMERATOR_CONTINUE;
      },
      &names);
  return names;
}

void TChmFile::ReadOptions() {
  // #SYSTEM: version, then (code, length, data) records; texts end with a zero byte.
  if (const auto sys = Read("/#SYSTEM")) {
    for (size_t at = 4; at + 4 <= sys->size();) {
      const unsigned code = static_cast<unsigned char>((*sys)[at]) | static_cast<unsigned char>((*sys)[at + 1]) << 8;
      const size_t len = static_cast<unsigned char>((*sys)[at + 2]) | static_cast<unsigned char>((*sys)[at + 3]) << 8;
      at += 4;
      if (at + len > sys->size()) break;
      std::string value = sys->substr(at, len);
      value.resize(std::strlen(value.c_str()));
      at += len;
      if (code == 0) contents_ = value;
      if (code == 1) index_ = value;
      if (code == 2) defaultTopic_ = value;
      if (code == 3) title_ = value;
    }
  }
  for (const std::string& n : Names()) {
    if (contents_.empty() && EndsWith(n, ".hhc")) contents_ = n.substr(1);
    if (index_.empty() && EndsWith(n, ".hhk")) index_ = n.substr(1);
  }
}

std::optional<std::string> TChmFile::ContextTopic(uint32_t context) const {
  const auto ivb = Read("/#IVB");
  const auto strings = Read("/#STRINGS");
  if (!ivb || !strings || ivb->size() < 4) return std::nullopt;
  const size_t end = std::min<size_t>(ivb->size(), 4 + static_cast<size_t>(U32At(*ivb, 0)));
  for (size_t at = 4; at + 8 <= end; at += 8) {
    if (U32At(*ivb, at) != context) continue;
    const uint32_t offset = U32At(*ivb, at + 4);
    if (offset >= strings->size()) return std::nullopt;
    return std::string(strings->c_str() + offset);
  }
  return std::nullopt;
}

std::vector<TSitemapEntry> ParseSitemap(std::string_view html) {
  std::vector<TSitemapEntry> out;
  const std::string lower = Lower(html);
  // The value of attribute `attr` in the tag that starts at `tag`.
  auto attribute = [&](size_t tag, size_t tagEnd, std::string_view attr) -> std::string {
    const size_t a = lower.find(attr, tag);
    if (a == std::string::npos || a > tagEnd) return {};
    size_t v = lower.find_first_not_of(" =", a + attr.size());
    if (v == std::string::npos || v > tagEnd) return {};
    const char quote = html[v];
    if (quote == '"' || quote == '\'') {
      const size_t e = html.find(quote, v + 1);
      return e == std::string::npos ? std::string() : std::string(html.substr(v + 1, e - v - 1));
    }
    const size_t e = lower.find_first_of(" >", v);
    return std::string(html.substr(v, e - v));
  };
  for (size_t obj = lower.find("<object"); obj != std::string::npos; obj = lower.find("<object", obj + 1)) {
    const size_t objEnd = lower.find("</object", obj);
    TSitemapEntry e;
    for (size_t p = lower.find("<param", obj); p != std::string::npos && p < objEnd; p = lower.find("<param", p + 1)) {
      const size_t pe = lower.find('>', p);
      const std::string name = Lower(attribute(p, pe, "name"));
      if (name == "name") e.Name = attribute(p, pe, "value");
      if (name == "local") e.Local = attribute(p, pe, "value");
    }
    if (!e.Name.empty() || !e.Local.empty()) out.push_back(e);
  }
  return out;
}

}  // namespace kv::platform
