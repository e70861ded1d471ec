#include "cad/base/xb_opened_bases.h"

#include "platform/ansi_text.h"

namespace kv {

tOpenedBases* XbOpenedBases = nullptr;
tOpenedModels* XbOpenedModels = nullptr;

tOpenedBase::tOpenedBase(std::unique_ptr<tXMLBase> base, std::string path, int32_t page) : base_(std::move(base)) {
  segments_.push_back({std::move(path), page});
}

std::unique_ptr<tOpenedBase> tOpenedBase::CreateFromFile(std::string_view fileName, platform::TUndoMemo* memo,
                                                         TCallback callback, int32_t page,
                                                         std::string_view segmentPath) {
  auto base = tXMLBase::CreateFromFile(fileName, memo, std::move(callback));
  std::string path = segmentPath == "\\" ? base->BaseName() : std::string(segmentPath);
  return std::unique_ptr<tOpenedBase>(new tOpenedBase(std::move(base), std::move(path), page));
}

std::unique_ptr<tOpenedBase> tOpenedBase::CreateNew(std::string_view fileName, platform::TUndoMemo* memo,
                                                    TCallback callback, std::vector<tXBKavroFont> fonts,
                                                    int32_t page) {
  auto base = std::make_unique<tXMLBase>(fileName, memo, std::move(callback), std::move(fonts));
  std::string path = base->BaseName();
  return std::unique_ptr<tOpenedBase>(new tOpenedBase(std::move(base), std::move(path), page));
}

std::unique_ptr<tOpenedBase> tOpenedBase::CreateFromDog(std::string_view dogFileName, platform::TUndoMemo* memo,
                                                        const tXBDogConverter::TModelAliases& aliases,
                                                        TCallback callback, int32_t page) {
  auto base = tXBDogConverter::CreateFromDog(dogFileName, memo, aliases, std::move(callback));
  std::string path = base->BaseName();
  return std::unique_ptr<tOpenedBase>(new tOpenedBase(std::move(base), std::move(path), page));
}

void tOpenedBase::GetLoadedSegment(int32_t i, tLoadedSegment& segment) const {
  segment = i >= 0 && i <= LoadedSegmentHigh() ? segments_[static_cast<size_t>(i)] : tLoadedSegment{};
}

int32_t tOpenedBase::FindLoadedSegment(std::string_view path) const {
  for (size_t i = 0; i < segments_.size(); ++i)
    if (platform::AnsiSameText(segments_[i].Path, path)) return static_cast<int32_t>(i);
  return -1;
}

void tOpenedBase::SetPageSegment(int32_t page, std::string_view path) {
  for (tLoadedSegment& s : segments_)
    if (s.Page == page) {
      s.Path = std::string(path);
      return;
    }
}

void tOpenedBase::DeleteLoadedSegment(int32_t i) {
  if (i < 0 || i > LoadedSegmentHigh()) return;
  segments_.erase(segments_.begin() + i);
}

void tOpenedBase::SetLoadedSegmentPage(int32_t i, int32_t page) {
  if (i >= 0 && i <= LoadedSegmentHigh()) segments_[static_cast<size_t>(i)].Page = page;
}

// --- the list of bases -----------------------------------------------------------------------

tOpenedBase* tOpenedBases::GetItem(int32_t i) const {
  return i >= 0 && i <= High() ? list_[static_cast<size_t>(i)].get() : nullptr;
}

int32_t tOpenedBases::Append(std::unique_ptr<tOpenedBase> base) {
  list_.push_back(std::move(base));
  return High();
}

int32_t tOpenedBases::OpenFile(std::string_view fileName, std::string_view segmentPath, platform::TUndoMemo* memo,
                               int32_t page) {
  return Append(tOpenedBase::CreateFromFile(fileName, memo, callback_, page, segmentPath));
}

int32_t tOpenedBases::AddNew(std::string_view fileName, int32_t page, platform::TUndoMemo* memo,
                             std::vector<tXBKavroFont> fonts) {
  return Append(tOpenedBase::CreateNew(fileName, memo, callback_, std::move(fonts), page));
}

int32_t tOpenedBases::AddFromDog(std::string_view dogFileName, int32_t page, platform::TUndoMemo* memo,
                                 const tXBDogConverter::TModelAliases& aliases) {
  return Append(tOpenedBase::CreateFromDog(dogFileName, memo, aliases, callback_, page));
}

int32_t tOpenedBases::FindByFileName(std::string_view fileName) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (platform::AnsiSameText(list_[i]->Base().FileName(), fileName)) return static_cast<int32_t>(i);
  return -1;
}

void tOpenedBases::RemoveLaterDuplicates(tOpenedBase& base, int32_t page, int32_t index) {
  tLoadedSegment s;
  for (int32_t i = base.LoadedSegmentHigh(); i > index; --i) {
    base.GetLoadedSegment(i, s);
    if (s.Page == page) base.DeleteLoadedSegment(i);
  }
}

int32_t tOpenedBases::FindOtherPage(int32_t page, int32_t& segmentIndex, int32_t skip) {
  segmentIndex = -1;
  tLoadedSegment s;
  for (int32_t b = 0; b <= High(); ++b) {
    if (b == skip) continue;
    tOpenedBase& base = *list_[static_cast<size_t>(b)];
    for (int32_t i = 0; i <= base.LoadedSegmentHigh(); ++i) {
      base.GetLoadedSegment(i, s);
      if (s.Page != page) continue;
      RemoveLaterDuplicates(base, page, i);
      segmentIndex = i;
      return b;
    }
  }
  return -1;
}

int32_t tOpenedBases::FindPage(int32_t page, int32_t& segmentIndex) { return FindOtherPage(page, segmentIndex, -1); }

void tOpenedBases::ClosePage(int32_t page) {
  int32_t segment = -1;
  const int32_t b = FindPage(page, segment);
  if (b < 0) return;
  tOpenedBase& base = *list_[static_cast<size_t>(b)];
  base.DeleteLoadedSegment(segment);
  if (base.LoadedSegmentHigh() < 0) {
    if (current_ == &base) current_ = nullptr;
    list_.erase(list_.begin() + b);
  }
  tLoadedSegment s;
  for (const auto& other : list_)
    for (int32_t i = 0; i <= other->LoadedSegmentHigh(); ++i) {
      other->GetLoadedSegment(i, s);
      if (s.Page > page) other->SetLoadedSegmentPage(i, s.Page - 1);
    }
}

void tOpenedBases::RenumberPages(const std::vector<int32_t>& newPage) {
  tLoadedSegment s;
  for (const auto& base : list_)
    for (int32_t i = 0; i <= base->LoadedSegmentHigh(); ++i) {
      base->GetLoadedSegment(i, s);
      if (s.Page >= 0 && s.Page < static_cast<int32_t>(newPage.size()))
        base->SetLoadedSegmentPage(i, newPage[static_cast<size_t>(s.Page)]);
    }
}

// --- models -------------------------------------------------------------------------------

void tOpenedModel::SetModified(bool b) {
  modified_ = b;
  if (b && callback_) callback_();
}

tOpenedModel* tOpenedModels::GetItem(int32_t i) const {
  return i >= 0 && i <= High() ? list_[static_cast<size_t>(i)].get() : nullptr;
}

int32_t tOpenedModels::FindPage(int32_t page) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i]->Page == page) return static_cast<int32_t>(i);
  return -1;
}

int32_t tOpenedModels::Add(std::string_view fileName, int32_t page, tOpenedModel::TCallback callback,
                           platform::TUndoMemo* memo) {
  list_.push_back(std::make_unique<tOpenedModel>(fileName, std::move(callback), memo, page));
  return High();
}

void tOpenedModels::ClosePage(int32_t page) {
  for (size_t i = list_.size(); i-- > 0;) {
    tOpenedModel& m = *list_[i];
    if (m.Page == page) {
      if (current_ == &m) current_ = nullptr;
      list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (m.Page > page) {
      --m.Page;
    }
  }
}

void tOpenedModels::RenumberPages(const std::vector<int32_t>& newPage) {
  for (const auto& m : list_)
    if (m->Page >= 0 && m->Page < static_cast<int32_t>(newPage.size())) m->Page = newPage[static_cast<size_t>(m->Page)];
}

// --- shortcuts -------------------------------------------------------------------------------

tXBSegmentData* XbCurrentSegment() {
  const tOpenedBase* base = XbOpenedBases ? XbOpenedBases->GetCurrent() : nullptr;
  return base ? base->Base().CurrentSegment() : nullptr;
}

tUndoRedo* XbCurrentUndoRedo(int32_t pageKind) {
  if (pageKind == kPageBase) {
    tXBSegmentData* segment = XbCurrentSegment();
    return segment ? &segment->Undo() : nullptr;
  }
  if (pageKind == kPageModel) {
    tOpenedModel* model = XbOpenedModels ? XbOpenedModels->GetCurrent() : nullptr;
    return model ? &model->Undo : nullptr;
  }
  return nullptr;
}

}  // namespace kv
