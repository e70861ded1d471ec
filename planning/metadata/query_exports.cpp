// The exports that answer programs from the loaded metadata.
#include "planning/common/export_convention.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/tavik_exports.h"
#include "platform/ansi_text.h"

using namespace kv::planning;

namespace {

TTPMethadata& LoadedRoot() {
  TTPMethadata* root = GetTPMethadata();
  if (!root) throw TTavikError("InitTav was not called");
  return *root;
}

TTPClass* FindClass(const char* classCode) { return LoadedRoot().Classes->ClassByKey(InText(classCode)); }

TTPClassDocument* FindDocument(const char* classCode, const char* docCode) {
  TTPClass* owner = FindClass(classCode);
  return owner ? owner->Documents->DocumentByKey(InText(docCode)) : nullptr;
}

int32_t FirstRow(int32_t startRow) { return startRow < 1 ? 1 : startRow; }

}  // namespace

extern "C" {

KV_EXPORT int32_t FindTPClass(const char* classCode) {
  return Guarded(-1, [&] { return LoadedRoot().Classes->IndexOfKey(InText(classCode)); });
}

KV_EXPORT int32_t FindDocBlank(const char* classCode, const char* docCode, const char* templateCode) {
  return Guarded(-1, [&] {
    TTPClassDocument* document = FindDocument(classCode, docCode);
    return document ? document->Templates->IndexOfKey(InText(templateCode)) : -1;
  });
}

KV_EXPORT int32_t GetTPClassDocDefStatus(const char* classCode, const char* docCode, char** statusCode) {
  return Guarded(0, [&] {
    const TTPClassDocument* document = FindDocument(classCode, docCode);
    if (!document) return 0;
    for (const TCommon* item : document->Statuses->Items) {
      if (static_cast<const TTPDocumentStatus*>(item)->IsDefaultStatus == 0) continue;
      SetOutText(statusCode, item->Kod);
      return 1;
    }
    return 0;
  });
}

KV_EXPORT int32_t GetTPClassDocDefBlank(const char* classCode, const char* docCode, char** templateCode) {
  return Guarded(0, [&] {
    const TTPClassDocument* document = FindDocument(classCode, docCode);
    if (!document || !document->DefaultTemplate) return 0;
    SetOutText(templateCode, document->DefaultTemplate->Kod);
    return 1;
  });
}

KV_EXPORT int32_t GetTPClassAttrDefValue(const char* classCode, const char* attrCode, char** value) {
  return Guarded(0, [&] {
    TTPClass* owner = FindClass(classCode);
    const TTPClassAttr* attr = owner ? owner->Attrs->AttrByKey(InText(attrCode)) : nullptr;
    if (!attr) return 0;
    SetOutText(value, attr->DefaultText());
    return 1;
  });
}

KV_EXPORT void GetDocProp(char** value, const char* classCode, const char* docCode, const char* property) {
  GuardedVoid([&] {
    std::string text = "null";
    if (const TTPClassDocument* document = FindDocument(classCode, docCode))
      document->GetPropValue(UpperKey(InText(property)), text);
    SetOutText(value, text);
  });
}

KV_EXPORT void GetDocBlankProp(char** value, const char* classCode, const char* docCode, const char* templateCode,
                               const char* property) {
  GuardedVoid([&] {
    std::string text = "null";
    const std::string name = UpperKey(InText(property));
    TTPClassDocument* document = FindDocument(classCode, docCode);
    const int32_t position = document ? document->Templates->IndexOfKey(InText(templateCode)) : -1;
    if (position >= 0) {
      if (name == "DEFAULTTEMPLATE")
        text = document->DefaultTemplate && document->DefaultTemplate->Kod == InText(templateCode) ? '1' : '0';
      else
        document->Templates->GetItem(position)->GetPropValue(name, text);
    }
    SetOutText(value, text);
  });
}

KV_EXPORT int32_t MapDocStatusListToStruct(const char* classCode, const char* docCode, int32_t handle,
                                           int32_t startRow) {
  return Guarded(0, [&] {
    const TTPClassDocument* document = FindDocument(classCode, docCode);
    if (!document) return 0;
    document->Statuses->MapToStruct(handle, FirstRow(startRow));
    return document->Statuses->Count();
  });
}

KV_EXPORT int32_t MapDocBlankListToStruct(const char* classCode, const char* docCode, int32_t handle,
                                          int32_t startRow) {
  return Guarded(0, [&] {
    TTPClassDocument* document = FindDocument(classCode, docCode);
    if (!document) return 0;
    const int32_t first = FirstRow(startRow);
    document->Templates->MapToStruct(handle, first);
    TTPDocBlankLinksList* links = document->GetBlankLinks();
    const std::string& kodClass = document->GetClass()->Kod;
    // A template's row takes the fields of its link after its own.
    for (int32_t i = 0; i < document->Templates->Count(); ++i) {
      const int32_t found = links->IndexOfLink(document->Templates->GetItem(i)->Kod, document->Kod, kodClass);
      if (found >= 0) links->GetLink(found)->MapToStruct(handle, first + i);
    }
    return document->Templates->Count();
  });
}

KV_EXPORT int32_t MapTPClassAttrListToStruct(const char* classCode, int32_t handle, int32_t startRow) {
  return Guarded(0, [&] {
    const TTPClass* owner = FindClass(classCode);
    if (!owner) return 0;
    owner->Attrs->MapToStruct(handle, FirstRow(startRow));
    return owner->Attrs->Count();
  });
}

}  // extern "C"
