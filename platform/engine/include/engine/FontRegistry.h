#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// Font files by name, and the named fonts of the dynamic-font renderer.
///
/// Labels name fonts by file name ("Open Sans Regular.ttf"); the name is resolved through the
/// file search paths (".ttf" is added to a name without an extension). A name that resolves to no
/// file falls back to kFallbackFont; each such name is logged once. Main thread only.
class FontRegistry {
  public:
    static constexpr const char* kFallbackFont = "Open Sans Regular.ttf";

    enum class Style { Plain, Bold, Italic, BoldItalic };

    /// A font registered under a name for rich text: file, pixel size, colour (0xAARRGGBB), style,
    /// stroke, face index and pixels per inch.
    struct NamedFont {
        std::string name;
        std::string file;
        int size = 0;
        std::uint32_t color = 0xFFFFFFFF;
        Style style = Style::Plain;
        float strokeSize = 0.f;
        std::uint32_t strokeColor = 0xFFFFFFFF;
        int faceIndex = 0;
        int pixelsPerInch = 72;
    };

    static FontRegistry& getInstance();

    /// The full path of the font file for `fontName` (a file name, a named font, or a path).
    std::string resolveFontFile(const std::string& fontName);

    /// Registers or replaces a named font. False for an empty name or file.
    [[nodiscard]] bool registerFont(const NamedFont& font);
    const NamedFont* getFont(const std::string& name) const;
    bool hasFont(const std::string& name) const { return getFont(name) != nullptr; }
    /// Registration order.
    std::vector<std::string> getFontNames() const { return m_order; }
    void removeAllFonts();
    /// Forgets resolutions and the names already logged (tests that change the search paths).
    void clearResolutions();

  private:
    FontRegistry() = default;

    std::map<std::string, NamedFont> m_fonts;
    std::vector<std::string> m_order;
    std::map<std::string, std::string> m_resolved;
    std::vector<std::string> m_resolvedWithPaths;  // search paths the cache was filled with
    std::set<std::string> m_loggedFallbacks;
};

}  // namespace engine
