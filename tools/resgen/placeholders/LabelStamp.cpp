/*
 * Fits a text into a picture and blends it into the pixels with FreeType. load() must have
 * succeeded before stamp() draws anything. stamp() tries several line counts, taking the lines
 * from splitInto() and their widths from widthOf(), and renders the best layout glyph by glyph.
 * Measuring works in unscaled font units, so the face's pixel size is set only once the layout is
 * chosen. That size is state of the shared face, so one object must not stamp from two threads at
 * once, although stamp() is const.
 */
#include "LabelStamp.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {
constexpr double kSmallestSize = 6.0;  // pixels; below this nothing is legible anyway
}

// The face goes first, because closing the library also frees the faces opened from it.
LabelStamp::~LabelStamp() {
    if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

// The library is opened once and kept for later calls. The old face is released only after the new
// one has passed its checks, so a failed load leaves the previous font usable.
bool LabelStamp::load(const std::string& fontFile) {
    FT_Library library = nullptr;
    if (!m_library && FT_Init_FreeType(&library) == 0) m_library = library;
    if (!m_library) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(m_library), fontFile.c_str(), 0, &face) != 0) return false;
    // Fonts without scalable outlines can have no em size, and the width and line height
    // calculations divide by it.
    if (face->units_per_EM == 0) {
        FT_Done_Face(face);
        return false;
    }
    if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
    m_face = face;
    return true;
}

// Advances come in font units whatever size the face is set to: 1000 units in a font of 2000 per
// em at 10 pixels give 5 pixels. Needs a loaded face.
double LabelStamp::widthOf(const std::string& line, double pixelSize) const {
    auto face = static_cast<FT_Face>(m_face);
    double units = 0.0;
    for (unsigned char c : line) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &advance) == 0)
            units += static_cast<double>(advance);
    }
    return units * pixelSize / face->units_per_EM;
}

std::vector<std::string> LabelStamp::splitInto(const std::string& text, std::size_t lines) const {
    // Words at "_", spread over `lines` lines of about equal length.
    std::vector<std::string> words;
    std::size_t start = 0;
    // Running one step past the end closes the last word. Empty words, as between two "_", are
    // dropped.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '_') {
            if (i > start) words.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (lines <= 1 || words.size() <= 1) return {text};
    const double target = widthOf(text, 1.0) / static_cast<double>(lines);
    std::vector<std::string> result(1);
    for (const std::string& word : words) {
        const std::string joined = result.back().empty() ? word : result.back() + "_" + word;
        // A line may exceed the target by 15 percent before it breaks, and the last allowed line
        // takes all that is left. With letters of equal width, "btn_big_red" on two lines has a
        // target of 5.5 and a limit of about 6.3, giving "btn" and "big_red".
        if (!result.back().empty() && widthOf(joined, 1.0) > target * 1.15 && result.size() < lines)
            result.push_back(word);
        else
            result.back() = joined;
    }
    return result;
}

void LabelStamp::stamp(std::vector<std::uint8_t>& rgba, unsigned width, unsigned height,
                       const std::string& text, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       double maxPixelSize) const {
    if (!m_face || text.empty() || width < 4 || height < 4) return;
    auto face = static_cast<FT_Face>(m_face);
    const double innerW = width - 4.0, innerH = height - 4.0;  // the border and one pixel of air
    const double lineFactor = static_cast<double>(face->height) / face->units_per_EM;
    // The largest size over the line counts that fit.
    std::vector<std::string> best{text};
    double bestSize = 0.0;
    for (std::size_t count = 1; count <= 4; ++count) {
        const std::vector<std::string> lines = splitInto(text, count);
        double widest = 0.0;
        for (const std::string& line : lines) widest = std::max(widest, widthOf(line, 1.0));
        double size = std::min(innerH / (lineFactor * static_cast<double>(lines.size())), innerW / widest);
        size = std::min({size, innerH * 0.45, maxPixelSize});
        if (size > bestSize + 0.5) {
            bestSize = size;
            best = lines;
        }
        if (lines.size() < count) break;
    }
    // The minimum applies even when the text does not fit; what runs over is cut off by the bounds
    // test below.
    const double size = std::max(std::floor(bestSize), kSmallestSize);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return;
    // Weighs the channels by perceived brightness: yellow (255, 255, 0) gives about 226 and black
    // ink, blue (0, 0, 255) about 29 and white ink.
    const bool lightBackground = 0.299 * r + 0.587 * g + 0.114 * b > 140.0;
    const std::uint8_t ink = lightBackground ? 0 : 255;
    // FreeType gives these metrics in 64ths of a pixel.
    const double lineHeight = face->size->metrics.height / 64.0;
    const double ascender = face->size->metrics.ascender / 64.0;
    // In the top-left corner, as a card's index: a title drawn over the picture's centre stays clear.
    double baseline = 2.0 + ascender;
    for (const std::string& line : best) {
        double pen = 2.0;
        for (unsigned char c : line) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            const int x0 = static_cast<int>(std::lround(pen)) + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline, while rows count downwards, hence the
            // subtraction.
            const int y0 = static_cast<int>(std::lround(baseline)) - slot->bitmap_top;
            for (unsigned gy = 0; gy < slot->bitmap.rows; ++gy) {
                for (unsigned gx = 0; gx < slot->bitmap.width; ++gx) {
                    const int x = x0 + static_cast<int>(gx), y = y0 + static_cast<int>(gy);
                    // Keeps the border untouched and also every index inside the buffer, as glyphs
                    // may begin left of the pen or run past the edge.
                    if (x < 1 || y < 1 || x + 1 >= static_cast<int>(width) ||
                        y + 1 >= static_cast<int>(height))
                        continue;
                    const unsigned cover =
                        slot->bitmap.buffer[gy * static_cast<unsigned>(slot->bitmap.pitch) + gx];
                    std::uint8_t* p =
                        &rgba[(static_cast<std::size_t>(y) * width + static_cast<unsigned>(x)) * 4];
                    // Coverage 255 gives pure ink and 0 leaves the pixel alone; black ink at 128
                    // over 200 gives 99.
                    for (int i = 0; i < 3; ++i)
                        p[i] = static_cast<std::uint8_t>((ink * cover + p[i] * (255 - cover)) / 255);
                    // Raises alpha to the coverage, so that the text shows on a transparent
                    // picture as well.
                    p[3] = std::max<std::uint8_t>(p[3], static_cast<std::uint8_t>(cover));
                }
            }
            pen += static_cast<double>(slot->advance.x) / 64.0;
        }
        baseline += lineHeight;
    }
}

}  // namespace resgen
