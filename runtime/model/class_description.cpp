/*
 * Reads class descriptions from text into a tree of TKClass objects and manages which folder each
 * loaded object came from. A TClTrans works one token ahead: ReadDescription handles the class
 * header and hands each section to Properties, Objects or Methods, while parents and contained
 * objects are read by nested readers on files of their own. Nested readers share the error list
 * and class table, but each counts its own errors, so the caller adds the count. Syntax errors are
 * collected while reading goes on where it can; exceptions are turned into a message box by the
 * compile functions.
 */
#include "runtime/model/class_description.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/dma.h"
#include "core/stream.h"
#include "core/unaligned.h"
#include "platform/ansi_text.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "runtime/model/class_model.h"

namespace kv {

namespace {

// Deeper trees (and records) are runaway descriptions, not models; stored models hold no
// deeper records either.
constexpr int kMaxDescriptionDepth = 64;
constexpr int kErrTooDeep = 30;
constexpr int kErrTooLarge = 31;

// Names compared through here ignore letter case, so PART and part are the same word.
bool SameDescText(std::string_view a, std::string_view b) { return platform::AnsiSameText(a, b); }

bool ReadWholeFile(std::string_view file, std::string& text) {
  // Binary mode hands the bytes to the reader unchanged on each platform.
  std::ifstream in(platform::NativePath(file), std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Keeps the separator, so a name can be appended directly: "m/a.kcs" gives "m/". A bare file name
// gives an empty folder.
std::string DescriptionFolderOf(std::string_view file) {
  const size_t cut = file.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string() : std::string(file.substr(0, cut + 1));
}

// Stores a scalar read into buf as the property's value; buf's text is freed.
void SetFromBuffer(TKClass& object, int32_t index, int32_t type, const uint8_t* buf) {
  // For a string, buf holds the string pointer, so the pointer itself is passed on; for the other
  // types the address of buf is passed. memcpy is used because buf has no alignment of its own.
  if (type == kRecString) {
    PHeapStr h;
    std::memcpy(&h, buf, sizeof h);
    object.SetPropertyData(index, h, false);
    HeapStrFree(h);
  } else {
    object.SetPropertyData(index, buf, false);
  }
}

// The property's value must already be a list: Property calls MakeList before InitialValue gets
// here. Writing at index Count() adds behind the last item.
void AppendToList(TKProperty& p, const void* item) {
  auto* list = static_cast<TDMA*>(p.Value);
  list->PutItem(list->Count(), item);
}

}  // namespace

TClassTable& GlobalClassTable() {
  static TClassTable table;
  return table;
}

TClTrans::TClTrans(std::vector<std::string>& errors, TClassTable& table)
    : TAnalizator(errors), table_(table) {}

// The nested reader gets its own token state and a copy of the parent chain, so what it pushes
// there does not reach the outer reader. Its depth is one more, which is what finally stops a
// runaway tree.
TClTrans::TClTrans(TClTrans& parent)
    : TAnalizator(parent.Errors),
      table_(parent.table_),
      depth_(parent.depth_ + 1),
      parents_(parent.parents_) {}

// The folder of the current description wins over the working directory. With "m/a.kcs" being
// read, "b.kcs" is tried as "m/b.kcs" first, then as given. If neither exists the first form is
// returned, so the caller's own check fails on it.
std::string TClTrans::Resolve(std::string_view name) const {
  if (platform::IsAbsolutePathText(name)) return std::string(name);
  const std::string beside = DescriptionFolderOf(FileName) + std::string(name);
  if (platform::FileExists(beside) || !platform::FileExists(name)) return beside;
  return std::string(name);
}

// The result is the number of errors, 0 meaning success. An empty file is reported like a missing
// one, before the scanner is started.
int32_t TClTrans::ReadClass(std::string_view file, std::string_view objectName,
                            TKClass*& object) {
  std::string text;
  if (!ReadWholeFile(file, text) || text.empty()) {
    Error(classmsg::NoClassFile);
    return ErrorCount;
  }
  return ReadClassText(file, text, objectName, object);
}

int32_t TClTrans::ReadClassText(std::string_view file, std::string_view text,
                                std::string_view objectName, TKClass*& object) {
  if (!object) return ErrorCount;
  OpenText(file, text);
  ReadDescription(object, objectName);
  Reset();
  return ErrorCount;
}

// The nested count is added here because the two readers count apart; without it a broken
// contained object would leave the outer result at 0.
int32_t TClTrans::ReadNested(std::string_view file, std::string_view objectName,
                             TKClass* object) {
  TClTrans nested(*this);
  nested.ReadClass(file, objectName, object);
  ErrorCount += nested.ErrorCount;
  return nested.ErrorCount;
}

bool TClTrans::IsSectionWord() const {
  return Token == kKwProperty || Token == kKwObject || Token == kKwMethod || Token == kKwEnd ||
         Token == kTokEnd;
}

// Error recovery: stops behind the next semicolon, or in front of a section word or the end of the
// text, which the section loops must still see. In "a: foo; b: REAL;" the error at foo resumes at
// b.
void TClTrans::SkipDeclaration() {
  while (!IsSectionWord() && Token != kTokSemicolon) NextToken();
  if (Token == kTokSemicolon) NextToken();
}

// On a match the token stays current and the caller steps past it. On false the error is already
// reported and the declaration skipped, so callers just go on with the next one.
bool TClTrans::ExpectOrSkip(int32_t token, int code) {
  if (Token == token) return true;
  Error(code);
  SkipDeclaration();
  return false;
}

// True also when there is no comma, as the comment may be left out. False means a comma without a
// string, with the declaration already skipped.
bool TClTrans::OptionalComment(std::string& comment) {
  if (Token != kTokComma) return true;
  NextToken();
  if (!ExpectOrSkip(kTokString, 20)) return false;
  comment = StrValue;
  NextToken();
  return true;
}

void TClTrans::ReadDescription(TKClass* object, std::string_view objectName) {
  // The name is given only once the object has a class name and is not virtual, so this runs at
  // the start of each turn and again after a break. objectName must not refer to the object's own
  // name, which is freed before the new one is made; ReadParent therefore passes a copy.
  auto nameObject = [&] {
    if (HeapStrLength(object->FClassName) > 0 && !object->IsVirtual()) {
      HeapStrFree(object->FObjectName);
      object->FObjectName = HeapStrNew(objectName);
    }
  };
  NextToken();
  while (true) {
    nameObject();
    object->SetSourceFile(FileName);
    // The normal way out. After a class's END the loop comes back here, and a further description
    // in the same text would be read into the same object.
    if (Token == kTokEnd) return;
    if (Token != kTokIdent) {
      Error(classmsg::ExpectedClassName);
      break;
    }
    const std::string className = TokenText;
    int32_t index;
    // Stops trees whose nesting never ends, whether through contained objects or parents, since
    // both kinds of nested reader count one deeper.
    if (depth_ >= kMaxDescriptionDepth) {
      Error(classmsg::RecursiveModelTree);
      break;
    }
    // A class already known may be used many times, but not inside itself. If A contains B and B
    // contains an object of class A, the walk over the owners from the inner object meets B and
    // then A, and the description is refused.
    if (table_.FindClassByClassName(className, index)) {
      bool recursive = false;
      for (TKClass* o = object->Owner; o; o = o->Owner)
        if (HeapStrCompareTextStr(o->FClassName, className) == 0) recursive = true;
      if (recursive) {
        Error(classmsg::RecursiveModelTree);
        break;
      }
    }
    // Set before the sections are read, because nested readers compare their class name with it
    // through the owner chain.
    HeapStrFree(object->FClassName);
    object->FClassName = HeapStrNew(className);
    table_.Add(object);
    NextToken();
    if (Token != kTokEqual) {
      Error(classmsg::ExpectedEquals);
      break;
    }
    NextToken();
    if (Token != kKwClass) {
      Error(classmsg::ExpectedClass);
      break;
    }
    NextToken();
    if (Token == kTokLParen) {
      NextToken();
      if (Token != kTokIdent) {
        Error(classmsg::ExpectedClassName);
        break;
      }
      const std::string parent = TokenText;
      NextToken();
      if (Token != kTokRParen) {
        Error(classmsg::ExpectedRightParen);
        break;
      }
      NextToken();
      // PART stands for no parent, so no file is looked for. A real parent is read before the
      // class's own sections, which lets a property declared below replace the inherited one.
      if (!SameDescText(parent, "PART") && !ReadParent(object, parent)) break;
    }
    if (Token == kTokComma) {
      NextToken();
      if (Token != kKwReadOnly) {
        Error(classmsg::ExpectedReadOnly);
        break;
      }
      object->ReadOnly = 1;
      NextToken();
    }
    bool ended = false;
    bool stop = false;
    // Sections may come in any order and repeat. The results of the section readers are not looked
    // at: one that gave up leaves its token current, and unless that is a section word the default
    // case reports it and ends the class. A missing END ends there too.
    while (!ended && !stop) {
      switch (Token) {
        case kKwProperty:
          NextToken();
          Properties(object);
          break;
        case kKwObject:
          NextToken();
          Objects(object);
          break;
        case kKwMethod:
          NextToken();
          Methods(object);
          break;
        case kKwEnd:
          NextToken();
          ended = true;
          break;
        default:
          Error(classmsg::BadCharacter);
          stop = true;
          break;
      }
    }
    if (stop) break;
  }
  nameObject();
}

// Reads the parent's description into the same object, which so receives its members. The chain of
// parent names catches loops: with A(B) and B(A), reading A adds B, reading B adds A, and the
// second request for B is refused. Errors inside the parent are counted but do not make this
// return false.
bool TClTrans::ReadParent(TKClass* object, const std::string& parentName) {
  for (const std::string& p : parents_)
    if (SameDescText(p, parentName)) {
      Error(classmsg::RecursiveModelTree);
      return false;
    }
  const std::string file = Resolve(parentName + ".kcs");
  // The nested reader frees the object's class name and sets its own and the parent's file, so
  // both are saved here. The duplicate is handed back to the object afterwards and must not be
  // freed as well.
  PHeapStr className = HeapStrDup(object->FClassName);
  const std::string fileName = object->FileName;
  TClTrans nested(*this);
  nested.parents_.push_back(parentName);
  nested.ReadClass(file, HeapStrToStr(object->FObjectName), object);
  ErrorCount += nested.ErrorCount;
  // The object stays of its own class, described by its own file.
  HeapStrFree(object->FClassName);
  object->FClassName = className;
  object->SetSourceFile(fileName);
  return true;
}

bool TClTrans::Properties(TKClass* object) {
  while (Token == kTokIdent)
    if (!Property(object)) return false;
  return true;
}

// Checks that the current token fits the type and stores its value, leaving the token for the
// caller to step past. On false nothing has been written. A string is stored as a new heap string
// which the caller must then take care of. The stores are unaligned because place may lie anywhere
// inside a record.
bool TClTrans::ScalarValue(int32_t type, uint8_t* place) {
  switch (type) {
    case kRecString:
      if (Token != kTokString) return false;
      StoreUnaligned(place, HeapStrNew(StrValue));
      return true;
    case kRecChar:
      if (Token != kTokString) return false;
      // An empty string has no first character to take and gives a zero character.
      StoreUnaligned(place, StrValue.empty() ? '\0' : StrValue[0]);
      return true;
    case kRecInteger:
      if (Token != kTokInteger) return false;
      StoreUnaligned(place, IntValue);
      return true;
    case kRecReal:
      // Whole numbers are accepted for a real, so 3 need not be written as 3.0.
      if (Token != kTokInteger && Token != kTokReal) return false;
      StoreUnaligned(place, RealValue);
      return true;
    case kRecBoolean:
      if (Token != kKwTrue && Token != kKwFalse) return false;
      StoreUnaligned(place, static_cast<uint8_t>(BoolValue ? 1 : 0));
      return true;
    default: return false;
  }
}

// A record value: "(" fields ")" per element, an array field of more than one element in
// its own parentheses, several record elements each in theirs inside one more pair.
bool TClTrans::RecordValue(TKClass* object, TFldDiscriptor* field, uint8_t* place) {
  TRec& rec = object->Records;
  // Reads one record element, calling RecordValue again for each subfield. A value for each of
  // them is required; there is no way to leave one out.
  auto element = [&](uint8_t* at) {
    if (Token != kTokLParen) {
      Error(classmsg::ExpectedLeftParen);
      return false;
    }
    NextToken();
    bool first = true;
    for (auto& sub : *field->SubFields) {
      if (!first) {
        if (Token != kTokComma) {
          Error(classmsg::ExpectedComma);
          return false;
        }
        NextToken();
      }
      first = false;
      // Both offsets count from the same base, so their difference is the place within this
      // element: a field at 16 with a subfield at 20 writes to at + 4.
      if (!RecordValue(object, sub.get(), at + (sub->Offset - field->Offset))) return false;
    }
    if (Token != kTokRParen) {
      Error(classmsg::ExpectedRightParen);
      return false;
    }
    NextToken();
    return true;
  };
  // One element of either sort: a nested record reads its own parentheses and steps past them,
  // while a scalar needs the step here.
  auto one = [&](uint8_t* at) {
    if (field->HasSubFields()) return element(at);
    if (!ScalarValue(field->Kind, at)) {
      Error(classmsg::ExpectedConstantValue);
      return false;
    }
    NextToken();
    return true;
  };
  const int32_t size = rec.OneElementSize(field);
  // A single element has no outer pair. A record of two integers is written (1, 2), an array of
  // two such records ((1, 2), (3, 4)), and an array of three integers (1, 2, 3).
  if (field->Elements() == 1) return one(place);
  if (Token != kTokLParen) {
    Error(classmsg::ExpectedLeftParen);
    return false;
  }
  NextToken();
  for (int32_t e = 0; e < field->Elements(); ++e) {
    if (e > 0) {
      if (Token != kTokComma) {
        Error(classmsg::ExpectedComma);
        return false;
      }
      NextToken();
    }
    // The offset is worked out in 64 bits so that the product cannot overflow; with elements of 8
    // bytes the third one starts at 16.
    if (!one(place + static_cast<int64_t>(e) * size)) return false;
  }
  if (Token != kTokRParen) {
    Error(classmsg::ExpectedRightParen);
    return false;
  }
  NextToken();
  return true;
}

// Reads field declarations until a token that is not a name and leaves that token, normally END,
// for the caller to check. A bad field is skipped and reading goes on; false is kept for failures
// that end the whole section.
bool TClTrans::RecordFields(TKClass* object, TFldDiscriptor* parent, int depth) {
  TRec& rec = object->Records;
  // The property's own fields are depth 1, so depth 64 is still read and 65 is refused.
  if (depth > kMaxDescriptionDepth) {
    Error(kErrTooDeep);
    return false;
  }
  while (Token == kTokIdent) {
    const std::string name = TokenText;
    NextToken();
    if (!ExpectOrSkip(kTokColon, 12)) continue;
    NextToken();
    int32_t count = 1;
    if (Token == kKwArray) {
      NextToken();
      if (!ExpectOrSkip(kTokInteger, 19)) continue;
      count = IntValue;
      NextToken();
      if (!ExpectOrSkip(kKwOf, 15)) continue;
      NextToken();
    }
    TFldDiscriptor* field = nullptr;
    switch (Token) {
      case kKwInteger: field = rec.AddSubField(parent, name, kRecInteger, count); break;
      case kKwReal: field = rec.AddSubField(parent, name, kRecReal, count); break;
      // A set is kept as a string, here and in PropertyType.
      case kKwString:
      case kKwSet: field = rec.AddSubField(parent, name, kRecString, count); break;
      case kKwBoolean: field = rec.AddSubField(parent, name, kRecBoolean, count); break;
      case kKwChar: field = rec.AddSubField(parent, name, kRecChar, count); break;
      case kKwRecord: {
        field = rec.AddSubField(parent, name, kRecRecord, count);
        NextToken();
        // By now the word RECORD has been passed, so an optional comment can follow it directly,
        // before the first field.
        if (!OptionalComment(field->Comment)) continue;
        if (!RecordFields(object, field, depth + 1)) return false;
        if (Token != kKwEnd) {
          Error(classmsg::BadCharacter);
          return false;
        }
        break;
      }
      default:
        Error(classmsg::ExpectedTypeName);
        SkipDeclaration();
        continue;
    }
    // Passes the type word or the END of a nested record; both are still current here.
    NextToken();
    if (!OptionalComment(field->Comment)) continue;
    if (!ExpectOrSkip(kTokSemicolon, 7)) continue;
    NextToken();
  }
  return true;
}

// The type of a property: [ARRAY [n] OF] type word.
struct TClTrans::TPropertyType {
  int32_t Type = -1;
  bool IsArray = false;
  int32_t Count = 1;  // the array's count; 0 when none was given
};

// On success the type word stays current, because a record goes on from it differently than a
// scalar. ARRAY OF REAL gives Count 0 and ARRAY 3 OF REAL gives 3; RecordProperty insists on a
// count, while a scalar list takes its length from its values.
bool TClTrans::PropertyType(TPropertyType& t) {
  if (Token == kKwArray) {
    t.IsArray = true;
    NextToken();
    if (Token == kTokInteger) {
      t.Count = IntValue;
      NextToken();
    } else {
      t.Count = 0;
    }
    if (!ExpectOrSkip(kKwOf, 15)) return false;
    NextToken();
  }
  switch (Token) {
    case kKwInteger: t.Type = kRecInteger; return true;
    case kKwReal: t.Type = kRecReal; return true;
    case kKwString:
    case kKwSet: t.Type = kRecString; return true;
    case kKwBoolean: t.Type = kRecBoolean; return true;
    case kKwChar: t.Type = kRecChar; return true;
    case kKwRecord: t.Type = kRecRecord; return true;
    default:
      Error(classmsg::ExpectedTypeName);
      SkipDeclaration();
      return false;
  }
}

// Go means the declaration continues behind the record, Next that it was skipped after an error,
// Stop that the section cannot go on. On Go the record's END is still the current token.
TClTrans::TStep TClTrans::RecordProperty(TKClass* object, const std::string& name, int32_t index,
                                         TPropertyType& t, TFldDiscriptor*& field) {
  // After the error the type is treated as a single record, so the fields that follow are still
  // read and checked.
  if (t.IsArray && t.Count <= 0) {
    Error(classmsg::RecordArraySizeMissing);
    t.Count = 1;
    t.IsArray = false;
  }
  object->Records.AddField(name, t.IsArray ? t.Count : 1);
  // The new field is the last one. The pointer is kept for its comment, its subfields and later
  // its initial value.
  field = object->Records.Fields.back().get();
  NextToken();
  if (!OptionalComment(field->Comment)) return TStep::Next;
  if (!RecordFields(object, field, 1)) return TStep::Stop;
  if (!ExpectOrSkip(kKwEnd, 1)) return TStep::Next;
  // Has to come after the last subfield and before FieldFits, which judges the finished layout.
  object->Records.Rebuild();
  if (!object->Records.FieldFits(field)) {
    // Its value could not be given a block.
    Error(kErrTooLarge);
    // The property and its record type are removed together; either one left alone would have no
    // counterpart.
    object->DeleteProperty(object->FindProperty(name.c_str()));
    object->Records.DeleteField(name);
    object->Records.Rebuild();
    NextToken();  // past its END
    SkipDeclaration();
    return TStep::Next;
  }
  object->GetProperty(index)->Kind = t.IsArray ? kKindList : kKindSingle;
  return TStep::Go;
}

// Entered with the opening parenthesis current. Each constant becomes the property's value for a
// moment and is then appended to the array, so INTEGER (1, 2, 3) makes three appends. At least one
// value is required.
void TClTrans::ValuesAfterType(TKClass* object, int32_t index, int32_t type) {
  object->MakeArray(index);
  NextToken();
  while (true) {
    uint8_t buf[8] = {};
    if (!ScalarValue(type, buf)) {
      Error(classmsg::ExpectedPropertyValue);
      break;
    }
    SetFromBuffer(*object, index, type, buf);
    object->AppendArrayValue(index);
    NextToken();
    if (Token == kTokComma) {
      NextToken();
      continue;
    }
    if (Token != kTokRParen) Error(classmsg::ExpectedRightParen);
    break;
  }
  // After an error the closing parenthesis may not be current; then the token stays and Property
  // decides what follows.
  if (Token == kTokRParen) NextToken();
}

// Entered with the equals sign current. On false the rest of the declaration is already skipped,
// so Property goes on with the next one.
bool TClTrans::InitialValue(TKClass* object, int32_t index, const TPropertyType& t,
                            TFldDiscriptor* field, const std::string& name) {
  NextToken();
  if (t.Type == kRecRecord) {
    const int32_t size = object->Records.FieldSize(field);
    // Zeroed memory matters when the value breaks off half way: string places not yet reached hold
    // null when FreeFieldData goes through the block. One byte is the least asked for, because
    // calloc may return null for a size of 0.
    auto* value = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size > 0 ? size : 1), 1));
    if (!RecordValue(object, field, value)) {
      object->Records.FreeFieldData(field, value, name);
      std::free(value);
      SkipDeclaration();
      return false;
    }
    TKProperty* p = object->GetProperty(index);
    // The property takes over the block, so it is not freed here.
    p->Value = value;
    p->HasInitValue = 1;
    return true;
  }
  if (t.IsArray) {
    if (!ExpectOrSkip(kTokLParen, 25)) return false;
    NextToken();
    // An empty pair of parentheses is accepted and still counts as an initial value.
    while (Token != kTokRParen) {
      uint8_t buf[8] = {};
      // For an INTEGER list, (1, TRUE, 3) stores 1 and 3 without an error, while a token that is
      // no constant ends the declaration.
      if (ScalarValue(t.Type, buf)) {
        AppendToList(*object->GetProperty(index), buf);
      } else if (Token != kTokInteger && Token != kTokReal && Token != kTokString &&
                 Token != kKwTrue && Token != kKwFalse) {
        Error(classmsg::ExpectedPropertyValue);
        SkipDeclaration();
        return false;
      }  // a constant of another type is skipped
      NextToken();
      if (Token == kTokComma) {
        NextToken();
      } else if (!ExpectOrSkip(kTokRParen, 29)) {
        return false;
      }
    }
    NextToken();
    object->GetProperty(index)->HasInitValue = 1;
    return true;
  }
  uint8_t buf[8] = {};
  if (!ScalarValue(t.Type, buf)) {
    Error(classmsg::ExpectedPropertyValue);
    SkipDeclaration();
    return false;
  }
  SetFromBuffer(*object, index, t.Type, buf);
  object->GetProperty(index)->HasInitValue = 1;
  NextToken();
  return true;
}

// Reads attributes in any order; when one is repeated the last wins, and the old text is freed
// before the new one is stored. An unknown word after a comma is left current, and Property then
// reports the missing semicolon.
bool TClTrans::PropertyAttributes(TKClass* object, int32_t index) {
  while (Token == kTokComma) {
    NextToken();
    TKProperty* p = object->GetProperty(index);
    if (Token == kTokString) {
      HeapStrFree(p->PropComment);
      p->PropComment = HeapStrNew(StrValue);
    } else if (Token == kKwImport) {
      p->Access = kAccessImport;
    } else if (Token == kKwExport) {
      p->Access = kAccessExport;
    } else if (Token == kKwImpex) {
      p->Access = kAccessImpex;
    } else if (Token == kKwInter) {
      p->Inter = 1;
    } else if (Token == kKwPut) {
      NextToken();
      if (!ExpectOrSkip(kTokString, 18)) return false;
      HeapStrFree(p->PutProc);
      p->PutProc = HeapStrNew(StrValue);
    } else {
      break;  // not an attribute: the list ends here
    }
    NextToken();
  }
  return true;
}

// True means the next property can be read, even after an error that was skipped; false ends the
// section. The order below follows the text: type, values in parentheses, initial value,
// attributes, semicolon.
bool TClTrans::Property(TKClass* object) {
  const std::string name = TokenText;
  NextToken();
  if (!ExpectOrSkip(kTokColon, 12)) return true;
  NextToken();
  TPropertyType t;
  if (!PropertyType(t)) return true;
  // A property declared again (by a class over its parent) replaces the earlier one; two
  // of one name would leave record values and their types apart.
  object->DeleteProperty(object->FindProperty(name.c_str()));
  if (t.Type == kRecRecord) object->Records.DeleteField(name);
  const int32_t index = object->AddProperty(name, t.Type);
  TFldDiscriptor* field = nullptr;
  if (t.Type == kRecRecord) {
    const TStep step = RecordProperty(object, name, index, t, field);
    // Next becomes true and Stop false, matching this method's own result.
    if (step != TStep::Go) return step == TStep::Next;
  } else if (t.IsArray) {
    object->MakeList(index);
  }
  // Passes the scalar's type word or the record's END, which both paths above leave current.
  NextToken();
  // An array of values with a count: the type followed directly by its values.
  if (!t.IsArray && t.Type != kRecRecord && Token == kTokLParen) ValuesAfterType(object, index, t.Type);
  if (Token == kTokEqual && !InitialValue(object, index, t, field, name)) return true;
  if (!PropertyAttributes(object, index)) return true;
  if (Token != kTokSemicolon) {
    Error(classmsg::ExpectedSemicolon);
    return false;
  }
  NextToken();
  return true;
}

bool TClTrans::Objects(TKClass* object) {
  while (Token == kTokIdent) {
    const std::string objectName = TokenText;
    NextToken();
    if (!ExpectOrSkip(kTokColon, 12)) continue;
    NextToken();
    if (!ExpectOrSkip(kTokIdent, 6)) continue;
    const std::string className = TokenText;
    // Without IN the file is named after the class: an object of class Pump is looked for in
    // "Pump.kcs".
    std::string file = className + ".kcs";
    std::string comment;
    int32_t group = 0;
    bool failed = false;
    NextToken();
    if (Token == kKwIn) {
      NextToken();
      if (!ExpectOrSkip(kTokString, 22)) continue;
      file = StrValue;
      NextToken();
    }
    while (Token == kTokComma) {
      NextToken();
      if (Token == kTokString) {
        comment = StrValue;
      } else if (Token == kKwGroup) {
        NextToken();
        if (Token != kTokInteger) {
          Error(classmsg::ExpectedInteger);
          failed = true;
          break;
        }
        group = IntValue;
      } else {
        break;
      }
      NextToken();
    }
    // The break above leaves only the attribute loop, so the flag carries the failure out to where
    // the declaration can be skipped.
    if (failed) {
      SkipDeclaration();
      continue;
    }
    // A missing semicolon is remembered instead of stopping at once: the object is still added and
    // its description read, and the section ends after that.
    const bool semicolon = Token == kTokSemicolon;
    if (!semicolon) Error(classmsg::ExpectedSemicolon);

    int32_t existing;
    // Looked up before AddObject, so the search cannot meet the object about to be added. A
    // repeated name brings a warning and the object is read all the same.
    const bool duplicate = table_.FindClass(objectName.c_str(), existing);
    TKClass* sub = object->AddObject(objectName);
    if (!comment.empty()) sub->Comment = HeapStrNew(comment);
    sub->Group = group;
    // A virtual object is a placeholder: no description is looked for, and it keeps this class
    // name.
    if (SameDescText(className, "VIRTUAL")) {
      sub->FClassName = HeapStrNew("VIRTUAL");
    } else {
      const std::string path = Resolve(file);
      if (platform::FileExists(path)) {
        if (duplicate) Warning(classmsg::ObjectNameTwice);
        ReadNested(path, objectName, sub);
      } else {
        Error(classmsg::NoClassFile);
        // The object stays in the tree with its class and file name although its description could
        // not be found, so the rest of the model can still be read.
        sub->FClassName = HeapStrNew(className);
        sub->SetSourceFile(file);
      }
    }
    if (!semicolon) return false;
    // The nested reader scanned with its own state, so the current token here is still the
    // semicolon.
    NextToken();
  }
  return true;
}

bool TClTrans::Methods(TKClass* object) {
  while (Token == kTokIdent) {
    // The method is added before the rest is checked, so a declaration with an error still leaves
    // its name in the object.
    const int32_t index = object->AddMethod(TokenText);
    NextToken();
    bool failed = false;
    if (Token == kKwIn) {
      NextToken();
      if (!ExpectOrSkip(kTokString, 23)) continue;
      object->GetMethod(index)->MethodFile = HeapStrNew(StrValue);
      NextToken();
    }
    while (Token == kTokComma && !failed) {
      NextToken();
      TKMethod* m = object->GetMethod(index);
      if (Token == kTokString) {
        HeapStrFree(m->MethodComment);
        m->MethodComment = HeapStrNew(StrValue);
        NextToken();
      } else if (Token == kKwImport || Token == kKwExport) {
        // A reference to the pointer itself, so the list made on first use is stored in the
        // method. A second IMPORT or EXPORT clause adds to the same list.
        TDMA*& list = Token == kKwImport ? m->Imports : m->Exports;
        if (!list) list = new TDMA(sizeof(PHeapStr), 4, 4, true);
        NextToken();
        if (Token != kTokLParen) {
          Error(classmsg::ExpectedLeftParen);
          failed = true;
          break;
        }
        NextToken();
        // Both an empty list and a comma before the closing parenthesis are accepted: in (a, b,)
        // the token after the last comma is no name, and the loop ends on the parenthesis.
        while (Token == kTokIdent) {
          PHeapStr h = HeapStrNew(TokenText);
          list->PutItem(list->Count(), &h);
          NextToken();
          if (Token != kTokComma) break;
          NextToken();
        }
        if (Token != kTokRParen) {
          Error(classmsg::ExpectedRightParen);
          failed = true;
          break;
        }
        NextToken();
      } else {
        // An unknown word ends the attributes and is reported below as a missing semicolon.
        break;
      }
    }
    if (failed) {
      SkipDeclaration();
      continue;
    }
    if (Token != kTokSemicolon) {
      Error(classmsg::ExpectedSemicolon);
      return false;
    }
    NextToken();
  }
  return true;
}

// ---------------------------------------------------------------------------------------

namespace {
// Shown for exceptions; ordinary description errors go into the error list without a box.
void ShowBadFormat(std::string_view file) {
  // Файл описания класса "<file>" имеет неправильный формат.
  std::string text = "\xD4\xE0\xE9\xEB \xEE\xEF\xE8\xF1\xE0\xED\xE8\xFF \xEA\xEB\xE0\xF1\xF1\xE0 \"";
  text += file;
  text += "\" \xE8\xEC\xE5\xE5\xF2 \xED\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xFB\xE9 \xF4\xEE\xF0"
          "\xEC\xE0\xF2.";
  platform::MessageBox(text, "\xCE\xF8\xE8\xE1\xEA\xE0", platform::MB_OK | platform::MB_ICONERROR);
}
}  // namespace

bool CompileModel(std::string_view file, std::string_view objectName, TKClass*& root,
                  std::vector<std::string>& errors) {
  TClassTable& table = GlobalClassTable();
  table.Detach();
  // The root is handed out before reading starts, so after a failure the caller still holds it,
  // possibly only partly filled.
  root = new TKClass(nullptr, &table);
  try {
    TClTrans reader(errors, table);
    return reader.ReadClass(file, objectName, root) == 0;
  } catch (const std::exception&) {
    ShowBadFormat(file);
    return false;
  }
}

bool CompileIntoObject(std::string_view file, std::string_view objectName, TKClass* object,
                       std::vector<std::string>& errors) {
  if (!object) return false;
  try {
    // The object's own table is used when it has one, so the checks for recursion and repeated
    // names see the model it belongs to.
    TClTrans reader(errors, object->Table ? *object->Table : GlobalClassTable());
    return reader.ReadClass(file, objectName, object) == 0;
  } catch (const std::exception&) {
    ShowBadFormat(file);
    return false;
  }
}

bool SaveErrorListing(const std::vector<std::string>& errors, std::string_view descriptionFile) {
  std::string name(descriptionFile);
  const size_t dot = name.find_last_of('.');
  const size_t sep = name.find_last_of("\\/");
  // A dot counts only behind the last separator. "v1.2/model.kcs" and "v1.2/model" both give
  // "v1.2/model.ERT"; without the check the second would be cut inside the folder name.
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) name.resize(dot);
  name += ".ERT";
  TFileStream out;
  if (!out.Open(platform::NativePath(name), TFileStream::Mode::Create)) return false;
  try {
    for (const std::string& line : errors) {
      out.WriteBuffer(line.data(), line.size());
      out.WriteBuffer("\r\n", 2);
    }
  } catch (const StreamError&) {
    return false;
  }
  return out.Flush();
}

// ---------------------------------------------------------------------------------------

namespace {
// One folder with the upper-cased names of the objects that were loaded from it together.
struct TObjectSearchPath {
  std::string Folder;
  std::vector<std::string> Names;
};
// Created on first use, so callers do not depend on the order in which static objects are
// initialised.
std::vector<TObjectSearchPath>& ObjectSearchPaths() {
  static std::vector<TObjectSearchPath> paths;
  return paths;
}
}  // namespace

void AddSearchPath(std::string_view folder, const std::vector<std::string>& objectNames) {
  TObjectSearchPath entry;
  entry.Folder = std::string(folder);  // letter case matters to the Linux file system
  for (const std::string& n : objectNames) entry.Names.push_back(platform::AnsiUpperCase(n));
  ObjectSearchPaths().push_back(std::move(entry));
}

// Removes the whole entry, including the other names in it. It must return straight after the
// removal, because the loop over that entry's names is no longer valid.
bool RemoveSearchPathOf(std::string_view objectName) {
  auto& paths = ObjectSearchPaths();
  for (size_t i = 0; i < paths.size(); ++i)
    for (const std::string& n : paths[i].Names)
      if (SameDescText(n, objectName)) {
        paths[i] = std::move(paths.back());  // the last entry takes the place
        paths.pop_back();
        return true;
      }
  return false;
}

// An entry whose folder no longer exists is passed over and the search continues. The folder is
// returned with a closing backslash, or an empty string when nothing fits.
std::string FindObjectFolder(std::string_view objectName) {
  for (const TObjectSearchPath& p : ObjectSearchPaths())
    for (const std::string& n : p.Names)
      if (SameDescText(n, objectName) && platform::DirectoryExists(p.Folder))
        return platform::ExcludeTrailingSlash(p.Folder) + "\\";
  return {};
}

void ClearSearchPaths() { ObjectSearchPaths().clear(); }

// Swaps the content of the object at the given path for a stored model or a class description.
// errorCode is 0 on success, 97 when the path leads to no object, 151 when a loaded object has no
// search path entry, and 152 when the file cannot be read. The message names the object in each
// case, also on success.
void ReplaceObjectFromFile(std::string_view file, std::string_view path, TKClass*& root,
                           std::string& message, int32_t& errorCode, TClassTable& table) {
  errorCode = 0;
  message = "  (\xEE\xE1\xFA\xE5\xEA\xF2:" + std::string(path) + ")";  // "  (объект:"
  TKClass* object = root ? root->FindObjectByPath(path) : nullptr;
  if (!object) {
    errorCode = 97;
    return;
  }
  if (!object->IsVirtual()) {
    // The old entry has to go before new content arrives. After a later 152 it is already gone and
    // the object has been made virtual.
    if (!RemoveSearchPathOf(HeapStrView(object->FObjectName))) {
      errorCode = 151;
      return;
    }
    // A copy is taken before MakeVirtual and put back afterwards, so the object keeps its name
    // whatever that call does to it.
    const std::string keepName = HeapStrToStr(object->FObjectName);
    object->MakeVirtual();
    HeapStrFree(object->FObjectName);
    object->FObjectName = HeapStrNew(keepName);
  }
  // Classes from this position on were added by the load. With 5 before and 8 after, the names at
  // 5, 6 and 7 are recorded below, behind the object's own.
  const size_t before = table.Classes.size();
  bool ok;
  const std::string upper = platform::AnsiUpperCase(file);
  // Noted before loading, because LoadIntoObject may change the pointer and the comparison would
  // then fail.
  const bool wasRoot = object == root;
  // The choice goes by the name alone, in any letter case: with ".KCS" in it the file is read as a
  // description, otherwise as a stored model.
  if (upper.find(".KCS") == std::string::npos) {
    TFileStream in;
    ok = in.Open(platform::NativePath(file), TFileStream::Mode::Read) &&
         table.LoadIntoObject(in, object);
    if (ok && wasRoot) root = object;
  } else {
    std::vector<std::string> errors;
    TClTrans reader(errors, table);
    const std::string name = HeapStrToStr(object->FObjectName);  // the reader renames it
    ok = reader.ReadClass(file, name, object) == 0;
  }
  if (!ok) {
    errorCode = 152;
    message += "  (\xF4\xE0\xE9\xEB:" + std::string(file) + ")";  // "  (файл:"
    return;
  }
  std::vector<std::string> names{HeapStrToStr(object->FObjectName)};
  for (size_t i = before; i < table.Classes.size(); ++i)
    names.push_back(HeapStrToStr(table.Classes[i]->FObjectName));
  AddSearchPath(DescriptionFolderOf(file), names);
}

}  // namespace kv
