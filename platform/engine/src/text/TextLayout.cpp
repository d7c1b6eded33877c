/*
 * Breaks text into lines and measures them in pixels, that is, font size and box multiplied by the
 * content scale; the final size is divided by that scale again. Decoded text is split at newlines,
 * and when the box has a width, paragraphs are wrapped at blanks, or inside a word that fills a
 * line alone. Widths come from the current FontMetrics.
 */
#include "engine/TextLayout.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cmath>

#include "engine/FontMetrics.h"

namespace engine {

namespace {

// Sums of advances are not exact in binary; this keeps 12.0000001 px from rounding up to 13.
constexpr double kRoundingSlack = 1e-6;

double roundUpPixels(double pixels) {
    return pixels <= 0.0 ? 0.0 : std::ceil(pixels - kRoundingSlack);
}

void trimTrailingBlanks(std::u32string& s) {
    while (!s.empty() && s.back() == U' ') s.pop_back();
}

}  // namespace

double TextLayout::lineWidth(std::u32string_view text, const std::string& fontPath, double pixelSize) {
    FontMetrics& metrics = FontMetrics::getInstance();
    double width = 0.0;
    for (char32_t cp : text) width += metrics.advance(fontPath, pixelSize, cp);
    return width;
}

TextLayout::Result TextLayout::layout(std::string_view utf8, const std::string& fontPath, float fontSize,
                                      const Size& box, float contentScaleFactor) {
    Result result;
    // A scale of zero or less counts as 1, which also keeps the divisions at the end defined.
    const double scale = contentScaleFactor > 0.f ? contentScaleFactor : 1.0;
    const double pixelSize = std::max(0.0, static_cast<double>(fontSize) * scale);
    const double wrapPixels = box.width > 0.f ? box.width * scale : 0.0;
    FontMetrics& metrics = FontMetrics::getInstance();
    result.lineHeightInPixels = metrics.lineHeight(fontPath, pixelSize);

    const std::u32string text = Utf8::decode(utf8);
    auto emit = [&](std::u32string line, bool wrapped) {
        // Trimming precedes measuring, so blanks hanging past the edge add nothing to the width of
        // a wrapped line.
        if (wrapped) trimTrailingBlanks(line);
        double width = lineWidth(line, fontPath, pixelSize);
        result.lines.push_back({std::move(line), width});
    };

    std::size_t start = 0;
    // Runs at least once, so empty text yields one empty line, and "a\n" yields "a" and an empty
    // line.
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string_view paragraph(text.data() + start,
                                      (end == std::u32string::npos ? text.size() : end) - start);
        if (wrapPixels <= 0.0) {
            emit(std::u32string(paragraph), false);
        } else {
            std::u32string line;
            double width = 0.0;
            std::size_t wordStart = std::u32string::npos;  // where the last word of `line` begins
            bool hasInk = false;                           // some non-blank in `line`
            for (char32_t cp : paragraph) {
                double w = metrics.advance(fontPath, pixelSize, cp);
                if (cp == U' ') {
                    // Blanks may hang past the edge; they only mark where the next word begins.
                    line.push_back(cp);
                    width += w;
                    wordStart = line.size();
                    continue;
                }
                // Requiring ink lets a character wider than the box still get a place instead of
                // producing empty lines without end.
                if (hasInk && width + w > wrapPixels + kRoundingSlack) {
                    std::u32string rest;
                    // The last word moves down only if ink stands before it; otherwise the line is
                    // cut right here. With 10 px characters and a 50 px box, "ab cde" overflows at
                    // e, emits "ab" and goes on with "cd", while "abcdef" emits "abcde".
                    if (wordStart != std::u32string::npos && wordStart > 0 &&
                        line.find_first_not_of(U' ') < wordStart) {
                        rest = line.substr(wordStart);
                        line.resize(wordStart);
                    }
                    emit(std::move(line), true);
                    line = std::move(rest);
                    width = lineWidth(line, fontPath, pixelSize);
                    hasInk = !line.empty();
                    // rest holds no blank, so until one follows there is no word boundary to break
                    // at.
                    wordStart = std::u32string::npos;
                }
                line.push_back(cp);
                width += w;
                hasInk = true;
            }
            emit(std::move(line), true);
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }

    double widest = 0.0;
    for (const Line& l : result.lines) widest = std::max(widest, l.widthInPixels);
    const double measuredWidth = roundUpPixels(widest) / scale;
    const double measuredHeight =
        roundUpPixels(static_cast<double>(result.lines.size()) * result.lineHeightInPixels) / scale;
    // A given box dimension is returned unchanged even if the text is larger; otherwise the
    // measured one counts. A widest line of 25.3 px at scale 2 gives 26 / 2 = 13.
    result.size.width = box.width > 0.f ? box.width : static_cast<float>(measuredWidth);
    result.size.height = box.height > 0.f ? box.height : static_cast<float>(measuredHeight);
    return result;
}

}  // namespace engine
