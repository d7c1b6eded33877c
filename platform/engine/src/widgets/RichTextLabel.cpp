/*
 * Displays marked-up text with links that can be tapped. Each change of text, size, font or
 * spacing goes through relayout, which parses the markup, lays out the pieces and replaces m_links
 * and m_runs together. Touches are matched against the link areas that the layout filled in, and
 * m_pressed holds the index of the link under the initial touch, or -1.
 */
#include "engine/RichTextLabel.h"

#include <utility>

#include "engine/RichTextLineLayout.h"
#include "engine/RichTextMarkup.h"

namespace engine {

RichTextLabel* RichTextLabel::create(const std::string& html, const Size& preferredSize,
                                     const std::string& defaultFont) {
    RichTextLabel* label = new RichTextLabel();
    if (!label->initWithString(html, preferredSize, defaultFont)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool RichTextLabel::initWithString(const std::string& html, const Size& preferredSize,
                                   const std::string& defaultFont) {
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point());
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    m_html = html;
    m_preferredSize = preferredSize;
    m_defaultFont = defaultFont;
    relayout();
    return true;
}

void RichTextLabel::setString(const std::string& html) {
    m_html = html;
    relayout();
}

void RichTextLabel::setPreferredSize(const Size& size) {
    m_preferredSize = size;
    relayout();
}

void RichTextLabel::setDefaultFont(const std::string& fontName) {
    m_defaultFont = fontName;
    relayout();
}

void RichTextLabel::setDefaultSpacing(float spacing) {
    m_spacing = spacing;
    relayout();
}

void RichTextLabel::relayout() {
    // The pressed index refers to the old link list, which is about to be replaced.
    m_pressed = -1;
    RichTextMarkup markup = RichTextMarkup::parse(m_html);
    m_links = markup.takeLinks();
    // Only the width of the preferred size is used; the height results from the layout.
    RichTextLineLayout layout(m_defaultFont, m_preferredSize.width, m_spacing);
    layout.layOut(markup.pieces(), m_links);
    m_runs = layout.takeRuns();
    m_lineCount = layout.getLineCount();
    Layer::setContentSize(layout.getSize());
}

std::string RichTextLabel::getPlainText() const {
    std::string out;
    float lastY = 0.f;
    bool first = true;
    for (const Run& run : m_runs) {
        // Runs on one line share the same y, so a different y means a new line. Empty lines have
        // no runs and add nothing: "a<br><br>b" gives a and b with one newline between them.
        if (!first && run.area.origin.y != lastY) out += "\n";
        out += run.text;
        lastY = run.area.origin.y;
        first = false;
    }
    return out;
}

int RichTextLabel::linkIndexAt(const Point& local) const {
    // A link that wraps has several areas, and a hit in one of them is enough.
    for (std::size_t l = 0; l < m_links.size(); ++l)
        for (const Rect& area : m_links[l].areas)
            if (area.containsPoint(local)) return static_cast<int>(l);
    return -1;
}

// The pointer refers into m_links, so it must not be kept past the next relayout.
const RichTextLink* RichTextLabel::linkAt(const Point& local) const {
    int l = linkIndexAt(local);
    return l < 0 ? nullptr : &m_links[static_cast<std::size_t>(l)];
}

bool RichTextLabel::ccTouchBegan(Touch* touch, Event*) {
    // Starts at the label itself, so its own visibility counts as well as that of its ancestors.
    for (Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    m_pressed = linkIndexAt(convertTouchToNodeSpace(touch));
    // A touch that hits no link is declined and stays available to other receivers.
    return m_pressed >= 0;
}

void RichTextLabel::ccTouchMoved(Touch* touch, Event*) {
    if (m_pressed < 0 || !m_onMove) return;
    int l = linkIndexAt(convertTouchToNodeSpace(touch));
    // Reports the link now under the finger, which need not be the one first pressed.
    if (l >= 0) m_onMove(this, m_links[static_cast<std::size_t>(l)], m_links[static_cast<std::size_t>(l)].id);
}

void RichTextLabel::ccTouchEnded(Touch* touch, Event*) {
    // Resets the press up front, so each way out leaves none pending.
    const int pressed = std::exchange(m_pressed, -1);
    // A click needs press and release on the same link. Indices are compared, so pressing one line
    // of a wrapped link and releasing on another still counts.
    if (pressed < 0 || linkIndexAt(convertTouchToNodeSpace(touch)) != pressed) return;
    // Keeps the label alive if the handler removes it.
    RefPtr<RichTextLabel> keep(this);
    const RichTextLink link = m_links[static_cast<std::size_t>(pressed)];  // the handler may change the text
    if (m_onClick) m_onClick(this, link, link.id);
}

void RichTextLabel::ccTouchCancelled(Touch*, Event*) {
    m_pressed = -1;
}

}  // namespace engine
