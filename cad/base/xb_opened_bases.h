#pragma once
// The CAD editor's documents by page (tab): the XML bases open with the pages that show their
// segments, and the model files open, each on its page; which belong to the active page; and
// page numbers kept those of the remaining tabs when one is closed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/base/xb_dog_converter.h"
#include "graphicsdb/ui/undo_lists.h"
#include "graphicsdb/xml/xml_base.h"

namespace kv {

struct tLoadedSegment {
  std::string Path;  // the segment path the page shows; the base name for the root
  int32_t Page = -1;
};

class tOpenedBase {
 public:
  using TCallback = tXMLBase::TChangeCallback;

  // Raise what tXMLBase::CreateFromFile raises.
  static std::unique_ptr<tOpenedBase> CreateFromFile(std::string_view fileName, platform::TUndoMemo* memo,
                                                     TCallback callback, int32_t page, std::string_view segmentPath);
  static std::unique_ptr<tOpenedBase> CreateNew(std::string_view fileName, platform::TUndoMemo* memo,
                                                TCallback callback, std::vector<tXBKavroFont> fonts, int32_t page);
  static std::unique_ptr<tOpenedBase> CreateFromDog(std::string_view dogFileName, platform::TUndoMemo* memo,
                                                    const tXBDogConverter::TModelAliases& aliases, TCallback callback,
                                                    int32_t page);

  tXMLBase& Base() const { return *base_; }

  int32_t LoadedSegmentHigh() const { return static_cast<int32_t>(segments_.size()) - 1; }
  // A copy; {empty, -1} outside the list.
  void GetLoadedSegment(int32_t i, tLoadedSegment& segment) const;
  // The first whose path is `path`, letter case ignored; -1 when none.
  int32_t FindLoadedSegment(std::string_view path) const;
  void AddLoadedSegment(const tLoadedSegment& segment) { segments_.push_back(segment); }
  // The first loaded segment on the page takes the path (nothing when none is on it).
  void SetPageSegment(int32_t page, std::string_view path);
  void RenamePageSegment(int32_t page, std::string_view path) { SetPageSegment(page, path); }
  void DeleteLoadedSegment(int32_t i);
  void SetLoadedSegmentPage(int32_t i, int32_t page);

 private:
  tOpenedBase(std::unique_ptr<tXMLBase> base, std::string path, int32_t page);

  std::unique_ptr<tXMLBase> base_;
  std::vector<tLoadedSegment> segments_;
};

class tOpenedBases {
 public:
  explicit tOpenedBases(tXMLBase::TChangeCallback callback) : callback_(std::move(callback)) {}

  // Null outside the list.
  tOpenedBase* GetItem(int32_t i) const;
  int32_t High() const { return static_cast<int32_t>(list_.size()) - 1; }
  tOpenedBase* GetCurrent() const { return current_; }
  void SetCurrent(tOpenedBase* base) { current_ = base; }

  // Each returns the new entry's index; opening a file raises what its reader raises, and
  // nothing is added then.
  int32_t OpenFile(std::string_view fileName, std::string_view segmentPath, platform::TUndoMemo* memo, int32_t page);
  int32_t AddNew(std::string_view fileName, int32_t page, platform::TUndoMemo* memo, std::vector<tXBKavroFont> fonts);
  int32_t AddFromDog(std::string_view dogFileName, int32_t page, platform::TUndoMemo* memo,
                     const tXBDogConverter::TModelAliases& aliases);

  // The first base of that file name, letter case ignored; -1 when none.
  int32_t FindByFileName(std::string_view fileName) const;
  // The first base and loaded segment on the page (its later duplicates on the page removed);
  // -1 and -1 when none.
  int32_t FindPage(int32_t page, int32_t& segmentIndex);
  int32_t FindOtherPage(int32_t page, int32_t& segmentIndex, int32_t skip);
  void RemoveLaterDuplicates(tOpenedBase& base, int32_t page, int32_t index);
  // The page's loaded segment removed (its base freed when it was the last one), and the later
  // pages numbered down by one.
  void ClosePage(int32_t page);
  // Pages renumbered (tabs moved or removed): a loaded segment on page p goes to newPage[p].
  void RenumberPages(const std::vector<int32_t>& newPage);

 private:
  int32_t Append(std::unique_ptr<tOpenedBase> base);

  std::vector<std::unique_ptr<tOpenedBase>> list_;
  tOpenedBase* current_ = nullptr;
  tXMLBase::TChangeCallback callback_;
};

class tOpenedModel {
 public:
  using TCallback = std::function<void()>;
  tOpenedModel(std::string_view fileName, TCallback callback, platform::TUndoMemo* memo, int32_t page)
      : FileName(fileName), Page(page), Undo(memo), callback_(std::move(callback)) {}

  // True calls the change callback.
  void SetModified(bool b);
  bool Modified() const { return modified_; }
  void SetTextChanged(bool b) { TextChanged = b; }

  std::string FileName;
  std::vector<std::string> Lines;
  bool TextChanged = false;
  int32_t Page;
  bool Spare = false;
  tUndoRedo Undo;

 private:
  bool modified_ = false;
  TCallback callback_;
};

class tOpenedModels {
 public:
  explicit tOpenedModels(tOpenedModel::TCallback callback) : callback_(std::move(callback)) {}

  tOpenedModel* GetItem(int32_t i) const;
  int32_t High() const { return static_cast<int32_t>(list_.size()) - 1; }
  tOpenedModel* GetCurrent() const { return current_; }
  void SetCurrent(tOpenedModel* model) { current_ = model; }
  // The first model on the page; -1 when none.
  int32_t FindPage(int32_t page) const;
  int32_t Add(std::string_view fileName, int32_t page, tOpenedModel::TCallback callback, platform::TUndoMemo* memo);
  // The model of a closed page goes; those of later pages move down by one.
  void ClosePage(int32_t page);
  // A model on page p goes to newPage[p].
  void RenumberPages(const std::vector<int32_t>& newPage);
  const tOpenedModel::TCallback& Callback() const { return callback_; }

 private:
  std::vector<std::unique_ptr<tOpenedModel>> list_;
  tOpenedModel* current_ = nullptr;
  tOpenedModel::TCallback callback_;
};

// The editor's two lists.
extern tOpenedBases* XbOpenedBases;
extern tOpenedModels* XbOpenedModels;

// The segment being edited: the current segment of the current base; null when none.
tXBSegmentData* XbCurrentSegment();
// Page kinds of the editor core.
enum : int32_t { kPageModel = 2, kPageBase = 3 };
// The undo lists of the active page: the current segment's on a base page, the current
// model's on a model page; null otherwise.
tUndoRedo* XbCurrentUndoRedo(int32_t pageKind);

}  // namespace kv
