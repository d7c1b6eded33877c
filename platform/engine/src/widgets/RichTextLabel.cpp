#include "engine/RichTextLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/FontMetrics.h"
#include "engine/FontRegistry.h"
#include "engine/TextLayout.h"

namespace engine {

namespace {

struct Style {
    std::string face;
    bool hasColor = false;
    Color3B color;
    int link = -1;
    bool wrap = true;
};

// One word or one blank of the flattened text, or a line break.
struct Piece {
    std::u32string text;
    Style style;
    bool blank = false;
    bool lineBreak = false;
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::map<std::string, std::string> parseAttributes(const std::string& body) {
    std::map<std::string, std::string> attrs;
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::size_t start = i;
        while (i < body.size() && body[i] != '=' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::string name = lower(body.substr(start, i - start));
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char quote = body[i++];
                std::size_t end = body.find(quote, i);
                if (end == std::string::npos) end = body.size();
                value = body.substr(i, end - i);
                i = end + 1;
            } else {
                start = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = body.substr(start, i - start);
            }
        }
        if (!name.empty()) attrs.emplace(name, value);
    }
    return attrs;
}

std::string decodeEntities(const std::string& s) {
    static const std::map<std::string, std::string> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xc2\xa0"}};
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        std::size_t semi = s.find(';', i);
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        if (!name.empty() && name[0] == '#') {
            char32_t cp = static_cast<char32_t>(name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                                                    ? std::strtoul(name.c_str() + 2, nullptr, 16)
                                                    : std::strtoul(name.c_str() + 1, nullptr, 10));
            out += TextLayout::encodeUtf8(std::u32string(1, cp == 0 ? 0xFFFD : cp));
        } else if (auto it = named.find(lower(name)); it != named.end()) {
            out += it->second;
        } else {
            out += s.substr(i, semi - i + 1);
        }
        i = semi;
    }
    return out;
}

bool parseColor(const std::string& text, Color3B& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end != '\0') return false;
    out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
           static_cast<std::uint8_t>(v)};
    return true;
}

Color3B colorOf(std::uint32_t argb) {
    return {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
            static_cast<std::uint8_t>(argb)};
}

}  // namespace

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
    m_runs.clear();
    m_links.clear();
    m_pressed = -1;

    // Parse into pieces.
    std::vector<Piece> pieces;
    std::vector<std::pair<std::string, Style>> stack{{"", Style{}}};
    int skipDepth = 0;  // inside head, title, script or style
    auto addBreak = [&] {
        if (!pieces.empty() && !pieces.back().lineBreak)
            pieces.push_back({U"", stack.back().second, false, true});
    };
    auto addText = [&](const std::string& raw) {
        if (skipDepth > 0) return;
        std::u32string text = TextLayout::decodeUtf8(decodeEntities(raw));
        std::u32string word;
        auto flush = [&] {
            if (!word.empty()) pieces.push_back({word, stack.back().second, false, false});
            word.clear();
        };
        for (char32_t c : text) {
            if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') {
                flush();
                if (pieces.empty() || pieces.back().blank || pieces.back().lineBreak) continue;
                pieces.push_back({U" ", stack.back().second, true, false});
            } else {
                word.push_back(c == 0xA0 ? U' ' : c);
            }
        }
        flush();
    };
    std::size_t i = 0;
    while (i < m_html.size()) {
        std::size_t lt = m_html.find('<', i);
        addText(m_html.substr(i, lt == std::string::npos ? std::string::npos : lt - i));
        if (lt == std::string::npos) break;
        std::size_t gt = m_html.find('>', lt);
        if (gt == std::string::npos) break;  // an unclosed tag ends the text
        std::string tag = m_html.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        if (tag.rfind("!--", 0) == 0) {
            std::size_t end = m_html.find("-->", lt);
            i = end == std::string::npos ? m_html.size() : end + 3;
            continue;
        }
        const bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.erase(0, 1);
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        if (selfClosing) tag.pop_back();
        std::size_t nameEnd = tag.find_first_of(" \t\r\n");
        const std::string name = lower(tag.substr(0, nameEnd));
        const std::string body = nameEnd == std::string::npos ? "" : tag.substr(nameEnd);
        const bool skipped = name == "head" || name == "title" || name == "script" || name == "style";
        if (skipped) {
            if (closing)
                skipDepth = std::max(0, skipDepth - 1);
            else if (!selfClosing)
                ++skipDepth;
            continue;
        }
        if (name == "br") {
            pieces.push_back({U"", stack.back().second, false, true});
            continue;
        }
        if (closing) {
            // Pop to the matching element; a stray closing tag changes nothing.
            for (std::size_t k = stack.size(); k-- > 1;) {
                if (stack[k].first == name) {
                    stack.resize(k);
                    break;
                }
            }
            if (name == "p") addBreak();
            continue;
        }
        auto attrs = parseAttributes(body);
        Style style = stack.back().second;
        if (name == "p") {
            addBreak();
            std::string css = lower(attrs["style"]);
            css.erase(std::remove(css.begin(), css.end(), ' '), css.end());
            if (css.find("white-space:nowrap") != std::string::npos)
                style.wrap = false;
            else if (css.find("white-space:") != std::string::npos)
                style.wrap = true;
        } else if (name == "font") {
            if (attrs.count("face")) style.face = attrs["face"];
            if (attrs.count("color"))
                style.hasColor = parseColor(attrs["color"], style.color) || style.hasColor;
        } else if (name == "a") {
            RichTextLink link;
            link.id = std::atoi(attrs["id"].c_str());
            link.href = attrs["href"];
            m_links.push_back(std::move(link));
            style.link = static_cast<int>(m_links.size()) - 1;
        }
        if (!selfClosing) stack.emplace_back(name, style);
    }
    while (!pieces.empty() && (pieces.back().lineBreak || pieces.back().blank)) pieces.pop_back();

    // Lay the pieces out in lines.
    FontRegistry& fonts = FontRegistry::getInstance();
    FontMetrics& metrics = FontMetrics::getInstance();
    struct Resolved {
        std::string file;
        int size;
        Color3B color;
    };
    auto resolve = [&](const Style& s) {
        const FontRegistry::NamedFont* f = fonts.getFont(s.face);
        if (!f) f = fonts.getFont(m_defaultFont);
        Resolved r{fonts.resolveFontFile(f ? f->file : (s.face.empty() ? m_defaultFont : s.face)),
                   f ? f->size : 10, f ? colorOf(f->color) : Color3B::white()};
        if (s.hasColor) r.color = s.color;
        return r;
    };
    struct Placed {
        std::size_t piece;
        double x, width;
    };
    std::vector<std::vector<Placed>> lines(1);
    const double wrapWidth = m_preferredSize.width > 0.f ? m_preferredSize.width : 0.0;
    double x = 0.0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Piece& piece = pieces[p];
        if (piece.lineBreak) {
            lines.emplace_back();
            x = 0.0;
            continue;
        }
        Resolved r = resolve(piece.style);
        const double w = TextLayout::lineWidth(piece.text, r.file, r.size);
        if (piece.blank && lines.back().empty()) continue;  // no blank at a line start
        if (!piece.blank && piece.style.wrap && wrapWidth > 0.0 && x + w > wrapWidth + 1e-6 &&
            !lines.back().empty()) {
            while (!lines.back().empty() && pieces[lines.back().back().piece].blank) lines.back().pop_back();
            lines.emplace_back();
            x = 0.0;
        }
        lines.back().push_back({p, x, w});
        x += w;
    }

    double top = 0.0, widest = 0.0;
    struct LineBox {
        double top, height;
    };
    std::vector<LineBox> boxes;
    const double defaultHeight = metrics.lineHeight(resolve(Style{}).file, resolve(Style{}).size);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        double height = 0.0;
        for (const Placed& pl : lines[l]) {
            Resolved r = resolve(pieces[pl.piece].style);
            height = std::max(height, metrics.lineHeight(r.file, r.size));
            widest = std::max(widest, pl.x + pl.width);
        }
        if (height == 0.0) height = defaultHeight;
        if (l > 0) top += m_spacing;
        boxes.push_back({top, height});
        top += height;
    }
    m_lineCount = lines.size();
    const float width =
        m_preferredSize.width > 0.f ? m_preferredSize.width : static_cast<float>(std::ceil(widest - 1e-6));
    const float height = static_cast<float>(std::ceil(top - 1e-6));
    Layer::setContentSize(Size(width, height));

    // Merge neighbouring pieces of one style into runs, placed in the label's space (y up).
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float y = height - static_cast<float>(boxes[l].top + boxes[l].height);
        Run* current = nullptr;
        for (const Placed& pl : lines[l]) {
            const Piece& piece = pieces[pl.piece];
            Resolved r = resolve(piece.style);
            if (current && current->fontFile == r.file && current->fontSize == r.size &&
                current->color == r.color && current->link == piece.style.link) {
                current->text += TextLayout::encodeUtf8(piece.text);
                current->area.size.width = static_cast<float>(pl.x + pl.width) - current->area.origin.x;
                continue;
            }
            m_runs.push_back({TextLayout::encodeUtf8(piece.text), r.file, r.size, r.color, piece.style.link,
                              Rect(static_cast<float>(pl.x), y, static_cast<float>(pl.width),
                                   static_cast<float>(boxes[l].height))});
            current = &m_runs.back();
            current->area.size.width = static_cast<float>(pl.width);
        }
    }
    for (const Run& run : m_runs)
        if (run.link >= 0) m_links[static_cast<std::size_t>(run.link)].areas.push_back(run.area);
}

std::string RichTextLabel::getPlainText() const {
    std::string out;
    float lastY = 0.f;
    bool first = true;
    for (const Run& run : m_runs) {
        if (!first && run.area.origin.y != lastY) out += "\n";
        out += run.text;
        lastY = run.area.origin.y;
        first = false;
    }
    return out;
}

int RichTextLabel::linkIndexAt(const Point& local) const {
    for (std::size_t l = 0; l < m_links.size(); ++l)
        for (const Rect& area : m_links[l].areas)
            if (area.containsPoint(local)) return static_cast<int>(l);
    return -1;
}

const RichTextLink* RichTextLabel::linkAt(const Point& local) const {
    int l = linkIndexAt(local);
    return l < 0 ? nullptr : &m_links[static_cast<std::size_t>(l)];
}

bool RichTextLabel::ccTouchBegan(Touch* touch, Event*) {
    for (Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    m_pressed = linkIndexAt(convertTouchToNodeSpace(touch));
    return m_pressed >= 0;
}

void RichTextLabel::ccTouchMoved(Touch* touch, Event*) {
    if (m_pressed < 0 || !m_onMove) return;
    int l = linkIndexAt(convertTouchToNodeSpace(touch));
    if (l >= 0) m_onMove(this, m_links[static_cast<std::size_t>(l)], m_links[static_cast<std::size_t>(l)].id);
}

void RichTextLabel::ccTouchEnded(Touch* touch, Event*) {
    const int pressed = std::exchange(m_pressed, -1);
    if (pressed < 0 || linkIndexAt(convertTouchToNodeSpace(touch)) != pressed) return;
    RefPtr<RichTextLabel> keep(this);
    const RichTextLink link = m_links[static_cast<std::size_t>(pressed)];  // the handler may change the text
    if (m_onClick) m_onClick(this, link, link.id);
}

void RichTextLabel::ccTouchCancelled(Touch*, Event*) {
    m_pressed = -1;
}

}  // namespace engine
