/*
 * Sets the visibility of a dialog description's elements by what the loaded metadata offers. The
 * export fetches the metadata's method list and passes it on with the file name; the file is then
 * loaded, walked and saved, with the walk doing the lookups. Failures travel upward as exceptions
 * and end as a warning box in the export.
 */
#include "planning/output/norm_dialog.h"

#include <stdexcept>

#include "planning/common/export_convention.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/methods.h"
#include "planning/module/module_bindings.h"
#include "planning/output/output_exports.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv::planning {

namespace {

// Counts the elements given a Visible value on this level and, through the recursion, on the
// levels below.
int Walk(platform::TXmlNode parent, TTPMethodList& methods) {
  int set = 0;
  for (platform::TXmlNode node = parent.FirstChild(); node; node = node.Next()) {
    std::string method;
    // An element without the attribute, or with a key that no method has, keeps its Visible value,
    // but its children are still walked.
    if (node.Attribute("LargeImage").Value(method)) {
      if (TTPMethod* m = methods.MethodByKey(method)) {
        std::string action;
        // A missing ElForm, a method without an action list and an unknown action all give "0".
        const bool offered = node.Attribute("ElForm").Value(action) && m->Actions && m->Actions->ActionByKey(action);
        node.SetAttribute("Visible", offered ? "1" : "0");
        ++set;
      }
    }
    set += Walk(node, methods);
  }
  return set;
}

}  // namespace

int SetDialogElementsVisible(platform::TXmlNode root, TTPMethodList& methods) { return Walk(root, methods); }

void SetNormDialogFileVisible(std::string_view xmlFile, TTPMethodList* methods) {
  // Tested before the load, so without metadata the file is not even opened.
  if (!methods) throw std::runtime_error(platform::FromUtf8("метаданные не загружены"));
  platform::TXmlDocument doc;
  doc.LoadFromFile(xmlFile);
  if (!doc.Root()) throw platform::XmlDocumentError(platform::FromUtf8("Документ XML пуст"));
  SetDialogElementsVisible(doc.Root(), *methods);
  doc.SaveToFile(xmlFile);
}

std::string NormDialogFailureText(std::string_view reason) {
  return platform::FromUtf8("При работе модуля KavroTP.dll:SetNormTPDlgElementsVisible произошла ошибка: ") +
         std::string(reason);
}

}  // namespace kv::planning

using namespace kv::planning;

KV_EXPORT void SetNormTPDlgElementsVisible(const char* xmlFile) {
  GuardedVoid([&] {
    try {
      TTPMethadata* root = CallBound(Tav.GetTPMethadata, static_cast<TTPMethadata*>(nullptr));
      // A null root goes on as a null list, whose exception ends in the same warning box.
      SetNormDialogFileVisible(InText(xmlFile), root ? root->Methods : nullptr);
    } catch (const std::exception& e) {
      kv::platform::MessageBox(NormDialogFailureText(e.what()), kv::platform::FromUtf8("КАВРО-ТП"), kv::platform::MB_ICONWARNING);
    }
  });
}
