#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "engine/LabelTTF.h"
#include "engine/Utf8.h"
#include "qelkit/TTFLabelAuto.h"

using engine::Color3B;
using engine::LabelTTF;
using engine::Size;
using engine::TextAlignment;
using engine::VerticalTextAlignment;
using qelkit::TTFLabelAuto;

namespace {

const std::string kFont = "Open Sans Regular.ttf";

/// Fixed metrics that note the pixel size of every layout.
class RecordingMetrics : public engine::FixedFontMetrics {
  public:
    RecordingMetrics(double advance, double lineHeight, std::vector<double>* sizes)
        : FixedFontMetrics(advance, lineHeight), m_sizes(sizes) {}
    double lineHeight(const std::string& fontPath, double pixelSize) override {
        if (m_sizes->empty() || m_sizes->back() != pixelSize) m_sizes->push_back(pixelSize);
        return FixedFontMetrics::lineHeight(fontPath, pixelSize);
    }

  private:
    std::vector<double>* m_sizes;
};

class TTFLabelAutoTest : public toolkittest::ToolkitTest {
  protected:
    /// Characters half the size wide, "ü" one and a half; lines `lineHeight` times the size apart.
    void useMetrics(double lineHeight) {
        auto metrics = std::make_unique<RecordingMetrics>(0.5, lineHeight, &sizes);
        metrics->setAdvance(U'\u00FC', 1.5);
        engine::FontMetrics::install(std::move(metrics));
    }
    static TTFLabelAuto* boxed(const std::string& text, Size box, float defaultSize = 20.f,
                               float minSize = 10.f) {
        return TTFLabelAuto::create(text, kFont, defaultSize, minSize, box, TextAlignment::Left);
    }
    std::vector<double> sizes;
};

/// Equal, or both NaN.
bool same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

struct FitCase {
    const char* name;
    double lineHeight;  // per point of font size
    std::string text;
    bool multiline;
    Size box;
    float expectedSize;
    std::string expectedText;
};

class FitsText : public TTFLabelAutoTest, public testing::WithParamInterface<FitCase> {};

// Default size 20 and minimum 10 throughout; each character is half the size wide.
TEST_P(FitsText, AtTheFirstSizeThatFitsOrTruncated) {
    const FitCase& c = GetParam();
    useMetrics(c.lineHeight);
    TTFLabelAuto* label = boxed("", c.box);
    label->setIsMultiline(c.multiline);
    label->setString(c.text);
    LabelTTF* inner = label->getLabelTTF();
    ASSERT_NE(inner, nullptr);
    EXPECT_FLOAT_EQ(inner->getFontSize(), c.expectedSize);
    EXPECT_EQ(label->getString(), c.expectedText);
    const Size box = inner->getDimensions();
    EXPECT_TRUE(same(box.width, c.box.width) && same(box.height, c.box.height));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitsText,
    testing::Values(
        // 60 wide and 25 high at 20: 25 is not above 90 % of 30.
        FitCase{"fitsAtDefault", 1.25, "abcdef", false, {100.f, 30.f}, 20.f, "abcdef"},
        // 28 high at 20 is above 27; 27 high at 19 is not.
        FitCase{"tooHighAtDefault", 1.375, "abcdef", false, {100.f, 30.f}, 19.f, "abcdef"},
        // A multiline label allows the whole box height.
        FitCase{"multilineUsesTheBox", 1.375, "abcdef", true, {100.f, 30.f}, 20.f, "abcdef"},
        // Exactly as wide as the box (100) does not fit; 95 at 19 does.
        FitCase{"asWideAsTheBox", 1.25, "abcdefghij", false, {100.f, 30.f}, 19.f, "abcdefghij"},
        // 40 characters are 200 wide at 10: cut at 9, where 22 characters are 99 wide.
        FitCase{"truncatedBelowTheMinimum",
                1.25,
                std::string(40, 'x'),
                false,
                {100.f, 30.f},
                9.f,
                std::string(19, 'x') + "..."},
        // A zero box never fits and is never cut.
        FitCase{"zeroBoxShowsWholeText",
                1.25,
                std::string(40, 'x'),
                false,
                {0.f, 0.f},
                9.f,
                std::string(40, 'x')},
        FitCase{"zeroHeightShowsWholeText", 1.25, "abc", false, {100.f, 0.f}, 9.f, "abc"},
        // Four characters that never fit end as "...".
        FitCase{"fourCharactersBecomeEllipsis", 1.25, "abcd", false, {1.f, 30.f}, 9.f, "..."},
        // Three characters or fewer cannot end in "...": shown as they are, and the search ends.
        FitCase{"threeCharactersShownAsTheyAre", 1.25, "abc", false, {1.f, 30.f}, 9.f, "abc"},
        FitCase{"twoCharactersShownAsTheyAre",
                1.25,
                "\xC3\xBC\xC3\xBC",
                false,
                {1.f, 30.f},
                9.f,
                "\xC3\xBC\xC3\xBC"},
        FitCase{"emptyTextInATinyBox", 1.25, "", false, {1.f, 1.f}, 9.f, ""},
        // A box that is no number never fits and is never cut.
        FitCase{"notANumberBox", 1.25, "abcdef", false, {std::nanf(""), 30.f}, 9.f, "abcdef"}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

struct TruncateCase {
    const char* name;
    std::string text;
    float boxWidth;  // at size 9 a character is 4.5 wide and "ü" 13.5, rounded up per text
    std::string expected;
};

class TruncatesText : public TTFLabelAutoTest, public testing::WithParamInterface<TruncateCase> {};

// Truncation runs at 9 (default 20, minimum 10) and cuts one character per round.
TEST_P(TruncatesText, ByWholeCharacters) {
    const TruncateCase& c = GetParam();
    useMetrics(1.25);
    TTFLabelAuto* label = boxed(c.text, Size(c.boxWidth, 30.f));
    EXPECT_FLOAT_EQ(label->getLabelTTF()->getFontSize(), 9.f);
    EXPECT_EQ(label->getString(), c.expected);
    const std::u32string decoded = engine::Utf8::decode(label->getString());
    EXPECT_EQ(decoded.find(engine::Utf8::kReplacement), std::u32string::npos) << "a sequence was split";
}

const std::string kMueller =
    "M\xC3\xBCller-L\xC3\xBC"
    "denscheidt";

INSTANTIATE_TEST_SUITE_P(
    Cases, TruncatesText,
    testing::Values(TruncateCase{"helloWorldTenCharacters", "Hello World", 45.f, "Hello W..."},
                    TruncateCase{"helloWorldNineCharacters", "Hello World", 41.f, "Hello ..."},
                    TruncateCase{"helloWorldEightCharacters", "Hello World", 36.f, "Hello..."},
                    TruncateCase{"helloWorldDownToEllipsis", "Hello World", 1.f, "..."},
                    // "Mü..." is 32 wide, "Mül..." 36.
                    TruncateCase{"umlautKeptWhole", kMueller, 33.f, "M\xC3\xBC..."},
                    // "Mü..." does not fit in 25; half of its "ü" (one stray byte, 4.5 wide) would.
                    TruncateCase{"umlautNeverSplit", kMueller, 25.f, "M..."},
                    // "Müller-Lü..." is 72 wide, "Müller-Lüd..." 77.
                    TruncateCase{"secondUmlautKeptWhole", kMueller, 74.f, "M\xC3\xBCller-L\xC3\xBC..."},
                    TruncateCase{"umlautsDownToEllipsis", kMueller, 1.f, "..."}),
    [](const testing::TestParamInfo<TruncateCase>& info) { return info.param.name; });

TEST_F(TTFLabelAutoTest, FractionalSizesStepByOneAndTruncateOneBelowTheLastTried) {
    useMetrics(1.25);
    TTFLabelAuto* label = boxed("", Size(100.f, 30.f), 20.5f, 10.f);
    sizes.clear();
    label->setString(std::string(40, 'x'));
    const std::vector<double> expected = {20.5, 19.5, 18.5, 17.5, 16.5, 15.5,
                                          14.5, 13.5, 12.5, 11.5, 10.5, 9.5};
    EXPECT_EQ(sizes, expected);
    EXPECT_FLOAT_EQ(label->getLabelTTF()->getFontSize(), 9.5f);
}

TEST_F(TTFLabelAutoTest, WithoutAutoscaleAPositiveBoxKeepsTheFontSize) {
    useMetrics(1.25);
    TTFLabelAuto* label = boxed("ab", Size(100.f, 30.f));
    ASSERT_FLOAT_EQ(label->getLabelTTF()->getFontSize(), 20.f);
    label->setAutoscale(false);
    label->setDefaultDimension(Size(20.f, 30.f));
    label->setString(std::string(40, 'x'));
    EXPECT_FLOAT_EQ(label->getLabelTTF()->getFontSize(), 20.f);
    EXPECT_EQ(label->getString(), std::string(40, 'x'));
    EXPECT_EQ(label->getLabelTTF()->getDimensions(), Size(20.f, 30.f));
    // A zero box fits anyway.
    label->setDefaultDimension(Size());
    label->setString("abc");
    EXPECT_FLOAT_EQ(label->getLabelTTF()->getFontSize(), 9.f);
}

TEST_F(TTFLabelAutoTest, TakesOverAnExistingLabel) {
    LabelTTF* old = LabelTTF::create("Chips", kFont, 14.f, Size(100.f, 30.f), TextAlignment::Right,
                                     VerticalTextAlignment::Bottom);
    old->setAnchorPoint(engine::Point(0.f, 1.f));
    old->setPosition(engine::Point(10.f, 20.f));
    old->setColor(Color3B{1, 2, 3});
    scene->addChild(old);

    TTFLabelAuto* label = TTFLabelAuto::create(old, kFont, 20.f, 10.f);
    ASSERT_NE(label, nullptr);
    LabelTTF* inner = label->getLabelTTF();
    EXPECT_EQ(label->getString(), "Chips");
    EXPECT_EQ(label->getDefaultDimension(), Size(100.f, 30.f));
    EXPECT_TRUE(label->getAutoscale());
    EXPECT_EQ(inner->getHorizontalAlignment(), TextAlignment::Right);
    EXPECT_EQ(inner->getVerticalAlignment(), VerticalTextAlignment::Bottom);
    EXPECT_EQ(inner->getAnchorPoint(), engine::Point(0.f, 1.f));
    EXPECT_EQ(label->getPosition(), engine::Point(10.f, 20.f));
    EXPECT_EQ(label->getColor(), (Color3B{1, 2, 3}));
    EXPECT_EQ(inner->getParent(), label);
    EXPECT_EQ(label->getChildrenCount(), 1u);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(old->getParent(), scene);  // left as it was
    EXPECT_EQ(old->getString(), "Chips");

    TTFLabelAuto* empty = TTFLabelAuto::create(nullptr, kFont, 20.f, 10.f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getString(), "");
    EXPECT_EQ(empty->getDefaultDimension(), Size());
    EXPECT_NE(empty->getLabelTTF(), nullptr);
}

// Colour and opacity are answered by the inner label, also through the engine's node.
TEST_F(TTFLabelAutoTest, ColourAndOpacityAreTheInnerLabels) {
    TTFLabelAuto* label = boxed("abc", Size(100.f, 30.f));
    engine::Node* node = label;
    node->setColor(Color3B{255, 0, 0});
    node->setOpacity(90);
    EXPECT_EQ(node->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(label->getLabelTTF()->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(node->getDisplayedColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(node->getOpacity(), 90);
    EXPECT_EQ(node->getDisplayedOpacity(), 90);
    node->setOpacityModifyRGB(true);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    node->setCascadeOpacityEnabled(true);
    label->setCascadeColorEnabled(true);
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    EXPECT_FALSE(node->isCascadeColorEnabled());

    // Without an inner label: black and 0, and the setters do nothing.
    label->setLabelTTF(nullptr);
    node->setColor(Color3B{1, 1, 1});
    node->setOpacity(200);
    EXPECT_EQ(node->getColor(), Color3B::black());
    EXPECT_EQ(node->getDisplayedColor(), Color3B::black());
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getDisplayedOpacity(), 0);
    EXPECT_EQ(label->getString(), "");
    label->setString("ignored");
    EXPECT_EQ(label->getString(), "");
}

}  // namespace
