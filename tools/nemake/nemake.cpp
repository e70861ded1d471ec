// nemake: writes 16-bit Windows resource libraries (NE files): the toolkit's zorozo.dll and
// the small libraries the tests read.
//
//   nemake zorozo OUTPUT          the toolkit's resource library
//   nemake fixtures FOLDER        test libraries: named types, duplicates, string blocks with
//                                 empty strings, a 512-entry library, truncated and garbage files
//
// Layout written: an MZ header (the NE header's offset at 0x3C) and a short stub, the NE header
// (resource table right after it, then the resident names naming the module), the resource
// table (alignment shift 4: offsets and lengths in 16-byte units; type blocks, entries, then the
// counted type and resource names), and the resources' data, each starting on a 16-byte unit.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/standard_options.h"

namespace {

namespace fs = std::filesystem;

struct TResource {
  std::uint16_t Id = 0;  // a number (without the top bit), when Name is empty
  std::string Name;
  std::string Data;
};

struct TType {
  std::uint16_t Id = 0;  // a number, when Name is empty
  std::string Name;
  std::vector<TResource> Resources;
};

void Put16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Add16(std::string& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Add32(std::string& b, std::uint32_t v) {
  Add16(b, v & 0xFFFF);
  Add16(b, v >> 16);
}
std::string Counted(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

constexpr int kShift = 4;
constexpr std::size_t kNe = 0x80;

std::string Library(const std::string& module, const std::vector<TType>& types) {
  // Resource table: shift, type blocks with their entries, terminator, then the names.
  std::size_t tableSize = 2 + 2 + 1;
  for (const TType& t : types) tableSize += 8 + 12 * t.Resources.size();
  std::string names;
  auto nameOffset = [&](const std::string& name) {
    const std::size_t at = tableSize - 1 + names.size();
    names += Counted(name);
    return static_cast<std::uint32_t>(at);
  };
  std::string table;
  Add16(table, kShift);
  struct TPlaced {
    std::size_t entry;
    const std::string* data;
  };
  std::vector<TPlaced> placed;
  for (const TType& t : types) {
    Add16(table, t.Name.empty() ? (0x8000u | t.Id) : nameOffset(t.Name));
    Add16(table, static_cast<std::uint32_t>(t.Resources.size()));
    Add32(table, 0);
    for (const TResource& r : t.Resources) {
      placed.push_back({table.size(), &r.Data});
      Add16(table, 0);  // offset, filled in below
      Add16(table, static_cast<std::uint32_t>((r.Data.size() + 15) >> kShift));
      Add16(table, 0x0030);  // moveable, pure
      Add16(table, r.Name.empty() ? (0x8000u | r.Id) : nameOffset(r.Name));
      Add32(table, 0);
    }
  }
  Add16(table, 0);
  table += names;
  table += '\0';
  const std::string resident = Counted(module) + std::string(2, '\0') + std::string(1, '\0');

  std::string file(kNe, '\0');
  file[0] = 'M';
  file[1] = 'Z';
  Put16(file, 0x18, 0x40);
  Put16(file, 0x3C, kNe);
  const std::string stub = "This library holds resources only.";
  file.replace(0x40, stub.size(), stub);
  std::string ne(64, '\0');
  ne[0] = 'N';
  ne[1] = 'E';
  ne[2] = 5;  // linker version
  const std::size_t resourceTable = 64, residentTable = resourceTable + table.size();
  const std::size_t afterResident = residentTable + resident.size();
  Put16(ne, 0x04, static_cast<std::uint32_t>(afterResident));  // entry table (empty)
  Put16(ne, 0x06, 0);
  Put16(ne, 0x0C, 0x8000);  // a library
  Put16(ne, 0x22, static_cast<std::uint32_t>(resourceTable));  // no segments: the table is empty
  Put16(ne, 0x24, static_cast<std::uint32_t>(resourceTable));
  Put16(ne, 0x26, static_cast<std::uint32_t>(residentTable));
  Put16(ne, 0x28, static_cast<std::uint32_t>(afterResident));
  Put16(ne, 0x2A, static_cast<std::uint32_t>(afterResident));
  Put16(ne, 0x32, kShift);
  ne[0x36] = 2;  // Windows
  file += ne + table + resident;
  for (TPlaced& p : placed) {
    file.resize((file.size() + 15) & ~std::size_t{15}, '\0');
    Put16(file, kNe + resourceTable + p.entry, static_cast<std::uint32_t>(file.size() >> kShift));
    file += *p.data;
  }
  file.resize((file.size() + 15) & ~std::size_t{15}, '\0');
  return file;
}

// A 16 x 16 bitmap resource (a device-independent bitmap without file header): a ring in the
// colour on a grey ground.
std::string Bitmap(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::string d;
  Add32(d, 40);
  Add32(d, 16);
  Add32(d, 16);
  Add16(d, 1);
  Add16(d, 24);
  for (int i = 0; i < 6; ++i) Add32(d, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int dx = 2 * x - 15, dy = 2 * y - 15, q = dx * dx + dy * dy;
      const bool ring = q >= 100 && q <= 196;
      d += static_cast<char>(ring ? b : 0xC0);
      d += static_cast<char>(ring ? g : 0xC0);
      d += static_cast<char>(ring ? r : 0xC0);
    }
  return d;
}

// A block of 16 counted strings.
std::string StringBlock(const std::vector<std::string>& strings) {
  std::string d;
  for (int j = 0; j < 16; ++j) d += Counted(j < static_cast<int>(strings.size()) ? strings[j] : std::string());
  return d;
}

std::vector<TType> Zorozo() {
  TType bitmaps{2, "", {{0, "EXITKEY", Bitmap(0x80, 0, 0)}, {0, "OKKEY", Bitmap(0, 0x80, 0)}, {101, "", Bitmap(0, 0, 0x80)}}};
  // The toolkit's messages (Windows-1251): "Exit the system", "Choose a window".
  TType strings{6, "", {{1, "", StringBlock({"\xc2\xfb\xf5\xee\xe4 \xe8\xe7 \xf1\xe8\xf1\xf2\xe5\xec\xfb",
                                             "\xc2\xfb\xe1\xee\xf0 \xee\xea\xed\xe0", "", "SHELL"})}}};
  TType fonts{0, "FONT_FNR", {{0, "SYSTEM16", "KVFNR1 stroke font placeholder: the fonts come from the console."}}};
  TType data{10, "", {{0, "VERSION", "ZOROZO 3.0\r\n"}}};
  return {bitmaps, strings, fonts, data};
}

bool Write(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

bool Fixtures(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  bool ok = true;
  // Types named by words: B... a bitmap, FONT_FNR vector fonts, S... strings (with an O as its
  // 11th letter the library's own 102), G... with an O as its 14th letter a cursor group, an
  // unknown first letter skipped.
  ok &= Write(dir / "named.dll",
              Library("NAMED", {{0, "BITMAPS", {{0, "ARROW", Bitmap(1, 2, 3)}}},
                                {0, "FONT_FNR", {{0, "HELV", "font"}}},
                                {0, "STRINGS", {{2, "", StringBlock({"x", "", "yz"})}}},
                                {0, "SCREEN_INFO", {{0, "OWN", "own"}}},
                                {0, "GROUP_CURSOR_O", {{0, "CROSS", "cursor"}}},
                                {0, "QUEUE", {{0, "SKIPPED", "q"}}},
                                {10, "", {{7, "", "raw"}}}}));
  // The same type and name twice: the later one stays.
  ok &= Write(dir / "duplicate.dll", Library("DUP", {{10, "", {{0, "TWIN", "first"}, {0, "TWIN", "second!"}}}}));
  // 512 resources.
  TType many{10, "", {}};
  for (int i = 0; i < 512; ++i) many.Resources.push_back({0, "R" + std::to_string(1000 + i), std::string(20, 'x')});
  ok &= Write(dir / "big.dll", Library("BIG", {many}));
  const std::string z = Library("ZOROZO", Zorozo());
  ok &= Write(dir / "truncated.dll", z.substr(0, kNe + 64 + 40));
  std::string garbage(4096, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
  garbage[0] = 'M';
  garbage[1] = 'Z';
  ok &= Write(dir / "garbage.dll", garbage);
  return ok;
}

}  // namespace

constexpr char kUsage[] =
    "usage: nemake zorozo OUTPUT | nemake fixtures FOLDER\n"
    "       nemake --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "nemake", kUsage);
  if (argc != 3) {
    kv::tools::ReportWrongUsage("nemake");
    return 2;
  }
  const std::string what = argv[1];
  bool ok = false;
  if (what == "zorozo")
    ok = Write(argv[2], Library("ZOROZO", Zorozo()));
  else if (what == "fixtures")
    ok = Fixtures(argv[2]);
  else
    return 2;
  if (!ok) std::fprintf(stderr, "nemake: cannot write %s\n", argv[2]);
  return ok ? 0 : 1;
}
