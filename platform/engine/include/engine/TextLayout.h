#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Utf8.h"

namespace engine {

/// How engine labels measure text. Every figure is computed in pixels (points times the content
/// scale factor) and rounded up to whole pixels before it is turned back into points, so the
/// result depends only on the font, the size, the box and the scale factor.
///
/// Rules:
/// - Lines are split at "\n" only; with a box of non-zero width, words (runs between blanks) are
///   also wrapped to it, and a word wider than the box is broken between characters.
/// - Without a box the size is (widest line, line count x line height); with a box the size is the
///   box; a box of zero height takes the measured height.
/// - Invalid UTF-8 bytes count as U+FFFD each (`Utf8::decode`).
class TextLayout {
  public:
    struct Line {
        std::u32string text;
        double widthInPixels = 0.0;
    };

    struct Result {
        std::vector<Line> lines;
        double lineHeightInPixels = 0.0;
        Size size;  ///< in points, as described above
    };

    /// Lays `utf8` out in the face at `fontPath`, `fontSize` points, `box` points (zero width = no
    /// wrapping), with `contentScaleFactor` pixels per point.
    static Result layout(std::string_view utf8, const std::string& fontPath, float fontSize, const Size& box,
                         float contentScaleFactor);

    /// Width in pixels of one line of text (no wrapping), unrounded.
    static double lineWidth(std::u32string_view text, const std::string& fontPath, double pixelSize);
};

}  // namespace engine
