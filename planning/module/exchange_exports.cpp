// Exchange of objects with plug-in libraries named by the caller: an export hands a selection's
// objects to the plug-in, an export-import stores back what the plug-in changed, an import stores
// the list the plug-in builds and keeps it current for the list queries.
//
// Plug-ins load by the platform's library rule: a bare name from the library folders, or a name
// with a root; a relative name with a folder (one that would be taken from the current folder)
// is not loaded. Objects of classes the user may not see are not handed over.
#include <algorithm>
#include <functional>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/metadata/errors.h"
#include "planning/module/data_module.h"
#include "planning/module/exchange.h"
#include "planning/module/module_bindings.h"
#include "planning/module/module_exports.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv::planning {

TTPObjectList* CurrentObjectList = nullptr;

namespace {

std::string ExchangeText(const char* utf8) { return platform::FromUtf8(utf8); }

platform::HMODULE importLibrary = nullptr;
// The import's list belongs to the plug-in; an export's list is ours.
bool currentListOwned = false;

platform::HMODULE LoadPlugin(const std::string& name) {
  const bool hasFolder = name.find_first_of("/\\") != std::string::npos;
  if (name.empty() || (hasFolder && !platform::IsAbsolutePathText(name))) return nullptr;
  return platform::LoadLibrary(name);
}

TTPMethadata* Root() {
  TTPMethadata* root = CallBound(Tav.GetTPMethadata, static_cast<TTPMethadata*>(nullptr));
  if (!root || !root->Classes) throw std::runtime_error(ExchangeText("Метаданные не загружены"));
  return root;
}

void FailureReport(const std::string& message) {
  CallBoundVoid(KavCommon.ProgressBarAddToLog, (ExchangeText("Ошибка: ") + message).c_str());
  CallBoundVoid(KavCommon.CloseProgressBar);
  platform::MessageBox(message, ExchangeText("Ошибка"), platform::MB_OK | platform::MB_ICONWARNING);
}

// The objects of classes without the view right leave the list.
void DropInvisible(TTPObjectList& list) {
  for (int32_t i = list.Count() - 1; i >= 0; --i) {
    TTPObject* o = list.GetObject(i);
    if (!o->Class->Rights || !o->Class->Rights->RightView) list.RemoveObject(o);
  }
}

// A list is stored in one transaction: all of it, or on any failure none (the failure goes on
// to the caller). A transaction the caller holds already takes the store as it stands.
void StoreAsOne(platform::db::TDbConnection& connection, const std::function<void()>& store) {
  if (connection.InTransaction()) return store();
  connection.StartTransaction();
  try {
    store();
    connection.Commit();
  } catch (...) {
    if (connection.InTransaction()) connection.Rollback();
    throw;
  }
}

void FreeExportList() {
  if (currentListOwned) delete CurrentObjectList;
  CurrentObjectList = nullptr;
  currentListOwned = false;
}

TTPObject* ObjectAt(int32_t number) {
  if (!CurrentObjectList) throw std::runtime_error(ExchangeText("Нет текущего списка объектов"));
  return CurrentObjectList->GetObject(number - 1);
}

TTPObjectLink* LinkAt(int32_t number, int32_t link) { return ObjectAt(number)->Children->GetLink(link - 1); }

std::string AttrText(TTPObject* o, const char* code) {
  TTPObjectAttr* a = o->Attrs->AttrByKod(InText(code));
  return a && a->Value ? *a->Value : std::string();
}

}  // namespace

void TTPNotifier::SaveCount(TCommonList*, int32_t count) {
  CallBoundVoid(KavCommon.InitProgressBarWithLog, count, ExchangeText("Сохраняются объекты в БД КАВРО-ТП").c_str());
}

void TTPNotifier::SaveObject(TCommonList* sender, int32_t index) {
  const TTPObject* o = static_cast<TTPObjectList*>(sender)->GetObject(index);
  CallBoundVoid(KavCommon.UpdateProgressBar, index,
                FormatText(ExchangeText("Сохраняется объект \"%s\" \"%s\""), {o->Class->Name, o->DisplayName()}).c_str());
}

void TTPNotifier::SaveObjectLinks(TTPObjectList* sender, int32_t index) {
  const TTPObject* o = sender->GetObject(index);
  CallBoundVoid(KavCommon.UpdateProgressBar, index,
                FormatText(ExchangeText("Сохраняется состав объекта \"%s\" \"%s\""), {o->Class->Name, o->DisplayName()}).c_str());
}

TTPLoadOptions LoadOptionsOf(int32_t handle) {
  int32_t v = 0;
  CallGetStructFldInt(handle, 1, "loAll", v);
  if (v == 1) return loAll;
  TTPLoadOptions options = 0;
  const std::pair<const char*, TTPLoadOptions> fields[] = {
      {"loAttr", loAttr},     {"loDoc", loDoc},
      {"loChild", loChild},   {"loOwners", loOwners},
      {"loChildRecursive", loChildRecursive}, {"loLinkAttr", loLinkAttr},
      {"loSelfAttr", loSelfAttr}, {"loOnlySpecifiedChild", loOnlySpecifiedChild}};
  for (const auto& [field, bit] : fields) {
    v = 0;
    CallGetStructFldInt(handle, 1, field, v);
    if (v == 1) options |= bit;
  }
  return options;
}

}  // namespace kv::planning

using namespace kv::planning;
namespace platform = kv::platform;
using TImportFromKavroTP = bool (*)(TTPClassList*, TTPObjectList*);
using TExportImportTPObjects = bool (*)(TTPClassList*, TTPObjectList*, uint16_t*);
using TExportToKavroTP = bool (*)(TTPClassList*, TTPObjectList**, uint16_t*);
using TDestroyTPObjectList = void (*)();

KV_EXPORT int32_t ExportTPObjectsEx(const char* alias, const char* selection, const char* plugin, uint8_t options) {
  platform::HMODULE library = LoadPlugin(InText(plugin));
  if (!library) return -1;
  auto take = reinterpret_cast<TImportFromKavroTP>(platform::GetProcAddress(library, "ImportFromKavroTP"));
  if (!take) {
    platform::FreeLibrary(library);
    return -1;
  }
  int32_t result = -1;
  std::string failure;
  try {
    TProjectCall call(InText(alias));
    TTPMethadata* root = Root();
    FreeExportList();
    CurrentObjectList = new TTPObjectList(root, true);
    currentListOwned = true;
    call.DM().dbProject.Open();
    auto query = call.DM().NewQuery();
    // Read in one transaction: one consistent picture, and not a commit per statement.
    call.DM().dbProject.Connection().StartTransaction();
    CurrentObjectList->LoadBySelection(*query, InText(selection), 1, 0, 0, options);
    call.DM().dbProject.Connection().Commit();
    DropInvisible(*CurrentObjectList);
    if (take(root->Classes, CurrentObjectList)) result = CurrentObjectList->Count();
  } catch (const std::exception& e) {
    failure = e.what();
    result = -1;
  }
  FreeExportList();
  platform::FreeLibrary(library);
  if (!failure.empty()) FailureReport(failure);
  return result;
}

KV_EXPORT int32_t ExportTPObjects(int32_t handle, const char* selection, const char* plugin) {
  return ExportTPObjectsEx(ProjectAliasOf(handle).c_str(), selection, plugin, 0x77);
}

KV_EXPORT int32_t kvExportTPObjectsEx(int32_t handle, int32_t options, const char* selection, const char* plugin) {
  return ExportTPObjectsEx(ProjectAliasOf(handle).c_str(), selection, plugin, LoadOptionsOf(options));
}

KV_EXPORT int32_t ExportImportTPObjects(int32_t handle, const char* selection, const char* plugin) {
  platform::HMODULE library = LoadPlugin(InText(plugin));
  if (!library) return -1;
  auto edit = reinterpret_cast<TExportImportTPObjects>(platform::GetProcAddress(library, "ExportImportTPObjects"));
  if (!edit) {
    platform::FreeLibrary(library);
    return -1;
  }
  int32_t result = -1;
  std::string failure;
  try {
    TProjectCall call(handle);
    TTPMethadata* root = Root();
    FreeExportList();
    CurrentObjectList = new TTPObjectList(root, true);
    currentListOwned = true;
    call.DM().dbProject.Open();
    auto query = call.DM().NewQuery();
    CurrentObjectList->LoadBySelection(*query, InText(selection), 1, 0, 0, 0x77);
    DropInvisible(*CurrentObjectList);
    uint16_t saveOptions = 0;
    // A refusal stores nothing: only a list the plug-in answered for goes back.
    if (edit(root->Classes, CurrentObjectList, &saveOptions)) {
      StoreAsOne(call.DM().dbProject.Connection(), [&] { CurrentObjectList->SaveToDB(*query, saveOptions); });
      result = CurrentObjectList->Count();
    }
  } catch (const std::exception& e) {
    failure = e.what();
    result = -1;
  }
  FreeExportList();
  platform::FreeLibrary(library);
  if (!failure.empty()) FailureReport(failure);
  return result;
}

KV_EXPORT void DestroyTPObjectList() {
  if (importLibrary) {
    if (auto destroy = reinterpret_cast<TDestroyTPObjectList>(platform::GetProcAddress(importLibrary, "DestroyTPObjectList")))
      destroy();
    platform::FreeLibrary(importLibrary);
  } else if (currentListOwned) {
    delete CurrentObjectList;
  }
  importLibrary = nullptr;
  CurrentObjectList = nullptr;
  currentListOwned = false;
}

KV_EXPORT int32_t ImportKvKonstr(int32_t handle, const char* plugin) {
  // An earlier import's plug-in and list go first.
  DestroyTPObjectList();
  importLibrary = LoadPlugin(InText(plugin));
  if (!importLibrary) return -1;
  auto build = reinterpret_cast<TExportToKavroTP>(platform::GetProcAddress(importLibrary, "ExportToKavroTP"));
  if (!build) return -1;
  int32_t result = -1;
  std::string failure;
  {
    TTPNotifier notifier;
    try {
      TProjectCall call(handle);
      TTPMethadata* root = Root();
      call.DM().dbProject.Open();
      auto query = call.DM().NewQuery();
      uint16_t saveOptions = 0;
      TTPObjectList* list = nullptr;
      if (build(root->Classes, &list, &saveOptions) && list) {
        CurrentObjectList = list;
        currentListOwned = false;
        list->OnSaveCount = [&](TCommonList* s, int32_t n) { notifier.SaveCount(s, n); };
        list->OnSaveItem = [&](TCommonList* s, int32_t i) { notifier.SaveObject(s, i); };
        list->OnSaveLinks = [&](TTPObjectList* s, int32_t i) { notifier.SaveObjectLinks(s, i); };
        for (int32_t i = 0; i < list->Count(); ++i) {
          TTPObjectLinkList* children = list->GetObject(i)->Children;
          std::stable_sort(children->Items.begin(), children->Items.end(), [](const TCommon* a, const TCommon* b) {
            return TTPObjectList::CompareLinks(static_cast<const TTPObjectLink*>(a), static_cast<const TTPObjectLink*>(b)) < 0;
          });
          children->InvalidateIndex();
          for (int32_t k = 0; k < children->Count(); ++k) children->GetLink(k)->LinkOrder = k;
        }
        StoreAsOne(call.DM().dbProject.Connection(), [&] { list->SaveToDB(*query, saveOptions); });
        result = list->Count();
      } else {
        CurrentObjectList = list;
      }
      if (CurrentObjectList) {
        CurrentObjectList->OnSaveCount = nullptr;
        CurrentObjectList->OnSaveItem = nullptr;
        CurrentObjectList->OnSaveLinks = nullptr;
      }
    } catch (const std::exception& e) {
      failure = e.what();
      result = -1;
    }
  }
  if (!failure.empty()) {
    FailureReport(failure);
    DestroyTPObjectList();
  }
  return result;
}

KV_EXPORT int32_t GetTPObjectListCount() { return CurrentObjectList ? CurrentObjectList->Count() : 0; }

KV_EXPORT int32_t MapObjectToStruct(int32_t handle, int32_t number) {
  return Guarded(int32_t{0}, [&] {
    TTPObject* o = ObjectAt(number);
    // The module's own code, not the plug-in's copy: the run-time's accessors are bound here.
    o->TTPObject::MapToStruct(handle);
    return o->Children->Count();
  });
}

KV_EXPORT void GetObjectAttrValue(char** out, int32_t number, const char* code) {
  try {
    SetOutText(out, AttrText(ObjectAt(number), code));
  } catch (const std::exception& e) {
    platform::MessageBox(e.what(), ExchangeText("Ошибка"), platform::MB_OK | platform::MB_ICONWARNING);
  }
}

KV_EXPORT void GetLinkAttrValue(char** out, int32_t number, int32_t link, const char* code) {
  try {
    SetOutText(out, LinkAt(number, link)->GetAttrValue(InText(code)).value_or(std::string()));
  } catch (const std::exception& e) {
    platform::MessageBox(e.what(), ExchangeText("Ошибка"), platform::MB_OK | platform::MB_ICONWARNING);
  }
}

KV_EXPORT void GetLinkObjectAttrValue(char** out, int32_t number, int32_t link, const char* code) {
  try {
    TTPObjectLink* l = LinkAt(number, link);
    SetOutText(out, l->Target ? AttrText(l->Target, code) : std::string());
  } catch (const std::exception&) {
  }
}
