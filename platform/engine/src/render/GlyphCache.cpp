/*
 * Loads font faces with FreeType and turns single characters into coverage bitmaps, keeping both
 * for the life of the cache. glyph() looks for a finished bitmap first and asks face() for the
 * font only on a miss. Failures are kept too, so a bad font or character is not tried again at
 * every draw. Sizes are in pixels, rounded to 1/64.
 */
#include "GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

struct GlyphCache::Face {
    FT_Face face = nullptr;
    std::string bytes;  // the face reads from these for as long as it lives
    // Lets glyph() skip FT_Set_Char_Size while the size stays the same; -1 matches no size it
    // accepts.
    long sizeSet = -1;  // in 1/64 pixel
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

GlyphCache::GlyphCache() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        logPrint(LogPriority::Error, "engine", "FreeType could not be initialised; labels draw nothing");
        library = nullptr;
    }
    m_library = library;
}

GlyphCache::~GlyphCache() {
    // The faces go first: FT_Done_FreeType also destroys the library's faces, and ~Face would then
    // free them a second time.
    m_faces.clear();
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

GlyphCache::Face* GlyphCache::face(const std::string& fontPath) {
    auto it = m_faces.find(fontPath);
    // An entry without a face marks a font that failed before; it gives null without another read
    // or log line.
    if (it != m_faces.end()) return it->second->face ? it->second.get() : nullptr;
    auto entry = std::make_unique<Face>();
    if (m_library) {
        if (FileData data = FileUtils::getInstance().getFileData(fontPath)) {
            // Moved to its final place before the face is opened, because FreeType reads from this
            // buffer without copying it.
            entry->bytes = std::move(data.bytes);
            if (FT_New_Memory_Face(static_cast<FT_Library>(m_library),
                                   reinterpret_cast<const FT_Byte*>(entry->bytes.data()),
                                   static_cast<FT_Long>(entry->bytes.size()), 0, &entry->face) != 0)
                entry->face = nullptr;
        }
    }
    // Fonts without an em size are turned away, since ascender() divides by it.
    if (entry->face && entry->face->units_per_EM == 0) {
        FT_Done_Face(entry->face);
        entry->face = nullptr;
    }
    if (!entry->face)
        logPrint(LogPriority::Error, "engine", "renderer cannot load font \"%s\"", fontPath.c_str());
    Face* result = entry->face ? entry.get() : nullptr;
    // Moving the unique_ptr leaves the Face itself where it is, so `result` stays valid.
    m_faces.emplace(fontPath, std::move(entry));
    return result;
}

double GlyphCache::ascender(const std::string& fontPath, double pixelSize) {
    Face* f = face(fontPath);
    // Converts font units to pixels: an ascender of 800 in an em of 1000 gives 16 at size 20.
    return f ? f->face->ascender * pixelSize / f->face->units_per_EM : 0.0;
}

const GlyphBitmap* GlyphCache::glyph(const std::string& fontPath, double pixelSize, char32_t codePoint) {
    // FreeType counts sizes in 1/64: 12.5 becomes 800. The rounded value is part of the key, so
    // sizes that round alike share one bitmap.
    const long size64 = std::lround(pixelSize * 64.0);
    const auto key = std::make_tuple(fontPath, size64, codePoint);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    Face* f = face(fontPath);
    if (!f || size64 <= 0) return nullptr;
    GlyphBitmap bitmap;
    // At 72 dpi a point equals a pixel, so the size passed is the pixel size.
    if (f->sizeSet != size64 && FT_Set_Char_Size(f->face, 0, size64, 72, 72) == 0) f->sizeSet = size64;
    if (f->sizeSet == size64 &&
        FT_Load_Char(f->face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_Bitmap& b = f->face->glyph->bitmap;
        if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
            bitmap.width = static_cast<int>(b.width);
            bitmap.height = static_cast<int>(b.rows);
            bitmap.left = f->face->glyph->bitmap_left;
            bitmap.top = f->face->glyph->bitmap_top;
            bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
            // Copied row by row because FreeType's rows are `pitch` bytes apart, which may differ
            // from the width.
            for (int y = 0; y < bitmap.height; ++y)
                for (int x = 0; x < bitmap.width; ++x)
                    bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x] =
                        b.buffer[static_cast<std::ptrdiff_t>(y) * b.pitch + x];
        }
    }
    // A glyph that could not be rendered is stored empty. The pointer survives later insertions,
    // as std::map does not move its elements.
    return &m_glyphs.emplace(key, std::move(bitmap)).first->second;
}

}  // namespace engine
