// Program texts translated and packed into a program image, the way kvrun packs them, for
// the benchmarks that run KAVRO programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/translator/translator.h"

namespace kvbench {

struct TProgramText {
  std::string Name;  // the code's name, upper case: the program's module or a subroutine
  std::vector<std::string> Lines;
};

// The image of the texts (the first is the program); empty with `error` set when a text does
// not translate.
inline std::string TranslatedImage(const std::vector<TProgramText>& texts, std::string& error) {
  kv::TKvxImageContent content;
  content.ModuleName = texts.front().Name;
  for (const TProgramText& text : texts) {
    kv::CTrans constants;
    kv::TSTR t;
    constants.SetAnalizator(&t);
    kv::TTransErrorList errors;
    t.ErrorList = &errors;
    t.Prepare(&text.Lines, text.Name + ".KAV", "");
    t.TranslateProgram();
    if (t.ErrorCount != 0) {
      error = text.Name + ": " +
              (errors.Count() ? kv::platform::ToUtf8(errors[0].Text) : "translation failed");
      return {};
    }
    kv::TKvxImageResource code;
    code.Kind = 99;
    code.Name = text.Name;
    code.Data.assign(reinterpret_cast<const char*>(t.Code.data()), t.Code.size() * sizeof(t.Code[0]));
    content.Resources.push_back(std::move(code));
  }
  return kv::WriteKvxImage(content);
}

}  // namespace kvbench
