#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/leak_suppressions.h"
#include "platform/library.h"
#include "platform/qt_image.h"

namespace kv::platform {

namespace {

namespace fs = std::filesystem;

// A font resource file's faces. Its font files go into the font library when a font is
// first looked up: until then its faces have no family, `files` lists the font files in the
// order of their lines and `fileOf` the face's.
struct Resource {
  fs::path list;
  QHash<QString, TRasterFace> faces;
  std::vector<fs::path> files;
  QHash<QString, fs::path> fileOf;
};

struct Faces {
  bool loaded = false;
  fs::path chosen;
  QHash<QString, TRasterFace> byName;  // upper-case name
  // Registered font resource files and their faces, before the folder's.
  std::vector<Resource> resources;
  QHash<QString, QString> familyOfFile;  // registered once per process, whatever the folder
  // A family's line height per pixel of size as its font file states it (see LineRatioOf).
  QHash<QString, double> lineRatio;
};

Faces& State() {
  static Faces faces;
  return faces;
}

fs::path LocateFolder() {
  std::error_code ec;
  auto usable = [&ec](const fs::path& p) { return !p.empty() && fs::is_regular_file(p / "faces.txt", ec); };
  if (!State().chosen.empty()) return State().chosen;
  if (const char* env = std::getenv("KV_FONT_DIR"); env && *env) return fs::path(env) / "raster";
  const fs::path module = ModuleFileOf(reinterpret_cast<const void*>(&SetRasterFaceFolder));
  const fs::path exeDir = ExecutableFile().parent_path();
  const fs::path candidates[] = {module.empty() ? fs::path{} : module.parent_path() / "fonts" / "raster",
                                 exeDir / "fonts" / "raster", exeDir.parent_path() / "lib" / "fonts" / "raster"};
  for (const auto& c : candidates)
    if (usable(c)) return c;
  return {};
}

// The file name stays inside the folder: no "..", nothing absolute; sub-folders only where
// `nested` allows them.
bool PlainFileName(const std::string& name, bool nested = false) {
  if (name.empty() || name.find('\\') != std::string::npos) return false;
  if (!nested) return name != "." && name != ".." && name.find('/') == std::string::npos;
  if (name.front() == '/') return false;
  for (const auto& part : fs::path(name))
    if (part == ".." || part == ".") return false;
  return true;
}

// The line height (ascender less descender of the horizontal header) over the units per em of
// a TrueType or OpenType file, 0 when the file does not say: the line height of a size is
// about that many times the size.
double LineRatioOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  auto at = [&in](std::uint32_t offset, int bytes, std::uint32_t& value) {
    unsigned char b[4] = {};
    if (!in.seekg(offset) || !in.read(reinterpret_cast<char*>(b), bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | b[i];
    return true;
  };
  std::uint32_t version = 0, tables = 0;
  if (!at(0, 4, version) || (version != 0x00010000u && version != 0x4F54544Fu) || !at(4, 2, tables)) return 0;
  std::uint32_t head = 0, hhea = 0;
  for (std::uint32_t i = 0; i < tables && i < 256; ++i) {
    std::uint32_t tag = 0, offset = 0;
    if (!at(12 + 16 * i, 4, tag) || !at(12 + 16 * i + 8, 4, offset)) return 0;
    if (tag == 0x68656164u) head = offset;       // 'head'
    else if (tag == 0x68686561u) hhea = offset;  // 'hhea'
  }
  std::uint32_t em = 0, ascender = 0, descender = 0;
  if (!head || !hhea || !at(head + 18, 2, em) || !at(hhea + 4, 2, ascender) || !at(hhea + 6, 2, descender) || em == 0)
    return 0;
  const int line = static_cast<std::int16_t>(ascender) - static_cast<std::int16_t>(descender);
  return line > 0 ? static_cast<double>(line) / em : 0;
}

QString FamilyOf(const fs::path& file) {
  Faces& st = State();
  const QString key = QString::fromStdString(file.string());
  if (auto it = st.familyOfFile.find(key); it != st.familyOfFile.end()) return *it;
  EnsureFontDatabase();
  QString family;
  // The font library keeps what it read of the file until the process ends.
  const int id = [&key] {
    UntrackedAllocations untracked;
    return QFontDatabase::addApplicationFont(key);
  }();
  if (id >= 0) {
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) family = families.first();
  }
  st.familyOfFile.insert(key, family);
  if (!family.isEmpty() && !st.lineRatio.contains(family))
    if (const double ratio = LineRatioOf(file); ratio > 0) st.lineRatio.insert(family, ratio);
  return family;
}

// The line height of the family at a pixel size. Every size measured sets up a font engine,
// which costs about as much as drawing a line of text.
int LineHeightAt(const QString& family, int pixelSize) {
  QFont f(family);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setPixelSize(pixelSize);
  return QFontMetrics(f).height();
}

// The largest pixel size up to the cell whose line fits the cell (1 when none does). The line
// height grows with the size, about in proportion to it: the size to try first comes from the
// font file's own line height (or, when it does not say, from measuring the cell's size), and
// the search walks from there to the last size that fits. It measures two sizes for most
// cells, one of them the size the face is drawn at, instead of every size up to the cell.
int PixelSizeFor(const QString& family, int cell) {
  int p = 0;
  if (const auto r = State().lineRatio.constFind(family); r != State().lineRatio.constEnd()) {
    p = std::clamp(static_cast<int>(std::lround(cell / *r)), 1, cell);
  } else {
    const int full = LineHeightAt(family, cell);
    if (full <= cell) return cell;
    p = std::clamp(static_cast<int>(static_cast<long long>(cell) * cell / full), 1, cell - 1);
  }
  if (LineHeightAt(family, p) <= cell) {
    while (p < cell && LineHeightAt(family, p + 1) <= cell) ++p;
    return p;
  }
  while (p > 1 && LineHeightAt(family, --p) > cell) {
  }
  return p;
}

// Whether the file begins as a font file the font library reads: TrueType and OpenType fonts,
// their collections and their web wrappings. The rest of the file is read when the font is
// first used.
bool HasFontHeader(const fs::path& file) {
  char head[4] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(head, sizeof head)) return false;
  const std::string_view tag(head, sizeof head);
  return tag == std::string_view("\0\1\0\0", 4) || tag == "OTTO" || tag == "true" || tag == "typ1" ||
         tag == "ttcf" || tag == "wOFF" || tag == "wOF2";
}

// The faces of a list file; font files are named relative to `folder`. With `pending` the
// font files are not registered yet: a face whose file exists is listed with no family and
// its file noted in `pending`; one whose file does not begin as a font is left out.
QHash<QString, TRasterFace> ReadFaceList(const fs::path& list, const fs::path& folder, bool nested,
                                         Resource* pending = nullptr) {
  QHash<QString, TRasterFace> faces;
  std::ifstream in(list);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('='), semi = line.rfind(';');
    if (eq == std::string::npos || semi == std::string::npos || semi < eq || eq == 0) continue;
    const std::string file = line.substr(eq + 1, semi - eq - 1);
    int cell = 0;
    const char* first = line.data() + semi + 1;
    const char* last = line.data() + line.size();
    const auto [end, err] = std::from_chars(first, last, cell);
    // A cell beyond this is no raster face but a damaged line.
    if (err != std::errc() || end != last || cell < 1 || cell > 256 || !PlainFileName(file, nested)) continue;
    const QString name = QString::fromUtf8(line.data(), static_cast<qsizetype>(eq)).trimmed().toUpper();
    QString family;
    if (pending) {
      std::error_code ec;
      const fs::path font = folder / file;
      if (!fs::is_regular_file(font, ec) || !HasFontHeader(font)) continue;
      if (std::find(pending->files.begin(), pending->files.end(), font) == pending->files.end())
        pending->files.push_back(font);
      pending->fileOf.insert(name, font);
    } else {
      family = FamilyOf(folder / file);
      if (family.isEmpty()) continue;
    }
    // Measured when first asked for: a program uses few of the faces, and measuring one loads
    // its font at several sizes.
    faces.insert(name, TRasterFace{family, cell, 0, 0});
  }
  return faces;
}

const TRasterFace* Measured(TRasterFace& face) {
  if (face.pixelSize == 0) {
    face.pixelSize = PixelSizeFor(face.family, face.cellHeight);
    QFont f(face.family);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(face.pixelSize);
    face.cellWidth = std::max(1, static_cast<int>(std::lround(QFontMetricsF(f).horizontalAdvance(QChar('0')))));
  }
  return &face;
}

void Load() {
  Faces& st = State();
  st.loaded = true;
  st.byName.clear();
  EnsureApplication();
  const fs::path folder = LocateFolder();
  if (folder.empty()) return;
  st.byName = ReadFaceList(folder / "faces.txt", folder, false);
}

}  // namespace

void SetRasterFaceFolder(const std::string& folder) {
  State().chosen = fs::path(folder);
  State().loaded = false;
}

namespace {

// The font files of the registered resource files that are not yet in the font library go
// there, each file's in the order of its lines; a face whose font file the library cannot
// read is no face.
void RegisterPending() {
  for (Resource& r : State().resources) {
    if (r.files.empty()) continue;
    for (const fs::path& file : r.files) FamilyOf(file);
    r.files.clear();
    for (auto it = r.faces.begin(); it != r.faces.end();) {
      if (const auto f = r.fileOf.constFind(it.key()); it->family.isEmpty() && f != r.fileOf.constEnd())
        it->family = FamilyOf(*f);
      it = it->family.isEmpty() ? r.faces.erase(it) : std::next(it);
    }
    r.fileOf.clear();
  }
}

TRasterFace* Lookup(std::string_view name) {
  Faces& st = State();
  RegisterPending();
  const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper();
  for (Resource& r : st.resources)
    if (const auto it = r.faces.find(key); it != r.faces.end()) return &*it;
  if (!st.loaded) Load();
  const auto it = st.byName.find(key);
  return it == st.byName.end() ? nullptr : &*it;
}

}  // namespace

const TRasterFace* FindRasterFace(std::string_view name) {
  TRasterFace* face = Lookup(name);
  return face ? Measured(*face) : nullptr;
}

// The count is of the faces whose font files exist and begin as fonts: the files are read when a
// font is first looked up, and a face whose file the font library then cannot read is dropped.
int AddFontResource(const std::string& file) {
  EnsureApplication();
  std::error_code ec;
  const fs::path list = fs::absolute(fs::path(file), ec);
  if (ec || !fs::is_regular_file(list, ec)) return 0;
  Resource r;
  r.list = list;
  r.faces = ReadFaceList(list, list.parent_path(), true, &r);
  const int added = static_cast<int>(r.faces.size());
  if (added > 0) State().resources.push_back(std::move(r));
  return added;
}

bool RemoveFontResource(const std::string& file) {
  std::error_code ec;
  const fs::path list = fs::absolute(fs::path(file), ec);
  auto& r = State().resources;
  for (auto it = r.begin(); it != r.end(); ++it)
    if (it->list == list) {
      r.erase(it);
      return true;
    }
  return false;
}

bool IsRasterFace(std::string_view name) { return Lookup(name) != nullptr; }

}  // namespace kv::platform
