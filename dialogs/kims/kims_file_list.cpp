// The console file list (a selection menu made from a folder listing, walked into folders
// and back by ".."), the file-mask dialog and GETFILE.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/error_byte.h"
#include "core/file_helpers.h"
#include "dialogs/kims/kims_menu_statements.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "errors/kims.h"
#include "platform/codepage.h"
#include "platform/folder_listing.h"
#include "shell/console/console_state.h"
#include "shell/console/keyboard.h"

namespace kv {

namespace {

constexpr int kMaxEntries = 255;
constexpr int kListLastRow = 24;

TKimsRunOptions ListOptions() {
  TKimsRunOptions o;
  o.Mode = kListMode;
  o.Restore = true;
  o.Style = 1;
  o.LastRow = std::min<int>(kListLastRow, ApIRows - 1);
  return o;
}

std::string Two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

std::string LabelOf(const platform::TFolderEntry& e, bool full) {
  std::string label = e.Name.substr(0, 12);
  label.resize(12, ' ');
  if (e.Folder) label.replace(9, 3, "<D>");
  if (!full) return label;
  char size[16];
  std::snprintf(size, sizeof size, "%8lld", static_cast<long long>(e.Size));
  const auto& t = e.Written;
  label += "  " + (e.Folder ? std::string(8, ' ') : std::string(size).substr(0, 8)) + "  " + Two(t.Day) + "-" +
           Two(t.Month) + "-" + Two(t.Year) + "  " + Two(t.Hour) + ":" + Two(t.Minute);
  return label;
}

// Fills the block with the entries; the folder flag of each item.
std::vector<bool> Build(TKimsMenuBlock& block, int left, int top, bool full,
                        const std::vector<platform::TFolderEntry>& entries) {
  std::vector<bool> folders;
  int column = left + 1, row = top, n = 0;
  for (const auto& e : entries) {
    if (n == kMaxEntries) break;
    TKimsMenuItem it = block.Item(++n);
    it.Clear();
    it.SetKind(ikChoiceString);
    it.SetValueText(e.Name.substr(0, 80));
    it.SetLabel(LabelOf(e, full));
    it.SetWidth(full ? 40 : 12);
    it.SetColumn(column);
    it.SetRow(std::min(row, 255));
    folders.push_back(e.Folder);
    if (full || column > 54) {
      column = left + 1;
      ++row;
    } else {
      column += 13;
    }
  }
  block.SetCount(n);
  int right = left;
  if (full) {
    right = left + 40;
  } else {
    while (right < 67) right += 13;
  }
  const int bottom = column == left + 1 && n > 0 ? row - 1 : row;
  block.SetBounds(left, std::min(right, 255), top, std::clamp(bottom, top, 255));
  return folders;
}

// Drive, folder and pattern of a mask.
void SplitMask(const std::string& mask, std::string& drive, std::string& folder, std::string& pattern) {
  std::string rest = mask;
  drive.clear();
  if (const size_t colon = rest.find(':'); colon != std::string::npos && colon >= 1) {
    drive = rest.substr(colon - 1, 2);
    rest = rest.substr(colon + 1);
  }
  const size_t slash = rest.find_last_of("\\/");
  folder = slash == std::string::npos ? "" : rest.substr(0, slash + 1);
  pattern = slash == std::string::npos ? rest : rest.substr(slash + 1);
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string KimsFileList(TKimsMenuBlock& block, int column, int row, bool full, const std::string& mask) {
  std::string drive, folder, pattern;
  SplitMask(mask, drive, folder, pattern);
  for (;;) {
    std::vector<platform::TFolderEntry> entries, files;
    const auto listed = platform::ListFolder(drive + folder, "*", true, entries);
    if (listed != platform::TListResult::Listed) {
      Kims.LastItem = 0;
      if (listed == platform::TListResult::NoPath) ErrorByte = err::kims::FolderNotFound;
      return "";
    }
    if (platform::ListFolder(drive + folder, pattern, false, files) == platform::TListResult::Listed)
      entries.insert(entries.end(), files.begin(), files.end());
    const std::vector<bool> folders = Build(block, column, row, full, entries);
    if (block.Count() == 0) {
      Kims.LastItem = 0;
      return "";
    }
    Kims.StartItem = 1;
    KimsRunMenu(block, ListOptions());
    const int picked = Kims.LastItem;
    if (ErrorByte != 0 || picked == 0 || picked > block.Count() || ApIKeyKind == 1) return "";
    const std::string name = block.Item(picked).ValueText();
    if (!folders[static_cast<size_t>(picked - 1)]) {
      std::string path = drive + folder + name;
      if (path.find("..") != std::string::npos) path = MakeRelativeToCurDir(path);
      return path;
    }
    if (name != ".." || folder.empty() || EndsWith(folder, ".\\") || EndsWith(folder, "./")) {
      folder += name + "\\";
    } else {
      const size_t cut = folder.find_last_of("\\/", folder.size() - 2);
      folder = cut == std::string::npos ? "" : folder.substr(0, cut + 1);
    }
  }
}

std::string KimsMaskDialog() {
  TKimsMenuBlock block = TKimsMenuBlock::Work();
  block.SetCount(1);
  for (int k = 0; k < 4; ++k) block.SetColour(k, Kims.MenuColours[static_cast<size_t>(k)]);
  block.SetBounds(10, 70, 10, 10);
  TKimsMenuItem it = block.Item(1);
  it.SetColumn(10);
  it.SetRow(10);
  it.SetWidth(60);
  it.SetLabel(platform::FromUtf8(" Маска имени файла : "));
  it.SetKind(ikString);
  it.SetValueText("*.*");
  it.SetMaxLength(30);
  it.SetMinLength(0);
  block = block.Trimmed();
  Kims.StartItem = 1;
  KimsRunMenu(block, ListOptions());
  return block.Item(1).ValueText();
}

std::string KimsFileListForMask(const std::string& mask) {
  TKimsMenuBlock block = TKimsMenuBlock::Work();
  for (int k = 0; k < 4; ++k) block.SetColour(k, Kims.MenuColours[static_cast<size_t>(k)]);
  return KimsFileList(block, 15, 10, false, mask);
}

void KimsGetFile() {
  const TKimsOperands ops = KimsStatementOperands();
  int target = 0, column = 15, row = 10;
  bool full = false;
  std::string mask = "*.*";
  auto colours = Kims.MenuColours;
  for (int i = ops.First(); i <= ops.Count && ErrorByte == 0; ++i) {
    const int t = ops.TagAt(i);
    if (ops.IsStringAt(i)) {
      if (target != 0) ErrorByte = err::kims::ExtraTarget;
      target = i;
    } else if (t == kimsword::X) {
      column = static_cast<int>(std::lround(ops.NumberAt(i)));
    } else if (t == kimsword::Y) {
      row = static_cast<int>(std::lround(ops.NumberAt(i)));
    } else if (t == kimsword::MenuCol) {
      const std::vector<double> numbers = KimsWordNumbers(ops, i);
      i += static_cast<int>(numbers.size()) - 1;
      KimsSetColourPairs(colours, numbers.data(), static_cast<int>(std::min<size_t>(numbers.size(), 8)));
    } else if (t == kimsword::Mask) {
      if (i + 1 > ops.Count || ops.TagAt(i + 1) != kimsword::Separator) ErrorByte = err::kims::ExpectedSemicolon;
      else if (i + 2 > ops.Count || !ops.IsStringAt(i + 2)) ErrorByte = err::kims::ExpectedString;
      else mask = ops.TextAt(i += 2);
    } else if (t == kimsword::Full) {
      full = true;
    } else {
      ErrorByte = err::kims::BadOperand;
    }
  }
  if (ErrorByte == 0 && target == 0) ErrorByte = err::kims::ExpectedStringVariable;
  if (ErrorByte == 0 && full && column > 39) ErrorByte = err::kims::DetailedListColumn;
  if (ErrorByte != 0) {
    if (target != 0) ops.StoreStringAt(target, "");
    return;
  }
  TKimsMenuBlock block = TKimsMenuBlock::Work();
  for (int k = 0; k < 4; ++k) block.SetColour(k, colours[static_cast<size_t>(k)]);
  const std::string chosen = KimsFileList(block, std::clamp(column, 1, 158), std::clamp(row, 1, 255), full, mask);
  const std::uint8_t error = ErrorByte;
  ops.StoreStringAt(target, chosen);
  if (error == 0) KimsServeHotKey(ApIKeyCode);
  KimsDropOperands();
  ErrorByte = error;
}

}  // namespace kv
