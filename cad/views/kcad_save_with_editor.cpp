// The view panel's "Сохранить с сопутствующими файлами": the form over the open base, whose
// segments are walked from the root through the run-time's record cursor.
#include <memory>
#include <set>

#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_model_aliases.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/views/tfsave_with_form.h"
#include "cad/views/tfviewpanel.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/library.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// Entry points of the record library, null until BaseSegments binds them. Walk calls them
// untested, so it may run only after that check.
struct TCursor {
  void (*GetData1)(int32_t page) = nullptr;
  uint8_t (*SetNextRecord)() = nullptr;
  void (*GetBuff)(void* dest) = nullptr;
  uint8_t (*GetBaseAdr)(int32_t* page, int32_t* offset, uint8_t* code) = nullptr;
  void (*SetPointer)(int32_t page, int32_t offset) = nullptr;
  void (*GetSegmHeader)(int32_t page, TDogSegmentHeader* header) = nullptr;
};

// The entry points share one current position, so a segment's records are read to the end before
// its sub-segments move it. A parent therefore stands before its children in the list.
void Walk(const TCursor& c, int32_t page, std::set<int32_t>& seen, std::vector<TSegmentModelCalls>& out) {
  // The set of pages ends loops in the segment links and keeps a segment reached twice from being
  // listed twice. Its size also limits the walk to 4096 segments.
  if (page < 0 || !seen.insert(page).second || seen.size() > 4096) return;
  TDogSegmentHeader h{};
  c.GetSegmHeader(page, &h);
  TSegmentModelCalls seg{page == 0 ? "\\" : h.Name.Str(), {}};
  c.GetData1(page);
  std::vector<uint8_t> buffer(kDogPageSize + 8);
  // The records to the segment's end, as many as a page of records can hold at most.
  for (int n = 0; n < 1 << 20; ++n) {
    int32_t p = 0, o = 0;
    uint8_t code = 0;
    c.GetBaseAdr(&p, &o, &code);
    if (code == kDogEnd || p < 0) break;
    if (code == kDogModel) {
      c.GetBuff(buffer.data());
      // The reference: a short string from byte 3.
      const uint8_t length = buffer[3];
      // The length in front of the text cuts it, not a closing zero. The bytes stay as stored,
      // since Collect converts them from the OEM code page.
      seg.References.emplace_back(reinterpret_cast<const char*>(buffer.data() + 4), length);
    }
    // The end can show as the code of the current record or as the result of the step, so both are
    // tested.
    if (c.SetNextRecord() == kDogEnd) break;
  }
  out.push_back(std::move(seg));
  for (const int16_t sub : h.Sub)
    if (sub > 0) Walk(c, sub, seen, out);
}

std::vector<TSegmentModelCalls> BaseSegments() {
  TCursor c;
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  KcadBind(lib, c.GetData1, "GetData1", TEntrySource::Library);
  KcadBind(lib, c.SetNextRecord, "SetNextRecord", TEntrySource::Library);
  KcadBind(lib, c.GetBuff, "GetBuff", TEntrySource::Library);
  KcadBind(lib, c.GetBaseAdr, "GetBaseAdr", TEntrySource::Library);
  KcadBind(lib, c.SetPointer, "SetPointer", TEntrySource::Library);
  KcadBind(lib, c.GetSegmHeader, "GetSegmHeader", TEntrySource::Library);
  std::vector<TSegmentModelCalls> out;
  // If one entry is missing the list stays empty, and the form is still run with it.
  if (!c.GetData1 || !c.SetNextRecord || !c.GetBuff || !c.GetBaseAdr || !c.SetPointer || !c.GetSegmHeader) return out;
  int32_t page = 0, offset = 0;
  uint8_t code = 0;
  // The position is shared with the editor, so it is noted here and put back after the walk.
  c.GetBaseAdr(&page, &offset, &code);
  std::set<int32_t> seen;
  Walk(c, 0, seen, out);
  c.SetPointer(page, offset);
  return out;
}

void SaveWith(TFViewPanel& panel) {
  TsaveWithFrm form;
  form.Project.DocumentName = panel.DocumentName;
  std::string models = KcadSetUp().ModelDir;
  // Without a models folder in the settings, references are resolved from the program's folder.
  if (models.empty()) models = KcadFolders().ProgramDir;
  form.Project.ModelsFolder = platform::ExcludeTrailingSlash(models);
  for (const tModelAlias& a : ModelAliases()) form.Project.Libraries.push_back({a.name, a.fullPath});
  form.Execute(BaseSegments());
}

void InstallSaveWithEditor() {
  TKcadViewHooks hooks;
  hooks.Order = 30;  // after the view panel
  hooks.Created = [] {
    TFViewPanel* p = KcadViewPanel();
    if (!p) return;
    // The panel's other commands go on as before.
    p->OtherCommand = [p, next = p->OtherCommand](std::string_view command) {
      // Handles its own command and hands the others to the handler set before, which the capture
      // copied before the assignment replaced it.
      if (command == "miSaveWith") SaveWith(*p);
      else if (next) next(command);
    };
  };
  KcadAddViewHooks(std::move(hooks));
}

// Initializing this constant registers the hooks, so no other code has to call the installer.
[[maybe_unused]] const bool kSaveWithEditorInstalled = (InstallSaveWithEditor(), true);

}  // namespace

}  // namespace kv::cad
