/*
 * Checks how a small HTML subset is parsed into a flat list of words, blanks and line breaks, each
 * piece carrying its style and link number. One test turns the list into a short string and
 * compares it over many inputs; the other follows styles and links through nested and badly closed
 * elements.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/RichTextMarkup.h"
#include "engine/Utf8.h"

using engine::RichTextMarkup;

namespace {

// The pieces as text: words as they are, "_" for a blank, "|" for a line break, "{n}" after a
// piece of link n, "~" after a piece that does not wrap.
std::string shape(const RichTextMarkup& markup) {
    std::string out;
    for (const auto& piece : markup.pieces()) {
        // The break is tested first, then the blank, so the text is read only for a word.
        out += piece.lineBreak ? "|" : piece.blank ? "_" : engine::Utf8::encode(piece.text);
        // A negative number means the piece is in no link.
        if (piece.style.link >= 0) out += "{" + std::to_string(piece.style.link) + "}";
        if (!piece.style.wrap) out += "~";
    }
    return out;
}

TEST(RichTextMarkup, FlattensTheSubsetIntoWordsBlanksAndBreaks) {
    struct Case {
        const char* html;
        const char* shape;
    };
    // Blanks collapse and vanish at the ends, while &nbsp; stays inside its word. Paragraphs are
    // parted by one break, each <br> between texts adds one, and a break at the very end is
    // dropped, hence "x||y". Unknown entities stay as written and unknown tags lose just the tag.
    const Case cases[] = {
        {"  two \t words\r\n  here  ", "two_words_here"},
        {"<p>one</p><p>two</p>x<br><br>y<br/>", "one|two|x||y"},
        {"a &amp; &lt;b&gt; &quot;&apos; &#65;&#x42;&#0; &bogus; & x",
         "a_&_<b>_\"'_AB\xef\xbf\xbd_&bogus;_&_x"},
        {"no&nbsp;break", "no break"},
        {"<head><title>T</title><style>p{}</style></head>kept<script>gone()</script>", "kept"},
        {"a<!-- <b>hidden</b> -->b<!-- to the end", "ab"},
        {"text <b>unknown</b> <I>tags</I> kept", "text_unknown_tags_kept"},
        {"cut <font face=\"x\"", "cut"},
        {"<a id=1 href=h>in</a> out</a></font>", "in{0}_out"},
        {"<p style=\"White-Space : NoWrap\">one line</p><p>wraps</p>", "one~_~line~|wraps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(shape(RichTextMarkup::parse(c.html)), c.shape);
    }
}

TEST(RichTextMarkup, ElementsSetStylesUntilTheyCloseAndLinksAreNumberedInOrder) {
    // Gives the six pieces A to F, one per letter. The </a> after E comes while <b> is still open
    // and ends both, so F is outside the link.
    RichTextMarkup markup = RichTextMarkup::parse(
        "<font face='big' color=#ff8000>A<a id=\"7\" href='/one'><font color=\"#12345\">B</font></a></font>"
        "C<a id=x href=two>D<b>E</a>F");
    const auto& pieces = markup.pieces();
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0].style.face, "big");
    EXPECT_TRUE(pieces[0].style.hasColor);
    EXPECT_EQ(pieces[0].style.color, (engine::Color3B{255, 128, 0}));
    EXPECT_EQ(pieces[1].style.color, (engine::Color3B{255, 128, 0}))
        << "a malformed colour keeps the outer one";
    EXPECT_EQ(pieces[1].style.link, 0);
    EXPECT_EQ(pieces[2].style.face, "") << "closing the font restores the style around it";
    EXPECT_FALSE(pieces[2].style.hasColor);
    EXPECT_EQ(pieces[3].style.link, 1);
    EXPECT_EQ(pieces[4].style.link, 1) << "an element opened inside the link closes with it";
    EXPECT_EQ(pieces[5].style.link, -1);
    const auto links = markup.takeLinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].id, 7);
    EXPECT_EQ(links[0].href, "/one");
    // An id that is not a number, here "x", becomes 0.
    EXPECT_EQ(links[1].id, 0);
    EXPECT_EQ(links[1].href, "two");
    EXPECT_TRUE(links[0].areas.empty());
}

}  // namespace
