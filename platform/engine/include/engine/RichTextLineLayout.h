#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/RichTextLabel.h"
#include "engine/RichTextMarkup.h"

namespace engine {

/// Lays the pieces of rich text out in lines, left-aligned, in the label's own units (the named
/// fonts' pixel sizes) with the metrics labels use. A word that would cross the wrap width starts
/// a new line unless its style does not wrap or it is the line's first; blanks at a line's start
/// or before a wrap are dropped. Lines are as high as their tallest font (an empty line as the
/// default font), `spacing` apart. Neighbouring pieces of one font, colour and link become one run.
class RichTextLineLayout {
  public:
    /// `wrapWidth` 0 lays every line out at its full width.
    RichTextLineLayout(std::string defaultFont, float wrapWidth, float spacing);

    /// Lays the pieces out and adds each run of a link to that link's areas.
    void layOut(const std::vector<RichTextPiece>& pieces, std::vector<RichTextLink>& links);

    std::vector<RichTextLabel::Run> takeRuns() { return std::move(m_runs); }
    std::size_t getLineCount() const { return m_lines.size(); }
    /// The wrap width (or the widest line without one) by the height of the lines, in whole units.
    const Size& getSize() const { return m_size; }

  private:
    struct Font {
        std::string file;
        int size;
        Color3B color;
    };
    struct Placed {
        std::size_t piece;
        double x, width;
    };
    struct LineBox {
        double top, height;
    };

    Font resolve(const RichTextStyle& style) const;
    void breakIntoLines(const std::vector<RichTextPiece>& pieces);
    void measureLines(const std::vector<RichTextPiece>& pieces);
    void mergeRuns(const std::vector<RichTextPiece>& pieces);

    std::string m_defaultFont;
    double m_wrapWidth;
    double m_spacing;
    std::vector<std::vector<Placed>> m_lines;
    std::vector<LineBox> m_boxes;
    std::vector<RichTextLabel::Run> m_runs;
    Size m_size;
};

}  // namespace engine
