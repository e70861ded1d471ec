// The database grid viewer and the accessors of its data set.
#include "planning/common/bindings.h"
#include "planning/common/button_row.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/common/grid_viewer.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

using namespace kv;
using namespace kv::planning;

namespace {

// Not freed at exit: the caller frees it.
TfrmDBGrid* gViewer = nullptr;

void FreeViewer() {
  delete gViewer;
  gViewer = nullptr;
}

platform::db::TDataset* OpenDataset() {
  if (!gViewer || !gViewer->Dataset().Active()) return nullptr;
  return &gViewer->Dataset();
}

}  // namespace

KV_EXPORT void ShowModalDBGrid(char** result, int32_t structure, int32_t captionMode, const char* alias,
                               const char* params, const char* sql, const char* hidden, const char* caption,
                               const char* buttons, const char* comment) {
  GuardedVoid([&] {
    bool showing = false;
    try {
      FreeViewer();
      gViewer = new TfrmDBGrid();
      OwnByHostWindow(gViewer->Form());
      SetFormPosition(gViewer->Form());
      if (!gViewer->Open(InText(alias), InText(params), InText(sql))) {
        SetOutText(result, "EmptyResultSet");
        return;
      }
      if (caption && *caption) gViewer->Form().SetCaption(caption);
      std::vector<TViewerColumn>& columns = gViewer->Columns();
      if (captionMode == 1) {
        gViewer->CaptionsFromDictionary();
      } else if (structure >= 1) {
        for (size_t i = 0; i < columns.size(); ++i) {
          const int32_t row = static_cast<int32_t>(i + 1);
          std::string title;
          if (CallGetStructFldStr(structure, row, "Caption", title) && !title.empty()) columns[i].Title = title;
          int32_t width = 0;
          if (CallGetStructFldInt(structure, row, "Width", width)) {
            if (width > 0) columns[i].Width = width;
          }
        }
      }
      gViewer->SetOrigins();
      gViewer->HideFields(InText(hidden));
      gViewer->SetComment(InText(comment));
      gViewer->SetButtons(InText(buttons));
      gViewer->ShowColumns();
      PressedCaption().clear();
      showing = true;
      const int modal = gViewer->ShowModal();
      SetOutText(result, modal >= 1 ? PressedCaption() : std::string());
    } catch (const std::exception& e) {
      if (showing) {
        FreeViewer();
        return;
      }
      SetOutText(result, "EmptyResultSet");
      platform::MessageBox(e.what(), platform::FromUtf8("Ошибка"), platform::MB_OK | platform::MB_ICONWARNING);
    }
  });
}

KV_EXPORT int32_t GetFieldCount() {
  return Guarded<int32_t>(0, [] {
    platform::db::TDataset* d = OpenDataset();
    return d ? static_cast<int32_t>(d->Fields().size()) : 0;
  });
}

KV_EXPORT void GetFieldName(char** out, int32_t index) {
  GuardedVoid([&] {
    platform::db::TDataset* d = OpenDataset();
    if (!d || index < 1 || index > static_cast<int32_t>(d->Fields().size())) {
      SetOutText(out, "");
      return;
    }
    SetOutText(out, d->Fields()[static_cast<size_t>(index - 1)].name);
  });
}

KV_EXPORT int32_t FieldExists(const char* name) {
  return Guarded<int32_t>(0, [&] {
    platform::db::TDataset* d = OpenDataset();
    return d && d->FieldIndex(InText(name)) >= 0 ? 1 : 0;
  });
}

KV_EXPORT void GetValueByField(char** out, const char* name) {
  GuardedVoid([&] {
    platform::db::TDataset* d = OpenDataset();
    if (!d) {
      SetOutText(out, "");
      return;
    }
    if (d->FieldIndex(InText(name)) < 0) throw TCallFailure("Field '" + InText(name) + "' not found");
    SetOutText(out, d->IsEmpty() ? std::string() : d->ValueByName(InText(name)).AsText());
  });
}

KV_EXPORT void DestroyDBGrid() {
  GuardedVoid([] { FreeViewer(); });
}
