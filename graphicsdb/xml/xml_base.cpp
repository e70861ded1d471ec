/*
 * Keeps a drawing project in memory as two structures joined by segment id: a tree of items for
 * the hierarchy and a list of segment data sorted by id. Questions about paths, parents and
 * sibling names go to the tree, while a sheet's contents come from the list. Adding, deleting and
 * renaming must touch both; moving changes the tree alone. Fonts and blocks are kept beside them
 * in plain vectors. Adding, deleting and moving a segment end in MarkModified, which sets the flag
 * and tells the editor.
 */
#include "graphicsdb/xml/xml_base.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_time.h"
#include "platform/paths.h"

namespace kv {
namespace {

using TTreeItem = tXMLBase::TTreeItem;

// The id is stored as decimal text in DataStrings[0], the place where FindItem and ItemId look for
// it.
std::unique_ptr<TTreeItem> NewItem(std::string_view name, int32_t id) {
  auto item = std::make_unique<TTreeItem>();
  item->Text = std::string(name);
  item->DataStrings.push_back(std::to_string(id));
  // Open, as an item the base file gives no state for: a new project shows its segments.
  item->Expanded = true;
  return item;
}

// The item whose id text is `idText`, in the subtree of `item`.
TTreeItem* FindItem(TTreeItem* item, const std::string& idText) {
  // Makes a search in a base that has no tree yet return null. The search itself is depth first,
  // parent before children.
  if (!item) return nullptr;
  if (!item->DataStrings.empty() && item->DataStrings[0] == idText) return item;
  for (const auto& child : item->Children)
    if (TTreeItem* found = FindItem(child.get(), idText)) return found;
  return nullptr;
}

// An item counts as within itself, which lets MoveSegment refuse a segment as its own parent with
// the same test.
bool Within(const TTreeItem* item, const TTreeItem* ancestor) {
  for (; item; item = item->Parent)
    if (item == ancestor) return true;
  return false;
}

}  // namespace

tXMLBase::tXMLBase(std::string_view fileName, platform::TUndoMemo* memo, TChangeCallback onChange,
                   std::vector<tXBKavroFont> fonts)
    : fileName_(fileName), fonts_(std::move(fonts)), highestId_(1), isNew_(true) {
  // Must come first, since the root item and the root segment below both take their name from
  // baseName_.
  UpdateBaseName();
  root_ = NewItem(baseName_, 1);
  auto root = std::make_unique<tXBSegmentData>(this, memo);
  root->SetId(1);
  root->SetName(baseName_);
  root->SetShell(0, 0, 420, 297);
  root->SetCurrentView(0, 0, 420, 297);
  root->SetSavedView(0, 0, 420, 297);
  root->AddLayer(1);
  InsertSegment(std::move(root));
  // The callback is stored last, so nothing done while the root is built can reach the editor; the
  // flag is set directly instead of through MarkModified.
  modified_ = true;
  onChange_ = std::move(onChange);
}

// Leaves a base without a tree or segments. It is usable only after Load, which CreateFromFile
// calls right away.
tXMLBase::tXMLBase(FromFile, std::string_view fileName) : fileName_(fileName) { UpdateBaseName(); }

tXMLBase::~tXMLBase() = default;

// The flag is set before the call, so the callback already sees Modified() as true.
void tXMLBase::MarkModified() {
  modified_ = true;
  if (onChange_) onChange_();
}

void tXMLBase::UpdateBaseName() {
  std::string dir, ext;
  SplitFileName(fileName_, dir, baseName_, ext);
}

// Gives -4 both for an item without an id text and for a text that is not a number, so callers can
// tell it from the positive ids.
int32_t tXMLBase::ItemId(const TTreeItem& item) {
  if (item.DataStrings.empty()) return -4;
  int32_t id = 0;
  int code = 0;
  return ValInteger(item.DataStrings[0], id, code) ? id : -4;
}

TTreeItem* tXMLBase::FindTreeItem(int32_t id) const { return FindItem(root_.get(), std::to_string(id)); }

// A binary search, which relies on the ascending id order InsertSegment keeps. When the id is
// absent, lower_bound stops at the next higher one, hence the second comparison.
tXBSegmentData* tXMLBase::FindSegment(int32_t id) const {
  auto at = std::lower_bound(segments_.begin(), segments_.end(), id, [](const auto& s, int32_t i) { return s->Id() < i; });
  return at != segments_.end() && (*at)->Id() == id ? at->get() : nullptr;
}

tXBSegmentData* tXMLBase::SegmentAt(int32_t i) const {
  if (i < 0 || i >= SegmentCount()) return nullptr;
  return segments_[static_cast<size_t>(i)].get();
}

// Takes ownership and keeps the list sorted: with ids 1, 3 and 7, a segment 5 goes in before 7. A
// segment whose id is already there replaces the old one.
void tXMLBase::InsertSegment(std::unique_ptr<tXBSegmentData> segment) {
  const int32_t id = segment->Id();
  auto at = std::lower_bound(segments_.begin(), segments_.end(), id, [](const auto& s, int32_t i) { return s->Id() < i; });
  if (at != segments_.end() && (*at)->Id() == id) {
    // The old segment is destroyed by the assignment that follows, so current_ must let go of it
    // first.
    if (current_ == at->get()) current_ = nullptr;
    *at = std::move(segment);
  } else {
    segments_.insert(at, std::move(segment));
  }
}

bool tXMLBase::IsRootSegment(int32_t id) const {
  const TTreeItem* item = FindTreeItem(id);
  return item && item == root_.get();
}

bool tXMLBase::HasSubSegments(int32_t id) const {
  const TTreeItem* item = FindTreeItem(id);
  return item && !item->Children.empty();
}

std::string tXMLBase::GetSegmentPath(int32_t id) const {
  const TTreeItem* item = FindTreeItem(id);
  if (!item) return "\\";
  std::vector<const TTreeItem*> chain;
  // Climbs from the item to the root, so the chain is in reverse and is read backwards below. For
  // "Plan" under the root "House" the result is "\House\Plan".
  for (; item; item = item->Parent) chain.push_back(item);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "\\" + (*it)->Text;
  return path;
}

int32_t tXMLBase::FindSegmentIdByPath(std::string_view path) const {
  if (path.empty()) return -1;
  if (path[0] != '\\') return -2;
  // The path is upper-cased once here, and each name is upper-cased before it is compared with a
  // part.
  const std::string rest = platform::AnsiUpperCase(path.substr(1));
  if (rest.empty() || rest == platform::AnsiUpperCase(root_->Text)) return ItemId(*root_);

  // The walk starts among the root's children. In "\House\Plan" the part HOUSE is normally no
  // child of the root "House", so it is passed over and PLAN is then found; "\Plan" leads to the
  // same segment.
  const TTreeItem* current = root_.get();
  size_t i = 0;
  for (;;) {
    const size_t end = rest.find('\\', i);
    const bool last = end == std::string::npos;
    const std::string part = rest.substr(i, last ? std::string::npos : end - i);
    // A trailing "\" ends up here too: in "\Plan\" the part after the second "\" is empty.
    if (part.empty()) return -3;
    const TTreeItem* found = nullptr;
    for (const auto& child : current->Children) {
      if (platform::AnsiUpperCase(child->Text) == part) {
        found = child.get();
        break;
      }
    }
    if (last) return found ? ItemId(*found) : -10;
    if (found) current = found;
    i = end + 1;
  }
}

int32_t tXMLBase::AddSegment(int32_t parentId, std::string_view name, platform::TUndoMemo* memo) {
  // A segment without a name would make a file that cannot be read back.
  if (name.empty()) return -2;
  const std::string path = GetSegmentPath(parentId) + "\\" + std::string(name);
  // Any negative result lets the call go on. For an unknown parent GetSegmentPath gives "\", so
  // the path starts with two "\" and the search returns -3; the parent check below then rejects
  // the call.
  if (FindSegmentIdByPath(path) >= 0) return -2;
  TTreeItem* parent = FindTreeItem(parentId);
  if (!parent) return -3;
  // Taken after all the checks, so a refused call uses up no id.
  const int32_t id = ++highestId_;
  parent->AdoptChild(NewItem(name, id));
  {
    // The setters of the new segment may report changes. They stay silent inside this block, and
    // the block has to end before MarkModified, which would otherwise find no callback.
    MuteCallback mute(onChange_);
    auto segment = std::make_unique<tXBSegmentData>(this, memo);
    segment->SetId(id);
    segment->SetName(name);
    segment->AddLayer(1);
    InsertSegment(std::move(segment));
  }
  MarkModified();
  return id;
}

// Both refusals are raised before anything is changed. A root with sub-segments gets the message
// about sub-levels, because that test comes first. An unknown id does nothing.
void tXMLBase::DeleteSegment(int32_t id) {
  TTreeItem* item = FindTreeItem(id);
  if (!item) return;
  if (!item->Children.empty())
    throw eXMLBaseException(platform::FromUtf8("Сегмент имеет подуровни, удаление невозможно."));
  if (item == root_.get()) throw eXMLBaseException(platform::FromUtf8("Корневой сегмент не может быть удален."));
  // The detached item is not kept, so `item` must not be used after this line.
  item->Parent->TakeChild(item);
  auto at = std::find_if(segments_.begin(), segments_.end(), [id](const auto& s) { return s->Id() == id; });
  if (at != segments_.end()) {
    // Clears the current segment before its data is destroyed, so CurrentSegment() cannot return a
    // dead pointer.
    if (current_ == at->get()) current_ = nullptr;
    segments_.erase(at);
  }
  MarkModified();
  // Gives the last id back: after deleting 3 from 1, 2, 3 the next segment is 3 again. Deleting 2
  // instead leaves a gap.
  if (id == highestId_) --highestId_;
}

// The name lives in the tree item and in the segment data, so both must be found before either is
// changed. Uniqueness among siblings is not tested here; ChildNameFree answers that.
bool tXMLBase::RenameSegment(int32_t id, std::string_view name) {
  tXBSegmentData* segment = FindSegment(id);
  TTreeItem* item = FindTreeItem(id);
  if (!segment || !item) return false;
  if (name.empty()) return false;
  item->Text = std::string(name);
  segment->SetName(name);
  return true;
}

// `id` is the segment to be named, not its parent: the name is compared with its siblings. The
// segment itself is skipped, so changing just the letter case of its name is allowed. The root has
// no siblings and accepts any name.
bool tXMLBase::ChildNameFree(int32_t id, std::string_view name) const {
  const TTreeItem* item = FindTreeItem(id);
  if (!item) return false;
  if (!item->Parent) return true;
  for (const auto& sibling : item->Parent->Children)
    if (sibling.get() != item && platform::AnsiSameText(sibling->Text, name)) return false;
  return true;
}

bool tXMLBase::CanMoveSegment(int32_t id, int32_t newParentId) const {
  const TTreeItem* item = FindTreeItem(id);
  const TTreeItem* parent = FindTreeItem(newParentId);
  // The root stays the root: under one of its own sub-segments it would leave the tree.
  if (!item || !parent || item == root_.get()) return false;
  // Also refuses a move to the parent the segment already has, since the segment finds its own
  // name among the children there.
  for (const auto& child : parent->Children)
    if (platform::AnsiSameText(child->Text, item->Text)) return false;
  // Walks from the new parent up to the root; meeting the item on the way means the target is the
  // item itself or lies below it.
  for (const TTreeItem* up = parent; up != root_.get(); up = up->Parent)
    if (up == item) return false;
  return true;
}

// Checks again what would break the tree, but not a clash of names, which CanMoveSegment covers.
// The segment list stays as it is, since its order depends on ids and not on parents.
void tXMLBase::MoveSegment(int32_t id, int32_t newParentId) {
  TTreeItem* item = FindTreeItem(id);
  TTreeItem* parent = FindTreeItem(newParentId);
  // Without the Within test a segment could be hung below itself, and its whole subtree would be
  // cut off from the root.
  if (!item || !parent || item == root_.get() || Within(parent, item)) return;
  parent->AdoptChild(item->Parent->TakeChild(item));
  MarkModified();
}

void tXMLBase::SetSegmentExpanded(int32_t id, bool expanded) {
  TTreeItem* item = FindTreeItem(id);
  if (!item) return;
  item->Expanded = expanded;
  MarkModified();
}

// An index out of range leaves `font` as the caller passed it.
void tXMLBase::GetFont(int32_t i, tXBKavroFont& font) const {
  if (i >= 0 && i < FontCount()) font = fonts_[static_cast<size_t>(i)];
}

void tXMLBase::SetFont(int32_t i, const tXBKavroFont& font) {
  if (i < 0) return;
  // Grows the table up to the index; with 3 entries, setting index 5 makes 6 and leaves 3 and 4
  // default-constructed.
  if (i >= FontCount()) fonts_.resize(static_cast<size_t>(i) + 1);
  fonts_[static_cast<size_t>(i)] = font;
  MarkModified();
}

// A file that is missing or whose time cannot be read changes nothing and raises nothing.
void tXMLBase::LoadBlock(std::string_view fileName, std::string_view folderPrefix) {
  platform::TLocalTime written;
  if (!platform::FileExists(fileName) || !platform::FileLastWriteTime(fileName, written)) return;
  double date = 0;
  EncodeDateTime({written.Year, written.Month, written.Day, written.Hour, written.Minute, written.Second}, date);
  std::string name(fileName);
  // With the prefix "C:\Blocks\" the file "c:\blocks\Door.txt" is kept as "Door.txt". The length
  // is tested first so that a shorter name is not compared with the prefix.
  if (!folderPrefix.empty() && name.size() >= folderPrefix.size() &&
      platform::AnsiSameText(std::string_view(name).substr(0, folderPrefix.size()), folderPrefix))
    name.erase(0, folderPrefix.size());

  for (auto it = blocks_.begin(); it != blocks_.end();) {
    if (!platform::AnsiSameText((*it)->Name, name)) {
      ++it;
    } else if ((*it)->FileDate == date) {
      return;
    } else {
      // Removes the outdated copy, which ends the life of any pointer GetBlock gave for it. The
      // fresh copy goes to the end of the list, so block indexes can shift.
      it = blocks_.erase(it);
    }
  }
  std::string bytes;
  if (!platform::ReadNativeFile(platform::NativePath(fileName), bytes)) return;
  auto block = std::make_unique<tXBBlockData>();
  block->Name = name;
  block->FileDate = date;
  block->Lines = SplitTextLines(bytes);
  blocks_.push_back(std::move(block));
}

// BlockHigh() is -1 when there are no blocks, so any index then gives null.
tXBBlockData* tXMLBase::GetBlock(int32_t i) const {
  if (i < 0 || i > BlockHigh()) return nullptr;
  return blocks_[static_cast<size_t>(i)].get();
}

}  // namespace kv
