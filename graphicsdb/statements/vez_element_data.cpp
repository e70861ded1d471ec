// GETDATA and PUTDATA: element records of the base as elements of program structures and
// back; a model header also gives its parameters and its element addresses.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_model_params.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_element_image.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_set_values.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/sets/sets_stores.h"

namespace kv {

TDogStructTarget DogLastPutTarget;

namespace {

using namespace vez;

constexpr int kContourElementImage = 60;

// The address the last GETDATA with a pick point found.
TDogAddress LastPicked{-1, -1};

TDogCodeSet DataDefaultCodes() {
  return TDogCodeSet::Of({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 27, 29, 30, 34, 35});
}

StructHeap* Structs() {
  TSetsStores* s = SetsStores();
  return s ? s->Structs.get() : nullptr;
}

int32_t Rounded(double v) { return static_cast<int32_t>(std::lround(std::clamp(v, -2e9, 2e9))); }

// Writes `image` over element `index` of the structure; its bytes past the image stay.
void PutImage(int32_t structId, int32_t index, const std::vector<uint8_t>& image) {
  StructHeap* heap = Structs();
  TStructDesc* d = heap ? heap->FindStruct(structId) : nullptr;
  if (!d) {
    ErrorByte = err::vez::StructureNotFound;
    return;
  }
  std::vector<uint8_t> element(d->RecSize, 0);
  if (index <= d->Count) heap->GetElement(structId, index, element.data());
  std::memcpy(element.data(), image.data(), std::min(image.size(), element.size()));
  heap->PutElement(structId, index, element.data());
}

// The point count of the point list behind the current record; the position stays.
double FollowingPointCount() {
  const TDogSavedPosition at = DogSavePositionState();
  const uint8_t next = DogStep();
  const double count = next == kDogRefList ? DogPointListCount(DogRecordPtr()) : 0;
  DogRestorePositionState(at);
  return count;
}

}  // namespace

bool DogCurrentRecordImage(TDogImageForm form, std::vector<uint8_t>& image) {
  const uint8_t code = DogCode();
  const double count = code == kDogStroke || code == kDogFill || code == kDogStrokeU ? FollowingPointCount() : 0;
  return DogRecordImage(form, DogRecordPtr(), DogRecordLength(Dog.Offset), {Dog.CurrentPage, Dog.Offset}, count,
                        image);
}

int VezListElement(int32_t n, int outsideList) {
  const uint8_t next = DogStep();
  if (next != kDogRefList) return outsideList;
  const uint8_t* list = DogRecordPtr();
  const int16_t count = TDogRefListHeadView(list).Count();
  constexpr int kHead = sizeof(TDogRefListHead), kEntry = sizeof(TDogRefEntry);
  if (n < 1 || n > count || kHead + kEntry * n > DogRecordLength(Dog.Offset)) return outsideList;
  TDogRefEntry e;
  std::memcpy(&e, list + kHead + kEntry * (n - 1), sizeof e);
  if (!DogSetPointer(e.Page, e.Offset)) return err::vez::ElementNotReached;
  const uint8_t code = DogCode();
  return (code >= kDogCut && code <= kDogBox) || code == kDogKont ? 0 : err::vez::ElementNotReached;
}

namespace {

// ---------------------------------------------------------------------------------- GETDATA

struct TGetOperands {
  int32_t Struct = -1, Index = 1;
  bool HaveAddress = false, HavePoint = false, HaveNumber = false, Contour = false, DogFind = false,
       Inter = false, HaveModel = false;
  TDogAddress Address{-1, -1};
  double X = 0, Y = 0;
  int32_t Number = 0;
  int32_t Sets[2] = {0, 0};
  int SetCount = 0;
  int CodeWord = 0;
  uint32_t ModelId = 0;
  int NumberVar = 0;
};

bool StructOperand(int i, int32_t& value, bool index) {
  const double v = Vez.NumberAt(i);
  if (!(v >= 0 && v <= (index ? 65536 : 32767))) {
    ErrorByte = err::vez::StructNumberRange;
    return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

bool ReadGetOperands(TGetOperands& o) {
  bool haveStruct = false;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kSetsStruct) {
      if (!haveStruct) {
        if (!StructOperand(i, o.Struct, false)) return false;
        haveStruct = true;
      } else if (!StructOperand(i, o.Index, true)) {
        return false;
      }
      ++i;
    } else if (t == kP) {
      TElementOperand e;
      if (!ElementAt(i, e) || !e.Defined) {
        ErrorByte = err::vez::PointUndefined;
        return false;
      }
      o.HavePoint = true;
      o.X = e.X;
      o.Y = e.Y;
      i += 4;
    } else if (t == kK) {
      o.Contour = true;
      i += 4;
    } else if (t == kN) {
      o.HaveNumber = true;
      o.Number = Rounded(Vez.NumberAt(i));
      ++i;
    } else if (t == kSetsSet) {
      if (o.SetCount < 2) o.Sets[o.SetCount++] = Rounded(Vez.NumberAt(i));
      ++i;
    } else if ((t >= 104 && t <= 111) || (t >= 113 && t <= 119)) {
      o.CodeWord = t - 100;
      ++i;
    } else if (t == kFill || t == kStrokeU) {
      o.CodeWord = t == kFill ? kDogFill : kDogStrokeU;
      ++i;
    } else if (t == kGetModel) {
      o.HaveModel = true;
      o.ModelId = static_cast<uint32_t>(Rounded(Vez.NumberAt(i)));
      ++i;
    } else if (t == kInter) {
      o.Inter = true;
      ++i;
    } else if (t == kGetBlock) {
      if (!(Vez.NumberAt(i) >= 0 && Vez.NumberAt(i) <= 65535)) {
        ErrorByte = err::vez::PointUndefined;
        return false;
      }
      ++i;  // kept by the statement, not used in the selection
    } else if (t == kDogFind) {
      o.DogFind = true;
      ++i;
    } else if (Vez.IsNumberAt(i) && i + 1 <= Vez.Count && Vez.IsNumberAt(i + 1) && !o.HaveAddress) {
      o.HaveAddress = true;
      o.Address = {Rounded(Vez.NumberAt(i)), Rounded(Vez.NumberAt(i + 1))};
      i += 2;
    } else if (IsNumberVariable(i)) {
      o.NumberVar = i;
      ++i;
    } else {
      ErrorByte = err::vez::PointUndefined;
      return false;
    }
  }
  if (!haveStruct) {
    ErrorByte = err::vez::TooFewOperands;
    return false;
  }
  return true;
}

bool AtAddress(const TGetOperands& o) { return o.HaveAddress && DogSetPointer(o.Address.Page, o.Address.Offset); }

bool FindModel(uint32_t id) {
  DogReadPage(Dog.Segment);
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
    if (c == kDogModel && TDogModelView(DogRecordPtr()).Id() == id) return true;
  return false;
}

bool ListCode(int code) { return code == kDogStroke || code == kDogFill || code == kDogStrokeU; }

// The record a point picks; false with nothing found or not confirmed.
bool Pick(const TGetOperands& o) {
  if (o.CodeWord == 0 && LastPicked.Page >= 0) return DogSetPointer(LastPicked.Page, LastPicked.Offset);
  DogFind.FindCodes = o.CodeWord ? TDogCodeSet::Of({o.CodeWord}) : DataDefaultCodes();
  DogFind.FindX = o.X;
  DogFind.FindY = o.Y;
  double distance = 0;
  int32_t count = 0;
  const bool found = ListCode(o.CodeWord) ? DogFindStrokes(count) : DogFindElement(distance, false);
  if (!found || !DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset)) return false;
  if (o.Inter && !VezConfirmElement()) return false;
  LastPicked = {Dog.CurrentPage, Dog.Offset};
  return true;
}

// The model's parameters (name, value pairs) and its element addresses into the two sets.
void ModelSets(const TGetOperands& o) {
  const TDogSavedPosition header = DogSavePositionState();
  const uint8_t* r = DogRecordPtr();
  const int length = DogRecordLength(Dog.Offset);
  if (o.Sets[0] > 0 && OpenValueSet(o.Sets[0])) {
    const TDogModelView model(r);
    constexpr size_t kEntry = sizeof(TDogModelEntry);
    const uint16_t entries = model.EntryCount();
    const int textArea = static_cast<int>(sizeof(TDogModel) + kEntry * entries);
    auto entry = [&](int e) { return TDogModelEntryView(r + sizeof(TDogModel) + kEntry * e); };
    if (DogReadModelParams(model.Name().View()) &&
        !DogModelParams.empty()) {
      size_t param = 0;
      for (int e = 0; e < entries && param < DogModelParams.size();) {
        if (sizeof(TDogModel) + kEntry * (e + 1) > static_cast<size_t>(length)) break;
        const int at = entry(e).TextAt();
        std::string value;
        if (textArea + at < length) {
          const uint8_t* s = r + textArea + at;
          value.assign(reinterpret_cast<const char*>(s + 1), std::min<int>(s[0], length - textArea - at - 1));
        }
        const std::string& pname = DogModelParams[param++].Name;
        AddSetText(o.Sets[0], pname);
        if (!pname.empty() && pname.back() == '$') {
          AddSetText(o.Sets[0], value);
        } else {
          double v = 0;
          char* end = nullptr;
          const std::string text = value;
          v = std::strtod(text.c_str(), &end);
          if (text.empty() || end == text.c_str() || *end != '\0') v = 0;
          AddSetNumber(o.Sets[0], v);
        }
        // The other entries of an array's group are passed over.
        const uint8_t group = entry(e).Group();
        ++e;
        if (group != 255)
          while (e < entries && sizeof(TDogModel) + kEntry * (e + 1) <= static_cast<size_t>(length) &&
                 entry(e).Group() == group)
            ++e;
      }
    }
  }
  if (o.Sets[1] > 0 && OpenValueSet(o.Sets[1])) {
    DogRestorePositionState(header);
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) {
      if (c < kDogContourLast || c > kDogContourArc) {
        AddSetNumber(o.Sets[1], Dog.CurrentPage);
        AddSetNumber(o.Sets[1], Dog.Offset);
      }
      if (c == kDogModelEnd) break;
    }
  }
  DogRestorePositionState(header);
}

// The contour head's elements into consecutive structure elements.
void GetContourElements(const TGetOperands& o) {
  if (DogCode() != kDogKont) {
    ErrorByte = err::vez::WrongElementCode;
    return;
  }
  const uint16_t n = TDogKontView(DogRecordPtr()).Count();
  for (uint16_t k = 0; k < n; ++k) {
    const uint8_t code = DogStep();
    if (code < kDogContourLast || code > kDogContourArc) break;
    const uint8_t* r = DogRecordPtr();
    std::vector<uint8_t> image(kContourElementImage, 0);
    // The element's head is read as every record's: length, block and layer.
    const TDogShortHeadView head(r);
    const TDogContourElementView element(r);
    const int32_t codeInt = code, block = static_cast<int16_t>(head.Block()), layer = head.Layer();
    const double size = head.Length();
    std::memcpy(image.data(), &codeInt, 4);
    std::memcpy(image.data() + 4, &size, 8);
    std::memcpy(image.data() + 12, &block, 4);
    std::memcpy(image.data() + 16, &layer, 4);
    const double values[5] = {element.X(), element.Y(), element.A(), element.B(), element.C()};
    for (int v = 0; v < 5; ++v) std::memcpy(image.data() + 20 + 8 * v, &values[v], 8);
    PutImage(o.Struct, o.Index + k, image);
    if (ErrorByte) return;
  }
}

void GetData() {
  TGetOperands o;
  if (!ReadGetOperands(o)) return;
  TVezKeptState kept;
  DogReadPage(Dog.Segment);
  bool picked = false;
  if (o.DogFind) {
    if (!DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset)) {
      ErrorByte = err::vez::ElementNotReached;
      return;
    }
  } else if (o.HaveModel) {
    if (!FindModel(o.ModelId)) {
      ErrorByte = err::vez::ElementNotReached;
      return;
    }
  } else if (!o.HavePoint) {
    if (o.HaveNumber && ListCode(o.CodeWord)) {
      if (!AtAddress(o) || DogCode() != o.CodeWord) {
        ErrorByte = err::vez::WrongElementCode;
        return;
      }
      if (const int error = VezListElement(o.Number, err::vez::StructNumberRange)) {
        ErrorByte = static_cast<uint8_t>(error);
        return;
      }
    } else if (o.Contour) {
      if (!AtAddress(o)) {
        ErrorByte = err::vez::WrongElementCode;
        return;
      }
    } else if (o.HaveNumber && o.Number >= 0) {
      DogFind.FindCodes = o.CodeWord ? TDogCodeSet::Of({o.CodeWord}) : DataDefaultCodes();
      DogReadPage(Dog.Segment);
      if (!DogFindNext(o.Number, true, false) || !DogSetPointer(DogFind.FindedAdr.Page, DogFind.FindedAdr.Offset)) {
        ErrorByte = err::vez::ElementNotReached;
        return;
      }
    } else if (o.HaveAddress) {
      if (!AtAddress(o)) {
        ErrorByte = err::vez::WrongElementCode;
        return;
      }
    } else {
      return;
    }
  } else {
    if (!Pick(o)) {
      DogFind.FindedFlag = 0;
      return;
    }
    picked = true;
    const int code = DogCode() == kDogContourLast ? int{kDogKont} : DogCode();
    if (o.NumberVar) SetNumberVariable(o.NumberVar, code);
    DogFind.FindedFlag = 1;
    const TDogCodeSet filter = o.CodeWord ? TDogCodeSet::Of({o.CodeWord}) : DataDefaultCodes();
    if (!filter.Has(code)) {
      ErrorByte = err::vez::ElementNotReached;
      return;
    }
  }
  StructHeap* heap = Structs();
  if (!heap || !heap->FindStruct(o.Struct)) {
    ErrorByte = err::vez::StructureNotFound;
    return;
  }
  if (o.Contour) {
    GetContourElements(o);
    return;
  }
  std::vector<uint8_t> image;
  if (DogCurrentRecordImage(TDogImageForm::Data, image)) PutImage(o.Struct, o.Index, image);
  if (ErrorByte) return;
  if (DogCode() == kDogModel) ModelSets(o);
  if (picked && o.NumberVar) {
    using TLineIndexFn = int32_t (*)(int32_t, int32_t);
    if (auto line = KcadFunction<TLineIndexFn>(TKcadFn::kcadGetLineIndex))
      SetNumberVariable(o.NumberVar, line(Dog.CurrentPage, Dog.Offset));
  }
}

// ---------------------------------------------------------------------------------- PUTDATA

struct TPutOperands {
  int32_t Struct = -1, Index = 1, Count = 1;
  int32_t ContourStruct = -1, ContourIndex = 1;
  bool Erase = false, Update = false, Redraw = false, ActSet = false, Contour = false;
  int32_t Mode = 0;
};

bool ReadPutOperands(TPutOperands& o) {
  int structCells = 0, numbers = 0;
  bool contourNext = false;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kSetsStruct) {
      const double v = Vez.NumberAt(i);
      if (contourNext) {
        if (!(v >= 0 && v <= 32767) || v != std::floor(v)) return ErrorByte = err::vez::StructNumberRange, false;
        o.ContourStruct = static_cast<int32_t>(v);
        contourNext = false;
        continue;
      }
      if (structCells == 0) {
        if (!(v >= 0 && v <= 32767) || v != std::floor(v)) return ErrorByte = err::vez::StructNumberRange, false;
        o.Struct = static_cast<int32_t>(v);
      } else if (structCells == 1) {
        o.Index = Rounded(v);
      } else {
        o.Count = Rounded(v);
      }
      ++structCells;
    } else if (t == kK) {
      o.Contour = true;
      contourNext = true;
      i += 3;
    } else if (t == kErase) {
      o.Erase = true;
    } else if (t == kUpdate) {
      o.Update = true;
    } else if (t == kGetKcadEl) {
      o.Redraw = true;
    } else if (t == kMode) {
      o.Mode = Rounded(Vez.NumberAt(i));
    } else if (t == kKcadActSet) {
      o.ActSet = true;
    } else if (Vez.IsNumberAt(i) && structCells > 0 && numbers < 2) {
      // The index and the count behind the structure.
      (numbers == 0 ? o.Index : o.Count) = Rounded(Vez.NumberAt(i));
      ++numbers;
    } else if (IsNumberVariable(i)) {
      // accepted, as the statement always took one
    } else {
      ErrorByte = err::vez::BadOperand;
      return false;
    }
  }
  if (o.Erase && o.Update) {
    ErrorByte = err::vez::BadOperand;
    return false;
  }
  if (o.Struct < 0) {
    ErrorByte = err::vez::TooFewOperands;
    return false;
  }
  if (o.Index < 1 || o.Index > 65535) {
    ErrorByte = err::vez::StructNumberRange;
    return false;
  }
  return true;
}

// Element `index` of the structure; false (the error set) without it.
bool ReadElement(int32_t structId, int32_t index, std::vector<uint8_t>& element) {
  StructHeap* heap = Structs();
  TStructDesc* d = heap ? heap->FindStruct(structId) : nullptr;
  if (!d) {
    ErrorByte = err::vez::StructureNotFound;
    return false;
  }
  if (index > d->Count) {
    ErrorByte = err::vez::StructNumberRange;
    return false;
  }
  element.assign(std::max<size_t>(d->RecSize, kDogImageHead), 0);
  heap->GetElement(structId, index, element.data());
  return ErrorByte == 0;
}

void DrawXor(bool grips) {
  DogDrawElem(1, -1, nullptr);
  if (grips && DogWalkHooks.DrawActivePoints) DogWalkHooks.DrawActivePoints();
}

void EditorCall(const char* name) {
  if (auto f = reinterpret_cast<void (*)()>(KcadLookup(name))) f();
}

void Redraw(int32_t mode) {
  const TDogSavedPosition at = DogSavePositionState();
  switch (mode) {
    case 1:
    case 11: DrawXor(false); break;
    case 2:
    case 12:
      DrawXor(mode == 2);
      DogRestorePositionState(at);
      EditorCall("CallUpdateObject");
      break;
    case 3:
    case 13:
      DogDrawElem(0, 255, nullptr);
      Dog.LastWritten = {-1, -1};
      EditorCall("CallLoadObject");
      break;
    case 4:
    case 14:
      DogDrawElem(0, -1, nullptr);
      EditorCall("CallResetObject");
      DogFind.FindedAdr = {-1, 0};
      DogOutSegmToKcad(true, false, -1, TDogWindow{});
      break;
    default: break;
  }
  DogRestorePositionState(at);
  Dog.Dirty = 1;
}

void AddAddressToActiveSet(TDogAddress a) {
  TDogSelection& s = DogSelection;
  if (s.ActiveSet == 0)
    if (TSetsStores* stores = SetsStores(); stores && stores->Sets) s.ActiveSet = stores->Sets->FreeId();
  if (s.ActiveSet != 0) DogSetAppend(s.ActiveSet, a);
}

// The contour elements of a head just written, from the second structure.
int WriteContourElements(const TPutOperands& o, bool update) {
  const uint16_t n = TDogKontView(DogRecordPtr()).Count();
  for (uint16_t k = 0; k < n; ++k) {
    std::vector<uint8_t> e;
    if (!ReadElement(o.ContourStruct, o.ContourIndex + k, e)) return ErrorByte;
    int32_t code;
    std::memcpy(&code, e.data(), 4);
    if (update) {
      const uint8_t c = DogStep();
      if (c < kDogContourLast || c > kDogContourArc) return 0;
    } else {
      if (code < kDogContourLast || code > kDogContourArc || !DogNewRecord(static_cast<uint8_t>(code)))
        return err::vez::RecordNotWritable;
    }
    uint8_t* r = DogRecordPtr();
    double size;
    int32_t block, layer;
    std::memcpy(&size, e.data() + 4, 8);
    std::memcpy(&block, e.data() + 12, 4);
    std::memcpy(&layer, e.data() + 16, 4);
    const TDogShortHeadEdit head(r);
    head.SetLength(static_cast<uint16_t>(std::clamp(std::round(std::fabs(size)), 0.0, 65535.0)));
    head.SetBlock(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(block, -32768, 32767))));
    head.SetLayer(static_cast<uint8_t>(layer));
    const TDogContourElementEdit element(r);
    void (TDogContourElementEdit::*const setters[5])(Real48) const = {
        &TDogContourElementEdit::SetXRaw, &TDogContourElementEdit::SetYRaw, &TDogContourElementEdit::SetARaw,
        &TDogContourElementEdit::SetBRaw, &TDogContourElementEdit::SetCRaw};
    for (int v = 0; v < 5; ++v) {
      double d;
      std::memcpy(&d, e.data() + 20 + 8 * v, 8);
      Real48 x{};
      Real48TryEncode(d, x);
      (element.*setters[v])(x);
    }
    Dog.Dirty = 1;
  }
  return 0;
}

// One structure element written; false after an error.
bool PutOne(const TPutOperands& o, int32_t index) {
  std::vector<uint8_t> element;
  DogLastPutTarget = {static_cast<uint16_t>(o.Struct), static_cast<uint16_t>(index)};
  if (!ReadElement(o.Struct, index, element)) return false;
  int32_t page, offset, code;
  std::memcpy(&page, element.data(), 4);
  std::memcpy(&offset, element.data() + 4, 4);
  std::memcpy(&code, element.data() + 8, 4);
  const bool existing = o.Erase || o.Update;
  if (!existing) {
    // The code is checked before anything is appended: a record that cannot be written
    // would stay behind in the chain.
    if (code < 0 || code > 255 || !DogImageWritable(static_cast<uint8_t>(code))) {
      ErrorByte = err::vez::RecordNotWritable;
      return false;
    }
    DogReadPage(Dog.Segment);
    DogSegmEnd();
    if (!DogNewRecord(static_cast<uint8_t>(code))) {
      ErrorByte = err::vez::RecordNotWritable;
      return false;
    }
    page = Dog.CurrentPage;
    offset = Dog.Offset;
    std::memcpy(element.data(), &page, 4);
    std::memcpy(element.data() + 4, &offset, 4);
    Structs()->PutElement(o.Struct, index, element.data());
    if (o.ActSet) AddAddressToActiveSet({page, offset});
  } else {
    if (!DogSetPointer(page, offset) || DogCode() != code) {
      ErrorByte = err::vez::ElementNotReached;
      return false;
    }
    if (o.Redraw && (o.Mode == 2 || o.Mode == 12)) {
      const TDogSavedPosition at = DogSavePositionState();
      DrawXor(o.Mode == 2);
      DogRestorePositionState(at);
    }
    if (o.Erase) {
      using TDeleteModeFn = void (*)(int32_t);
      auto deleteMode = code == kDogSizeR ? KcadFunction<TDeleteModeFn>(TKcadFn::kcadSetDeleteMode) : nullptr;
      if (deleteMode) deleteMode(1);
      DogDeleteRecord(true);
      if (deleteMode) deleteMode(0);
      Dog.Dirty = 1;
      return true;
    }
    if (!DogImageWritable(static_cast<uint8_t>(code))) {
      ErrorByte = err::vez::RecordNotWritable;
      return false;
    }
  }
  const TDogSavedPosition at = DogSavePositionState();
  Dog.Dirty = 1;
  if (const int error = DogImageToRecord(element.data(), element.size(), DogRecordPtr())) {
    ErrorByte = static_cast<uint8_t>(error);
    return false;
  }
  if (code == kDogKont && o.Contour && o.ContourStruct >= 0) {
    if (const int error = WriteContourElements(o, o.Update)) {
      ErrorByte = static_cast<uint8_t>(error);
      return false;
    }
    DogRestorePositionState(at);
  }
  if (o.Redraw) Redraw(o.Mode);
  // An element erased from the screen is no longer the one last written.
  const bool erased = o.Redraw && (o.Mode == 3 || o.Mode == 13);
  Dog.LastWritten = erased ? TDogAddress{-1, -1} : TDogAddress{at.Page, at.Offset};
  return true;
}

void PutData() {
  TPutOperands o;
  if (!ReadPutOperands(o)) return;
  int32_t pen = -1;
  if (TKGRView* v = GR()) pen = v->penColorIndex;
  for (int32_t k = 0; k < std::max(o.Count, 1); ++k)
    if (!PutOne(o, o.Index + k)) break;
  if (Dog.LastWritten.Page >= 0) DogSetPointer(Dog.LastWritten.Page, Dog.LastWritten.Offset);
  if (pen >= 0) DogSetColor(pen);
}

}  // namespace

void InstallVezElementDataStatements() {
  VezSetHandler(kGetData, GetData);
  VezSetHandler(kPutData, PutData);
}

}  // namespace kv
