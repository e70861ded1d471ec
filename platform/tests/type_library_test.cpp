/*
 * Tests type libraries written as text, and the calls, conversions and error reports built on
 * them. The fixture loads a library and takes the description of its first interface; Call then
 * passes arguments to Invoke, which picks a member by id and flags, converts the arguments to
 * their declared types and runs the matching entry of the gauge's call table. The remaining tests
 * work without the fixture: they load files and damaged texts, convert variants directly and turn
 * a caught exception into error information.
 */
#include "platform/type_library.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// Must equal the identifier of IGauge in kLibrary, since SetUp looks the interface up by it.
constexpr TGUID kGaugeIid{0xA1B2C3D4, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2A}};

// Value has a get and a put under the one id 2, so IGauge has five ids but six members. The line
// ends are mixed on purpose of coverage: CRLF in the first interface, a bare LF in the second.
const char kLibrary[] =
    "# a test library\r\n"
    "KVTYPELIB 1\r\n"
    "interface {A1B2C3D4-0000-4000-8000-00000000002A} IGauge\r\n"
    "  method  1 Scale R8 factor:R8 times:I4\r\n"
    "  propget 2 Value R8\r\n"
    "  propput 2 Value VOID value:R8\r\n"
    "  method  3 Fail VOID\r\n"
    "  method  4 Refuse I4\r\n"
    "  method  5 Label BSTR\r\n"
    "end\r\n"
    "interface {A1B2C3D4-0000-4000-8000-00000000002B} IEmpty\n"
    "end\n";

// Holds a reference for the test's lifetime.
template <class I>
struct Ref {
  I* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  // Gives out the address of p without releasing what it holds, so a Ref is to be filled only
  // once.
  I** out() { return &p; }
  I* operator->() const { return p; }
};

// An implementation of IGauge that records its calls; its entries are the members in order.
class Gauge : public IDispatchTarget {
 public:
  HRESULT QueryInterface(const TGUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The gauge is a plain member of the fixture and lives as long as it does, so references are not
  // counted.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // The order is the contract: each entry serves the member line at the same place in IGauge, so
  // the get and the put of Value take entries 1 and 2. The array is static because the returned
  // table points into it after the call ends.
  CallTable Calls() override {
    static const Member members[] = {&Scale, &GetValue, &PutValue, &Fail, &Refuse, &Label};
    return {members, 6};
  }

  double value = 1.5;
  // Raised by Scale alone, so a test can tell whether a refused call got through to it.
  int calls = 0;

 private:
  // The cast holds because the fixture passes its own Gauge as the target of each call that
  // reaches an entry.
  static Gauge& Self(IDispatchTarget* self) { return *static_cast<Gauge*>(self); }
  static HRESULT Scale(IDispatchTarget* self, TVariant* args, uint32_t count, TVariant* result) {
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(args[0].vt, VT_R8);  // declared order, declared types
    EXPECT_EQ(args[1].vt, VT_I4);
    ++Self(self).calls;
    *result = TVariant::Real(Self(self).value * args[0].dblVal * args[1].lVal);
    return S_OK;
  }
  static HRESULT GetValue(IDispatchTarget* self, TVariant*, uint32_t, TVariant* result) {
    *result = TVariant::Real(Self(self).value);
    return S_OK;
  }
  static HRESULT PutValue(IDispatchTarget* self, TVariant* args, uint32_t, TVariant*) {
    Self(self).value = args[0].dblVal;
    return S_OK;
  }
  // Fails by throwing; Invoke has to catch this and report it as a result code.
  static HRESULT Fail(IDispatchTarget*, TVariant*, uint32_t, TVariant*) { throw std::runtime_error("gauge broke"); }
  // Fails the other way, by leaving error information and returning a failure code.
  static HRESULT Refuse(IDispatchTarget*, TVariant*, uint32_t, TVariant*) {
    TErrorInfo info;
    info.description = "refused";
    info.source = "Gauge";
    SetErrorInfo(info);
    return E_FAIL;
  }
  static HRESULT Label(IDispatchTarget*, TVariant*, uint32_t, TVariant* result) {
    *result = TVariant::Int(42);  // converted to the declared BSTR
    return S_OK;
  }
};

class TypeLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal check, because the next line goes through the library pointer, which stays null
    // after a failed load.
    ASSERT_EQ(LoadTypeLibFromText(kLibrary, library.out()), S_OK);
    ASSERT_EQ(library->GetTypeInfoOfGuid(kGaugeIid, info.out()), S_OK);
  }

  // The arguments are given last first, with named ones at the front: named[i] is the parameter
  // position of args[i]. Both lists are taken by value, so the pointers in params stay good for
  // the whole of Invoke.
  HRESULT Call(int32_t id, uint16_t flags, std::vector<TVariant> args, TVariant* result = nullptr,
               std::vector<int32_t> named = {}, TExcepInfo* excep = nullptr, uint32_t* argErr = nullptr) {
    TDispParams params{args.data(), named.data(), static_cast<uint32_t>(args.size()),
                       static_cast<uint32_t>(named.size())};
    return info->Invoke(&gauge, id, flags, &params, result, excep, argErr);
  }

  Ref<ITypeLib> library;
  Ref<ITypeInfo> info;
  Gauge gauge;
};

TEST_F(TypeLibraryTest, DescribesItsInterfacesByIdentifier) {
  EXPECT_EQ(library->GetTypeInfoCount(), 2u);
  EXPECT_EQ(info->Guid(), kGaugeIid);
  Ref<ITypeInfo> second;
  EXPECT_EQ(library->GetTypeInfo(1, second.out()), S_OK);
  // The last byte tells the two identifiers apart: index 1 is IEmpty, the second in the text.
  EXPECT_EQ(second->Guid().D4[7], 0x2B);
  Ref<ITypeInfo> none;
  EXPECT_EQ(library->GetTypeInfo(2, none.out()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(library->GetTypeInfoOfGuid(GUID_NULL, none.out()), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(none.p, nullptr);
}

TEST_F(TypeLibraryTest, NamesGiveMemberAndParameterIds) {
  // The first name is the member, the others are its parameters, numbered from 0 in declared
  // order. Letter case does not count, so TIMES gives 1 and factor 0.
  const std::string names[] = {"scale", "TIMES", "factor"};
  int32_t ids[3];
  EXPECT_EQ(info->GetIDsOfNames(names, 3, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  const std::string unknown[] = {"Value", "nothing"};
  // One unknown name fails the whole call, but the ids are still filled in: 2 for Value,
  // DISPID_UNKNOWN for the other.
  EXPECT_EQ(info->GetIDsOfNames(unknown, 2, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  const std::string missing[] = {"Missing"};
  EXPECT_EQ(info->GetIDsOfNames(missing, 1, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
}

TEST_F(TypeLibraryTest, InvokeCallsTheMemberThroughTheCallTable) {
  TVariant result;
  // The last argument comes first; 2 (I4) becomes the R8 factor, "3" the I4 times.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {TVariant::Text("3"), TVariant::Int(2)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_R8);
  // The gauge's value 1.5 times factor 2 times 3 gives 9.
  EXPECT_DOUBLE_EQ(result.dblVal, 9.0);
  // Named arguments go to their parameters.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {TVariant::Int(4), TVariant::Real(2)}, &result, {0, 1}), S_OK);
  EXPECT_DOUBLE_EQ(result.dblVal, 1.5 * 4 * 2);
  EXPECT_EQ(Call(5, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(result.bstrVal, "42");
  // The two Scale calls; Label does not count itself.
  EXPECT_EQ(gauge.calls, 2);
}

TEST_F(TypeLibraryTest, FlagsChooseTheMemberKind) {
  TVariant result;
  // A put may name its value with DISPID_PROPERTYPUT, as here, or leave it unnamed, as in the
  // later put of 3.
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT, {TVariant::Real(7)}, nullptr, {DISPID_PROPERTYPUT}), S_OK);
  EXPECT_EQ(gauge.value, 7);
  // Get and put together: the first member of the id whose kind is named, here the get.
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, {}, &result), S_OK);
  EXPECT_EQ(result.dblVal, 7);
  EXPECT_EQ(Call(2, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, {TVariant::Int(3)}), S_OK);
  EXPECT_EQ(gauge.value, 3);
  // Id 2 exists, but not as a method, and gives the same code as the unknown id 99.
  EXPECT_EQ(Call(2, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Call(99, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
}

TEST_F(TypeLibraryTest, WrongArgumentsAreRefusedBeforeTheCall) {
  // Starts at a value that is no argument index here, so the checks below show that Invoke wrote
  // it.
  uint32_t argErr = 99;
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {TVariant::Int(1)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {TVariant::Int(1), TVariant::Text("x")}, nullptr, {}, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  // The index is into the array as passed, last argument first: the text at 1 was meant for
  // factor, the first parameter.
  EXPECT_EQ(argErr, 1u);
  // Index 0 holds times, an I4, and 1e10 is beyond its largest value, 2147483647.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {TVariant::Real(1e10), TVariant::Real(1)}, nullptr, {}, nullptr, &argErr),
            DISP_E_OVERFLOW);
  EXPECT_EQ(argErr, 0u);
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {TVariant::Int(1), TVariant::Int(1)}, nullptr, {5, 0}, nullptr, &argErr),
            DISP_E_PARAMNOTFOUND);
  // Naming parameter 0 twice is refused like a position that does not exist.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {TVariant::Int(1), TVariant::Int(1)}, nullptr, {0, 0}), DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(gauge.calls, 0);
  EXPECT_EQ(info->Invoke(nullptr, 1, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(TypeLibraryTest, FailingMembersReportAnException) {
  TExcepInfo excep;
  EXPECT_EQ(Call(3, DISPATCH_METHOD, {}, nullptr, {}, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.bstrDescription, "gauge broke");
  // The thrown exception carries only a message, so the source is the interface's name and the
  // code is E_UNEXPECTED.
  EXPECT_EQ(excep.bstrSource, "IGauge");
  EXPECT_EQ(excep.scode, E_UNEXPECTED);
  // The same block is used again, so the checks after this also show that the first report was
  // overwritten.
  EXPECT_EQ(Call(4, DISPATCH_METHOD, {}, nullptr, {}, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.bstrDescription, "refused");
  EXPECT_EQ(excep.scode, E_FAIL);
  TErrorInfo left;
  EXPECT_FALSE(GetErrorInfo(left));  // the caller got it through the exception block
}

TEST(TypeLibrary, FilesThatAreNoTypeLibraryDoNotLoad) {
  test::TempDir dir;
  const std::string folder = PathTextFromNative(dir.path().string());
  test::WriteFileBytes(dir / "good.kvtlb", kLibrary);
  // The literal is split after \x7F because E is a hexadecimal digit and would be read as part of
  // the escape. This file can be opened but is no library text, hence a different code from the
  // paths that give no file.
  test::WriteFileBytes(dir / "module.so", std::string("\x7F" "ELF\x02\x01\x01", 7) + std::string(5000, '\0'));
  struct Case {
    std::string file;
    HRESULT expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {folder + "/good.kvtlb", S_OK},
           {folder + "/GOOD.KVTLB", S_OK},  // letter case as Windows ignores it
           {folder, TYPE_E_CANTLOADLIBRARY},
           {folder + "/", TYPE_E_CANTLOADLIBRARY},
           {folder + "/missing.kvtlb", TYPE_E_CANTLOADLIBRARY},
           {"", TYPE_E_CANTLOADLIBRARY},
           {folder + "/module.so", TYPE_E_UNSUPFORMAT},
       }) {
    Ref<ITypeLib> lib;
    EXPECT_EQ(LoadTypeLib(c.file, lib.out()), c.expected) << c.file;
    // The pointer is set exactly when the load succeeds.
    EXPECT_EQ(lib.p != nullptr, c.expected == S_OK) << c.file;
  }
}

TEST(TypeLibrary, DamagedTextsDoNotLoad) {
  // The header line is 12 characters long with its line end, so head.substr(12) below is the
  // interface line alone.
  const std::string head = "KVTYPELIB 1\ninterface {A1B2C3D4-0000-4000-8000-00000000002A} I\n";
  struct Case {
    std::string text;
    HRESULT expected;
  };
  // A text without the header line is another format; once the header word is there, errors count
  // as bad data. Ids and names may not repeat within an interface, names regardless of letter
  // case, except that a get and a put may share both, as the last case shows.
  for (const Case& c : std::initializer_list<Case>{
           {"", TYPE_E_UNSUPFORMAT},
           {"# only a comment\n", TYPE_E_UNSUPFORMAT},
           {"KVTYPELIB 2\n", TYPE_E_INVDATAREAD},
           {"KVTYPELIB 1\n", S_OK},
           {head + "end\n", S_OK},
           {head, TYPE_E_INVDATAREAD},                                            // not closed
           {"KVTYPELIB 1\nend\n", TYPE_E_INVDATAREAD},                            // nothing to close
           {"KVTYPELIB 1\nmethod 1 A VOID\n", TYPE_E_INVDATAREAD},                // outside an interface
           {head + head.substr(12) + "end\nend\n", TYPE_E_INVDATAREAD},           // nested
           {"KVTYPELIB 1\ninterface {A1B2C3D4-0000-4000-8000-00000000002} I\nend\n", TYPE_E_INVDATAREAD},
           {"KVTYPELIB 1\ninterface {A1B2C3D4-0000-4000-8000-0000000000G2} I\nend\n", TYPE_E_INVDATAREAD},
           {head + "end\n" + head.substr(12) + "end\n", TYPE_E_INVDATAREAD},     // the identifier twice
           {head + "method x A VOID\nend\n", TYPE_E_INVDATAREAD},
           {head + "method 1 A REAL\nend\n", TYPE_E_INVDATAREAD},
           {head + "method 1 A VOID v:VOID\nend\n", TYPE_E_INVDATAREAD},
           {head + "method 1 A VOID v:I4 V:R8\nend\n", TYPE_E_INVDATAREAD},      // one name twice
           {head + "method 1 9A VOID\nend\n", TYPE_E_INVDATAREAD},
           {head + "function 1 A VOID\nend\n", TYPE_E_INVDATAREAD},
           {head + "propput 1 A VOID\nend\n", TYPE_E_INVDATAREAD},              // a put without value
           {head + "propput 1 A I4 v:I4\nend\n", TYPE_E_INVDATAREAD},           // a put with a result
           {head + "propget 1 A VOID\nend\n", TYPE_E_INVDATAREAD},              // a get without result
           {head + "method 1 A VOID\nmethod 1 A VOID\nend\n", TYPE_E_INVDATAREAD},
           {head + "method 1 A VOID\nmethod 2 a VOID\nend\n", TYPE_E_INVDATAREAD},
           {head + "method 1 A VOID\nmethod 1 B VOID\nend\n", TYPE_E_INVDATAREAD},
           {head + "propget 1 A I4\npropput 1 A VOID v:I4\nend\n", S_OK},
       }) {
    Ref<ITypeLib> lib;
    EXPECT_EQ(LoadTypeLibFromText(c.text, lib.out()), c.expected) << c.text;
  }
}

TEST(Automation, VariantsConvertBetweenTypes) {
  // number is compared for numeric and Boolean targets, text only for VT_BSTR; the unused one is
  // left at 0 or empty.
  struct Case {
    TVariant from;
    VARTYPE to;
    HRESULT hr;
    double number;
    std::string text;
  };
  for (const Case& c : std::initializer_list<Case>{
           {TVariant::Real(2.5), VT_I4, S_OK, 2, ""},  // half to even
           {TVariant::Real(3.5), VT_I4, S_OK, 4, ""},
           {TVariant::Real(-1e10), VT_I4, DISP_E_OVERFLOW, 0, ""},
           {TVariant::Int(-7), VT_R8, S_OK, -7, ""},
           {TVariant::Bool(true), VT_I4, S_OK, -1, ""},
           {TVariant::Int(0), VT_BOOL, S_OK, 0, ""},
           {TVariant::Text("0.25"), VT_R8, S_OK, 0.25, ""},
           {TVariant::Text("1,5"), VT_R8, DISP_E_TYPEMISMATCH, 0, ""},
           {TVariant::Text(""), VT_I4, DISP_E_TYPEMISMATCH, 0, ""},
           {TVariant::Real(0.1), VT_BSTR, S_OK, 0, "0.1"},
           {TVariant::Bool(false), VT_BSTR, S_OK, 0, "False"},
           {TVariant(), VT_R8, S_OK, 0, ""},
       }) {
    // A value that no case expects, so a failed conversion that wrote to the target would show.
    TVariant to = TVariant::Int(12345);
    EXPECT_EQ(VariantChangeType(to, c.from, c.to), c.hr);
    if (c.hr != S_OK) {
      EXPECT_EQ(to.lVal, 12345);  // left as it was
      continue;
    }
    EXPECT_EQ(to.vt, c.to);
    switch (c.to) {
      case VT_I4: EXPECT_EQ(to.lVal, c.number); break;
      case VT_R8: EXPECT_EQ(to.dblVal, c.number); break;
      case VT_BOOL: EXPECT_EQ(to.boolVal, c.number != 0); break;
      default: EXPECT_EQ(to.bstrVal, c.text);
    }
  }
}

TEST(Automation, SafeCallHandlingLeavesErrorInformation) {
  HRESULT hr = S_OK;
  try {
    throw std::runtime_error("inside");
  } catch (...) {
    // Called inside the handler because it is not given the exception and can reach it only while
    // it is being handled.
    hr = HandleSafeCallException(kGaugeIid, "help.chm", "source");
  }
  EXPECT_EQ(hr, E_UNEXPECTED);
  TErrorInfo info;
  ASSERT_TRUE(GetErrorInfo(info));
  EXPECT_EQ(info.guid, kGaugeIid);
  EXPECT_EQ(info.description, "inside");
  EXPECT_EQ(info.helpFile, "help.chm");
  EXPECT_EQ(info.source, "source");
  // Reading the information also clears it, so a later failure cannot be mistaken for this one.
  EXPECT_FALSE(GetErrorInfo(info));  // taken once
}

}  // namespace
}  // namespace kv::platform
