#pragma once
// The object filter of a browser frame: conditions on the common properties of every object,
// and per class on its public attributes and the states of its documents, built in the filter
// tree and turned into one condition on OBJ o. Every value and code enters that condition as a
// bound parameter (":F1", ":F2", ...), given beside the text. Filters are kept as XML files
// (".xft") in the user's filter folder, and the panel's state in user.ini.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "planning/browser/browser_tree.h"

namespace kv::platform {
class TXmlNode;
class TXmlStreamWriter;
}  // namespace kv::platform
namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TObjList;
class TTPClass;
class TTPClassAttr;
class TTPClassDocument;
class TTPType;

// Captions (Windows-1251) and SQL texts of the logic operators and conditions.
const std::string& LogicCaption(int index);
const char* LogicSQL(int index);
const std::string& ConditionCaption(int index);  // 10: empty
const char* ConditionSQL(int index);
constexpr int kNoCondition = 10;

// A condition text and the values of its placeholders, in order.
struct TFilterParam {
  std::string Name;
  std::string Value;
  char Kind = 's';  // 's' text, 'i' integer, 'f' real
};
struct TFilterSQL {
  std::string Text;
  std::vector<TFilterParam> Params;
  // A new placeholder ":Fn" for the value.
  std::string Bind(const std::string& value, char kind = 's');
  // The values onto the query's parameters.
  void BindTo(platform::bde::TQuery& query) const;
};

class TTPFilterCommonPropList : public TTPTreeItem {};
class TTPFilterClassList : public TTPTreeItem {
 public:
  class TTPFilterClass* AddClass(const std::string& classCode);
};

class TTPFilterCommonPropCond : public TTPTreeItem {
 public:
  static constexpr int LogicColumn = 0, ValueColumn = 2, ConditionColumn = 1;
  virtual int GetLogicOp() const { return LogicOp; }
  virtual void SetLogicOp(int index);
  // By the data type; false (and the value unchanged) when the conversion fails, after the
  // warning "Ошибка ввода".
  virtual bool SetValue(const std::string& text);
  virtual std::string GetSQL(TFilterSQL& sql) const;
  virtual TTPType* GetDataType() const;
  virtual void LoadFromXML(const platform::TXmlNode& element);
  virtual void SaveToXML(platform::TXmlStreamWriter& writer) const;
  void SetCondition(int index);
  // An added condition under this property item (or its property item's).
  TTPFilterCommonPropCond* PropertyItem();
  bool IsPropertyItem() const;
  // The value that goes into the SQL: the stored value of the shown one, else the value.
  std::string SQLValue() const;
  // The caption column shows the logic operator on added conditions.
  void DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) override;

  int LogicOp = 0;
  std::string Value;
  int Condition = kNoCondition;
  std::vector<std::string> StoredValues, ShownValues;

 protected:
  // The group text: the own condition and the added ones joined by their logic operators.
  std::string GroupSQL(TFilterSQL& sql) const;
  void SaveConditions(platform::TXmlStreamWriter& writer) const;
  void LoadConditions(const platform::TXmlNode& element);
  virtual TTPFilterCommonPropCond* NewCondition() const;
};

class TTPFilterCommonProp : public TTPFilterCommonPropCond {
 public:
  TTPType* GetDataType() const override { return DataType; }
  std::string GetSQL(TFilterSQL& sql) const override { return GroupSQL(sql); }
  void SaveToXML(platform::TXmlStreamWriter& writer) const override;
  std::string ObjField;
  TTPType* DataType = nullptr;
  // The condition of this item alone.
  std::string OwnSQL(TFilterSQL& sql) const { return TTPFilterCommonPropCond::GetSQL(sql); }
};

class TTPFilterClassAttrCond : public TTPFilterCommonPropCond {
 public:
  std::string GetSQL(TFilterSQL& sql) const override;
  TTPType* GetDataType() const override;
  TTPClassAttr* AttrOf() const;

 protected:
  TTPFilterCommonPropCond* NewCondition() const override;
};
class TTPFilterClassAttr : public TTPFilterClassAttrCond {
 public:
  std::string GetSQL(TFilterSQL& sql) const override { return GroupSQL(sql); }
  std::string OwnSQL(TFilterSQL& sql) const { return TTPFilterClassAttrCond::GetSQL(sql); }
  void SaveToXML(platform::TXmlStreamWriter& writer) const override;
  TTPClassAttr* Attr = nullptr;
};

class TTPFilterClassDocStatusCond : public TTPFilterCommonPropCond {
 public:
  std::string GetSQL(TFilterSQL& sql) const override;
  TTPType* GetDataType() const override { return nullptr; }
  TTPClassDocument* DocumentOf() const;

 protected:
  TTPFilterCommonPropCond* NewCondition() const override;
};
class TTPFilterClassDocStatus : public TTPFilterClassDocStatusCond {
 public:
  std::string GetSQL(TFilterSQL& sql) const override { return GroupSQL(sql); }
  std::string OwnSQL(TFilterSQL& sql) const { return TTPFilterClassDocStatusCond::GetSQL(sql); }
  void SaveToXML(platform::TXmlStreamWriter& writer) const override;
  TTPClassDocument* Document = nullptr;
};

class TTPFilterClassAttrList : public TTPTreeItem {};
class TTPFilterDocStatusList : public TTPTreeItem {};

class TTPFilterClass : public TTPTreeItem {
 public:
  virtual std::string GetSQL(TFilterSQL& sql) const;
  virtual std::string GetClassCondition(TFilterSQL& sql) const;
  TTPClass* FilterClassData = nullptr;
  TTPFilterDocStatusList* DocStatusList = nullptr;
  TTPFilterClassAttrList* AttrList = nullptr;
};

class TTPFilter {
 public:
  explicit TTPFilter(TObjList* frame);
  void Reset();
  // The whole filter as one condition with its parameters.
  TFilterSQL GetSQL() const;
  void SaveToFile(const std::string& path);
  // Throws the reader's error for a malformed file; nothing for a missing one.
  void LoadFromFile(const std::string& path);
  void SetFileName(const std::string& path);
  void LoadSettings(const std::string& iniPath);
  void SaveSettings(const std::string& iniPath);

  // The panel's operations on the focused item of the filter tree.
  void AddCondition(TTPTreeItem* focused);
  // Adds a class filter from the menu of classes; nullptr when the focus is no place for it.
  TTPFilterClass* AddFilterClass(TTPTreeItem* focused, const std::string& classCode);
  void DeleteConditions(TTPTreeItem* focused);
  // A check box changed by the user: checking checks every item above, unchecking every item
  // below.
  void ItemChange(TTPTreeItem* item);
  // An edited cell: column 0 the logic operator, 1 the condition, 2 the value.
  void ApplyEdit(TTPTreeItem* item, int column, const std::string& text);
  // The choices of a cell's editor (empty: a plain edit).
  std::vector<std::string> EditChoices(TTPTreeItem* item, int column) const;
  bool CanEdit(TTPTreeItem* item, int column) const;

  // The names of the filter folder's ".xft" files without the extension.
  std::vector<std::string> NamedFilters() const;
  // Saves under a name: true when saved. A name with characters a file name cannot hold is
  // refused after the warning, with the corrected name and whether the user asked to retry.
  bool SaveNamed(const std::string& name, std::string& corrected, bool* retry = nullptr);
  void LoadNamed(const std::string& name);
  void DeleteNamed(const std::string& name);

  std::string FileName;
  std::string Folder;
  TObjList* Frame = nullptr;
  TTPFilterCommonPropList* CommonProps = nullptr;
  TTPFilterClassList* ClassFilters = nullptr;
  std::string Version = "1.0";
  // A path of the folder for a name: empty when the name would leave the folder.
  std::string NamedPath(const std::string& name) const;
};

// Lists `folder`'s entries that match `mask` (sub-folders with a trailing delimiter, their
// entries after them).
void ListFiles(std::string folder, const std::string& mask, std::vector<std::string>& list);

}  // namespace kv::planning
