#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

/// A glyph's coverage bitmap: `width` x `height` bytes, rows from the top, placed `left` pixels
/// right of the pen and with its top row `top` pixels above the baseline.
struct GlyphBitmap {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
};

/// Glyphs rasterised with FreeType (unhinted, anti-aliased) from the font files the labels resolve,
/// kept per face, size and code point. Faces inside the package are read through the file utilities.
class GlyphCache {
  public:
    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    /// The glyph at `pixelSize`; null when the face cannot be loaded.
    const GlyphBitmap* glyph(const std::string& fontPath, double pixelSize, char32_t codePoint);
    /// The face's ascender at `pixelSize`, in pixels (0 without a face).
    double ascender(const std::string& fontPath, double pixelSize);

  private:
    struct Face;
    Face* face(const std::string& fontPath);

    void* m_library = nullptr;  // FT_Library
    std::map<std::string, std::unique_ptr<Face>> m_faces;
    std::map<std::tuple<std::string, long, char32_t>, GlyphBitmap> m_glyphs;
};

}  // namespace engine
