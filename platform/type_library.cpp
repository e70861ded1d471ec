#include "platform/type_library.h"

#include <charconv>
#include <fstream>
#include <set>
#include <utility>

#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "platform/type_library_data.h"

namespace kv::platform {
namespace {

constexpr std::string_view kMagic = "KVTYPELIB";
constexpr std::string_view kVersion = "1";
// Bounds on what a file may declare, far above any real library.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxNameLength = 255;
constexpr size_t kMaxParams = 64;

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

bool IsName(std::string_view s) {
  if (s.empty() || s.size() > kMaxNameLength) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool ParseHex(std::string_view s, uint64_t& value) {
  value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty() && s[0] != '+' && s[0] != '-';
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
bool ParseGuid(std::string_view s, TGUID& g) {
  if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
  const std::string_view body = s.substr(1, 36);
  if (body[8] != '-' || body[13] != '-' || body[18] != '-' || body[23] != '-') return false;
  uint64_t d1, d2, d3, d4, d5;
  if (!ParseHex(body.substr(0, 8), d1) || !ParseHex(body.substr(9, 4), d2) || !ParseHex(body.substr(14, 4), d3) ||
      !ParseHex(body.substr(19, 4), d4) || !ParseHex(body.substr(24, 12), d5))
    return false;
  g.D1 = static_cast<uint32_t>(d1);
  g.D2 = static_cast<uint16_t>(d2);
  g.D3 = static_cast<uint16_t>(d3);
  g.D4[0] = static_cast<uint8_t>(d4 >> 8);
  g.D4[1] = static_cast<uint8_t>(d4);
  for (int i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(d5 >> (8 * (5 - i)));
  return true;
}

bool ParseKind(std::string_view s, uint16_t& kind) {
  if (s == "method") kind = DISPATCH_METHOD;
  else if (s == "propget") kind = DISPATCH_PROPERTYGET;
  else if (s == "propput") kind = DISPATCH_PROPERTYPUT;
  else if (s == "propputref") kind = DISPATCH_PROPERTYPUTREF;
  else return false;
  return true;
}

bool ParseType(std::string_view s, VARTYPE& type) {
  if (s == "I4") type = VT_I4;
  else if (s == "R8") type = VT_R8;
  else if (s == "BOOL") type = VT_BOOL;
  else if (s == "BSTR") type = VT_BSTR;
  else if (s == "VARIANT") type = VT_VARIANT;
  else if (s == "VOID") type = VT_VOID;
  else return false;
  return true;
}

bool ParseMember(const std::vector<std::string_view>& t, TTypeMember& m) {
  if (t.size() < 4 || t.size() - 4 > kMaxParams || !ParseKind(t[0], m.kind) || !IsName(t[2]) ||
      !ParseType(t[3], m.result))
    return false;
  const auto [end, ec] = std::from_chars(t[1].data(), t[1].data() + t[1].size(), m.id);
  if (ec != std::errc() || end != t[1].data() + t[1].size()) return false;
  m.name = t[2];
  for (size_t i = 4; i < t.size(); ++i) {
    const size_t colon = t[i].find(':');
    if (colon == std::string_view::npos) return false;
    TTypeParam p{std::string(t[i].substr(0, colon)), VT_EMPTY};
    if (!IsName(p.name) || !ParseType(t[i].substr(colon + 1), p.type) || p.type == VT_VOID) return false;
    for (const TTypeParam& other : m.params)
      if (AnsiSameText(other.name, p.name)) return false;
    m.params.push_back(std::move(p));
  }
  const bool put = m.kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  if (put && (m.params.empty() || m.result != VT_VOID)) return false;
  if (m.kind == DISPATCH_PROPERTYGET && m.result == VT_VOID) return false;
  return true;
}

// One name, one id; one id, one name; one member of each kind for an id.
bool FitsInterface(const TInterfaceType& type, const TTypeMember& m) {
  for (const TTypeMember& other : type.members) {
    const bool sameName = AnsiSameText(other.name, m.name);
    if (sameName != (other.id == m.id)) return false;
    if (other.id == m.id && other.kind == m.kind) return false;
  }
  return true;
}

HRESULT Parse(std::string_view text, TTypeLibraryData& library) {
  bool headerSeen = false;
  TInterfaceType* open = nullptr;
  std::set<std::pair<uint64_t, uint64_t>> guids;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> t = Tokens(line);
    if (t.empty() || t[0][0] == '#') continue;
    if (!headerSeen) {
      if (t.size() != 2 || t[0] != kMagic) return TYPE_E_UNSUPFORMAT;
      if (t[1] != kVersion) return TYPE_E_INVDATAREAD;
      headerSeen = true;
      continue;
    }
    if (t[0] == "interface") {
      TInterfaceType type;
      if (open || t.size() != 3 || !ParseGuid(t[1], type.guid) || !IsName(t[2])) return TYPE_E_INVDATAREAD;
      uint64_t low = 0, high = 0;
      for (int i = 0; i < 8; ++i) low = low << 8 | type.guid.D4[i];
      high = uint64_t{type.guid.D1} << 32 | uint64_t{type.guid.D2} << 16 | type.guid.D3;
      if (!guids.emplace(high, low).second) return TYPE_E_INVDATAREAD;
      type.name = t[2];
      library.push_back(std::move(type));
      open = &library.back();
    } else if (t[0] == "end") {
      if (!open || t.size() != 1) return TYPE_E_INVDATAREAD;
      open = nullptr;
    } else {
      TTypeMember m;
      if (!open || !ParseMember(t, m) || !FitsInterface(*open, m)) return TYPE_E_INVDATAREAD;
      open->members.push_back(std::move(m));
    }
  }
  if (!headerSeen) return TYPE_E_UNSUPFORMAT;
  return open ? TYPE_E_INVDATAREAD : S_OK;
}

class TTypeLib final : public TRefCounted<ITypeLib, IID_ITypeLib> {
 public:
  explicit TTypeLib(std::shared_ptr<const TTypeLibraryData> data) : data_(std::move(data)) {}

  uint32_t GetTypeInfoCount() override { return static_cast<uint32_t>(data_->size()); }

  HRESULT GetTypeInfo(uint32_t index, ITypeInfo** typeInfo) override {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    if (index >= data_->size()) return TYPE_E_ELEMENTNOTFOUND;
    *typeInfo = NewTypeInfo(data_, index);
    return S_OK;
  }

  HRESULT GetTypeInfoOfGuid(const TGUID& guid, ITypeInfo** typeInfo) override {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    for (size_t i = 0; i < data_->size(); ++i)
      if ((*data_)[i].guid == guid) {
        *typeInfo = NewTypeInfo(data_, i);
        return S_OK;
      }
    return TYPE_E_ELEMENTNOTFOUND;
  }

 private:
  std::shared_ptr<const TTypeLibraryData> data_;
};

}  // namespace

HRESULT LoadTypeLibFromText(std::string_view text, ITypeLib** typeLib) {
  if (!typeLib) return E_POINTER;
  *typeLib = nullptr;
  if (text.size() > kMaxFileBytes) return text.starts_with(kMagic) ? TYPE_E_INVDATAREAD : TYPE_E_UNSUPFORMAT;
  auto data = std::make_shared<TTypeLibraryData>();
  const HRESULT hr = Parse(text, *data);
  if (Failed(hr)) return hr;
  *typeLib = new TTypeLib(std::move(data));
  return S_OK;
}

HRESULT LoadTypeLib(std::string_view fileName, ITypeLib** typeLib) {
  if (!typeLib) return E_POINTER;
  *typeLib = nullptr;
  if (fileName.empty() || !FileExists(fileName)) return TYPE_E_CANTLOADLIBRARY;
  std::ifstream file(NativePath(fileName), std::ios::binary);
  if (!file) return TYPE_E_CANTLOADLIBRARY;
  // A module or any other large file is told apart by its first bytes, without reading it all.
  std::string bytes(kMaxFileBytes + 1, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return LoadTypeLibFromText(bytes, typeLib);
}

}  // namespace kv::platform
