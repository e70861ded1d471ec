/*
 * Finds a vector font by its upper-cased file name among those already built, or builds it from a
 * container resource and keeps it. The extension decides both the resource type and the font
 * class. A failed request leaves no trace, so the same name is tried afresh next time.
 */
#include "graphics/vector_font_manager.h"

#include "graphics/chr_font.h"
#include "graphics/fnt_font.h"
#include "platform/ansi_text.h"

namespace kv {

TFontManager::TFontManager() : TFontManager(ContainerSource(&GetResDllHandle)) {}

TFontManager::TFontManager(ContainerSource source) : source_(std::move(source)) {}

TFontManager::~TFontManager() = default;

// The comparison is case-sensitive and stored names are upper case, so callers must convert the
// name first.
TVectorFont* TFontManager::FindLoaded(std::string_view upperName) const {
  for (const auto& font : fonts_)
    if (font->GetName() == upperName) return font.get();
  return nullptr;
}

TVectorFont* TFontManager::GetFont(std::string_view name) {
  if (name.size() <= 4) return nullptr;
  const std::string upper = platform::AnsiUpperCase(name);
  if (TVectorFont* font = FindLoaded(upper)) return font;
  TFontContainer* container = source_ ? source_() : nullptr;
  if (!container) return nullptr;
  const std::size_t dot = upper.rfind('.');
  const std::string_view extension =
      dot == std::string::npos ? std::string_view{} : std::string_view(upper).substr(dot);
  const bool fnt = extension == ".FNT";
  if (!fnt && extension != ".CHR") return nullptr;
  // Both accepted extensions have four characters, so "FONT.FNT" asks for resource "FONT".
  const std::string resource = upper.substr(0, upper.size() - 4);
  const std::vector<uint8_t>* data =
      container->FindResource(fnt ? kFntResourceType : kBgiResourceType, resource);
  if (!data || data->empty()) return nullptr;
  std::unique_ptr<TVectorFont> font;
  if (fnt)
    font = std::make_unique<TFNTFont>(upper, data->size(), data->data());
  else
    font = std::make_unique<TBGIFont>(upper, data->size(), data->data());
  fonts_.push_back(std::move(font));
  // The pointer stays valid when the vector grows, because the vector moves only the owning
  // pointers.
  return fonts_.back().get();
}

TFontManager& FontManager() {
  static TFontManager manager;
  return manager;
}

}  // namespace kv
