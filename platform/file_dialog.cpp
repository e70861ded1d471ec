#include "platform/file_dialog.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/scripted_answers.h"

namespace kv::platform {
namespace {

TFileDialogResponder& Responder() {
  static TFileDialogResponder responder;
  return responder;
}

TFileDialogResponder& Display() {
  static TFileDialogResponder display;
  return display;
}

}  // namespace

std::optional<std::string> QtFileDialog(const TFileDialogRequest& request, int& filterIndex);

namespace {

// The Windows rule: a name without an extension gets the default one.
std::optional<std::string> WithDefaultExt(std::optional<std::string> name, const std::string& ext) {
  if (!name || name->empty() || ext.empty()) return name;
  const size_t slash = name->find_last_of("\\/");
  const size_t dot = name->rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) *name += "." + ext;
  return name;
}

}  // namespace

TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

TFileDialogResponder SetFileDialogDisplay(TFileDialogResponder display) {
  return std::exchange(Display(), std::move(display));
}

TFileDialogAccept FileDialogAcceptStep(unsigned options, const std::string& nativePath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(nativePath);
  // A folder is walked into, not chosen.
  if (nativePath.empty() || fs::is_directory(path, ec)) return TFileDialogAccept::Accept;
  const fs::path folder = path.parent_path();
  if ((options & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !fs::is_directory(folder, ec))
    return TFileDialogAccept::FolderMissing;
  const fs::file_status status = fs::status(path, ec);
  if ((options & OFN_CREATEPROMPT) && !fs::exists(status)) return TFileDialogAccept::AskCreate;
  // The read-only attribute's kin: no write permission for anyone.
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((options & OFN_NOREADONLYRETURN) && fs::exists(status) && (status.permissions() & kWrite) == fs::perms::none)
    return TFileDialogAccept::ReadOnlyFile;
  return TFileDialogAccept::Accept;
}

std::optional<std::string> RunFileDialog(const TFileDialogRequest& request) {
  int filterIndex = request.FilterIndex;
  return RunFileDialog(request, filterIndex);
}

std::optional<std::string> RunFileDialog(const TFileDialogRequest& request, int& filterIndex) {
  filterIndex = request.FilterIndex;
  if (Responder()) return WithDefaultExt(Responder()(request), request.DefaultExt);
  if (std::optional<std::string> scripted = NextScriptedText()) {
    if (scripted->empty()) return std::nullopt;
    return WithDefaultExt(std::move(scripted), request.DefaultExt);
  }
  if (Display()) return WithDefaultExt(Display()(request), request.DefaultExt);
  if (DisplayPresent()) return WithDefaultExt(QtFileDialog(request, filterIndex), request.DefaultExt);
  std::fprintf(stderr, "[%s dialog] %s: cancelled\n", request.Save ? "save" : "open", ToUtf8(request.Title).c_str());
  return std::nullopt;
}

}  // namespace kv::platform
