#pragma once
// The GPS element store: the contours the geometric processor computes, as fixed-size element
// records in one file-backed paged array over GPS.DAT. The drawing, NC and 3-D modules read
// contours from it; outside commands and programs read the file, which is why it lies in the
// user's local application-data folder and is kept when the store closes with data in it.
//
// TGpsElement, 44 bytes, little-endian, no padding. GPS.DAT is a headerless run of them,
// element n at byte 44 * n.
//
//   0      2      4          12         20         28         36         44
//   +------+------+----------+----------+----------+----------+----------+
//   | Kind | Word2|    X     |    Y     |    P1    |    P2    |    P3    |
//   +------+------+----------+----------+----------+----------+----------+
//    int16  int16  double     double     double     double     double (IEEE, 8 bytes)
//                  start point           arc: centre X, centre Y, radius
//
// Kind: 1 start of a contour, 2 straight segment, 3 arc; negative: the same kind traversed
// the other way. Word2 and the parameters of other kinds belong to the geometric processor.
// An element ends where the next element of its contour starts. The struct is packed, so
// its doubles are unaligned: take fields by value, never by reference or pointer.
//
// Store state (one per process): the paged array (44-byte records, 1024-byte pages, at most
// 2 pages in memory) and three positions: GpsReadPos, the index after the last element read;
// GpsWritePos, the index after the last element written; GpsHighWater, the highest
// GpsWritePos reached. Records count from 1: record n is index n (index 0 stays unused), so
// a new store has its positions at 1, and closing keeps the file only when the high-water
// mark is above 1.
//
// Reading never grows the store: an index past the highest one in use reads as a zero
// element and reports failure, so that probing for the end of a contour adds no records.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/export.h"

namespace kv {

class TVMA;

#pragma pack(push, 1)
struct TGpsElement {
  int16_t Kind;
  int16_t Word2;
  double X;
  double Y;
  double P1;
  double P2;
  double P3;
};
#pragma pack(pop)
static_assert(sizeof(TGpsElement) == 44);
static_assert(offsetof(TGpsElement, Word2) == 2 && offsetof(TGpsElement, X) == 4 &&
              offsetof(TGpsElement, Y) == 12 && offsetof(TGpsElement, P1) == 20 &&
              offsetof(TGpsElement, P2) == 28 && offsetof(TGpsElement, P3) == 36);
static_assert(std::endian::native == std::endian::little, "the stored record is little-endian");

inline constexpr int32_t kGpsRecordSize = 44;
inline constexpr uint16_t kGpsPageBytes = 1024;
inline constexpr int32_t kGpsMaxPages = 2;

// The positions; the geometric processor may read and move them.
extern int32_t GpsReadPos;
extern int32_t GpsWritePos;
extern int32_t GpsHighWater;

// The lowest index whose record may read differently than before (written, cut off, or the
// store made, closed or opened again) since a reader last set it above every index; a
// reader that keeps copies of records knows from it which copies still hold.
extern int32_t GpsChangedFrom;

// Path text (Windows-1251) of GPS.DAT, fixed on first use: the local application-data folder
// (created when missing) and "GPS.DAT".
const std::string& GpsFileName();

// The paged array, or null while no store exists.
TVMA* GpsStore();

// A new store over a new file (an existing GPS.DAT is erased; an open store is dropped
// first); the positions become 1.
void GpsCreateStore();
// With a record written, the pages are saved and the file is kept, cut to the records in
// use; otherwise the store goes and so does its file.
void GpsCloseStore();
// With a record written, saves as GpsCloseStore does and opens the store again over the
// same file; the positions and the cursor are kept. Otherwise nothing happens.
void GpsFlushStore();

// Record `index` into `element`; the cursor and GpsReadPos become index + 1. False (element
// zeroed, nothing else changed) without a store or for an index outside 0 .. highest in use.
bool GpsReadElement(TGpsElement& element, int32_t index);
// Records first .. first + count - 1 into `elements`, as many reads of one record in turn
// would give them (those outside the records in use zeroed); how many were in use.
int32_t GpsReadElements(TGpsElement* elements, int32_t first, int32_t count);
// Stores `element` at `index`, growing the store; the cursor and GpsWritePos become
// index + 1, GpsHighWater at least that. False (nothing changed) without a store or for a
// negative index.
bool GpsWriteElement(const TGpsElement& element, int32_t index);
// `count` records from `index` on in one write, as many GpsWriteElement calls would store them.
bool GpsWriteElements(const TGpsElement* elements, int32_t index, int32_t count);

}  // namespace kv

// The highest element index in use; 0 without a store (or with an empty one).
KV_EXPORT int32_t GetGpsPosition();
// Keeps records 1 .. n and sets the three positions to n + 1; n <= 0 empties the store
// (positions 1). Records dropped read back as zeros if the store grows over them again.
// Ignored without a store or when n is above the number of records.
KV_EXPORT void TruncGpsFile(int32_t n);
// Copies record `index` into *element; the cursor becomes index + 1. Returns element (null
// only when it is null). Without a store or for an index outside the records in use the
// element comes back zeroed (kind 0: no element), so a caller that reads through the result
// never meets a null.
KV_EXPORT kv::TGpsElement* GetKontEL(kv::TGpsElement* element, int32_t index);
// The size of one element record: 44.
KV_EXPORT int32_t getKontSize();
