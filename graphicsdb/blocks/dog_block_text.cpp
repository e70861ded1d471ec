#include "graphicsdb/blocks/dog_block_text.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/long_string.h"
#include "core/real48.h"
#include "core/string_helpers.h"
#include "graphicsdb/blocks/dog_block_base.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_base_start.h"
#include "platform/export.h"
#include "platform/paths.h"

namespace kv {

TDogBlockTextState DogBlockText;

namespace {

std::FILE* gFile = nullptr;

void Line(std::string_view text) {
  if (!gFile) return;
  std::fwrite(text.data(), 1, text.size(), gFile);
  std::fputs("\r\n", gFile);
}

std::string Number(double v) {
  std::string s;
  FloatToStrTrimmed(6, s, v);
  return s;
}

// '#' stands for the grip's number.
std::string Grip(std::string_view pattern, int k) {
  std::string out;
  for (char c : pattern) out += c == '#' ? std::to_string(k) : std::string(1, c);
  return out;
}

}  // namespace

bool DogBlockTextOpen(std::string_view blockName) {
  auto blocks = KcadFunction<TKcadPathFn>(TKcadFn::kcadGetBlocksPath);
  if (!blocks) return false;
  PLongStr folder = nullptr;
  blocks(&folder);
  const std::string folderText(LongStrView(folder));
  LongStrRelease(folder);
  const std::optional<std::string> path = DogBlockFilePath(folderText, blockName, ".s");
  if (!path) return false;
  if (platform::FileExists(*path)) {
    if (!DogConfirmReplace(blockName)) return false;
    std::error_code ec;
    std::filesystem::remove(platform::NativePath(*path), ec);
  }
  if (gFile) std::fclose(gFile);
  gFile = std::fopen(platform::NativePath(*path).c_str(), "wb");
  if (!gFile) return false;
  DogBlockText.Writing = 1;
  DogBlockText.LastLineType = -1;
  Line("{$DEFVAR}");
  return true;
}

void DogContinueWriteBlock(double x, double y) {
  if (!gFile) return;
  Line("xx=0  {$X}  ! X");
  Line("yy=0  {$Y}  ! Y");
  DogBlockExtent();
  const Real48* s = DogBase.BlockShell;
  const double l = Real48Decode(s[0]) - x, r = Real48Decode(s[2]) - x;
  const double b = Real48Decode(s[1]) - y, t = Real48Decode(s[3]) - y;
  const double cx = l + (r - l) / 2, cy = b + (t - b) / 2;
  const double gx[9] = {l, cx, r, l, cx, r, l, cx, r}, gy[9] = {t, t, t, cy, cy, cy, b, b, b};
  for (int k = 1; k <= 9; ++k) {
    Line(Grip("xx#=", k) + Number(gx[k - 1]) + Grip("  {$X}  ! X#", k));
    Line(Grip("yy#=", k) + Number(gy[k - 1]) + Grip("  {$Y}  ! Y#", k));
  }
  Line("aa=0  {$A}  ! \xD3\xE3\xEE\xEB \xEF\xEE\xE2\xEE\xF0\xEE\xF2\xE0");
  Line("{$ENDDEF}");
  Line("");
  Line("p.11=x.xx, y.yy");
  Line("");
  for (int k = 1; k <= 9; ++k) {
    const std::string X = Number(gx[k - 1]), Y = Number(gy[k - 1]);
    Line(Grip("proc setP#", k));
    Line(Grip("  xx#=xx+(", k) + X + ")");
    Line(Grip("  yy#=yy+(", k) + Y + ")");
    Line("  if aa<>0 then begin");
    Line(Grip("    p.#=x.xx#, y.yy#", k));
    Line(Grip("    p.#=p.11, m(m[p.11, p.#]), a(a[p.11, p.#]+aa)", k));
    Line(Grip("    xx#=x[p.#]", k));
    Line(Grip("    yy#=y[p.#]", k));
    Line("  end");
    Line(Grip("  kcadVar \"\", \"xx#\", xx#", k));
    Line(Grip("  kcadVar \"\", \"yy#\", yy#", k));
    Line("return");
    Line("");
  }
  Line("param$=\"\"");
  Line("kcadVar param$");
  for (int k = 1; k <= 9; ++k) {
    const std::string X = Number(gx[k - 1]), Y = Number(gy[k - 1]);
    Line(Grip("if (param$=\"xx#+yy#\") or (param$=\"xx#\") or (param$=\"yy#\") then begin", k));
    Line(Grip("  xx=xx#-(", k) + X + ")");
    Line(Grip("  yy=yy#-(", k) + Y + ")");
    Line("  if aa<>0 then begin");
    Line(Grip("    p.#=x.xx#, y.yy#", k));
    Line("    p.11=x.xx, y.yy");
    Line(Grip("    p.11=p.#, m(m[p.#, p.11]), a(a[p.#, p.11]+aa)", k));
    Line("    xx=x[p.11]");
    Line("    yy=y[p.11]");
    Line("  end");
    Line("  kcadVar \"\", \"xx\", xx");
    Line("  kcadVar \"\", \"yy\", yy");
    for (int j = 1; j <= 9; ++j)
      if (j != k) Line(Grip("  setP#", j));
    Line(k == 9 ? "end else begin" : "end else");
  }
  for (int j = 1; j <= 9; ++j) Line(Grip("  setP#", j));
  Line("end");
  Line("kcadVar hide \"xx\", \"yy\"");
  Line("kcadVar visible, off, \"xx\", \"yy\"");
  std::fflush(gFile);
}

void DogBlockTextElement(std::string_view text, int32_t code, int32_t lineType) {
  if (!gFile) return;
  if (code < 100 && lineType != DogBlockText.LastLineType) {
    Line("setLine " + std::to_string(lineType));
    DogBlockText.LastLineType = lineType;
  }
  Line(text);
}

void DogBlockTextClose() {
  DogBlockText.Writing = 0;
  DogBlockText.LastLineType = -1;
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
  if (auto insert = KcadFunction<TKcadVoidFn>(TKcadFn::kcadInsCall)) insert();
}

}  // namespace kv

KV_EXPORT void continueWriteBlock(double x, double y) {
  kv::DogExportGuard([&] { kv::DogContinueWriteBlock(x, y); });
}
