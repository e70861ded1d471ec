#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/application.h"
#include "platform/library.h"
#include "platform/qt_image.h"

namespace kv::platform {

namespace {

namespace fs = std::filesystem;

struct Faces {
  bool loaded = false;
  fs::path chosen;
  QHash<QString, TRasterFace> byName;  // upper-case name
  QHash<QString, QString> familyOfFile;  // registered once per process, whatever the folder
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

// The file name stays inside the folder: no separators, no "..".
bool PlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

QString FamilyOf(const fs::path& file) {
  Faces& st = State();
  const QString key = QString::fromStdString(file.string());
  if (auto it = st.familyOfFile.find(key); it != st.familyOfFile.end()) return *it;
  QString family;
  const int id = QFontDatabase::addApplicationFont(key);
  if (id >= 0) {
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) family = families.first();
  }
  st.familyOfFile.insert(key, family);
  return family;
}

// The largest pixel size whose line fits the cell.
int PixelSizeFor(const QString& family, int cell) {
  int best = 1;
  for (int p = 1; p <= cell; ++p) {
    QFont f(family);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(p);
    if (QFontMetrics(f).height() <= cell) best = p;
  }
  return best;
}

void Load() {
  Faces& st = State();
  st.loaded = true;
  st.byName.clear();
  EnsureApplication();
  const fs::path folder = LocateFolder();
  if (folder.empty()) return;
  std::ifstream in(folder / "faces.txt");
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
    if (err != std::errc() || end != last || cell < 1 || cell > 256 || !PlainFileName(file)) continue;
    const QString family = FamilyOf(folder / file);
    if (family.isEmpty()) continue;
    const QString name = QString::fromUtf8(line.data(), static_cast<qsizetype>(eq)).trimmed().toUpper();
    TRasterFace face{family, cell, 0, PixelSizeFor(family, cell)};
    QFont f(family);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setPixelSize(face.pixelSize);
    face.cellWidth = std::max(1, static_cast<int>(std::lround(QFontMetricsF(f).horizontalAdvance(QChar('0')))));
    st.byName.insert(name, face);
  }
}

}  // namespace

void SetRasterFaceFolder(const std::string& folder) {
  State().chosen = fs::path(folder);
  State().loaded = false;
}

const TRasterFace* FindRasterFace(std::string_view name) {
  Faces& st = State();
  if (!st.loaded) Load();
  const auto it = st.byName.constFind(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper());
  return it == st.byName.constEnd() ? nullptr : &*it;
}

bool IsRasterFace(std::string_view name) { return FindRasterFace(name) != nullptr; }

}  // namespace kv::platform
