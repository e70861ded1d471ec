#pragma once
// Model files (.KMD): the stored form of a class table or of one object's subtree.
//
//   1 byte  version (written 8; above 8 refused)
//  11 bytes "KAVRO Model"
//   int32   highest object index
//   object records, each owner before its sub-objects
//
// Object record of version v:
//   ClassName, ObjectName, SourceFile, Comment   heap strings (int32 n + n characters)
//   ReadOnly u8, ClassIndex i32, Group i32, Active u8
//   v > 4:  the Records description (TRec stream form)
//   the properties as a stored dynamic array of 36-byte records:
//     16-byte array header (u16 item size 36, i32 capacity bytes, i32 capacity, i32 last,
//     u16 step), then per property:
//       0 Name  4 Type  8 Value  12 Access  16 HasInitValue  17 1  18 Inter  19 0
//      20 Kind  24 ArrayData  28 PutProc  32 PropComment
//     pointer fields hold 1 when the pointer was set (texts: when not empty), else 0; only
//     Value is read back (set: a value follows)
//   per property: Name (v = 1: one more string, dropped), PutProc, PropComment, the value
//   the methods as a stored dynamic array of 20-byte records (five pointer flags), then per
//     method MethodName, MethodFile, MethodComment, Imports and Exports (int32 highest
//     index + heap strings)
//   v >= 3: int32 owner's record index (-1 none)
//   int32 ObjectHighIndex (v < 4: followed by that many + 1 int32, dropped)
//   v < 3: the table reads the owner's ObjectName as a heap string after the record
//
// Record values are stored in the old layout, strings as 4-byte places, followed by the
// record's strings in definition order.
#include <cstdint>

namespace kv {

class TStream;
class TKClass;

constexpr uint8_t kKmdVersion = 8;
constexpr int kKmdPropertyRecordSize = 36;
constexpr int kKmdMethodRecordSize = 20;

// Throw StreamError on a write failure.
void WriteKmdObject(TStream& stream, TKClass& object, int32_t classIndex, int32_t ownerIndex);
// Reads one object record into a fresh object. Damage (bad counts, lengths, types, sizes)
// throws StreamError; the object may then hold part of the record.
void ReadKmdObject(TStream& stream, int version, TKClass& object, int32_t& ownerIndex);

}  // namespace kv
