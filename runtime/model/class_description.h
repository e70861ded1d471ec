#pragma once
// Class descriptions (.KCS): the reader TClTrans that turns a description, its parent classes
// and its sub-objects' classes into a model tree, the compile entry points, the error listing
// (.ERT), the search-path list of replaced objects and the writer of descriptions.
//
// Relative file names in a description (parents, IN files of sub-objects) are taken from
// the folder of the description that names them, then from the current folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/model/class_description_lexer.h"

namespace kv {

class TKClass;
class TClassTable;
struct TKProperty;
struct TFldDiscriptor;

class TClTrans : public TAnalizator {
 public:
  TClTrans(std::vector<std::string>& errors, TClassTable& table);

  // Reads the description file into the object; returns the number of errors listed.
  int32_t ReadClass(std::string_view file, std::string_view objectName, TKClass*& object);
  // The same over a text already in memory (`file` names it and anchors relative names).
  int32_t ReadClassText(std::string_view file, std::string_view text,
                        std::string_view objectName, TKClass*& object);

 private:
  TClTrans(TClTrans& parent);
  void ReadDescription(TKClass* object, std::string_view objectName);
  bool ReadParent(TKClass* object, const std::string& parentName);
  // Each returns false when the section stops at a missing ";".
  bool Properties(TKClass* object);
  bool Property(TKClass* object);
  // The pieces of a property. Where a declaration goes after one of them: on, over (the
  // section goes on with the next declaration), or the section stops.
  struct TPropertyType;
  enum class TStep { Go, Next, Stop };
  // False after the error was listed and the declaration skipped.
  bool PropertyType(TPropertyType& t);
  TStep RecordProperty(TKClass* object, const std::string& name, int32_t index, TPropertyType& t,
                       TFldDiscriptor*& field);
  // "(value, ...)" right after the type.
  void ValuesAfterType(TKClass* object, int32_t index, int32_t type);
  // "= value"; false after the declaration was skipped.
  bool InitialValue(TKClass* object, int32_t index, const TPropertyType& t, TFldDiscriptor* field,
                    const std::string& name);
  // ", attribute" ...; false after the declaration was skipped.
  bool PropertyAttributes(TKClass* object, int32_t index);
  // Depth counts the record levels, the property's own being 1.
  bool RecordFields(TKClass* object, TFldDiscriptor* parent, int depth);
  bool RecordValue(TKClass* object, TFldDiscriptor* field, uint8_t* place);
  bool ScalarValue(int32_t type, uint8_t* place);
  bool Objects(TKClass* object);
  bool Methods(TKClass* object);
  void SkipDeclaration();
  // True when the token is there; otherwise the error is listed and the declaration skipped.
  bool ExpectOrSkip(int32_t token, int code);
  // ", comment text" after a declaration; false (error 20, declaration skipped) when the
  // comma is not followed by a text.
  bool OptionalComment(std::string& comment);
  bool IsSectionWord() const;
  std::string Resolve(std::string_view name) const;
  int32_t ReadNested(std::string_view file, std::string_view objectName, TKClass* object);

  TClassTable& table_;
  int depth_ = 0;
  std::vector<std::string> parents_;  // parent classes being read, against endless chains
};

// The class table of the running program.
TClassTable& GlobalClassTable();

// Forgets the global table's objects, creates a new root in it and reads the description.
bool CompileModel(std::string_view file, std::string_view objectName, TKClass*& root,
                  std::vector<std::string>& errors);
bool CompileIntoObject(std::string_view file, std::string_view objectName, TKClass* object,
                       std::vector<std::string>& errors);
// Writes the listing beside the description, with the extension .ERT, lines ending CR LF.
bool SaveErrorListing(const std::vector<std::string>& errors, std::string_view descriptionFile);

// Search paths: folders that replaced objects were read from.
void AddSearchPath(std::string_view folder, const std::vector<std::string>& objectNames);
bool RemoveSearchPathOf(std::string_view objectName);
std::string FindObjectFolder(std::string_view objectName);
void ClearSearchPaths();

// Replaces the object at `path` (object names joined by "\" from the root) by a model file or
// a description. Error codes: 0 done, 97 no such object, 151 not replaceable, 152 read failed.
void ReplaceObjectFromFile(std::string_view file, std::string_view path, TKClass*& root,
                           std::string& message, int32_t& errorCode, TClassTable& table);

// Writes the object's class (and every non-virtual sub-object's class, each to its own file
// in the written file's folder) as descriptions. Returns false when a file cannot be written.
bool ExportClassDescription(std::string_view file, TKClass& object);

}  // namespace kv
