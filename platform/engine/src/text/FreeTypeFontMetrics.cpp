#include "engine/FreeTypeFontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

struct FreeTypeFontMetrics::Face {
    FT_Face face = nullptr;
    std::string bytes;  // the font file, for faces read from the package archive
    double unitsPerEm = 1.0;
    double lineHeightUnits = 0.0;
    std::unordered_map<char32_t, double> advanceUnits;

    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

FreeTypeFontMetrics::FreeTypeFontMetrics() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        logPrint(LogPriority::Error, "engine", "FreeType could not be initialised; text measures empty");
        library = nullptr;
    }
    m_library = library;
}

FreeTypeFontMetrics::~FreeTypeFontMetrics() {
    m_faces.clear();
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

FreeTypeFontMetrics::Face* FreeTypeFontMetrics::face(const std::string& fontPath) {
    auto it = m_faces.find(fontPath);
    if (it != m_faces.end()) return it->second.get();
    auto entry = std::make_unique<Face>();
    // Fonts on disk are opened in place; fonts inside the package archive are read whole and kept
    // with the face, which FreeType reads from memory for as long as it lives.
    bool opened = false;
    if (m_library) {
        auto library = static_cast<FT_Library>(m_library);
        if (FileUtils::isAbsolutePath(fontPath)) {
            opened = FT_New_Face(library, fontPath.c_str(), 0, &entry->face) == 0;
        } else if (FileData data = FileUtils::getInstance().getFileData(fontPath)) {
            entry->bytes = std::move(data.bytes);
            opened = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(entry->bytes.data()),
                                        static_cast<FT_Long>(entry->bytes.size()), 0, &entry->face) == 0;
        }
    }
    // A face that fails to load is remembered as empty so it is logged once, not on every label.
    if (!opened) {
        entry->face = nullptr;
        logPrint(LogPriority::Error, "engine", "cannot load font face \"%s\"", fontPath.c_str());
    } else if (entry->face->units_per_EM == 0) {
        logPrint(LogPriority::Error, "engine", "font \"%s\" is not scalable", fontPath.c_str());
        FT_Done_Face(entry->face);
        entry->face = nullptr;
    } else {
        entry->unitsPerEm = entry->face->units_per_EM;
        entry->lineHeightUnits = entry->face->height;
    }
    Face* result = entry.get();
    m_faces.emplace(fontPath, std::move(entry));
    return result;
}

bool FreeTypeFontMetrics::hasFace(const std::string& fontPath) {
    return face(fontPath)->face != nullptr;
}

double FreeTypeFontMetrics::advance(const std::string& fontPath, double pixelSize, char32_t codePoint) {
    Face* f = face(fontPath);
    if (!f->face) return 0.0;
    auto it = f->advanceUnits.find(codePoint);
    if (it == f->advanceUnits.end()) {
        FT_Fixed units = 0;
        FT_UInt glyph = FT_Get_Char_Index(f->face, codePoint);
        if (FT_Get_Advance(f->face, glyph, FT_LOAD_NO_SCALE, &units) != 0) units = 0;
        it = f->advanceUnits.emplace(codePoint, static_cast<double>(units)).first;
    }
    return it->second * pixelSize / f->unitsPerEm;
}

double FreeTypeFontMetrics::lineHeight(const std::string& fontPath, double pixelSize) {
    Face* f = face(fontPath);
    return f->face ? f->lineHeightUnits * pixelSize / f->unitsPerEm : 0.0;
}

}  // namespace engine
