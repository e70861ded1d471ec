#pragma once
// The model objects as other deliverables see them. The order of the virtual operations of
// TAbstractKClass and TAbstractClassTable is an interface between modules (the launcher calls
// through these tables): never reorder, insert or remove an operation; the destructor comes
// after them so the operations hold the first slots.
//
// Property handles: >= 0 a property index, -1 nothing, < -1 a field inside a record-typed
// property (the negated number of the field's descriptor in the object's Records).
#include <cstdint>
#include <string>

#include "core/heap_string.h"

namespace kv {

class TDMA;

// Property record in memory. The stored form is 36 bytes (see kmd_io.h), written field by
// field; pointers are 64-bit here.
struct TKProperty {
  PHeapStr Name = nullptr;
  int32_t Type = 0;        // 0 string, 1 integer, 2 real, 3 boolean, 4 char, 6 record
  void* Value = nullptr;   // PHeapStr for a string, TDMA* for a list, else the value's bytes
  int32_t Access = 0;      // 0 INTERNAL, 1 EXPORT, 2 IMPORT, 3 IMPEX
  uint8_t HasInitValue = 0;
  uint8_t Created = 1;
  uint8_t Inter = 0;
  uint8_t Unused = 0;
  int32_t Kind = 0;        // 0 single value, 1 list, 5 array of values with a count
  uint8_t* ArrayData = nullptr;  // kind 5: int32 count, then the elements (malloc)
  PHeapStr PutProc = nullptr;
  PHeapStr PropComment = nullptr;
};

struct TKMethod {
  PHeapStr MethodName = nullptr;
  PHeapStr MethodFile = nullptr;
  PHeapStr MethodComment = nullptr;
  TDMA* Imports = nullptr;  // items: PHeapStr
  TDMA* Exports = nullptr;
};

enum : int32_t { kAccessInternal = 0, kAccessExport = 1, kAccessImport = 2, kAccessImpex = 3 };
enum : int32_t { kKindSingle = 0, kKindList = 1, kKindArray = 5 };

using TChangeProc = void (*)(void* data, const char* name);

class TAbstractKClass {
 public:
  virtual TKProperty* GetProperty(int32_t index) = 0;                               // 1
  virtual TKMethod* GetMethod(int32_t index) = 0;                                   // 2
  virtual int32_t ObjectHigh() = 0;                                                 // 3
  virtual TAbstractKClass* GetObject(int32_t index) = 0;                            // 4
  virtual int32_t PropertyHigh() = 0;                                               // 5
  virtual void CopyProperty(int32_t index, TKProperty* dest) = 0;                   // 6
  virtual PHeapStr ObjectName() = 0;                                                // 7
  virtual PHeapStr ClassName() = 0;                                                 // 8
  virtual void FreeText(PHeapStr text) = 0;                                         // 9
  virtual int32_t FindProperty(const char* name) = 0;                               // 10
  virtual int32_t FindPropertyByPath(const char* path) = 0;                         // 11
  virtual int32_t PathFieldInfo(const char* path) = 0;                              // 12
  virtual int32_t FindMethod(PHeapStr name) = 0;                                    // 13
  virtual int32_t FindMethodInherited(const char* name, int32_t& classIndex) = 0;   // 14
  virtual void GetValueBlock(int32_t handle, PHeapStr& text) = 0;                   // 15
  virtual void GetValueText(int32_t handle, std::string& text) = 0;                 // 16
  virtual void GetPropertyType(int32_t handle, int32_t& type, PHeapStr& typeName,
                               int32_t& kind) = 0;                                  // 17
  virtual PHeapStr ConvertText(int32_t handle, const char* text, bool notify) = 0;  // 18
  virtual void NormaliseText(int32_t handle, std::string& text) = 0;                // 19
  virtual uint8_t GetBoolean(int32_t index, uint8_t def) = 0;                       // 20
  virtual uint8_t GetBooleanByName(const char* path, uint8_t def) = 0;              // 21
  virtual double GetReal(int32_t index, double def) = 0;                            // 22
  virtual double GetRealByName(const char* path, double def) = 0;                   // 23
  virtual int32_t GetInteger(int32_t index, int32_t def) = 0;                       // 24
  virtual int32_t GetIntegerByName(const char* path, int32_t def) = 0;              // 25
  virtual PHeapStr GetString(int32_t index, const char* def) = 0;                   // 26
  virtual PHeapStr GetStringByName(const char* path, const char* def) = 0;          // 27
  virtual bool SetReal(int32_t index, double value) = 0;                            // 28
  virtual bool SetRealByName(const char* path, double value) = 0;                   // 29
  virtual bool SetInteger(int32_t index, int32_t value) = 0;                        // 30
  virtual bool SetIntegerByName(const char* path, int32_t value) = 0;               // 31
  virtual bool SetString(int32_t index, const char* text) = 0;                      // 32
  virtual bool SetStringByName(const char* path, const char* text) = 0;             // 33
  virtual bool SetBoolean(int32_t index, uint8_t value) = 0;                        // 34
  virtual bool SetBooleanByName(const char* path, uint8_t value) = 0;               // 35
  virtual void* GetPropertyData(int32_t handle, int32_t& type) = 0;                 // 36
  virtual void SetPropertyData(int32_t handle, const void* data, bool notify) = 0;  // 37
  virtual bool SetPropertyDataByName(const char* path, const void* data, bool wholeRecord,
                                     bool notify) = 0;                              // 38
  virtual int32_t ArrayLengthByName(const char* path) = 0;                          // 39
  virtual void SetChangeCallback(TChangeProc code, void* data) = 0;                 // 40
  virtual int32_t PropertyHigh2() = 0;                                              // 41
  virtual int32_t MethodHigh() = 0;                                                 // 42
  virtual int32_t ArrayCount(int32_t index) = 0;                                    // 43
  virtual void GetElementText(int32_t index, int32_t element, std::string& text) = 0;  // 44
  virtual int32_t ClassIndex() = 0;                                                 // 45
  virtual int32_t FindMethodByName(const char* name) = 0;                           // 46

  virtual ~TAbstractKClass() = default;
};

class TStream;

class TAbstractClassTable {
 public:
  virtual TAbstractKClass* GetClass(int32_t index) = 0;
  virtual int32_t ClassHigh() = 0;
  // Writes the subtree of object `index` as a model file; returns the end position.
  virtual int64_t SaveToStream(TStream& stream, int32_t index) = 0;
  virtual bool FindClass(const char* objectName, int32_t& index) = 0;
  virtual void FindInterfaceProperty(int32_t level, int32_t& classPos, std::string& path,
                                     const char* name, int32_t& propertyPos) = 0;

  virtual ~TAbstractClassTable() = default;
};

}  // namespace kv
