// The model brackets of a running program: a call of a "{ALIAS}\name" model in the CAD editor's
// run leaves a model header (31) where its drawing begins and a model end (32) of the same id
// where it returns. The header is kept as the editor keeps the models it places, so that the
// model's file and parameters are found again from it: the name as ":ALIAS\name.s" in the OEM
// code page, and one value entry per argument.
#include <algorithm>
#include <cstring>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "runtime/vm/frames_recording.h"

namespace kv {
namespace {

// A header this long would not leave room on a page for what follows it.
constexpr size_t kMaxHeader = 3999;

// The name a model record stores for a call written "{ALIAS}\rest".
std::string StoredModelName(std::string_view written) {
  std::string name(written);
  const size_t close = name.find('}');
  if (!name.empty() && name.front() == '{' && close != std::string::npos) {
    std::string rest = name.substr(close + 1);
    if (rest.empty() || rest.front() != '\\') rest.insert(0, 1, '\\');
    name = ":" + name.substr(1, close - 1) + rest;
  }
  const std::string upper = platform::AnsiUpperCase(name);
  if (upper.size() < 2 || upper.compare(upper.size() - 2, 2, ".S") != 0) name += ".s";
  return platform::AnsiToOem(name).substr(0, 255);
}

uint32_t ModelCall(std::string_view written, const std::vector<std::string>& arguments) {
  if (Dog.CurrentPage < 0) return 0;
  const std::string name = StoredModelName(written);
  std::string texts;
  std::vector<uint8_t> entries;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string t = arguments[i].substr(0, 255);
    entries.resize(entries.size() + sizeof(TDogModelEntry));
    const TDogModelEntryEdit entry(entries.data() + entries.size() - sizeof(TDogModelEntry));
    entry.SetIndex(static_cast<uint8_t>(i));
    entry.SetGroup(255);
    entry.SetTextAt(static_cast<uint16_t>(texts.size()));
    texts += static_cast<char>(t.size());
    texts += t;
    if (sizeof(TDogModel) + entries.size() + texts.size() > kMaxHeader) return 0;
  }
  const size_t length = sizeof(TDogModel) + entries.size() + texts.size();
  if (!DogAddRecord(kDogModel, static_cast<int>(length))) return 0;
  const uint32_t id = ++Dog.LastModelId;
  uint8_t* r = DogRecordPtr();
  const TDogModelEdit model(r);
  model.SetLength(static_cast<uint16_t>(length));
  model.SetName(ShortString(name));
  model.SetId(id);
  model.SetCarried(static_cast<int32_t>(arguments.size()));
  model.SetEntryCount(static_cast<uint16_t>(arguments.size()));
  model.SetTextLength(static_cast<uint16_t>(texts.size()));
  if (!entries.empty()) std::memcpy(r + sizeof(TDogModel), entries.data(), entries.size());
  std::memcpy(r + sizeof(TDogModel) + entries.size(), texts.data(), texts.size());
  Dog.Dirty = 1;
  return id;
}

void ModelReturn(uint32_t id) {
  if (Dog.CurrentPage < 0 || !DogNewRecord(kDogModelEnd)) return;
  TDogModelEndEdit(DogRecordPtr()).SetId(static_cast<int32_t>(id));
  Dog.Dirty = 1;
}

}  // namespace

void VezModelBrackets(bool on) {
  SetDogSubRecorders(on ? TDogSubRecorders{ModelCall, ModelReturn} : TDogSubRecorders{});
}

}  // namespace kv
