/*
 * Places parsed text pieces on lines and turns them into drawable runs. layOut works in three
 * steps that depend on each other: breakIntoLines assigns x positions, measureLines finds line
 * heights and the total size, and mergeRuns joins neighbours of equal look and converts to a space
 * with y up. Finally the area of each linked run is added to its link.
 */
#include "engine/RichTextLineLayout.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cmath>

#include "engine/FontMetrics.h"
#include "engine/FontRegistry.h"
#include "engine/TextLayout.h"

namespace engine {

namespace {

// Drops the top byte and keeps the low three: 0xFF204060 becomes (32, 64, 96).
Color3B colorOf(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb)};
}

}  // namespace

// A width of zero or less is stored as 0, which the later steps read as no wrapping.
RichTextLineLayout::RichTextLineLayout(std::string defaultFont, float wrapWidth, float spacing)
    : m_defaultFont(std::move(defaultFont)),
      m_wrapWidth(wrapWidth > 0.f ? wrapWidth : 0.0),
      m_spacing(spacing) {}

void RichTextLineLayout::layOut(const std::vector<RichTextPiece>& pieces, std::vector<RichTextLink>& links) {
    breakIntoLines(pieces);
    measureLines(pieces);
    mergeRuns(pieces);
    // A run's link is an index into links, so the pieces and links must come from the same parse.
    // A negative value means no link.
    for (const RichTextLabel::Run& run : m_runs)
        if (run.link >= 0) links[static_cast<std::size_t>(run.link)].areas.push_back(run.area);
}

RichTextLineLayout::Font RichTextLineLayout::resolve(const RichTextStyle& style) const {
    FontRegistry& fonts = FontRegistry::getInstance();
    // Looks for a registered font under the style's face, then under the default name. If neither
    // exists, the name itself is resolved as a font file, with size 10 and white. A colour from
    // the markup overrides the font's.
    const FontRegistry::NamedFont* f = fonts.getFont(style.face);
    if (!f) f = fonts.getFont(m_defaultFont);
    Font font{fonts.resolveFontFile(f ? f->file : (style.face.empty() ? m_defaultFont : style.face)),
              f ? f->size : 10, f ? colorOf(f->color) : Color3B::white()};
    if (style.hasColor) font.color = style.color;
    return font;
}

void RichTextLineLayout::breakIntoLines(const std::vector<RichTextPiece>& pieces) {
    // There is at least one line from the start, so empty text still gets the height of a line.
    m_lines.assign(1, {});
    double x = 0.0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const RichTextPiece& piece = pieces[p];
        if (piece.lineBreak) {
            m_lines.emplace_back();
            x = 0.0;
            continue;
        }
        const Font font = resolve(piece.style);
        const double w = TextLayout::lineWidth(piece.text, font.file, font.size);
        std::vector<Placed>& line = m_lines.back();
        if (piece.blank && line.empty()) continue;  // no blank at a line start
        // Breaks only before a word that does not fit: at width 100, x = 80 and a 30 wide word
        // make 110, so it moves to a new line. A word too wide for an empty line stays whole
        // there. The 1e-6 absorbs rounding when a word fits exactly.
        if (!piece.blank && piece.style.wrap && m_wrapWidth > 0.0 && x + w > m_wrapWidth + 1e-6 &&
            !line.empty()) {
            while (!line.empty() && pieces[line.back().piece].blank) line.pop_back();
            m_lines.emplace_back();
            x = 0.0;
        }
        // Uses m_lines.back() because adding a line above may have invalidated the reference in
        // line.
        m_lines.back().push_back({p, x, w});
        x += w;
    }
}

void RichTextLineLayout::measureLines(const std::vector<RichTextPiece>& pieces) {
    FontMetrics& metrics = FontMetrics::getInstance();
    const Font plain = resolve(RichTextStyle{});
    const double defaultHeight = metrics.lineHeight(plain.file, plain.size);
    double top = 0.0, widest = 0.0;
    m_boxes.clear();
    for (std::size_t l = 0; l < m_lines.size(); ++l) {
        double height = 0.0;
        for (const Placed& placed : m_lines[l]) {
            const Font font = resolve(pieces[placed.piece].style);
            height = std::max(height, metrics.lineHeight(font.file, font.size));
            widest = std::max(widest, placed.x + placed.width);
        }
        // A line without pieces, as between two breaks, takes the default font's height instead of
        // collapsing.
        if (height == 0.0) height = defaultHeight;
        if (l > 0) top += m_spacing;
        m_boxes.push_back({top, height});
        top += height;
    }
    const float width =
        m_wrapWidth > 0.0 ? static_cast<float>(m_wrapWidth) : static_cast<float>(std::ceil(widest - 1e-6));
    // Rounds up to whole units, less 1e-6 so that 40.0000001 gives 40 and not 41. When wrapping is
    // on, the width above is the full wrap width even for shorter text.
    m_size = Size(width, static_cast<float>(std::ceil(top - 1e-6)));
}

void RichTextLineLayout::mergeRuns(const std::vector<RichTextPiece>& pieces) {
    m_runs.clear();
    for (std::size_t l = 0; l < m_lines.size(); ++l) {
        // The label's space has y up: the first line is at the top.
        const float y = m_size.height - static_cast<float>(m_boxes[l].top + m_boxes[l].height);
        // Reset for each line, so a run does not span two lines. It points into m_runs and is
        // renewed after each push_back, which may move the elements.
        RichTextLabel::Run* current = nullptr;
        for (const Placed& placed : m_lines[l]) {
            const RichTextPiece& piece = pieces[placed.piece];
            const Font font = resolve(piece.style);
            if (current && current->fontFile == font.file && current->fontSize == font.size &&
                current->color == font.color && current->link == piece.style.link) {
                current->text += Utf8::encode(piece.text);
                // The width runs from the start of the run to the end of the new piece: a run from
                // 10, joined by a piece at 40 that is 5 wide, becomes 35.
                current->area.size.width =
                    static_cast<float>(placed.x + placed.width) - current->area.origin.x;
                continue;
            }
            m_runs.push_back({Utf8::encode(piece.text), font.file, font.size, font.color, piece.style.link,
                              Rect(static_cast<float>(placed.x), y, static_cast<float>(placed.width),
                                   static_cast<float>(m_boxes[l].height))});
            current = &m_runs.back();
        }
    }
}

}  // namespace engine
