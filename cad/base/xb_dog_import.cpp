// The segment hierarchy, the root's font table and the segments' records of a .dog base
// taken into a new XML base.
#include <cstring>

#include "cad/base/xb_dog_converter.h"
#include "core/file_names.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "platform/codepage.h"

namespace kv {

std::unique_ptr<tXMLBase> tXBDogConverter::CreateFromDog(std::string_view dogFileName, platform::TUndoMemo* memo,
                                                         const TModelAliases& aliases,
                                                         tXMLBase::TChangeCallback onChange) {
  std::unique_ptr<tXMLBase> base(new tXMLBase(tXMLBase::FromFile{}, fname::ChangeFileExt(dogFileName, ".sgb")));
  base->isNew_ = false;
  base->highestId_ = 0;
  base->root_ = std::make_unique<tXMLBase::TTreeItem>();
  tXBDogConverter converter(*base, aliases);
  converter.ImportDogSegment(0, *base->root_, memo);
  base->modified_ = true;
  base->onChange_ = std::move(onChange);
  return base;
}

void tXBDogConverter::ImportDogSegment(int32_t page, tXMLBase::TTreeItem& item, platform::TUndoMemo* memo) {
  visited_.insert(page);
  TDogSegmentHeader header{};
  GetSegmHeader(page, &header);
  auto segment = std::make_unique<tXBSegmentData>(&base_, memo);
  segment->SetId(++base_.highestId_);
  if (page == 0) {
    segment->SetName(base_.BaseName());
  } else {
    const std::string name = header.Name.Str() + header.Comment.Str();
    segment->SetName(platform::OemToAnsi(name.substr(0, 85)));
  }

  if (page == 0) {
    GetData1(0);
    TRecord r = Current();
    if (r.Code() == kDogSegment && r.Page == 0) {
      base_.fonts_.assign(10, tXBKavroFont{0, std::string(), 0});
      for (r = Next(); r.Code() != kDogFontTable && r.Code() != kDogEnd; r = Next()) {
      }
      if (r.Code() == kDogFontTable) {
        const TDogFontTableView fonts(r.Bytes.data());
        for (int i = 0; i < 10; ++i) {
          const std::string name = fonts.Name(i).Str();
          if (!name.empty()) base_.fonts_[static_cast<size_t>(i)] = {i + 1, name, fonts.Slant(i)};
        }
      }
    }
  }

  item.Text = segment->Name();
  item.DataStrings.assign(1, std::to_string(segment->Id()));
  GenerateSegmentProgram(page, *segment);

  for (const int16_t slot : header.Sub) {
    // A slot that names no segment header, or a page already taken (the slots of a damaged
    // base may form a cycle), is not followed.
    if (slot <= 0 || visited_.count(slot)) continue;
    TDogSegmentHeader child{};
    GetSegmHeader(slot, &child);
    if (child.Code != kDogSegment) continue;
    tXMLBase::TTreeItem* childItem = item.AdoptChild(std::make_unique<tXMLBase::TTreeItem>());
    ImportDogSegment(slot, *childItem, memo);
  }
  base_.InsertSegment(std::move(segment));
  if (page == 0) GetSegmHeader(0, &header);
}

}  // namespace kv
