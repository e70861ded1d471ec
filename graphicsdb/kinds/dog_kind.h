#pragma once
// What each record kind answers, in one table looked up by the record's code. A kind's file
// fills its entry; a site that used to switch on the code asks the kind instead. An entry
// leaves an operation null where records of its kind have none.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphicsdb/format/dog_record_roles.h"
#include "graphicsdb/kinds/dog_kind_fields.h"
#include "graphicsdb/kinds/dog_kind_search.h"

namespace kv {

struct TDogInfo;
class TDogPageReader;

using TDogPoints = std::vector<std::pair<double, double>>;

// The attributes of a record's node in the XML exchange, named and valued by its kind.
class TDogAttributes {
 public:
  virtual ~TDogAttributes() = default;
  virtual void Int(const char* name, int value) = 0;
  virtual void Real(const char* name, double value) = 0;
  virtual void Bool(const char* name, bool value) = 0;
  // A text as the record stores it: in the DOS code page where oem is set.
  virtual void StoredText(const std::string& name, const std::string& stored, bool oem) = 0;
};

enum TDogSetting : uint8_t { kDogSetsLayer = 1, kDogSetsColour = 2, kDogSetsFont = 4, kDogSetsFontSize = 8 };

struct TDogKind {
  uint8_t Code;
  // The kind's name in the XML exchange and in program text ("cut"); null for a record that
  // has no node of its own there.
  const char* Name = nullptr;
  // Draws the record with a mode (1 XOR, anything else copy) and a colour (below 255 a
  // palette index, 255 the background, above an RGB) through the output layer.
  // Null where the record is drawn by its own layer (annotations, fills, hatches, pictures).
  void (*Draw)(const uint8_t* record, uint8_t mode, int32_t colour) = nullptr;
  // Draws the record a drawing statement has just written, in copy mode and the colour;
  // null where that is Draw itself.
  void (*DrawWritten)(const uint8_t* record, int32_t colour) = nullptr;
  // Draws the record at a page reader's cursor in copy mode, for a record whose drawer walks
  // the records behind it (a contour's elements); null where a copy of the record is drawn.
  void (*DrawFromReader)(TDogPageReader& reader, int32_t colour) = nullptr;
  // The drawer steps the store over the records behind this one.
  bool DrawsBehind = false;
  // The grips: the characteristic points the editor drags.
  void (*Points)(const uint8_t* record, TDogPoints& out) = nullptr;
  // The place and direction of the padlock of grip `index` (1 based where it matters).
  bool (*LockMarker)(const uint8_t* record, int32_t index, double& x, double& y, double& angle) = nullptr;
  // The XML attributes behind the layer and colour every element node has.
  void (*Xml)(const uint8_t* record, TDogAttributes& out) = nullptr;

  // The searches. The record is the store's current one (a contour reads its elements behind
  // it with the store's steps).
  // Whether the record touches the pick box.
  bool (*InBox)(const uint8_t* record, TDogFindProbe& probe) = nullptr;
  // The nearest point on the record's lines.
  void (*Nearest)(const uint8_t* record, TDogFindProbe& probe) = nullptr;
  // What picking the record offers when that is not the nearest point on its lines.
  void (*Picked)(const uint8_t* record, TDogFindProbe& probe) = nullptr;
  // The characteristic points offered as candidates.
  void (*CharPoints)(const uint8_t* record, TDogFindProbe& probe, TDogCharSearch search) = nullptr;
  // The reference points of an annotation, text or picture, which picking and snapping
  // offer in place of everything else.
  void (*ReferencePoints)(const uint8_t* record, TDogFindProbe& probe) = nullptr;
  // The pieces the crossing search cuts.
  void (*Pieces)(const uint8_t* record, TDogFindProbe& probe, TDogPieceSink& out) = nullptr;
  // The outline as it is drawn (a contour's from its element records; the store's position
  // stays).
  void (*Outline)(const uint8_t* record, TDogOutlineSink& out) = nullptr;
  // The circles the record's lines lie on and the distance of (x, y) from each (a contour's
  // from its arc spans, read behind it with the store's steps; the store's position stays).
  void (*Circles)(const uint8_t* record, double x, double y, TDogCircleSink& out) = nullptr;
  // The middle of the record's line: a line's midpoint, the middle of an arc's sweep.
  void (*Middle)(const uint8_t* record, double& x, double& y) = nullptr;
  // The centre of a circle or arc.
  void (*Centre)(const uint8_t* record, double& x, double& y) = nullptr;
  // The text the editor's drawing panel shows of the record (dog_kind_info.h).
  std::string (*Describe)(const uint8_t* record, const TDogInfo& info) = nullptr;
  // The flag 1..17 that lets the record into a DXF or XML export (0: never sent).
  int ExportFlag = 0;
  // The record counts in the extent of a block of the block base.
  bool BlockExtent = false;
  // The settings a program's statement of the kind draws with (TDogSetting bits; its line
  // type is LineTyped()): the program converter keeps a setting only where one comes after it.
  uint8_t Settings = 0;
  // Where the record holds what moves, turns, scales and mirrors with it (dog_kind_fields.h);
  // null where nothing does.
  TDogRecordFields (*Fields)(uint8_t* record) = nullptr;

  // The record carries a line type (byte 10 of the element head), which the picking search's
  // line filter reads; a role of the code, which the store's compaction reads as well.
  bool LineTyped() const { return DogRecordRole(Code).LineTyped; }
  // Records behind it name the record by its address: a copy maps where it went.
  bool Referred() const { return DogRecordRole(Code).Referred; }
};

// The kind of a record code; null for a code no kind file fills.
const TDogKind* DogKind(uint8_t code);

}  // namespace kv
