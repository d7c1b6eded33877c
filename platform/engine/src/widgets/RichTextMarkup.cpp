/*
 * Parses a small subset of HTML into a flat list of words, blanks and line breaks, plus a list of
 * links. parse alternates between addText for the text up to the next tag and readTag for the tag
 * itself. Opening tags push a style onto m_open, closing tags drop back to an earlier one, and
 * each piece records the style in force when it is added. Whitespace is collapsed here, so the
 * layout sees at most one blank in a row.
 */
#include "engine/RichTextMarkup.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/TextLayout.h"

namespace engine {

namespace {

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads name=value pairs, quoted or not; a name alone gets an empty value. Names are lowercased
// but values are kept, so FACE="A B" id=3 gives face "A B" and id "3". The first of two equal
// names wins, as emplace does not overwrite.
std::map<std::string, std::string> parseAttributes(const std::string& body) {
    std::map<std::string, std::string> attrs;
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && isSpace(body[i])) ++i;
        std::size_t start = i;
        while (i < body.size() && body[i] != '=' && !isSpace(body[i])) ++i;
        std::string name = lower(body.substr(start, i - start));
        while (i < body.size() && isSpace(body[i])) ++i;
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && isSpace(body[i])) ++i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                char quote = body[i++];
                std::size_t end = body.find(quote, i);
                // A missing end quote makes the value run to the end. The index then passes the
                // size, which the loop conditions allow for.
                if (end == std::string::npos) end = body.size();
                value = body.substr(i, end - i);
                i = end + 1;
            } else {
                start = i;
                while (i < body.size() && !isSpace(body[i])) ++i;
                value = body.substr(start, i - start);
            }
        }
        // The name is empty after trailing spaces or before a lone equals sign, and nothing is
        // stored then.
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
        // An ampersand with no semicolon within 10 characters is ordinary text, so "AT&T" passes
        // through unchanged.
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        std::string name = s.substr(i + 1, semi - i - 1);
        if (!name.empty() && name[0] == '#') {
            // Reads hexadecimal after #x and decimal after #, so both &#x41; and &#65; give "A".
            // Without digits strtoul returns 0, which is replaced by U+FFFD.
            char32_t cp = static_cast<char32_t>(name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                                                    ? std::strtoul(name.c_str() + 2, nullptr, 16)
                                                    : std::strtoul(name.c_str() + 1, nullptr, 10));
            out += Utf8::encode(std::u32string(1, cp == 0 ? 0xFFFD : cp));
        } else if (auto it = named.find(lower(name)); it != named.end()) {
            out += it->second;
        } else {
            // An unknown name is copied whole, with its ampersand and semicolon.
            out += s.substr(i, semi - i + 1);
        }
        // Lands on the semicolon, and the loop's increment then steps past it.
        i = semi;
    }
    return out;
}

// Accepts exactly # and six more characters: "#204060" gives (32, 64, 96). On failure out is left
// alone, so the caller keeps its earlier colour.
bool parseColor(const std::string& text, Color3B& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    // Parsing must reach the end of the string, which rejects text with other characters after the
    // digits.
    if (*end != '\0') return false;
    out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
           static_cast<std::uint8_t>(v)};
    return true;
}

bool isSkippedElement(const std::string& name) {
    return name == "head" || name == "title" || name == "script" || name == "style";
}

}  // namespace

RichTextMarkup RichTextMarkup::parse(const std::string& html) {
    RichTextMarkup markup;
    std::size_t i = 0;
    while (i < html.size()) {
        std::size_t lt = html.find('<', i);
        markup.addText(html.substr(i, lt == std::string::npos ? std::string::npos : lt - i));
        if (lt == std::string::npos) break;
        std::size_t gt = html.find('>', lt);
        if (gt == std::string::npos) break;  // an unclosed tag ends the text
        std::string tag = html.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        // A comment ends at "-->" and not at the first ">", so tags inside it are skipped. An
        // unclosed comment swallows the rest of the text.
        if (tag.rfind("!--", 0) == 0) {
            std::size_t end = html.find("-->", lt);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        markup.readTag(std::move(tag));
    }
    // Trailing breaks and blanks are dropped, so a final closing p does not leave an empty line.
    auto& pieces = markup.m_pieces;
    while (!pieces.empty() && (pieces.back().lineBreak || pieces.back().blank)) pieces.pop_back();
    return markup;
}

void RichTextMarkup::readTag(std::string tag) {
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.erase(0, 1);
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.pop_back();
    std::size_t nameEnd = tag.find_first_of(" \t\r\n");
    const std::string name = lower(tag.substr(0, nameEnd));
    if (isSkippedElement(name)) {
        // The depth counts nested skipped elements, and addText ignores text while it is above 0.
        // Stopping at 0 keeps a stray closing tag from cancelling the next opening one.
        if (closing)
            m_skipDepth = std::max(0, m_skipDepth - 1);
        else if (!selfClosing)
            ++m_skipDepth;
    } else if (name == "br") {
        // Added unconditionally, unlike addBreak, so two br in a row produce an empty line.
        m_pieces.push_back({U"", currentStyle(), false, true});
    } else if (closing) {
        closeElement(name);
    } else {
        openElement(name, nameEnd == std::string::npos ? "" : tag.substr(nameEnd), selfClosing);
    }
}

void RichTextMarkup::openElement(const std::string& name, const std::string& attributes, bool selfClosing) {
    auto attrs = parseAttributes(attributes);
    // Starts from a copy of the style in force, so nested elements inherit whatever they do not
    // change.
    RichTextStyle style = currentStyle();
    if (name == "p") {
        addBreak();
        std::string css = lower(attrs["style"]);
        // Spaces are removed so that "white-space: nowrap" matches as well.
        css.erase(std::remove(css.begin(), css.end(), ' '), css.end());
        // The nowrap test comes first because the more general one below would match it too.
        if (css.find("white-space:nowrap") != std::string::npos)
            style.wrap = false;
        else if (css.find("white-space:") != std::string::npos)
            style.wrap = true;
    } else if (name == "font") {
        if (attrs.count("face")) style.face = attrs["face"];
        // An invalid colour keeps the inherited one, together with its flag.
        if (attrs.count("color")) style.hasColor = parseColor(attrs["color"], style.color) || style.hasColor;
    } else if (name == "a") {
        RichTextLink link;
        // A missing or non-numeric id becomes 0.
        link.id = std::atoi(attrs["id"].c_str());
        link.href = attrs["href"];
        m_links.push_back(std::move(link));
        // Stores the index of the link just added, which the layout later uses to attach areas.
        style.link = static_cast<int>(m_links.size()) - 1;
    }
    // Elements with no styling of their own are pushed too, so their closing tags find a match. A
    // self-closing tag does not affect the text after it.
    if (!selfClosing) m_open.emplace_back(name, style);
}

void RichTextMarkup::closeElement(const std::string& name) {
    // Pop to the matching element; a stray closing tag changes nothing.
    for (std::size_t k = m_open.size(); k-- > 1;) {
        if (m_open[k].first == name) {
            // Also drops whatever was opened inside and left unclosed. The loop stops before entry
            // 0, so the first entry is not removed.
            m_open.resize(k);
            break;
        }
    }
    // Runs after the pop, so the break carries the outer style. A stray closing p still adds one.
    if (name == "p") addBreak();
}

void RichTextMarkup::addBreak() {
    // Adds no break at the start or after another, so "<p>a</p><p>b</p>" has a single break
    // between a and b.
    if (!m_pieces.empty() && !m_pieces.back().lineBreak)
        m_pieces.push_back({U"", currentStyle(), false, true});
}

void RichTextMarkup::addText(const std::string& raw) {
    if (m_skipDepth > 0) return;
    // Entities are decoded only after the tags have been split off, so &lt;b&gt; stays text
    // instead of becoming a tag.
    std::u32string text = Utf8::decode(decodeEntities(raw));
    std::u32string word;
    auto flush = [&] {
        if (!word.empty()) m_pieces.push_back({word, currentStyle(), false, false});
        word.clear();
    };
    for (char32_t c : text) {
        if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') {
            flush();
            // Looks back at the last stored piece, so whitespace collapses even across tags, and
            // none is kept at the start or after a break.
            if (m_pieces.empty() || m_pieces.back().blank || m_pieces.back().lineBreak) continue;
            m_pieces.push_back({U" ", currentStyle(), true, false});
        } else {
            // A no-break space joins the word as a plain space: it is drawn as one but is neither
            // collapsed nor used for wrapping.
            word.push_back(c == 0xA0 ? U' ' : c);
        }
    }
    // A tag ends the current word, so "ab<font>cd" becomes two pieces, each with its own style.
    flush();
}

}  // namespace engine
