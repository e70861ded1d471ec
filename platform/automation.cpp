/*
 * Converts tagged values between the automation types and keeps at most one pending error record
 * per thread. A conversion to a number or a truth value first reduces the source to a double and
 * then fits that to the wanted type; a conversion to text has its own path. A method that fails
 * files its error through SetErrorInfo, or through HandleSafeCallException when an exception was
 * the cause, and GetErrorInfo later takes it on the same thread.
 */
#include "platform/automation.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <optional>

namespace kv::platform {

TVariant TVariant::Int(int32_t v) {
  TVariant r;
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}

TVariant TVariant::Real(double v) {
  TVariant r;
  r.vt = VT_R8;
  r.dblVal = v;
  return r;
}

TVariant TVariant::Bool(bool v) {
  TVariant r;
  r.vt = VT_BOOL;
  r.boolVal = v;
  return r;
}

TVariant TVariant::Text(std::string v) {
  TVariant r;
  r.vt = VT_BSTR;
  r.bstrVal = std::move(v);
  return r;
}

namespace {

// The value of a numeric variant, or of a text that is a whole number.
std::optional<double> NumberOf(const TVariant& v) {
  switch (v.vt) {
    case VT_EMPTY: return 0.0;
    case VT_I4: return v.lVal;
    case VT_R8: return v.dblVal;
    // True counts as -1, the automation convention, so a true value converted to VT_I4 gives -1
    // and not 1.
    case VT_BOOL: return v.boolVal ? -1.0 : 0.0;
    case VT_BSTR: {
      const char* first = v.bstrVal.data();
      const char* last = first + v.bstrVal.size();
      double x = 0;
      const auto [end, ec] = std::from_chars(first, last, x);
      // The whole text must be used up: "12" gives 12, while "12 kg", " 12" and "" are refused.
      if (ec != std::errc() || end != last || first == last) return std::nullopt;
      return x;
    }
    default: return std::nullopt;
  }
}

std::string TextOf(double x) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

thread_local std::optional<TErrorInfo> threadErrorInfo;

}  // namespace

HRESULT VariantChangeType(TVariant& dst, const TVariant& src, VARTYPE vt) {
  if (vt == VT_VARIANT || vt == src.vt) {
    dst = src;
    return S_OK;
  }
  if (vt == VT_BSTR) {
    switch (src.vt) {
      case VT_I4: dst = TVariant::Text(TextOf(src.lVal)); return S_OK;
      case VT_R8: dst = TVariant::Text(TextOf(src.dblVal)); return S_OK;
      case VT_BOOL: dst = TVariant::Text(src.boolVal ? "True" : "False"); return S_OK;
      case VT_EMPTY: dst = TVariant::Text(""); return S_OK;
      default: return DISP_E_TYPEMISMATCH;
    }
  }
  const std::optional<double> x = NumberOf(src);
  if (!x) return DISP_E_TYPEMISMATCH;
  switch (vt) {
    case VT_R8: dst = TVariant::Real(*x); return S_OK;
    case VT_BOOL: dst = TVariant::Bool(*x != 0); return S_OK;
    case VT_I4: {
      const double rounded = std::nearbyint(*x);  // the default rounding: half to even
      // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
      // 2147483647.4 rounds to 2147483647 and fits; 2147483647.5 rounds to 2147483648 and
      // overflows.
      if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return DISP_E_OVERFLOW;
      dst = TVariant::Int(static_cast<int32_t>(rounded));
      return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

void SetErrorInfo(const TErrorInfo& info) { threadErrorInfo = info; }

void ClearErrorInfo() { threadErrorInfo.reset(); }

bool GetErrorInfo(TErrorInfo& info) {
  if (!threadErrorInfo) return false;
  info = std::move(*threadErrorInfo);
  // A moved-from optional still holds a value, so this reset is what makes a second call return
  // false.
  threadErrorInfo.reset();
  return true;
}

HRESULT HandleSafeCallException(const TGUID& iid, std::string_view helpFile, std::string_view source) noexcept {
  try {
    TErrorInfo info;
    info.guid = iid;
    info.helpFile = helpFile;
    info.source = source;
    try {
      // Rethrows the exception the caller is handling to learn its type; with none being handled
      // this ends the program through std::terminate.
      throw;
    } catch (const std::exception& e) {
      info.description = e.what();
    } catch (...) {
      info.description = "Unknown exception";
    }
    SetErrorInfo(info);
  } catch (...) {
    // No memory for the information: the code alone goes back.
  }
  return E_UNEXPECTED;
}

}  // namespace kv::platform
