#include "platform/chm_file.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/paths.h"

namespace kv::platform {

struct TChmFile::Handle {
  chmFile* file = nullptr;
  ~Handle() {
    if (file) chm_close(file);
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

}  // namespace

std::unique_ptr<TChmFile> TChmFile::Open(const std::string& path) {
  chmFile* f = chm_open(NativePath(path).c_str());
  if (!f) return nullptr;
  std::unique_ptr<TChmFile> chm(new TChmFile);
  chm->handle_ = std::make_unique<Handle>();
  chm->handle_->file = f;
  chm->ReadOptions();
  return chm;
}

TChmFile::~TChmFile() = default;

std::optional<std::string> TChmFile::Read(std::string_view name) const {
  const std::string n(name);
  chmUnitInfo ui;
  if (chm_resolve_object(handle_->file, n.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return std::nullopt;
  // Files of a help project are small; a length beyond what memory can hold is a damaged file.
  if (ui.length > (1u << 30)) return std::nullopt;
  std::string data(static_cast<size_t>(ui.length), '\0');
  if (ui.length && chm_retrieve_object(handle_->file, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                       static_cast<LONGINT64>(ui.length)) != static_cast<LONGINT64>(ui.length))
    return std::nullopt;
  return data;
}

std::vector<std::string> TChmFile::Names() const {
  std::vector<std::string> names;
  chm_enumerate(
      handle_->file, CHM_ENUMERATE_ALL,
      [](chmFile*, chmUnitInfo* ui, void* context) {
        static_cast<std::vector<std::string>*>(context)->emplace_back(ui->path);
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
