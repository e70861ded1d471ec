/*
 * Translates program text in memory and, on request, writes the resulting code to a scratch file.
 * KcadWriteScratchObject takes only a translation that succeeded.
 */
#include "cad/views/kcad_translation.h"

#include "platform/file_write.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"

namespace kv::cad {

std::string TKcadTranslation::CodeBytes() const {
  return std::string(reinterpret_cast<const char*>(Code.data()), Code.size() * sizeof(TOperandCell));
}

TKcadTranslation KcadTranslate(const std::vector<std::string>& text) {
  CTrans constants;
  TSTR t;
  constants.SetAnalizator(&t);
  TTransErrorList errors;
  // Attached before the translation starts, so that its errors are collected here.
  t.ErrorList = &errors;
  t.Prepare(&text, "Kcad", "");
  t.TranslateProgram();
  TKcadTranslation r;
  r.Errors = errors.Lines();
  r.Translated = t.ErrorCount == 0;
  // With even one error the code and line table stay empty and only the error lines are returned.
  if (r.Translated) {
    r.Code = std::move(t.Code);
    r.Info = std::move(t.Info);
  }
  return r;
}

std::string KcadWriteScratchObject(const TKcadTranslation& translation) {
  if (!translation.Translated) return {};
  std::string object;
  try {
    object = platform::PathTextFromNative(platform::ScratchPath("KCAD$$$.OBJ3").string());
  } catch (...) {
    return {};
  }
  platform::TFileReplacement out(object);
  const std::string bytes = translation.CodeBytes();
  // The file takes its place only at Commit, after a complete write.
  if (!out.Write(bytes.data(), bytes.size()) || !out.Commit()) return {};
  return object;
}

}  // namespace kv::cad
