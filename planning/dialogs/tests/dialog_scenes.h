#pragma once
// The dialogs as the golden pictures show them, made for the offscreen tests and for their
// runs on an X server of the test's own.
#include <memory>
#include <string>

#include "planning/common/modal_window.h"
#include "planning/metadata/users.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> ConditionEditorScene();
std::unique_ptr<TModalWindow> MessageInspectorScene();
std::unique_ptr<TModalWindow> StateChangeWarningScene();
std::unique_ptr<TModalWindow> FindScene();
std::unique_ptr<TModalWindow> LoginScene();
std::unique_ptr<TModalWindow> TypicalProcessScene();
std::unique_ptr<TModalWindow> TypicalParametersScene();
std::unique_ptr<TModalWindow> SendMessageScene();
std::unique_ptr<TModalWindow> SelectUserScene();
std::unique_ptr<TModalWindow> SelectObjectScene();
std::unique_ptr<TModalWindow> WorkplaceScene();
std::unique_ptr<TModalWindow> DropStatusScene();
std::unique_ptr<TModalWindow> SketchScene();

// A sketch of the scenes: a drawn bitmap's BMP bytes packed in a zip archive.
std::string ZippedSketch();

// Users and groups of the scenes: the workplace "Цех 1" holding Иванов И.И. and Петров-Иванов,
// the role "Технологи" (never shown), the administrator "Администратор" and "Сидоров".
TUserList& SceneUsers();

}  // namespace kv::planning::test
