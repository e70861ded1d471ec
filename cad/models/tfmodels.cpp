/*
 * Mirrors two folder trees, the current alias's models and the blocks, as one tree of nodes, and
 * carries out the user's changes to them. Each node points to a record that holds its path and
 * kind. Changes go to the disk first and reach the nodes once the disk has accepted them; a drop
 * rebuilds the whole tree, the other changes edit it in place. Select is where the current node,
 * the menu states and the opening of a model come together. Separate methods turn the selected
 * file's path into a library name and such names back into paths.
 */
#include "cad/models/tfmodels.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cad/models/kcad_model_paths.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv::cad {

namespace fs = std::filesystem;
using platform::FromUtf8;

namespace {

const std::string kQ = "\"";

std::string U(const char* utf8) { return FromUtf8(utf8); }

// Paths are kept as the program's own text, joined with "\", and become native ones only here, at
// the call into the filesystem. List turns names found on the disk back with PathTextFromNative.
fs::path Native(std::string_view text) { return fs::path(platform::NativePath(text)); }

// Trailing separators go first, so "C:\lib\pumps\" gives "pumps" and not an empty name.
std::string LibraryNameOf(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The separator stays on the result, so a name can be appended directly. A path that itself ends
// in a separator comes back whole, which is why Rename strips it beforehand.
std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
}

// Takes a bare name, since a dot in a folder's name would count too. Only the last dot matters:
// "pump.v2.s" gives "pump.v2". A leading dot is no extension.
std::string WithoutExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

bool LibraryHasSExtension(std::string_view name) {
  return name.size() > 2 && platform::AnsiUpperCase(name.substr(name.size() - 2)) == ".S";
}

// Looks at the entry itself and not at what a link points to, so a link with a missing target
// still counts as a taken name. An error reads as not existing.
bool Exists(std::string_view path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(Native(path), ec));
}

// The entries of a folder that a listing shows: hidden ones (a leading ".") left out.
struct TEntry {
  std::string Name;
  bool Folder;
};
// A folder that is missing or can't be read gives an empty or shorter list, not an error. The
// order ignores case and doesn't depend on the order the disk returns.
std::vector<TEntry> List(const std::string& folder) {
  std::vector<TEntry> out;
  std::error_code ec;
  for (fs::directory_iterator it(Native(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = platform::PathTextFromNative(it->path().filename().string());
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    out.push_back({name, it->is_directory(e2)});
  }
  std::sort(out.begin(), out.end(), [](const TEntry& a, const TEntry& b) {
    return platform::AnsiLowerCase(a.Name) < platform::AnsiLowerCase(b.Name);
  });
  return out;
}

// A name the user gives a group or file: one name, no separators, no "..".
bool PlainName(std::string_view text) {
  // The search for ".." refuses it inside a name as well, as in "a..b".
  if (text.empty() || text == "." || text == ".." || text.find("..") != std::string_view::npos) return false;
  // Without the cast, letters above 127 in the code page could be negative as char and be refused
  // as control characters.
  for (const char c : text)
    if (c == '\\' || c == '/' || static_cast<unsigned char>(c) < 32 || c == ':') return false;
  return true;
}

std::string ReadOnlyWords() { return kQ + U("Только для чтения") + kQ; }

}  // namespace

TFModels::TFModels() = default;
TFModels::~TFModels() = default;

// The one way to the message box for the methods here. The help context is recorded before the box
// opens.
int TFModels::Ask(const std::string& text, unsigned flags, int helpContext) {
  LastHelpContext = helpContext;
  return platform::MessageBox(text, "", flags);
}

// Without a parent the node becomes a root. The records are owned by data_ and the node has a bare
// pointer, so each record is allocated on its own and stays put while data_ grows. The record of a
// node taken out of the tree stays in data_ until the next refill.
platform::TTreeNode* TFModels::AddNode(platform::TTreeNode* parent, std::string_view text, tTNData data, int image,
                                       int selected) {
  platform::TTreeNode* n = parent ? parent->AddChild(text) : Tree.AddItem(text);
  data_.push_back(std::make_unique<tTNData>(std::move(data)));
  n->Data = data_.back().get();
  n->ImageIndex = image;
  n->StateImageIndex = selected;
  return n;
}

// An index out of range and an alias without a folder both fall back to HostDir. The result has no
// trailing separator, so callers add their own.
std::string TFModels::AliasFolder() const {
  std::string folder;
  if (AliasIndex >= 0 && static_cast<size_t>(AliasIndex) < Aliases.size()) folder = Aliases[AliasIndex].fullPath;
  if (folder.empty()) folder = HostDir;
  return KcadWithoutTrailingSeparator(folder);
}

// Refilling drops the old nodes and their records, so a node pointer kept from before must not be
// used afterwards. Selected and BlockRoot are cleared for that reason.
void TFModels::FillModelTree() {
  Tree.Clear();
  data_.clear();
  Selected = nullptr;
  BlockRoot = nullptr;
  // An index that fits no alias, such as one left from a longer list, becomes the first alias;
  // with no aliases it stays, and AliasFolder gives HostDir.
  if ((AliasIndex < 0 || static_cast<size_t>(AliasIndex) >= Aliases.size()) && !Aliases.empty()) AliasIndex = 0;
  const std::string alias = AliasIndex >= 0 && static_cast<size_t>(AliasIndex) < Aliases.size() ? Aliases[AliasIndex].name : "";
  Hint = U("Текущая библиотека: ") + kQ + alias + kQ;
  const std::string folder = AliasFolder();
  // The record's fields run: folder, model side, block side, model, block, then path, description
  // and picture. Groups carry a side flag; files carry none and are told apart by the model and
  // block flags.
  platform::TTreeNode* models = AddNode(nullptr, alias, {1, 1, 0, 0, 0, folder + "\\", U("Модели"), ""}, 1, 1);
  ScanModelFolder(folder + "\\", models);
  // The scans join folder and name directly, so BlocksDir has to end in a separator already; the
  // model folder gets its own above.
  BlockRoot = AddNode(nullptr, U("Блоки"), {1, 0, 1, 0, 0, BlocksDir, U("Модели"), ""}, 1, 1);
  ScanBlockFolder(BlocksDir, BlockRoot);
  for (platform::TTreeNode* n : AllNodes()) n->Expanded = true;
  SortTree();
  // RollTree flips the flag, so starting from false leaves the fresh tree rolled up.
  Rolled = false;
  RollTree();
  ResetMenus();
}

void TFModels::ScanModelFolder(const std::string& folder, platform::TTreeNode* node) {
  platform::IniFile inf;
  for (const TEntry& e : List(folder)) {
    // The description comes from the .inf file beside the entry, in a section named by the full
    // file name: "pump.s" is looked up in "pump.inf" under "pump.s". Without an entry the
    // description is "pump" and there is no picture.
    const auto described = [&](tTNData& d) {
      platform::IniFile info;
      info.Load(Native(folder + WithoutExtension(e.Name) + ".inf"));
      d.Description = info.ReadString(e.Name, "Description", WithoutExtension(e.Name));
      d.Bitmap = info.ReadString(e.Name, "Bitmap", "");
    };
    if (e.Folder) {
      // A group's path is stored without a trailing separator, unlike the path of a root. Code
      // that takes either kind has to strip or add it.
      tTNData d{1, 1, 0, 0, 0, folder + e.Name, "", ""};
      described(d);
      platform::TTreeNode* g = AddNode(node, e.Name, d, 1, 1);
      ScanModelFolder(folder + e.Name + "\\", g);
    } else if (LibraryHasSExtension(e.Name)) {
      tTNData d{0, 0, 0, 1, 0, folder + e.Name, "", ""};
      described(d);
      AddNode(node, WithoutExtension(e.Name), d, 3, 4);
    }
  }
}

// Blocks have no .inf file: the name serves as the description.
void TFModels::ScanBlockFolder(const std::string& folder, platform::TTreeNode* node) {
  for (const TEntry& e : List(folder)) {
    if (e.Folder) {
      platform::TTreeNode* g = AddNode(node, e.Name, {1, 0, 1, 0, 0, folder + e.Name, e.Name, ""}, 1, 1);
      ScanBlockFolder(folder + e.Name + "\\", g);
    } else if (LibraryHasSExtension(e.Name)) {
      AddNode(node, WithoutExtension(e.Name), {0, 0, 0, 0, 1, folder + e.Name, WithoutExtension(e.Name), ""}, 3, 4);
    }
  }
}

void TFModels::SortTree() {
  // Nodes that have children come before those that have none, and each part is ordered by name
  // without regard to case. Only the owning pointers move, so the node pointers gathered by
  // AllNodes stay valid during the sort.
  const auto sortLevel = [](std::vector<std::unique_ptr<platform::TTreeNode>>& level) {
    std::stable_sort(level.begin(), level.end(), [](const auto& a, const auto& b) {
      const bool ca = !a->Children.empty(), cb = !b->Children.empty();
      if (ca != cb) return ca;
      return platform::AnsiLowerCase(a->Text) < platform::AnsiLowerCase(b->Text);
    });
  };
  for (platform::TTreeNode* n : AllNodes()) sortLevel(n->Children);
  // The roots keep their order: models first, blocks after them.
}

// Switches between two states. Unrolling opens every node and selects the first root; rolling up
// closes just the innermost groups and leaves the selection alone.
void TFModels::RollTree() {
  Rolled = !Rolled;
  if (!Rolled) {
    for (platform::TTreeNode* n : AllNodes()) n->Expanded = true;
    Select(Tree.First());
    return;
  }
  // Collapse the innermost groups: those none of whose children is a group.
  for (platform::TTreeNode* n : AllNodes()) {
    // Roots are never closed. With a root holding group A, and A holding group B with files, only
    // B closes: A has a group among its children and stays open, so the row of B can still be
    // seen. A group without children counts as innermost.
    if (!n->Parent || !Data(n).IsFolder) continue;
    const bool innermost = std::none_of(n->Children.begin(), n->Children.end(),
                                        [](const auto& c) { return Data(c.get()).IsFolder != 0; });
    if (innermost) n->Expanded = false;
  }
}

// A parent comes before its children and closed nodes are included, so this is the list for work
// on the whole tree.
std::vector<platform::TTreeNode*> TFModels::AllNodes() const {
  std::vector<platform::TTreeNode*> out;
  std::function<void(platform::TTreeNode*)> add = [&](platform::TTreeNode* n) {
    out.push_back(n);
    for (const auto& c : n->Children) add(c.get());
  };
  for (const auto& i : Tree.Items) add(i.get());
  return out;
}

// Walks like AllNodes but doesn't enter a closed node, which gives the rows from top to bottom as
// they are shown.
std::vector<platform::TTreeNode*> TFModels::Rows() const {
  std::vector<platform::TTreeNode*> out;
  std::function<void(platform::TTreeNode*)> add = [&](platform::TTreeNode* n) {
    out.push_back(n);
    if (n->Expanded)
      for (const auto& c : n->Children) add(c.get());
  };
  for (const auto& i : Tree.Items) add(i.get());
  return out;
}

// Choosing the current alias again does nothing, which keeps the selection and the open groups. An
// empty tree is filled even then.
void TFModels::SelectAlias(int32_t index) {
  if (index == AliasIndex && !Tree.Items.empty()) return;
  AliasIndex = index;
  FillModelTree();
}

// Finds the first node with this path, be it a model, a block or a group. Case and the kind of
// slash don't matter, a trailing separator does. The groups above it are opened so that its row
// shows, and Select may then open the model.
bool TFModels::SelectModelNode(std::string_view path) {
  const auto plain = [](std::string_view p) {
    std::string s(p);
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
  };
  for (platform::TTreeNode* n : AllNodes())
    if (platform::SameTextAnsi(plain(Data(n).Path), plain(path))) {
      for (platform::TTreeNode* p = n->Parent; p; p = p->Parent) p->Expanded = true;
      Select(n);
      return true;
    }
  return false;
}

std::string TFModels::SelectedModelPath() const {
  return Selected && Data(Selected).IsModel ? Data(Selected).Path : std::string();
}

// The state for a group or no selection. AddModelEnabled isn't set here because it depends on the
// side of the group, which Select knows.
void TFModels::ResetMenus() {
  RunEnabled = false;
  OkEnabled = false;
  LoadModelEnabled = false;
  DeleteEnabled = false;
  GroupItemsEnabled = true;
}

// True means the caller may go on. A missing file passes, since Select also asks about companion
// files that need not exist. A read-only file passes once the user agrees and the owner's write
// permission has been added; the other permissions stay as they are.
bool TFModels::CheckReadOnly(const std::string& file) {
  std::error_code ec;
  const fs::path p = Native(file);
  if (!fs::exists(p, ec)) return true;
  if ((fs::status(p, ec).permissions() & fs::perms::owner_write) != fs::perms::none) return true;
  const std::string name = LibraryNameOf(file);
  if (Ask(U("Файл ") + name + U(" имеет атрибут ") + ReadOnlyWords() + ".\r\n" + U("Снять атрибут ") + ReadOnlyWords() +
              U(" и открыть модель?"),
          platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK)
    return false;
  fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
  if (ec) {
    Ask(U("Не удалось снять атрибут ") + ReadOnlyWords() + U(" для файла ") + name + "\r\n" + U("Операция отменена!"),
        platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  return true;
}

void TFModels::Select(platform::TTreeNode* node) {
  // Another selection ends an insertion that was not confirmed.
  if (Inserting && node != Selected) CancelInsert();
  Selected = node;
  // A group or an empty selection ends here. SelectedFile isn't touched, so it still names the
  // model or block chosen last.
  if (!node || Data(node).IsFolder) {
    ResetMenus();
    RunHint = U("Выполнить модель/Вставить блок");
    AddModelEnabled = node && Data(node).ModelSide;
    DeleteCaption = U("Удалить модель/блок");
    DescriptionText.clear();
    return;
  }
  const tTNData& d = Data(node);
  // For "C:\lib\pump.s" the files checked are pump.s, pump.OBJ3 and pump.~s in the same folder.
  // The first takes the stored path itself, as its extension may be written ".S".
  const std::string base = FolderOf(d.Path) + WithoutExtension(LibraryNameOf(d.Path));
  for (const char* ext : {".s", ".OBJ3", ".~s"})
    if (!CheckReadOnly(ext == std::string(".s") ? d.Path : base + ext)) {
      RunEnabled = false;
      return;
    }
  RunEnabled = true;
  if (d.IsModel) {
    RunHint = U("Выполнить модель");
    LoadModelEnabled = true;
    OkHint = U("Подтвердить модель");
    DeleteCaption = U("Удалить модель");
    BlockMode = false;
  } else {
    RunHint = U("Вставить блок");
    LoadModelEnabled = false;
    OkHint = U("Подтвердить блок");
    DeleteCaption = U("Удалить блок");
    // LibraryName reads this flag to decide whether the file may be named under the blocks folder.
    BlockMode = true;
    ModelLine = -1;
  }
  DeleteEnabled = true;
  GroupItemsEnabled = false;
  AddModelEnabled = false;
  SelectedFile = d.Path;
  DescriptionText = " " + d.Description;
  // Opening comes last, when SelectedFile and the mode already describe the node. It is left out
  // during an insertion, while busy, or when the selection is to be made quietly.
  if (!Inserting && !Busy && !SelectQuietly) OpenSelectedModel();
}

// --- groups ---

platform::TTreeNode* TFModels::NewGroup() {
  if (!Selected) Select(Tree.First());
  platform::TTreeNode* parent = Selected;
  if (!parent) return nullptr;
  // A model or block can't hold a group, so the new one is made beside it, in its parent.
  if (!Data(parent).IsFolder) parent = parent->Parent;
  std::string folder = Data(parent).Path;
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += "\\";
  std::string name = U("Новая группа");
  // Tries the plain name, then the name with 1, 2 and so on, until nothing on the disk has it.
  for (int k = 1; Exists(folder + name); ++k) name = U("Новая группа") + " " + std::to_string(k);
  std::error_code ec;
  fs::create_directories(Native(folder + name), ec);
  if (ec) {
    Ask(U("Ошибка при создании группы ") + kQ + name + kQ, platform::MB_OK | platform::MB_ICONERROR);
    return nullptr;
  }
  // This reference survives the push into data_ inside AddNode, because records are allocated
  // singly. The new group inherits the parent's side, which later decides what may be dropped or
  // added there.
  const tTNData& pd = Data(parent);
  platform::TTreeNode* g = AddNode(parent, name, {1, pd.ModelSide, pd.BlockSide, 0, 0, folder + name, "", ""}, 1, 1);
  parent->Expanded = true;
  Select(g);
  return g;
}

bool TFModels::DeleteGroup() {
  // Roots stand for the library folders themselves and can't be deleted.
  if (!Selected || !Data(Selected).IsFolder || !Selected->Parent) return false;
  const std::string folder = KcadWithoutTrailingSeparator(Data(Selected).Path);
  const std::string name = Selected->Text;
  std::error_code ec;
  // On an error this is false, so a folder that can't be read is handled as one with contents and
  // the user is asked.
  const bool empty = fs::is_empty(Native(folder), ec);
  if (!empty) {
    if (Ask(U("Группа ") + kQ + name + kQ + U(" не пустая! Удалить ее вместе со всем содержимым?"),
            platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
      return false;
    // Links are removed as links: nothing outside the group is followed.
    std::function<bool(const fs::path&)> clear = [&](const fs::path& dir) {
      std::error_code e;
      for (fs::directory_iterator it(dir, e), end; !e && it != end; it.increment(e)) {
        const fs::path p = it->path();
        const std::string shown = platform::PathTextFromNative(p.filename().string());
        std::error_code s;
        // Works from the inside out, since remove takes a directory only when it is empty. The
        // first failure stops everything; what was removed before it stays removed, and the group
        // keeps its node.
        if (fs::is_directory(fs::symlink_status(p, s))) {
          if (!clear(p)) return false;
          if (!fs::remove(p, s)) {
            Ask(U("Ошибка удаления группы ") + kQ + shown + kQ, platform::MB_OK | platform::MB_ICONERROR);
            return false;
          }
        } else if (!fs::remove(p, s)) {
          Ask(U("Ошибка удаления файла ") + kQ + shown + kQ, platform::MB_OK | platform::MB_ICONERROR);
          return false;
        }
      }
      // A listing that broke off counts as failure, so the caller doesn't go on to remove the
      // folder.
      return !e;
    };
    if (!clear(Native(folder))) return false;
  }
  if (!fs::remove(Native(folder), ec)) {
    Ask(U("Ошибка удаления группы ") + kQ + name + kQ, platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  platform::TTreeNode* parent = Selected->Parent;
  parent->TakeChild(Selected);
  Select(nullptr);
  return true;
}

// A root is refused with a message, a null node silently.
bool TFModels::CanRename(platform::TTreeNode* node) {
  if (node && !node->Parent) {
    Ask(U("Группа ") + kQ + node->Text + kQ + U(" является корневой и не может быть переименована!"),
        platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  return node != nullptr;
}

bool TFModels::Rename(platform::TTreeNode* node, std::string_view text) {
  if (!CanRename(node)) return false;
  tTNData& d = Data(node);
  const std::string oldPath = KcadWithoutTrailingSeparator(d.Path);
  const std::string folder = FolderOf(oldPath);
  const bool file = d.IsModel || d.IsBlock;
  // For a group "C:\lib\old" and the text "new" this is "C:\lib\new"; a model or block gets ".s"
  // added. The check below wants both the name with the extension and the bare name free, so a
  // file can't take the name of a group beside it. The unchanged name of a group is refused too,
  // since it exists.
  const std::string newPath = folder + std::string(text) + (file ? ".s" : "");
  const std::string refusal = U("Ошибка при создании группы ") + kQ + std::string(text) + kQ;
  // The new text is a name, not a path.
  if (!PlainName(text) || Exists(newPath) || Exists(folder + std::string(text))) {
    Ask(refusal, platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  std::error_code ec;
  fs::rename(Native(oldPath), Native(newPath), ec);
  if (ec) {
    Ask(refusal, platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  const std::string oldName = LibraryNameOf(oldPath), newName = LibraryNameOf(newPath);
  if (d.IsModel) {
    const std::string oldInf = folder + WithoutExtension(oldName) + ".inf", newInf = folder + std::string(text) + ".inf";
    if (Exists(oldInf)) {
      fs::rename(Native(oldInf), Native(newInf), ec);
      if (ec) {
        Ask(U("Ошибка переименования файла") + kQ + LibraryNameOf(oldInf) + kQ + "!", platform::MB_OK | platform::MB_ICONERROR);
        return false;
      }
    }
    platform::IniFile inf;
    inf.Load(Native(newInf));
    // The section is named by the file, so it has to move with it. Both values are read before the
    // old section is erased.
    const std::string oldDescription = inf.ReadString(oldName, "Description", WithoutExtension(oldName));
    const std::string bitmap = inf.ReadString(oldName, "Bitmap", "");
    inf.EraseSection(oldName);
    // A description equal to the old name was just the default and follows the new name: "pump"
    // becomes "valve" when pump.s becomes valve.s. A text of the user's own, such as "Main pump",
    // is kept.
    d.Description = oldDescription != WithoutExtension(oldName) ? oldDescription : std::string(text);
    inf.WriteString(newName, "Description", d.Description);
    inf.WriteString(newName, "Bitmap", bitmap);
    inf.Save(Native(newInf));
    d.Bitmap = bitmap;
  } else if (d.IsBlock) {
    d.Description = std::string(text);
  }
  d.Path = newPath;
  node->Text = std::string(text);
  if (d.IsFolder) {
    // Every path below takes the new folder.
    const std::string before = oldPath, after = newPath;
    // The old folder is cut off by its length: with "C:\lib\old" renamed to "C:\lib\new",
    // "C:\lib\old\a.s" becomes "C:\lib\new" plus "\a.s". This needs both paths to be without a
    // trailing separator.
    for (platform::TTreeNode* n : AllNodes()) {
      if (n == node) continue;
      for (platform::TTreeNode* p = n->Parent; p; p = p->Parent)
        if (p == node) {
          tTNData& nd = Data(n);
          nd.Path = after + nd.Path.substr(before.size());
          break;
        }
    }
  }
  if (node == Selected) DescriptionText = " " + d.Description;
  return true;
}

bool TFModels::AddModel(platform::TTreeNode* group, std::string_view file, std::string_view description) {
  // Models go only into groups of the model side; a wrong target is refused without a message.
  if (!group || !Data(group).IsFolder || !Data(group).ModelSide) return false;
  const std::string source(file);
  if (!Exists(source)) {
    Ask(U("Файл ") + kQ + source + kQ + U(" не существует!"), platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  if (!LibraryHasSExtension(source)) {
    Ask(U("Файл ") + kQ + source + kQ + U(" имеет недопустимое расширение!"), platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  std::string folder = Data(group).Path;
  if (folder.back() != '\\' && folder.back() != '/') folder += "\\";
  const std::string name = LibraryNameOf(source), target = folder + name;
  const std::string text = description.empty() ? WithoutExtension(name) : std::string(description);
  std::error_code ec;
  // Compares the files themselves, so another spelling or a link to the same file is recognised.
  // This has to come before the overwriting branch: there the target is removed first, which would
  // destroy the source if both were one file.
  if (fs::equivalent(Native(source), Native(target), ec)) {
    Ask(U("Копирование файла ") + kQ + name + kQ + U(" в самого себя.") + "\r\n" +
            U("Будет произведено только изменение атрибутов."),
        platform::MB_OK | platform::MB_ICONWARNING);
  } else {
    if (Exists(target)) {
      if (Ask(U("Файл ") + kQ + name + kQ + U(" уже существует. Переписать его?"),
              platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK)
        return false;
      fs::remove(Native(target), ec);
    }
    // Called without the overwrite option, so a target that couldn't be removed shows up here as a
    // copy error.
    fs::copy_file(Native(source), Native(target), ec);
    if (ec) {
      Ask(U("Ошибка копирования файла ") + kQ + name + kQ, platform::MB_OK | platform::MB_ICONERROR);
      return false;
    }
  }
  platform::IniFile inf;
  const fs::path infFile = Native(folder + WithoutExtension(name) + ".inf");
  // Loading first keeps the other sections of the file; only this model's description and picture
  // are written.
  inf.Load(infFile);
  inf.WriteString(name, "Description", text);
  inf.WriteString(name, "Bitmap", "");
  inf.Save(infFile);
  platform::TTreeNode* n = nullptr;
  // An overwritten model already has a node, which is reused so that the file isn't listed twice.
  for (const auto& c : group->Children)
    if (platform::SameTextAnsi(Data(c.get()).Path, target)) n = c.get();
  if (!n) n = AddNode(group, WithoutExtension(name), {0, 0, 0, 1, 0, target, text, ""}, 3, 4);
  Data(n).Description = text;
  group->Expanded = true;
  Select(n);
  return true;
}

bool TFModels::DeleteModel() {
  if (!Selected || Data(Selected).IsFolder) return false;
  tTNData& d = Data(Selected);
  const std::string name = WithoutExtension(LibraryNameOf(d.Path));
  const std::string question = d.IsModel ? U("Удалить модель ") + kQ + name + kQ + U(" и сопутствующие ей файлы?")
                                         : U("Удалить блок ") + kQ + name + kQ + "?";
  if (Ask(question, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) return false;
  const std::string folder = FolderOf(d.Path);
  std::error_code ec;
  // A file that isn't there counts as removed, so a model without a picture or .inf file can still
  // be deleted.
  const auto removeFile = [&](const std::string& f) {
    if (!Exists(f)) return true;
    if (fs::remove(Native(f), ec)) return true;
    Ask(U("Ошибка удаления файла ") + kQ + LibraryNameOf(f) + kQ, platform::MB_OK | platform::MB_ICONERROR);
    return false;
  };
  if (d.IsModel) {
    // The picture lies in the model's folder: its file name alone, whatever the description says.
    const std::string picture = LibraryNameOf(d.Bitmap);
    if (!picture.empty() && PlainName(picture) && !removeFile(folder + picture)) return false;
    if (!removeFile(folder + name + ".inf")) return false;
  }
  // The model or block file goes last: if a companion can't be removed, the file and its node are
  // still there and the deletion can be repeated.
  if (!removeFile(d.Path)) return false;
  platform::TTreeNode* parent = Selected->Parent;
  parent->TakeChild(Selected);
  Select(nullptr);
  return true;
}

bool TFModels::CanDrop(const platform::TTreeNode* dragged, const platform::TTreeNode* target) const {
  // A root can't be dragged, and a drop on the node itself or on the group it already lies in
  // would change nothing.
  if (!dragged || !target || !dragged->Parent || dragged == target || dragged->Parent == target) return false;
  // Climbs from the target to its root: meeting the dragged node on the way means the group would
  // move into itself.
  for (const platform::TTreeNode* p = target; p; p = p->Parent)
    if (p == dragged) return false;
  const tTNData& d = Data(dragged);
  const tTNData& t = Data(target);
  if (!t.IsFolder) return false;
  // Files carry no side flag, so a model is known by its own flag and a group by its side.
  // Whatever is not of the model side needs a target of the block side.
  const bool modelSide = d.IsModel || (d.IsFolder && d.ModelSide);
  return modelSide ? t.ModelSide != 0 : t.BlockSide != 0;
}

bool TFModels::Drop(platform::TTreeNode* dragged, platform::TTreeNode* target) {
  if (!CanDrop(dragged, target)) return false;
  const std::string from = KcadWithoutTrailingSeparator(Data(dragged).Path);
  std::string folder = Data(target).Path;
  if (folder.back() != '\\' && folder.back() != '/') folder += "\\";
  // Kept as text because the refill below invalidates both node pointers; the moved node is then
  // found again by this path.
  const std::string to = folder + LibraryNameOf(from);
  std::error_code ec;
  if (Exists(to)) {
    if (Ask(U("Файл с таким именем в выбранной папке уже существует. Заменить существующий файл?"),
            platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
      return false;
    // If a group has the same name, it goes with its contents; rename alone would not replace a
    // filled folder.
    fs::remove_all(Native(to), ec);
    if (ec) {
      Ask(U("Неудалось удалить файл!"), platform::MB_OK | platform::MB_ICONERROR);
      return false;
    }
  }
  fs::rename(Native(from), Native(to), ec);
  if (ec) {
    Ask(U("Неудалось переместить файл!"), platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  // The paths of everything below a moved group have changed, so the tree is read anew instead of
  // being corrected node by node.
  FillModelTree();
  SelectModelNode(to);
  return true;
}

// --- names ---

std::string TFModels::LibraryName() const {
  // With alias "Main" at "C:\lib", the file "C:\lib\pumps\a.s" becomes "{Main}\pumps\a". In block
  // mode a file under the blocks folder starts with "{$BLOCKS$}" instead, and a file under neither
  // folder keeps its path, without the extension.
  std::string path = SelectedFile;
  const std::string blocks = KcadWithoutTrailingSeparator(BlocksDir), alias = AliasFolder();
  const auto below = [&](const std::string& folder) {
    return path.size() > folder.size() && platform::SameTextAnsi(path.substr(0, folder.size()), folder);
  };
  std::string name;
  if (BlockMode && below(blocks)) name = "{$BLOCKS$}" + path.substr(blocks.size());
  else if (below(alias) && AliasIndex >= 0 && static_cast<size_t>(AliasIndex) < Aliases.size())
    name = "{" + Aliases[AliasIndex].name + "}" + path.substr(alias.size());
  else name = path;
  std::replace(name.begin(), name.end(), '/', '\\');
  if (LibraryHasSExtension(name)) name.resize(name.size() - 2);
  return name;
}

std::string TFModels::StoredName() const {
  std::string name = LibraryName();  // "{alias}\path" without extension
  const size_t close = name.find('}');
  if (name.empty() || name[0] != '{' || close == std::string::npos) return ":" + name + ".s";
  // Turns "{Main}\pumps\a" into ":Main\pumps\a.s": the braces go, and the first separator now
  // marks the end of the alias, which is how ResolveName reads it back.
  return ":" + name.substr(1, close - 1) + name.substr(close + 1) + ".s";
}

std::optional<std::string> TFModels::ResolveName(std::string_view name, std::string* unknownAlias, bool* block) const {
  // Reads three forms: "{alias}\path", ":alias\path" and a plain path, which belongs to ModelDir,
  // as does an empty alias. A brace that isn't closed or a colon form without a separator gives no
  // result, and then neither output is written.
  std::string n(name);
  std::string alias, rest;
  if (!n.empty() && n[0] == '{') {
    const size_t close = n.find('}');
    if (close == std::string::npos) return std::nullopt;
    alias = n.substr(1, close - 1);
    rest = n.substr(close + 1);
  } else if (!n.empty() && n[0] == ':') {
    const size_t slash = n.find_first_of("\\/", 1);
    if (slash == std::string::npos) return std::nullopt;
    alias = n.substr(1, slash - 1);
    rest = n.substr(slash);
  } else {
    rest = n;
  }
  if (!LibraryHasSExtension(rest)) rest += ".s";
  if (block) *block = false;
  if (alias.empty()) return KcadPathInside(ModelDir, rest);
  // Tested before the aliases, so an alias of this name could never be reached.
  if (platform::SameTextAnsi(alias, "$BLOCKS$")) {
    if (block) *block = true;
    return KcadPathInside(BlocksDir, rest);
  }
  for (const tModelAlias& a : Aliases)
    if (platform::SameTextAnsi(a.name, alias)) return KcadPathInside(a.fullPath, rest);
  // Set only when the alias isn't in the list, which lets the caller tell this case from a
  // malformed name.
  if (unknownAlias) *unknownAlias = alias;
  return std::nullopt;
}

}  // namespace kv::cad
