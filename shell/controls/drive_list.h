#pragma once
// The drive box's list: one line per drive, keeping the last folder used on it and showing
// its letter, drawn in the drive box's own way when the box opens it.
#include <cstdint>
#include <string>

#include "shell/controls/drop_list.h"

namespace kv {

// Folders shown by their drive letters ("[-C-]" for C:\WORK); GetText gives the folder.
class TKhiDriveStrings : public TKhiStringHistory {
 public:
  std::string GetAt(std::int32_t position) const override;
  std::string GetText(std::int32_t position) const override { return TKhiStringHistory::GetAt(position); }
};

// Drawn on the toolkit's face colour with plain black letters; a list without a current line
// makes its first visible line current as it opens.
class TKhiDriveList : public TKhiDropList {
 public:
  using TKhiDropList::TKhiDropList;
  void Draw() override;
  std::int32_t ThumbTop(const TGeometry& g) const override;

 protected:
  void PaintScrollBar(const TGeometry& g, int pressedArrow) override;
};

}  // namespace kv
