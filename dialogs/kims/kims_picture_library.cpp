/*
 * Draws a stored character picture on the console for the FRAME statement. KimsFrameStatement
 * collects the operands, loads the whole library file and lets KimsFindPicture walk its chain of
 * entries; the matching record is unpacked into a TKimsPicture of character and attribute pairs.
 * The picture is then cut to the console, turned into a screen-save object and painted by the
 * routine that restores saved screens. Sizes from the file are checked before they are used as
 * offsets or lengths.
 */
#include "dialogs/kims/kims_picture_library.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/error_byte.h"
#include "dialogs/kims/kims_operands.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"

namespace kv {

namespace {

// The entry head is 2 size bytes, 9 name bytes and 1 reserved byte; the record head is two 16-bit
// numbers and the row length byte.
constexpr size_t kEntryHead = 12, kRecordHead = 5;

int Int16At(std::string_view b, size_t at) {
  // Each byte is widened unsigned before joining, so a low byte above 127 does not spoil the high
  // one; FF FF gives -1. The caller makes sure that both bytes exist.
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}
int UInt16At(std::string_view b, size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

// The record of an entry, expanded.
bool ReadRecord(std::string_view record, TKimsPicture& p) {
  if (record.size() < kRecordHead) return false;
  int offset = Int16At(record, 0);
  const int size = Int16At(record, 2);
  // Clearing bit 0 removes the flag and keeps rows to whole cells: 161 becomes 160. A zero length
  // is refused because the rounding below divides by it.
  p.RowLength = static_cast<std::uint8_t>(record[4]) & ~1;
  if (p.RowLength == 0) return false;
  const std::string_view data = record.substr(kRecordHead);
  p.Cells.clear();
  if (offset & 1) {
    offset &= ~1;
    std::string characters, attributes;
    size_t used = 0, more = 0;
    // Each stream holds one byte per cell, so its limit is half a screen, 2000 values.
    if (!KimsExpandStream(data, used, characters, kFrlScreenBytes / 2)) return false;
    // The attributes begin where the character stream ended, which is why the first call has to
    // report how much it used.
    if (!KimsExpandStream(data.substr(used), more, attributes, kFrlScreenBytes / 2)) return false;
    // Missing attributes become 0 and surplus ones are cut, so the loop can index both strings by
    // the same position.
    attributes.resize(characters.size(), 0);
    for (size_t i = 0; i < characters.size(); ++i) {
      p.Cells += characters[i];
      p.Cells += attributes[i];
    }
  } else {
    // The stored size includes the 5-byte head; a smaller value would wrap round in the unsigned
    // subtraction below.
    if (size < static_cast<int>(kRecordHead)) return false;
    const size_t bytes = std::min<size_t>(static_cast<size_t>(size) - kRecordHead, data.size());
    if (bytes > static_cast<size_t>(kFrlScreenBytes)) return false;
    p.Cells.assign(data.substr(0, bytes));
  }
  // Drops an incomplete last row: 325 bytes with rows of 160 leave 320, two full rows.
  p.Cells.resize(p.Cells.size() - p.Cells.size() % static_cast<size_t>(p.RowLength));
  // The 5 on both sides cancels out, so the test is whether offset plus cells passes 4000. One row
  // of 160 bytes fits at 3840, while at 3842 it would run over and moves to the top left.
  if (offset < 0 || offset + static_cast<int>(kRecordHead + p.Cells.size()) > kFrlScreenBytes + 5) offset = 0;
  p.Offset = offset;
  return true;
}

}  // namespace

bool KimsExpandStream(std::string_view codes, size_t& used, std::string& out, size_t limit) {
  size_t i = 0;
  while (i < codes.size()) {
    const std::uint8_t c = static_cast<std::uint8_t>(codes[i++]);
    if (c != 0) {
      // The limit counts what `out` already holds, because the function appends and does not clear
      // it.
      if (out.size() >= limit) return false;
      out += static_cast<char>(c);
      continue;
    }
    if (i >= codes.size()) break;
    const std::uint8_t n = static_cast<std::uint8_t>(codes[i++]);
    if (n == 0) {
      // Set past the closing 0 0, so a following stream starts exactly here.
      used = i;
      return true;
    }
    if (i >= codes.size()) break;
    const char v = codes[i++];
    // Counts 1 to 3 stand for blocks of 256: 0 2 v gives 512 copies of v, while 0 4 v gives 4.
    const size_t count = n <= 3 ? static_cast<size_t>(n) * 256 : n;
    if (out.size() + count > limit) return false;
    out.append(count, v);
  }
  used = i;  // the stream ran out without its end
  return true;
}

int KimsFindPicture(std::string_view library, std::string_view name, int number, TKimsPicture& picture) {
  // Stored names have at most 8 upper-case characters, so the wanted name is brought to the same
  // form.
  const std::string wanted = platform::AnsiUpperCase(name.substr(0, 8));
  size_t at = 0;
  for (int index = 1; at + 2 <= library.size(); ++index) {
    const size_t size = static_cast<size_t>(UInt16At(library, at));
    if (size == 0) break;
    // An entry smaller than its head or reaching past the file ends the search; this also
    // guarantees that each step moves forward.
    if (size < kEntryHead || at + size > library.size()) break;
    const std::string_view entry = library.substr(at, size);
    const size_t length = std::min<size_t>(static_cast<std::uint8_t>(entry[2]), 8);
    const bool match = name.empty() ? index == number : entry.substr(3, length) == wanted;
    // The first match decides: if its record is damaged the search fails and does not go on to a
    // later entry of the same name.
    if (match) return ReadRecord(entry.substr(kEntryHead), picture) ? 0 : kFrlNoPicture;
    at += size;
  }
  return kFrlNoPicture;
}

void KimsFrameStatement() {
  const TKimsOperands ops = KimsStatementOperands();
  std::string library, name;
  int number = 1, x = -1, y = -1;
  bool haveLibrary = false;
  for (int i = ops.First(); i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    // The first string is the library and any later one the picture name; a bare number selects by
    // position and counts only when no name is given.
    if (ops.IsStringAt(i)) {
      if (!haveLibrary) {
        library = ops.TextAt(i);
        haveLibrary = true;
      } else {
        name = ops.TextAt(i).substr(0, 8);
      }
    } else if (ops.IsTagAt(i, tag::Number)) {
      number = static_cast<int>(ops.NumberAt(i));
    } else if (t == kimsword::X) {
      x = static_cast<int>(ops.NumberAt(i));
    } else if (t == kimsword::Y) {
      y = static_cast<int>(ops.NumberAt(i));
    } else {
      ErrorByte = kFrlOperands;
      return;
    }
  }
  // The value -1 means that the coordinate was not given; 0 is accepted and raised to 1 further
  // down.
  if (!haveLibrary || x > ApIColumns || y > ApIRows || (x < 0 && x != -1) || (y < 0 && y != -1)) {
    ErrorByte = kFrlOperands;
    return;
  }
  // When just one coordinate is given the other becomes 1, so X 10 alone means column 10, row 1.
  if ((x >= 0) != (y >= 0)) (x < 0 ? x : y) = 1;
  // The extension after the last "\" goes; the library is always .FRL.
  const size_t slash = library.find_last_of("\\/");
  const size_t dot = library.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) library.resize(dot);
  std::string bytes;
  if (!platform::ReadNativeFile(platform::NativePath(library + ".FRL"), bytes)) {
    ErrorByte = kFrlNoLibrary;
    return;
  }
  TKimsPicture p;
  if (const int error = KimsFindPicture(bytes, name, number, p); error != 0) {
    ErrorByte = static_cast<std::uint8_t>(error);
    return;
  }
  // Turns the byte offset into a 1-based position: 330 is 2 rows of 160 plus 10 bytes, which gives
  // column 6, row 3.
  int column = p.Offset % 160 / 2 + 1, row = p.Offset / 160 + 1;
  int width = p.Width(), height = p.Height();
  if (x >= 0) {
    column = std::max(x, 1);
    row = std::max(y, 1);
  }
  // Cut to the console.
  const int shownWidth = std::min(width, ApIColumns - column + 1);
  const int shownHeight = std::min(height, ApIRows - row + 1);
  if (shownWidth <= 0 || shownHeight <= 0) return;
  auto save = std::make_unique<TApIScreenSave>();
  save->Left = column;
  save->Top = row;
  save->Width = shownWidth;
  save->Height = shownHeight;
  save->Mode = kTextScreen;
  std::string characters, colours;
  for (int r = 0; r < shownHeight; ++r)
    for (int c = 0; c < shownWidth; ++c) {
      // Steps by the picture's full row length, not the shown width, so columns cut off on the
      // right are skipped.
      const size_t at = static_cast<size_t>(r * p.RowLength + 2 * c);
      characters += p.Cells[at];
      const std::uint8_t attribute = static_cast<std::uint8_t>(p.Cells[at + 1]);
      // The background from the high half comes before the text colour, each as four bytes, lowest
      // first; attribute 1F hex takes palette entries 1 and then 15.
      for (std::int32_t colour : {static_cast<std::int32_t>(ApIPalette(attribute >> 4)),
                                  static_cast<std::int32_t>(ApIPalette(attribute & 15))})
        for (int k = 0; k < 4; ++k) colours += static_cast<char>(static_cast<std::uint32_t>(colour) >> (8 * k) & 0xFF);
    }
  // All characters come first, then 8 colour bytes per cell, so the two parts are collected
  // separately and joined here.
  save->Cells.assign(characters.begin(), characters.end());
  save->Cells.insert(save->Cells.end(), colours.begin(), colours.end());
  ApIRestoreScreenRect(save, true);
}

}  // namespace kv
