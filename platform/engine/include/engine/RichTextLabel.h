#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/RichTextLink.h"

namespace engine {

/// A label for a small HTML subset: "p" (a paragraph; style "white-space:nowrap" keeps it on one
/// line), "font" with "face" (a named font of the FontRegistry) and "color" ("#rrggbb"), "a" with
/// "id" and "href", and "br". Other tags are ignored with their text kept; the contents of "head",
/// "title", "script" and "style" are dropped; runs of white space show as one blank; the common
/// entities are decoded. Text is laid out left-aligned in the label's own units (the named
/// fonts' pixel sizes) with the metrics labels use, wrapping at the preferred width, lines
/// `defaultSpacing` apart. The content size is the preferred width (the widest line without one)
/// by the height of the lines. `RichTextMarkup` reads the markup, `RichTextLineLayout` lays it out.
///
/// Links: a touch that begins on a link is claimed; when it ends on the same link the click
/// handler hears (label, link, link id). Moves are passed to the move handler only and never
/// cancel or make a click.
class RichTextLabel : public Layer {
  public:
    using LinkHandler = std::function<void(Node* label, const RichTextLink& link, int id)>;

    struct Run {
        std::string text;
        std::string fontFile;
        int fontSize = 0;
        Color3B color;
        int link = -1;  ///< index into getLinks(), or -1
        Rect area;      ///< in the label's space
    };

    RichTextLabel() = default;
    /// Pending release.
    [[nodiscard]] static RichTextLabel* create(const std::string& html, const Size& preferredSize,
                                               const std::string& defaultFont);
    [[nodiscard]] bool initWithString(const std::string& html, const Size& preferredSize,
                                      const std::string& defaultFont);

    void setString(const std::string& html);
    const std::string& getString() const { return m_html; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setDefaultFont(const std::string& fontName);
    const std::string& getDefaultFont() const { return m_defaultFont; }
    void setDefaultSpacing(float spacing);
    float getDefaultSpacing() const { return m_spacing; }

    void setClickHandler(LinkHandler handler) { m_onClick = std::move(handler); }
    void setMoveHandler(LinkHandler handler) { m_onMove = std::move(handler); }

    const std::vector<Run>& getRuns() const { return m_runs; }
    const std::vector<RichTextLink>& getLinks() const { return m_links; }
    std::size_t getLineCount() const { return m_lineCount; }
    /// The text without markup, lines joined by "\n".
    std::string getPlainText() const;
    /// The link laid out under a point of the label's space, or null.
    const RichTextLink* linkAt(const Point& local) const;

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

  protected:
    ~RichTextLabel() override = default;

  private:
    void relayout();
    int linkIndexAt(const Point& local) const;

    std::string m_html;
    Size m_preferredSize;
    std::string m_defaultFont;
    float m_spacing = 0.f;
    std::vector<Run> m_runs;
    std::vector<RichTextLink> m_links;
    std::size_t m_lineCount = 0;
    int m_pressed = -1;
    LinkHandler m_onClick;
    LinkHandler m_onMove;
};

}  // namespace engine
