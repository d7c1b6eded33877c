#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "engine/RichTextLink.h"

namespace engine {

/// How a stretch of rich text is drawn, as the elements around it set it.
struct RichTextStyle {
    std::string face;  ///< a named font of the FontRegistry; empty for the label's default
    bool hasColor = false;
    Color3B color;
    int link = -1;  ///< index of the enclosing link, or -1
    bool wrap = true;
};

/// One word or one blank of the flattened text, or a line break.
struct RichTextPiece {
    std::u32string text;
    RichTextStyle style;
    bool blank = false;
    bool lineBreak = false;
};

/// Reads the rich-text label's HTML subset into words, blanks and line breaks, each with its
/// style, and the links in document order (their areas empty until laid out).
///
/// "p" starts and ends a line (its style "white-space:nowrap" keeps it from wrapping), "font"
/// sets "face" and "color" ("#rrggbb"), "a" opens a link with "id" and "href", "br" breaks the
/// line. Other tags are ignored with their text kept; a closing tag closes its element and any
/// opened inside it, a stray one changes nothing; the contents of "head", "title", "script" and
/// "style" and of comments are dropped; an unclosed tag ends the text. Runs of white space are one
/// blank, none at a line start and none at the end; the common entities and numeric references
/// are decoded, a no-break space becomes a blank that does not break.
class RichTextMarkup {
  public:
    static RichTextMarkup parse(const std::string& html);

    const std::vector<RichTextPiece>& pieces() const { return m_pieces; }
    std::vector<RichTextLink> takeLinks() { return std::move(m_links); }

  private:
    RichTextMarkup() = default;

    /// Reads one tag's text (between "<" and ">").
    void readTag(std::string tag);
    void openElement(const std::string& name, const std::string& attributes, bool selfClosing);
    void closeElement(const std::string& name);
    void addText(const std::string& raw);
    /// A line break unless the text is empty or already ends in one.
    void addBreak();
    const RichTextStyle& currentStyle() const { return m_open.back().second; }

    std::vector<RichTextPiece> m_pieces;
    std::vector<RichTextLink> m_links;
    std::vector<std::pair<std::string, RichTextStyle>> m_open{{"", RichTextStyle{}}};
    int m_skipDepth = 0;  ///< inside head, title, script or style
};

}  // namespace engine
