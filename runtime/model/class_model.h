#pragma once
// The class model: a tree of TKClass objects (typed properties, record-typed properties,
// methods, sub-objects) and the flat TClassTable in which every object of a model stands,
// the root first. The root owns the tree through Objects; the table owns nothing.
//
// Property values (TKProperty::Value):
//   kind 0  string: the PHeapStr itself; record: a block of the record's size (its field in
//           Records, array count included); other types: a malloc block of 4, 8 or 1 bytes
//   kind 1  record: one block of the record field's size; other types: a TDMA of elements
//           (PHeapStr items for strings)
//   kind 5  Value as for kind 0, ArrayData a malloc block: int32 count, then the elements
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dma.h"
#include "runtime/model/class_model_interface.h"
#include "runtime/model/rec.h"

namespace kv {

class TClassTable;

// Element size of a non-record type in memory; 0 for others.
int32_t ModelTypeSize(int32_t type);
// A real with at most `digits` significant digits, no trailing zeros, "." as the separator;
// exponent form ("1.5E20", "2E-7") from 1E`digits` up and below 1E-5.
std::string ModelRealText(double v, int digits);

class TKClass final : public TAbstractKClass {
 public:
  TKClass(TKClass* owner, TClassTable* table);
  ~TKClass() override;
  TKClass(const TKClass&) = delete;
  TKClass& operator=(const TKClass&) = delete;

  // --- the shared virtual operations (see class_model_interface.h) ---
  TKProperty* GetProperty(int32_t index) override;
  TKMethod* GetMethod(int32_t index) override;
  int32_t ObjectHigh() override { return ObjectHighIndex; }
  TAbstractKClass* GetObject(int32_t index) override { return Object(index); }
  int32_t PropertyHigh() override { return Properties.Last; }
  void CopyProperty(int32_t index, TKProperty* dest) override;
  PHeapStr ObjectName() override { return FObjectName; }
  PHeapStr ClassName() override { return FClassName; }
  void FreeText(PHeapStr text) override { HeapStrDispose(text); }
  int32_t FindProperty(const char* name) override;
  int32_t FindPropertyByPath(const char* path) override;
  int32_t PathFieldInfo(const char* path) override;
  int32_t FindMethod(PHeapStr name) override;
  int32_t FindMethodInherited(const char* name, int32_t& classIndex) override;
  void GetValueBlock(int32_t handle, PHeapStr& text) override;
  void GetValueText(int32_t handle, std::string& text) override;
  void GetPropertyType(int32_t handle, int32_t& type, PHeapStr& typeName, int32_t& kind) override;
  PHeapStr ConvertText(int32_t handle, const char* text, bool notify) override;
  void NormaliseText(int32_t handle, std::string& text) override;
  uint8_t GetBoolean(int32_t index, uint8_t def) override;
  uint8_t GetBooleanByName(const char* path, uint8_t def) override;
  double GetReal(int32_t index, double def) override;
  double GetRealByName(const char* path, double def) override;
  int32_t GetInteger(int32_t index, int32_t def) override;
  int32_t GetIntegerByName(const char* path, int32_t def) override;
  PHeapStr GetString(int32_t index, const char* def) override;
  PHeapStr GetStringByName(const char* path, const char* def) override;
  bool SetReal(int32_t index, double value) override;
  bool SetRealByName(const char* path, double value) override;
  bool SetInteger(int32_t index, int32_t value) override;
  bool SetIntegerByName(const char* path, int32_t value) override;
  bool SetString(int32_t index, const char* text) override;
  bool SetStringByName(const char* path, const char* text) override;
  bool SetBoolean(int32_t index, uint8_t value) override;
  bool SetBooleanByName(const char* path, uint8_t value) override;
  void* GetPropertyData(int32_t handle, int32_t& type) override;
  void SetPropertyData(int32_t handle, const void* data, bool notify) override;
  bool SetPropertyDataByName(const char* path, const void* data, bool wholeRecord,
                             bool notify) override;
  int32_t ArrayLengthByName(const char* path) override;
  void SetChangeCallback(TChangeProc code, void* data) override;
  int32_t PropertyHigh2() override { return Properties.Last; }
  int32_t MethodHigh() override { return Methods.Last; }
  int32_t ArrayCount(int32_t index) override;
  void GetElementText(int32_t index, int32_t element, std::string& text) override;
  int32_t ClassIndex() override { return FClassIndex; }
  int32_t FindMethodByName(const char* name) override;

  // --- content ---
  void Clear();
  void MakeVirtual();
  bool IsVirtual() const;
  // A new property (access INTERNAL, kind 0, no value); returns its index.
  int32_t AddProperty(std::string_view name, int32_t type);
  // Frees the property with its value (and its record type) and closes the gap.
  void DeleteProperty(int32_t index);
  int32_t AddMethod(std::string_view name);
  TKClass* AddObject(std::string_view objectName);
  void DeleteObject(std::string_view objectName);
  int32_t FindObject(std::string_view objectName) const;
  int32_t FindPropertyPrefix8(std::string_view name);
  TKClass* Object(int32_t index) const;
  // Appends an existing object (used by loaders and LoadIntoObject).
  void AttachObject(TKClass* object);
  // Takes the object out of Objects without destroying it.
  void DetachObject(TKClass* object);

  void MakeList(int32_t index);
  void MakeSingle(int32_t index);
  void MakeArray(int32_t index);
  void AppendArrayValue(int32_t index);

  void* GetDataByPath(std::string_view path, int32_t& type, bool wholeRecord, int32_t& kind);
  bool SetDataByPath(std::string_view path, const void* data, bool wholeRecord, bool notify);
  bool SetTextByName(std::string_view path, const char* text);
  bool SetDataByName(std::string_view path, const void* data);
  bool SetRecordByName(std::string_view path, std::string_view signature, const void* data);
  void PathTypeInfo(std::string_view path, int32_t& type, int32_t& kind);
  void FreeRecordStrings(std::string_view path);
  void SetSourceFile(std::string_view fileName);
  // The caller owns the copies (FreeListCopy / std::free after FreeRecordCopy's strings).
  TDMA* GetListCopy(std::string_view path);
  void* GetRecordCopy(std::string_view path, std::string& signature, int32_t& size);
  bool FindBinding(std::string_view name, int32_t& type, void*& value);
  void CopyValues(TKClass& source);
  TKClass* FindObjectByPath(std::string_view path);

  // Size of a property's value block (records: the whole field; others the element size).
  int32_t ValueSize(const TKProperty& p) const;
  // Frees a property's value, array data and its strings, leaving Value and ArrayData nil.
  void FreeValue(TKProperty& p);
  void SetTable(TClassTable* table) { Table = table; }
  void SetClassIndex(int32_t index) { FClassIndex = index; }
  void Notify(std::string_view name);

  std::string FileName;
  PHeapStr FClassName = nullptr;
  PHeapStr FObjectName = nullptr;
  PHeapStr SourceFile = nullptr;
  PHeapStr Comment = nullptr;
  uint8_t ReadOnly = 0;
  int32_t FClassIndex = -1;
  int32_t Group = 0;
  uint8_t Active = 1;
  TKClass* Owner = nullptr;
  TDMA Properties;  // TKProperty items
  TDMA Methods;     // TKMethod items
  TRec Records;
  std::vector<TKClass*> Objects;
  int32_t ObjectHighIndex = -1;
  TClassTable* Table = nullptr;
  TChangeProc OnChangeCode = nullptr;
  void* OnChangeData = nullptr;

 private:
  TKProperty* Prop(int32_t index);
  bool ResolveField(int32_t handle, TKProperty*& prop, TFldDiscriptor*& field, uint8_t*& place);
  void* EnsureValue(TKProperty& p);
  bool AnswersImport(std::string_view name, bool exportOnly, int32_t& type, void*& value);
  bool SearchDown(std::string_view name, TKClass* skip, int32_t& type, void*& value);
};

void FreeListCopy(TDMA* list, int32_t type);

class TClassTable final : public TAbstractClassTable {
 public:
  TClassTable() = default;
  ~TClassTable() override;
  TClassTable(const TClassTable&) = delete;
  TClassTable& operator=(const TClassTable&) = delete;

  TAbstractKClass* GetClass(int32_t index) override { return Class(index); }
  int32_t ClassHigh() override { return static_cast<int32_t>(Classes.size()) - 1; }
  int64_t SaveToStream(TStream& stream, int32_t index) override;
  bool FindClass(const char* objectName, int32_t& index) override;
  void FindInterfaceProperty(int32_t level, int32_t& classPos, std::string& path,
                             const char* name, int32_t& propertyPos) override;

  TKClass* Class(int32_t index) const;
  TKClass* Root() const { return Classes.empty() ? nullptr : Classes.front(); }
  void Add(TKClass* object);
  void Delete(int32_t index);
  int32_t IndexOf(const TKClass* object) const;
  bool FindClassByClassName(std::string_view className, int32_t& index) const;
  void ObjectPath(int32_t level, int32_t index, std::string& text) const;
  void Detach();
  // Destroys the whole tree of the root and empties the table.
  void DestroyAll();
  // Reads a whole model file into this (detached) table; false with a message box for a
  // foreign or newer file, quietly false for a damaged one (the objects read are destroyed).
  bool LoadFromStream(TStream& stream);
  void SaveAll(TStream& stream);
  bool LoadIntoObject(TStream& stream, TKClass*& object);

  std::vector<TKClass*> Classes;
  uint8_t Version = 8;
};

}  // namespace kv
