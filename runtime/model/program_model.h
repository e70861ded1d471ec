#pragma once
// The class model a program and its host load, and runs methods of.
#include <string>
#include <string_view>

namespace kv {

class TClassTable;
class TKClass;

// The loaded model's table and root class (class 0); nil when none.
TClassTable* ModelTable();
TKClass* RootClass();

// Frees the root class and the table; ModelFileName is left alone.
void FreeModel();
// Reads a model file into a new table: true with a root class, false with no model.
bool LoadModelFile(std::string_view file);
// Reads the class table the current program carries: true with a root class.
bool LoadProgramClassTable();

// The class's name, and the root's library (its property LibName).
std::string ClassNameOf(TKClass* object);
std::string RootLibraryName();
// The method as a call names it: "<root object>.<method>", or the method alone inside a
// method of the model (and for a root without an object name, which the call then finds).
std::string RootMethodSpec(std::string_view method);

// "Нет файла модели ", "Не верный формат файла модели ", "Модель не загружена",
// "Не указано имя метода" (Windows-1251).
const std::string& NoModelFileText();
const std::string& BadModelFormatText();
const std::string& ModelNotLoadedText();
const std::string& NoMethodNameText();

}  // namespace kv
