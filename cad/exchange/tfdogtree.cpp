/*
 * Fills a tree model from an XML base, a model file name or a paged base's headers, and carries
 * out segment edits, moves and selection on it. An edit names its segment by the number its node
 * carries; making, deleting and dropping change the base first, then rebuild the tree and select
 * by number again, because the rebuild destroys the old nodes. A rename alone keeps the nodes.
 * Selection ends in Select, which passes the number to Activate. The free functions at the top
 * turn a segment's settings into export names, find filters, snap button states and a font table.
 */
#include "cad/exchange/tfdogtree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "cad/editor/kcad_runtime.h"
#include "cad/snap/snap_buttons.h"
#include "core/short_string.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv::cad {

namespace {

namespace fs = std::filesystem;

std::string DogTreeU(const char* utf8) { return platform::FromUtf8(utf8); }

void Refuse(const std::string& text) { platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONERROR); }

bool HasSlash(std::string_view name) { return name.find_first_of("\\/") != std::string_view::npos; }

void RefuseSlash() { Refuse(DogTreeU("Символ \"\\\" недопустим в имени сегмента.")); }

std::string DogTreeLower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // letters above 127 can be in a plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Puts a node before its children, so the first entry of a list is the first top node and each
// other node follows its parent somewhere. DeleteSegment and CollapseToLevel depend on this order.
void Walk(const platform::TTreeNode* node, std::vector<platform::TTreeNode*>& out) {
  out.push_back(const_cast<platform::TTreeNode*>(node));
  for (const auto& c : node->Children) Walk(c.get(), out);
}

}  // namespace

std::string KcadSanitizeFileName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '_';
  return out;
}

// A valid filter outranks the extension, and an extension already typed is kept: "plan" with
// filter 2 gives IGES and "plan.igs", while "plan.dxf" with filter 2 gives IGES under the name
// "plan.dxf". With filter 4, "plan.IGS" gives IGES, as the extension is compared in lower case.
TSegmentExportChoice KcadSegmentExportChoice(std::string_view chosen, int filterIndex) {
  TSegmentExportChoice r;
  r.File = std::string(chosen);
  const std::string ext = DogTreeLower(fs::path(r.File).extension().string());
  static constexpr const char* kDefault[] = {".dxf", ".igs", ".wmf"};
  if (filterIndex >= 1 && filterIndex <= 3) {
    // The cast relies on the enum's order matching the filters' order, as does the index into
    // kDefault below.
    r.Kind = static_cast<TSegmentExportKind>(filterIndex - 1);
  } else {
    r.Kind = ext == ".igs" || ext == ".iges" ? TSegmentExportKind::Iges
             : ext == ".wmf"                 ? TSegmentExportKind::Wmf
                                             : TSegmentExportKind::Dxf;
  }
  if (ext.empty()) r.File += kDefault[static_cast<int>(r.Kind)];
  return r;
}

TKcadFindFilters KcadSegmentFilters(const tXBSegmentData& segment) {
  TKcadFindFilters f;
  // Number 20 sets bit 4 of byte 2. Numbers outside 0..255 are dropped, which keeps a layer number
  // from writing past the 32 bytes.
  const auto include = [](std::array<uint8_t, 32>& set, int n) {
    if (n >= 0 && n < 256) set[static_cast<size_t>(n / 8)] |= static_cast<uint8_t>(1u << (n % 8));
  };
  // Entry i is the code for type flag i + 1, since flag 0 means all types; flag 1 therefore stands
  // for code 14. The order must follow the flags, not the codes.
  static constexpr int kTypeCodes[21] = {14, 15, 16, 20, 17, 4, 5, 6, 7, 8, 9, 10, 11, 13, 19, 30, 18, 29, 27, 35, 31};
  const TXBTypeFilter& type = segment.TypeFilter();
  for (size_t i = 0; i < 21; ++i)
    if (type[0] || type[i + 1]) include(f.Type, kTypeCodes[i]);
  const TXBLineFilter& line = segment.LineFilter();
  for (int kind = 1; kind <= 4; ++kind)
    if (line[0] || line[static_cast<size_t>(kind)]) include(f.Line, kind);
  const TXBColorFilter& colour = segment.ColorFilter();
  // The flags run opposite to the colour numbers: flag 1 sets colour 15 and flag 16 sets colour 0.
  for (int i = 1; i <= 16; ++i)
    if (colour[0] || colour[static_cast<size_t>(i)]) include(f.Colour, 16 - i);
  // LayerHigh is the last index, not a count, and an index may hold no layer.
  for (int32_t i = 0; i <= segment.LayerHigh(); ++i)
    if (const tXBLayer* l = segment.GetLayer(i); l && !l->Frozen) include(f.Layer, l->Number);
  return f;
}

std::array<std::pair<std::string, bool>, 7> KcadSegmentSnapButtons(uint8_t snaps) {
  std::array<std::pair<std::string, bool>, 7> out;
  // Bit i belongs to entry i of kKcadSnapButtons: a value of 5 presses buttons 0 and 2.
  for (size_t i = 0; i < out.size(); ++i) out[i] = {DogTreeU(kKcadSnapButtons[i].Hint), (snaps >> i & 1) != 0};
  return out;
}

TDogFontTable KcadProjectFontTable(const tXMLBase& base) {
  TDogFontTable t{};
  t.Code = kDogFontTable;
  t.Length = sizeof t;
  for (int32_t i = 0; i < std::min(base.FontCount(), 10); ++i) {
    tXBKavroFont f;
    base.GetFont(i, f);
    t.Name[i] = std::string_view(f.Name).substr(0, 12);
    t.Slant[i] = static_cast<int16_t>(f.Angle);
  }
  return t;
}

int32_t TFDogTree::NodeData(const platform::TTreeNode* node) {
  return node && node->Data ? *static_cast<const int32_t*>(node->Data) : -1;
}

std::vector<platform::TTreeNode*> TFDogTree::Nodes() const {
  std::vector<platform::TTreeNode*> out;
  for (const auto& item : Tree.Items) Walk(item.get(), out);
  return out;
}

// Searches the whole tree on each call. The pointer is good only until the next fill, so callers
// keep the number instead.
platform::TTreeNode* TFDogTree::FindNode(int32_t id) const {
  for (platform::TTreeNode* n : Nodes())
    if (NodeData(n) == id) return n;
  return nullptr;
}

std::string TFDogTree::NodePath(const platform::TTreeNode* node) const {
  std::vector<const platform::TTreeNode*> chain;
  // The loop stops at the node without a parent, so the root's text is never part of the path: B
  // under A under the root gives "\A\B". A null node gives "\" too.
  for (; node && node->Parent; node = node->Parent) chain.push_back(node);
  if (chain.empty()) return "\\";
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "\\" + (*it)->Text;
  return path;
}

void TFDogTree::FreeNodeData() {
  // The nodes stay in the tree, so their pointers are cleared before the numbers they point to are
  // freed. Until the next fill NodeData gives -1 for them.
  for (platform::TTreeNode* n : Nodes()) n->Data = nullptr;
  data_.clear();
  LastSelected = -1;
}

platform::TTreeNode* TFDogTree::AddNode(platform::TTreeNode* parent, std::string_view text, int32_t data) {
  platform::TTreeNode* node = parent ? parent->AddChild(text) : Tree.AddItem(text);
  // Each number has its own allocation because the node keeps its address; values held directly in
  // the vector would move when it grows.
  data_.push_back(std::make_unique<int32_t>(data));
  node->Data = data_.back().get();
  return node;
}

void TFDogTree::CopyXmlItems(const platform::TTreeNode& from, platform::TTreeNode* to) {
  for (const auto& child : from.Children) {
    int32_t id = 1;
    if (!child->DataStrings.empty()) try {
        id = std::stoi(child->DataStrings[0]);
      } catch (const std::exception&) {
        id = 1;
      }
    platform::TTreeNode* node = AddNode(to, child->Text, id);
    node->Expanded = child->Expanded;
    CopyXmlItems(*child, node);
  }
}

void TFDogTree::FillFromXmlBase(const tXMLBase& base) {
  // While this is set, SetExpanded does not write node states back into the base being read.
  filling_ = true;
  FreeNodeData();
  Tree.Clear();
  Selected = nullptr;
  const platform::TTreeNode* root = base.RootItem();
  if (!root) {
    // An early return has to lower the flag as well, or later openings and closings would not
    // reach the base.
    filling_ = false;
    return;
  }
  int32_t id = 1;
  if (!root->DataStrings.empty()) try {
      id = std::stoi(root->DataStrings[0]);
    } catch (const std::exception&) {
    }
  platform::TTreeNode* node = AddNode(nullptr, root->Text, id);
  node->Expanded = root->Expanded;
  CopyXmlItems(*root, node);
  filling_ = false;
}

void TFDogTree::FillFromModel(std::string_view file) {
  FreeNodeData();
  Tree.Clear();
  Selected = nullptr;
  AddNode(nullptr, fs::path(std::string(file)).filename().string(), 0);
}

void TFDogTree::FillFromPagedBase(const THeaderReader& header, std::string_view baseFile) {
  FreeNodeData();
  Tree.Clear();
  Selected = nullptr;
  std::set<int32_t> visited;
  std::function<void(int32_t, platform::TTreeNode*, int)> visit = [&](int32_t segment, platform::TTreeNode* parent,
                                                                      int level) {
    // The root is level 0, so levels 0 to 62 are read. The number is marked as visited before its
    // header is read, so a segment whose header fails is not tried again.
    if (level > kMaxLevels || !visited.insert(segment).second) return;
    TDogSegmentHeader h{};
    if (!header(segment, h)) return;
    const std::string name = platform::OemToAnsi(std::string(h.Name.View()) + std::string(h.Comment.View()));
    if (name.empty()) return;
    platform::TTreeNode* node = AddNode(parent, name, segment);
    for (int16_t child : h.Sub)
      if (child != 0) visit(child, node, level + 1);
  };
  visit(0, nullptr, 0);
  // The stem replaces the root's own name only after the walk: "plan.sgb" gives "plan". When
  // segment 0 was left out, there is no root to rename and the tree stays empty.
  if (platform::TTreeNode* root = Tree.First()) root->Text = fs::path(std::string(baseFile)).stem().string();
  PagedBaseName = std::string(baseFile);
}

TFDogTree::THeaderReader TFDogTree::RunTimeHeaders() {
  return [](int32_t segment, TDogSegmentHeader& h) {
    const auto get = KcadRuntime().GetSegmHeader;
    if (!get) return false;
    // Cleared first so that the code tested below cannot be one the caller's record held before.
    h = {};
    get(segment, &h);
    return h.Code == kDogSegment;
  };
}

int32_t TFDogTree::MakeNewSegment(tXMLBase& base, int32_t parentId, std::string_view name) {
  // An empty name counts as cancelled and shows no message.
  if (name.empty()) return -1;
  if (HasSlash(name)) {
    RefuseSlash();
    return -1;
  }
  const int32_t id = base.AddSegment(parentId, name, nullptr);
  if (id < 0) {
    Refuse(DogTreeU("Сегмент ") + "\"" + base.GetSegmentPath(parentId) + "\\" + std::string(name) + "\"" +
           DogTreeU(" уже существует."));
    return -1;
  }
  // Node pointers held by the caller are invalid from here on; the new segment is found again by
  // its id.
  FillFromXmlBase(base);
  Select(FindNode(id));
  return id;
}

bool TFDogTree::RenameSegment(tXMLBase& base, platform::TTreeNode* node, std::string_view name) {
  if (!node || name.empty() || name == node->Text) return false;
  if (HasSlash(name)) {
    RefuseSlash();
    return false;
  }
  const int32_t id = NodeData(node);
  // Takes the id of the segment being renamed, not that of its parent.
  if (!base.ChildNameFree(id, name)) {
    Refuse(DogTreeU("Сегмент ") + "\"" + std::string(name) + "\"" + DogTreeU(" на данном уровне уже существует."));
    return false;
  }
  // The base is renamed before the node, so a refusal leaves both with the old name.
  if (!base.RenameSegment(id, name)) return false;
  node->Text = std::string(name);
  return true;
}

bool TFDogTree::DeleteSegment(tXMLBase& base, platform::TTreeNode* node) {
  if (!node) return false;
  const int32_t id = NodeData(node);
  if (base.IsRootSegment(id) || !node->Parent) {
    Refuse(DogTreeU("Корневой сегмент не может быть удален."));
    return false;
  }
  if (base.HasSubSegments(id) || !node->Children.empty()) {
    Refuse(DogTreeU("Сегмент имеет подуровни, удаление невозможно."));
    return false;
  }
  if (platform::MessageBox(DogTreeU("Удалить сегмент ") + "\"" + node->Text + "\"?", "",
                           platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
    return false;
  const std::vector<platform::TTreeNode*> nodes = Nodes();
  const auto at = std::find(nodes.begin(), nodes.end(), node);
  // The number is taken before the rebuild frees the nodes. With a root 1 holding 2 and 3,
  // deleting 3 selects 2, and deleting 2 selects 1.
  const int32_t before = at != nodes.begin() && at != nodes.end() ? NodeData(*(at - 1)) : -1;
  base.DeleteSegment(id);
  FillFromXmlBase(base);
  Select(FindNode(before));
  return true;
}

bool TFDogTree::CanDrop(const tXMLBase& base, const platform::TTreeNode* dragged,
                        const platform::TTreeNode* target) const {
  // The root cannot move, and a drop on the present parent would change nothing. Other limits are
  // left to the base.
  if (!dragged || !target || dragged == target || dragged->Parent == target || !dragged->Parent) return false;
  return base.CanMoveSegment(NodeData(dragged), NodeData(target));
}

bool TFDogTree::Drop(tXMLBase& base, platform::TTreeNode* dragged, platform::TTreeNode* target) {
  if (!CanDrop(base, dragged, target)) return false;
  // Read before the rebuild, which destroys the dragged node.
  const int32_t id = NodeData(dragged);
  base.MoveSegment(id, NodeData(target));
  FillFromXmlBase(base);
  Select(FindNode(id));
  return true;
}

bool TFDogTree::TreeViewDragOver(const platform::TTreeNode* dragged, const platform::TTreeNode* target) const {
  return DragEnabled && Project && CanDrop(*Project, dragged, target);
}

bool TFDogTree::TreeViewDragDrop(platform::TTreeNode* dragged, platform::TTreeNode* target) {
  // Tested before the abort, so a refused drop leaves the running action alone. It also rules out
  // a null Project for the call below.
  if (!TreeViewDragOver(dragged, target)) return false;
  if (AbortAction) AbortAction();
  return Drop(*Project, dragged, target);
}

void TFDogTree::SetExpanded(tXMLBase* base, platform::TTreeNode* node, bool expanded) {
  if (!node) return;
  node->Expanded = expanded;
  if (base && !filling_) base->SetSegmentExpanded(NodeData(node), expanded);
}

void TFDogTree::CollapseToLevel(int level) {
  level = std::clamp(level, 1, 100);
  const std::vector<platform::TTreeNode*> nodes = Nodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    int depth = 0;
    for (const platform::TTreeNode* n = nodes[i]; n->Parent; n = n->Parent) ++depth;
    // Depth counts from 0 at the top: level 1 leaves only top nodes open, level 2 their children
    // as well.
    nodes[i]->Expanded = i == 0 || depth < level;
  }
}

bool TFDogTree::CompressBase(const THeaderReader& header) {
  const TKcadRuntime& rt = KcadRuntime();
  if (Status) Status(DogTreeU("Сжатие базы..."));
  // Keeps Select from calling Activate while the base is closed and read again.
  IgnoreChanges = true;
  // The path below the root, which keeps its meaning when the numbers change.
  std::string path;
  if (Selected)
    for (const platform::TTreeNode* n = Selected; n && n->Parent; n = n->Parent) path = "\\" + n->Text + path;
  bool opened = false;
  try {
    FreeNodeData();
    if (rt.baseClose) rt.baseClose(1, 0);
    const ShortString name(PagedBaseName);
    opened = rt.OpenOldBase && rt.OpenOldBase(&name) != 0;
    if (opened) {
      FillFromPagedBase(header, std::string(PagedBaseName));
      // With nothing selected before, or the root, the path is empty and the root matches. If no
      // node has the path, Selected stays null from the fill.
      for (platform::TTreeNode* n : Nodes())
        if (NodePath(n) == (path.empty() ? "\\" : path)) {
          Selected = n;
          break;
        }
    }
  } catch (const std::exception&) {
    opened = false;
  }
  IgnoreChanges = false;
  // Comes after IgnoreChanges is lowered, since Select would otherwise return before Activate.
  if (Selected && opened) Select(Selected);
  if (Status) Status("");
  return opened;
}

// Ancestors are opened through SetExpanded, so on a project their open state is stored in the base
// as well. A null node clears Selected but leaves LastSelected as it was and does not call
// Activate.
void TFDogTree::Select(platform::TTreeNode* node) {
  Selected = node;
  // The tree control shows the node it selects: its closed ancestors open.
  if (node)
    for (platform::TTreeNode* up = node->Parent; up; up = up->Parent)
      if (!up->Expanded) SetExpanded(Project, up, true);
  if (!node || !node->Data || IgnoreChanges) return;
  LastSelected = NodeData(node);
  if (Activate) Activate(LastSelected);
}

}  // namespace kv::cad
