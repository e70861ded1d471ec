// COPYSEGM: the records of a segment of this base or of another base file appended to the
// working segment, turned about the source's base point, scaled and moved onto the target
// point; references between the copies follow them, model ids are made new, and fonts of
// another base are found or added in this base's font table.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/exchange/dog_models.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/kinds/dog_kind_fields.h"
#include "graphicsdb/format/dog_record_roles.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/vm/error_reports.h"

namespace kv {
namespace {

using namespace vez;

// CopySegm parses the operands, finds the source segment's page and hands CopyRecords a filled
// TCopy. A source in another file is opened as base 2, where ResolveOtherPath finds the segment by
// name and FontMap matches the font slots; base 1 is then made current again. CopyRecords reads
// source pages into a scratch buffer, patches the bytes of each record and appends them to the
// working segment, remembering old and new addresses. An owner must therefore come before the
// records that point to it. Coordinates pass through TSegmentCopyOps, and a last walk over the
// copies widens the shell.
class TSegmentCopyOps : public TDogFieldOps {
 public:
  TSegmentCopyOps(double qx, double qy, double tx, double ty, double angle, double scale)
      : qx_(qx), qy_(qy), tx_(tx), ty_(ty), a_(angle), k_(scale), c_(std::cos(angle)), s_(std::sin(angle)) {}
  // With base point 10,10, target 100,50, a 90 degree turn and scale 2, the point 13,10 has the
  // offset 3,0, which turns to 0,3 and lands on 100,56.
  void Point(double& x, double& y) override {
    const double rx = x - qx_, ry = y - qy_;
    x = k_ * (c_ * rx - s_ * ry) + tx_;
    y = k_ * (s_ * rx + c_ * ry) + ty_;
  }
  void IntPoint(double& x, double& y) override {
    Point(x, y);
    x = std::nearbyint(x), y = std::nearbyint(y);
  }
  double Angle(double a) override { return a + a_; }
  double Length(double l) override { return l * k_; }
  double Rotation() override { return a_; }
  bool Mirrored() override { return false; }
  // A normal is a direction: it is turned but neither moved nor scaled, so its length is kept.
  void Normal(double& nx, double& ny) override {
    const double a = nx, b = ny;
    nx = c_ * a - s_ * b, ny = s_ * a + c_ * b;
  }

 private:
  double qx_, qy_, tx_, ty_, a_, k_, c_, s_;
};

// The unsigned casts keep a negative offset from spreading its sign into the page half. Page 2,
// offset 16 gives 0x200000010.
uint64_t CopyKey(int32_t page, int32_t offset) {
  return static_cast<uint64_t>(static_cast<uint32_t>(page)) << 32 | static_cast<uint32_t>(offset);
}

int16_t CopyI16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// A page of the source base into the scratch page; false for one the base does not hold.
bool ReadSource(int base, int32_t page, uint8_t* scratch) {
  // The current page may hold changes not yet written, so it is taken from memory and not from the
  // file.
  if (base == 1 && Dog.CurrentBase == 1 && page == Dog.CurrentPage) {
    std::memcpy(scratch, Dog.Page, kDogPageSize);
    return true;
  }
  TDogBase& b = Dog.Base[base];
  if (!b.Open || !b.File || page < 0 || page >= b.File->Count()) return false;
  b.File->IoFailed = false;
  b.File->ReadRecords(page, scratch, 1);
  return !b.File->IoFailed;
}

// The source path resolved in base 2 from its root by names (comments ignored).
bool ResolveOtherPath(std::string_view path, int32_t& page) {
  // Page 0 is the root, and empty elements are skipped below, so an empty path or a lone backslash
  // resolves to it. For \A\B, page moves to the root's child A, then to A's child B.
  page = 0;
  std::vector<uint8_t> header(kDogPageSize);
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find('\\', from);
    if (to == std::string_view::npos) to = path.size();
    std::string element(path.substr(from, to - from));
    from = to + 1;
    if (element.empty()) continue;
    // Only the first 8 characters are compared, while the error text shows the whole element.
    const std::string name = element.substr(0, 8);
    if (!ReadSource(2, page, header.data()) || header[0] != kDogSegment) return false;
    TDogSegmentHeader h;
    std::memcpy(&h, header.data(), sizeof h);
    int32_t next = -1;
    for (int16_t sub : h.Sub) {
      if (sub <= 0 || !ReadSource(2, sub, header.data()) || header[0] != kDogSegment) continue;
      TDogSegmentHeader child;
      std::memcpy(&child, header.data(), sizeof child);
      if (child.Name.View() == name) {
        next = sub;
        break;
      }
    }
    if (next < 0) {
      ErrorByte = err::vez::SegmentNotFound;
      ErrorContext = " : " + (DogXmlBaseActive() ? element : platform::OemToAnsi(element));
      return false;
    }
    page = next;
  }
  return true;
}

// Slot n (1..10) of the source's fonts to the target's; fonts the target lacks are added
// behind its last named entry while there is room.
std::vector<uint8_t> FontMap(const TDogFontTable& source, TDogFontTable& target, bool& added) {
  std::vector<uint8_t> map(256, 0);
  auto lastNamed = [](const TDogFontTable& t) {
    int last = -1;
    for (int i = 0; i < 10; ++i)
      if (!t.Name[i].Empty()) last = i;
    return last;
  };
  added = false;
  const int sourceLast = lastNamed(source);
  for (int i = 0; i <= sourceLast; ++i) {
    int found = -1;
    for (int j = 0; j < 10 && found < 0; ++j)
      if (target.Name[j].View() == source.Name[i].View() && target.Slant[j] == source.Slant[i]) found = j;
    if (found < 0) {
      const int place = lastNamed(target) + 1;
      if (place < 10) {
        target.Name[place] = source.Name[i];
        target.Slant[place] = source.Slant[i];
        target.IsFnt[place] = source.IsFnt[i];
        found = place;
        added = true;
      }
    }
    // Slots count from 1 and table entries from 0. Source slot 3 found in target entry 0 gives
    // map[3] = 1; a font with neither a match nor room leaves found at -1 and so maps to 0, like
    // the slots past the last named source font.
    map[static_cast<size_t>(i + 1)] = static_cast<uint8_t>(found + 1);
  }
  return map;
}

bool Referable(uint8_t code) { return DogRecordRole(code).Referred; }
// A copy takes the records of every kind and the layer records; a contour's elements go with
// their contour, a reference list with the stroke before it.
bool Appended(uint8_t code) {
  return DogKind(code) || code == kDogLayer || (code >= kDogContourLast && code <= kDogContourArc);
}

struct TCopy {
  int Base = 1;
  int32_t Source = 0;
  bool Transform = false;
  double Tx = 0, Ty = 0, Angle = 0, Scale = 1;
  std::vector<uint8_t> Fonts;  // empty: the same base
};

// Needs the target base current and its page flushed, since source pages are read from the file
// while records are appended. A source that cannot be read or is not a segment copies nothing.
void CopyRecords(const TCopy& c) {
  std::vector<uint8_t> scratch(kDogPageSize);
  if (!ReadSource(c.Base, c.Source, scratch.data()) || scratch[0] != kDogSegment) return;
  TDogSegmentHeader h;
  std::memcpy(&h, scratch.data(), sizeof h);
  TSegmentCopyOps ops(Real48Decode(h.BaseX), Real48Decode(h.BaseY), c.Tx, c.Ty, c.Angle, c.Scale);
  std::unordered_map<uint64_t, TDogAddress> map;
  std::unordered_map<uint32_t, uint32_t> ids;
  uint32_t counter = DogFindLastModelId();
  // The append starts from this end position, which is kept for the shell walk after the copying.
  DogSegmEnd();
  const TDogAddress first{Dog.CurrentPage, Dog.Offset};
  int32_t page = c.Source, offset = 0, elements = 0;
  bool afterStroke = false;
  std::vector<uint8_t> bytes;
  for (int64_t steps = 0; steps < int64_t{kDogMaxPage + 1} * kDogPageSize; ++steps) {
    const int length = DogRecordLengthIn(scratch.data(), offset, kDogPageSize);
    if (length < 0) break;
    // Offset 0 of the first page is the segment header, which is not copied; on a continuation
    // page an ordinary record stands there.
    if (offset > 0 || page != c.Source) {
      const uint8_t code = scratch[offset];
      if (code == kDogEnd) break;
      if (code == kDogContinue) {
        TDogContinue k;
        std::memcpy(&k, scratch.data() + offset, sizeof k);
        // Continuation pages must ascend, so a chain that leads back ends the copy instead of
        // repeating it.
        if (k.Page <= page || !ReadSource(c.Base, k.Page, scratch.data())) break;
        page = k.Page, offset = 0;
        continue;
      }
      const TDogAddress from{page, offset};
      bytes.assign(scratch.data() + offset, scratch.data() + offset + length);
      uint8_t* b = bytes.data();
      bool keep = Appended(code) || (code == kDogRefList && afterStroke);
      const bool element = code >= kDogContourLast && code <= kDogContourArc;
      // A contour's count admits that many elements after it: with a count of 2 the next two are
      // kept and a third is dropped. Filler in between leaves the count alone.
      if (element) keep = elements-- > 0;
      else if (code != kDogFiller) elements = code == kDogKont ? TDogKontView(b).Count() : 0;
      // These records name their owner by address. If the owner has no entry in map yet, the
      // record is dropped; otherwise it gets the address of the owner's copy.
      if (code == kDogTableCell || code == kDogHatchLine) {
        const bool cell = code == kDogTableCell;
        const uint64_t owner = cell ? CopyKey(TDogTableCellView(b).OwnerPage(), TDogTableCellView(b).OwnerOffset())
                                    : CopyKey(TDogHatchLineView(b).OwnerPage(), TDogHatchLineView(b).OwnerOffset());
        auto m = map.find(owner);
        if (m == map.end()) {
          keep = false;
        } else if (cell) {
          TDogTableCellEdit(b).SetOwnerPage(CopyI16(m->second.Page));
          TDogTableCellEdit(b).SetOwnerOffset(CopyI16(m->second.Offset));
        } else {
          TDogHatchLineEdit(b).SetOwnerPage(m->second.Page);
          TDogHatchLineEdit(b).SetOwnerOffset(m->second.Offset);
        }
      }
      if (code == kDogRefList && keep) {
        const int16_t n = TDogRefListHeadView(b).Count();
        // Bounded by the record's length as well as its count, so an overstated count cannot reach
        // past the copied bytes.
        for (int16_t k = 0; k < n && static_cast<int>(sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * (k + 1)) <= length; ++k) {
          uint8_t* e = b + sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * k;
          auto m = map.find(CopyKey(TDogRefEntryView(e).Page(), TDogRefEntryView(e).Offset()));
          if (m == map.end()) continue;
          TDogRefEntryEdit(e).SetPage(CopyI16(m->second.Page));
          TDogRefEntryEdit(e).SetOffset(CopyI16(m->second.Offset));
        }
      }
      if (keep && c.Transform && code != kDogModel && code != kDogModelEnd && code != kDogLayer &&
          code != kDogRefList && code != kDogTableCell)
        DogApplyFields(b, ops);
      if (keep && !c.Fonts.empty() && DogRecordRole(code).TextHead)
        TDogTextHeadEdit(b).SetFontSlot(c.Fonts[TDogTextHeadView(b).FontSlot()]);
      if (keep && code == kDogModel && length >= static_cast<int>(sizeof(TDogModel))) {
        // If the counter starts at 41, the first copied model gets 42. The pair is kept so that
        // the end record met later receives the same new id.
        const uint32_t old = TDogModelView(b).Id();
        ids[old] = ++counter;
        TDogModelEdit(b).SetId(counter);
      }
      if (keep && code == kDogModelEnd) {
        auto m = ids.find(static_cast<uint32_t>(TDogModelEndView(b).Id()));
        if (m != ids.end()) TDogModelEndEdit(b).SetId(m->second);
      }
      // Filler does not clear the flag, so a list parted from its stroke by filler is still kept,
      // but a second list in a row is not.
      if (code != kDogFiller) afterStroke = code == kDogStroke || code == kDogFill || code == kDogStrokeU;
      if (keep) {
        // The new address is known only after this call, so map is filled below it. If the call
        // fails, the copies already appended stay.
        if (!DogAddRecord(code, length)) break;
        std::memcpy(DogRecordPtr(), b, static_cast<size_t>(length));
        Dog.Dirty = 1;
        if (Referable(code)) map[CopyKey(from.Page, from.Offset)] = {Dog.CurrentPage, Dog.Offset};
      }
    }
    // A zero length still advances one byte, so the walk cannot stall.
    offset += length == 0 ? 1 : length;
    if (offset >= kDogPageSize) break;
  }
  Dog.Modified = 1;
  DogFlushPage();
  // The copies widen the addressed segment's shell.
  const uint8_t shellFlag = DogOut.ShellFlag, shellOnly = DogOut.ShellOnly;
  DogOut.ShellFlag = 1;
  DogOut.ShellOnly = 1;
  if (first.Page >= 0 && DogSetPointer(first.Page, first.Offset))
    for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep())
      if (code != kDogStroke && code != kDogFill && code != kDogStrokeU && DogElementCode(code)) {
        // The address is noted because DogStep must go on from this record after it has been
        // shown.
        const TDogAddress at{Dog.CurrentPage, Dog.Offset};
        DogShowCurrentRecord();
        DogSetPointer(at.Page, at.Offset);
      }
  DogOut.ShellFlag = shellFlag;
  DogOut.ShellOnly = shellOnly;
}

// The file system is asked first, which catches different spellings of one file. If it cannot
// confirm a match, for instance because a file is missing, the names are compared without regard
// to case.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(platform::NativePath(a), platform::NativePath(b), ec)) return true;
  return platform::AnsiUpperCase(platform::ExpandPathText(a)) == platform::AnsiUpperCase(b);
}

void CopySegm() {
  std::vector<int> strings;
  bool havePoint = false, haveRot = false, haveConv = false;
  double tx = 0, ty = 0, rot = 0, conv = 1;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (Vez.IsStringAt(i)) {
      strings.push_back(i - Vez.Word);
      ++i;
    } else if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) {
        ErrorByte = err::vez::BadBlockOperand;
        return;
      }
      if (!p.Defined) {
        ErrorByte = err::vez::BlockBasePointUndefined;
        return;
      }
      havePoint = true, tx = p.X, ty = p.Y;
      // A point operand takes four cells, the other operands one. A repeated P, ROT or CONV
      // replaces the earlier value.
      i += 4;
    } else if (t == kRot) {
      haveRot = true, rot = Vez.NumberAt(i++);
    } else if (t == kConv) {
      haveConv = true, conv = Vez.NumberAt(i++);
    } else {
      ErrorByte = err::vez::BadBlockOperand;
      return;
    }
  }
  if (strings.empty() || strings.size() > 2) {
    ErrorByte = strings.empty() ? 114 : 89;
    return;
  }
  TCopy c;
  // Without these operands the copies keep their source coordinates. With ROT or CONV alone the
  // target point is 0,0, so the source's base point is moved there.
  c.Transform = havePoint || haveRot || haveConv;
  c.Tx = tx, c.Ty = ty, c.Angle = rot * std::numbers::pi / 180, c.Scale = conv;
  std::string file;
  bool xml = false;
  // Of two strings the first is the file and the last the path; a single string is the path.
  if (strings.size() == 2 && !DogReadBaseFileName(strings[0], file, xml)) return;
  if (!DogReadFileNameOperand(strings.back())) return;
  DogSegmEnd();
  const TDogSavedPosition at = DogSavePositionState();
  const int32_t working = DogSegments.Working, addressed = DogSegments.Addressed;
  Real48 shell[4];
  std::memcpy(shell, Dog.Shell, sizeof shell);
  // Naming the current base's own file counts as naming none, so it is not opened again as base 2.
  const bool other = !file.empty() && !SameFile(file, Dog.Base[1].FileName);
  // Undoes what the search and the base switching change. The exits below go through it, so a
  // failed statement leaves the position, addressed segment and shell as they were.
  auto back = [&] {
    DogSelectBase(1);
    DogRestorePositionState(at);
    DogSegments.Addressed = addressed;
    std::memcpy(Dog.Shell, shell, sizeof shell);
  };
  if (other) {
    DogFlushPage();
    TDogBase& b2 = Dog.Base[2];
    // A base 2 already open under this file name is used again; a different one is closed first.
    if (!b2.Open || b2.FileName != file) {
      if (b2.Open) {
        DogSelectBase(2);
        DogCloseBase(2);
      }
      DogOpenBase(2, file);
      if (ErrorByte == 0) DogBuildSegmentList(2);
    }
    DogSelectBase(1);
    DogRestorePositionState(at);
    if (ErrorByte != 0 || !Dog.Base[2].Open) return back();
    c.Base = 2;
    // Worked on as a copy, so base 1's table is set only when a font was added.
    TDogFontTable target = Dog.Base[1].Fonts;
    bool added = false;
    c.Fonts = FontMap(Dog.Base[2].Fonts, target, added);
    if (added) {
      DogSetFontTable(target);
      DogRestorePositionState(at);
    }
    if (!ResolveOtherPath(DogSegments.Operand, c.Source)) return back();
  } else {
    if (!DogFindSegmentPath(true)) return back();
    c.Source = DogSegments.Addressed;
    // The working segment as its own source would read its copies without end.
    if (c.Source == addressed || c.Source == working) {
      back();
      DogSegmEnd();
      ErrorByte = err::vez::CopyIntoItself;
      return;
    }
    DogRestorePositionState(at);
  }
  DogFlushPage();
  // The target's position and shell must be back before CopyRecords looks for the segment's end
  // and widens that shell.
  back();
  CopyRecords(c);
  DogWriteShellCopy();
  // The saved position predates the copies, so the end is sought again from it.
  DogRestorePositionState(at);
  DogSegmEnd();
}

}  // namespace

void InstallVezCopySegmStatement() { VezSetHandler(kCopySegm, CopySegm); }

}  // namespace kv
