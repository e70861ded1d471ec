#pragma once
// The library's loaded vector fonts, looked up by file name. Fonts are loaded from the font
// container on first request and live as long as the manager; surfaces only point at them.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/font_container.h"
#include "graphics/vector_font.h"

namespace kv {

class TFontManager {
 public:
  using ContainerSource = std::function<TFontContainer*()>;

  // Fonts come from the library's container (GetResDllHandle) unless another source is given.
  TFontManager();
  explicit TFontManager(ContainerSource source);
  ~TFontManager();

  // "font.fnt" and "FONT.FNT" are the same font. Nullptr for a name of four characters or
  // fewer, an extension other than .FNT and .CHR, no container, or a missing or empty resource.
  TVectorFont* GetFont(std::string_view name);
  // The first loaded font whose name equals `upperName` exactly.
  TVectorFont* FindLoaded(std::string_view upperName) const;

 private:
  ContainerSource source_;
  std::vector<std::unique_ptr<TVectorFont>> fonts_;
};

// The one manager of the library.
TFontManager& FontManager();

inline constexpr std::string_view kFntResourceType = "FONT_FNT";
inline constexpr std::string_view kBgiResourceType = "FONT_BGI";

}  // namespace kv
