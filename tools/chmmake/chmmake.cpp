// chmmake: packs a help project into a compiled help file (.chm) that chmlib reads.
//
//   chmmake <project.hhp> <out.chm>
//
// The project's [OPTIONS] name the contents file, the index file, the default topic and the
// title, and "Source charset=UTF-8" has the texts (topics, contents, index, title) written
// in UTF-8 turned into Windows-1251, the help files' code page; [FILES] lists the topics; [MAP] ("#define NAME number") and [ALIAS] ("NAME=file")
// give the context numbers. Every file goes uncompressed into content section 0, under
// "/<path>" with '/' separators; #SYSTEM, #IVB and #STRINGS carry the options and the context
// map. The layout:
//
//   0x0000 ITSF header (version 3, 0x60 bytes)
//   0x0060 header section 0 (0x18 bytes: 0x1FE, the file size)
//   0x0078 ITSP directory header (0x54 bytes), then one 4096-byte PMGL listing chunk
//   data   content section 0: the files one after the other
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/standard_options.h"

namespace {

constexpr uint32_t kChunk = 4096;

struct Entry {
  std::string name;
  std::string data;
  uint64_t offset = 0;
};

void U16(std::string& out, uint16_t v) {
  for (int i = 0; i < 2; ++i) out += static_cast<char>(v >> (8 * i));
}
void U32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}
void U64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i));
}
// A GUID as stored: the first three groups little-endian, the last eight bytes as they stand.
void Guid(std::string& out, uint32_t a, uint16_t b, uint16_t c, const uint8_t (&d)[8]) {
  U32(out, a);
  U16(out, b);
  U16(out, c);
  out.append(reinterpret_cast<const char*>(d), 8);
}
// 7-bit groups, most significant first, the high bit set on all but the last.
void EncInt(std::string& out, uint64_t v) {
  char groups[10];
  int n = 0;
  do {
    groups[n++] = static_cast<char>(v & 0x7F);
    v >>= 7;
  } while (v);
  for (int i = n - 1; i >= 0; --i) out += static_cast<char>(groups[i] | (i ? 0x80 : 0));
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// UTF-8 into Windows-1251 for what help pages hold: ASCII, the Russian letters, and the
// punctuation marks below; any other character becomes "?".
std::string Utf8To1251(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t u = c;
    size_t n = 1;
    if (c >= 0xF0) u = c & 0x07, n = 4;
    else if (c >= 0xE0) u = c & 0x0F, n = 3;
    else if (c >= 0xC0) u = c & 0x1F, n = 2;
    for (size_t k = 1; k < n && i + k < in.size(); ++k) u = (u << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    i += n;
    if (u < 0x80) out += static_cast<char>(u);
    else if (u >= 0x410 && u <= 0x44F) out += static_cast<char>(u - 0x410 + 0xC0);
    else if (u == 0x401) out += '\xA8';
    else if (u == 0x451) out += '\xB8';
    else if (u == 0x2116) out += '\xB9';
    else if (u == 0xAB) out += '\xAB';
    else if (u == 0xBB) out += '\xBB';
    else if (u == 0x2014) out += '\x97';
    else if (u == 0x2013) out += '\x96';
    else if (u == 0xA0) out += '\xA0';
    else out += '?';
  }
  return out;
}

}  // namespace

constexpr char kUsage[] =
    "usage: chmmake <project.hhp> <out.chm>\n"
    "       chmmake --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "chmmake", kUsage);
  if (argc != 3) {
    kv::tools::ReportWrongUsage("chmmake");
    return 2;
  }
  const std::string project = argv[1];
  const std::string folder = project.substr(0, project.find_last_of('/') + 1);
  std::string text;
  if (!ReadFile(project, text)) {
    std::fprintf(stderr, "chmmake: cannot read %s\n", project.c_str());
    return 1;
  }
  std::map<std::string, std::string> options;
  std::vector<std::string> files;
  std::map<std::string, uint32_t> map;
  std::vector<std::pair<std::string, std::string>> aliases;
  std::string section;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = Lower(line);
      continue;
    }
    if (section == "[options]" || section == "[alias]") {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      if (section == "[options]") options[Lower(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
      else aliases.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    } else if (section == "[files]") {
      files.push_back(line);
    } else if (section == "[map]") {
      std::istringstream w(line);
      std::string define, name;
      uint32_t number = 0;
      if (w >> define >> name >> number && define == "#define") map[name] = number;
    }
  }
  const bool fromUtf8 = Lower(options["source charset"]) == "utf-8";
  if (fromUtf8) options["title"] = Utf8To1251(options["title"]);
  for (const char* key : {"contents file", "index file"})
    if (options.count(key) && std::find(files.begin(), files.end(), options[key]) == files.end())
      files.push_back(options[key]);

  std::vector<Entry> entries;
  for (const std::string& f : files) {
    Entry e;
    std::string path = f;
    std::replace(path.begin(), path.end(), '\\', '/');
    e.name = "/" + path;
    if (!ReadFile(folder + path, e.data)) {
      std::fprintf(stderr, "chmmake: cannot read %s\n", (folder + path).c_str());
      return 1;
    }
    if (fromUtf8) e.data = Utf8To1251(e.data);
    entries.push_back(std::move(e));
  }
  // #SYSTEM: version 3, then records (code, length, data): 0 contents, 1 index, 2 default
  // topic, 3 title; texts end with a zero byte.
  Entry sys{"/#SYSTEM", {}};
  U32(sys.data, 3);
  const std::pair<uint16_t, const char*> records[] = {
      {0, "contents file"}, {1, "index file"}, {2, "default topic"}, {3, "title"}};
  for (auto [code, key] : records) {
    if (!options.count(key)) continue;
    const std::string value = options[key] + '\0';
    U16(sys.data, code);
    U16(sys.data, static_cast<uint16_t>(value.size()));
    sys.data += value;
  }
  entries.push_back(std::move(sys));
  // #IVB: its length, then (context number, offset of the topic's name in #STRINGS) pairs.
  Entry ivb{"/#IVB", {}}, strings{"/#STRINGS", std::string(1, '\0')};
  std::string pairs;
  for (const auto& [name, file] : aliases) {
    const auto it = map.find(name);
    if (it == map.end()) continue;
    U32(pairs, it->second);
    U32(pairs, static_cast<uint32_t>(strings.data.size()));
    strings.data += file + '\0';
  }
  U32(ivb.data, static_cast<uint32_t>(pairs.size()));
  ivb.data += pairs;
  entries.push_back(std::move(ivb));
  entries.push_back(std::move(strings));
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return Lower(a.name) < Lower(b.name); });

  // The listing chunk: header, entries (name, section 0, offset, length), free space, count.
  std::string listing;
  uint64_t offset = 0;
  for (Entry& e : entries) {
    e.offset = offset;
    offset += e.data.size();
    EncInt(listing, e.name.size());
    listing += e.name;
    EncInt(listing, 0);
    EncInt(listing, e.offset);
    EncInt(listing, e.data.size());
  }
  const uint32_t pmglHeader = 0x14;
  if (listing.size() + pmglHeader + 2 > kChunk) {
    std::fprintf(stderr, "chmmake: the listing needs more than one chunk\n");
    return 1;
  }
  std::string chunk = "PMGL";
  U32(chunk, static_cast<uint32_t>(kChunk - pmglHeader - listing.size()));
  U32(chunk, 0);
  U32(chunk, 0xFFFFFFFF);  // no previous chunk
  U32(chunk, 0xFFFFFFFF);  // no next chunk
  chunk += listing;
  chunk.resize(kChunk - 2, '\0');
  U16(chunk, static_cast<uint16_t>(entries.size()));

  static const uint8_t kTail1[8] = {0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
  static const uint8_t kTail2[8] = {0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
  std::string dir = "ITSP";
  U32(dir, 1);
  U32(dir, 0x54);
  U32(dir, 0x0A);
  U32(dir, kChunk);
  U32(dir, 2);           // quick-reference density
  U32(dir, 1);           // index depth: listing chunks only
  U32(dir, 0xFFFFFFFF);  // no index chunk
  U32(dir, 0);           // first listing chunk
  U32(dir, 0);           // last listing chunk
  U32(dir, 0xFFFFFFFF);
  U32(dir, 1);           // chunks
  U32(dir, 0x0409);
  Guid(dir, 0x5D02926A, 0x212E, 0x11D0, kTail2);
  U32(dir, 0x54);
  for (int i = 0; i < 3; ++i) U32(dir, 0xFFFFFFFF);
  dir += chunk;

  const uint64_t dirOffset = 0x60 + 0x18, dataOffset = dirOffset + dir.size();
  std::string content;
  for (const Entry& e : entries) content += e.data;
  const uint64_t fileSize = dataOffset + content.size();
  std::string out = "ITSF";
  U32(out, 3);
  U32(out, 0x60);
  U32(out, 1);
  U32(out, 0);  // time stamp
  U32(out, 0x0409);
  Guid(out, 0x7C01FD10, 0x7BAA, 0x11D0, kTail1);
  Guid(out, 0x7C01FD11, 0x7BAA, 0x11D0, kTail1);
  U64(out, 0x60);
  U64(out, 0x18);
  U64(out, dirOffset);
  U64(out, dir.size());
  U64(out, dataOffset);
  U32(out, 0x1FE);
  U32(out, 0);
  U64(out, fileSize);
  U32(out, 0);
  U32(out, 0);
  out += dir;
  out += content;
  std::ofstream o(argv[2], std::ios::binary);
  o.write(out.data(), static_cast<std::streamsize>(out.size()));
  return o ? 0 : 1;
}
