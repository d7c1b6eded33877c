/*
 * Checks two controls: a check box that takes its state from a stored setting, and a password
 * field that shows stars in place of its text. The check box tests write the setting first, then
 * create the box and compare state, images and events. The field tests set or type text and
 * compare three views of it: the real string, the stars on the label and the character count.
 * Stars go by bytes and the count by UTF-8 characters, so the two differ as soon as the text
 * leaves ASCII.
 */
#include <gtest/gtest.h>

#include <string>

#include "ControlStageTest.h"
#include "controls/CCControlCheckBox.h"
#include "controls/CCTextFieldPassword.h"
#include "engine/IMEDispatcher.h"
#include "engine/UserDefault.h"

using engine::Point;

namespace {

constexpr const char* kFont = "Open Sans Regular.ttf";
// Settings are shared between tests through UserDefault, so a test that uses this key has to store
// a value before it creates the box.
constexpr const char* kKey = "controls_test_checkbox";

/// Counts the check box's events.
class Events : public engine::Ref {
  public:
    void valueChanged(engine::Ref*, unsigned) { ++changes; }
    void touchDown(engine::Ref*, unsigned) { ++downs; }
    int changes = 0;
    int downs = 0;
};

class CheckBoxTest : public zelvaro::test::ControlStageTest {
  protected:
    static CCControlCheckBox* makeBox(const std::string& key = kKey) {
        return CCControlCheckBox::create("radio_button_enabled.png", "radioButton_disabled.png",
                                         "general_button_checkbox_normal.png", engine::Rect(), "Ton", kFont,
                                         12.f, key);
    }
};

// Each stored case has a key of its own, so one case cannot pass on the value of another. With
// nothing stored the box starts checked, the same as with a stored true.
TEST_F(CheckBoxTest, StartsFromTheStoredSetting) {
    struct Case {
        const char* name;
        int stored;  // -1: absent
        bool checked;
    };
    for (const Case& c : {Case{"absent", -1, true}, Case{"false", 0, false}, Case{"true", 1, true}}) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string(kKey) + "_" + c.name;
        // The value must be in place before makeBox, since the box is compared right after its
        // creation.
        if (c.stored >= 0) engine::UserDefault::getInstance().setBoolForKey(key, c.stored == 1);
        CCControlCheckBox* box = makeBox(c.stored < 0 ? "controls_test_never_stored" : key);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getIsChecked(), c.checked);
        EXPECT_EQ(box->getCheckedImage()->isVisible(), c.checked);
        EXPECT_EQ(box->getUncheckedImage()->isVisible(), !c.checked);
    }
}

TEST_F(CheckBoxTest, MarginsAndImagesStartAtFullScale) {
    CCControlCheckBox* box = makeBox("controls_test_never_stored");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getHorizontalOrigin(), 16);
    EXPECT_EQ(box->getVerticalMargin(), 12);
    EXPECT_FLOAT_EQ(box->getCheckedImage()->getScale(), 1.f);
    const engine::Size image = box->getCheckedImage()->getContentSize();
    const engine::Size text = box->getLabel()->getContentSize();
    // Without this check a picture that failed to load, with width 0, could still satisfy the sums
    // below.
    ASSERT_GT(image.width, 0.f);
    // Left margin, picture, a gap of 10, label, right margin. A picture 20 wide with a label 30
    // wide would give 16 + 20 + 10 + 30 + 16 = 92. In height the taller of the two counts, with 12
    // above and below.
    EXPECT_FLOAT_EQ(box->getContentSize().width, 16.f + image.width + 10.f + text.width + 16.f);
    EXPECT_FLOAT_EQ(box->getContentSize().height, 12.f + std::max(text.height, image.height) + 12.f);
    EXPECT_EQ(box->getBackground()->getContentSize(), box->getContentSize());
    EXPECT_EQ(box->getLabel()->getColor(), engine::Color3B::black());
}

TEST_F(CheckBoxTest, TapEndingInsideTogglesAndReportsOutsideDoesNot) {
    struct Case {
        const char* name;
        bool endsInside;
        bool checked;
        int changes;
    };
    for (const Case& c : {Case{"inside", true, true, 1}, Case{"outside", false, false, 0}}) {
        SCOPED_TRACE(c.name);
        // Both cases share kKey, so the setting is put back to false here; each box then starts
        // unchecked whatever the case before it left behind.
        engine::UserDefault::getInstance().setBoolForKey(kKey, false);
        engine::Layer* layer = stage();  // before the box: its frames drain the pool
        CCControlCheckBox* box = makeBox();
        ASSERT_NE(box, nullptr);
        Events events;
        box->addTargetWithActionForControlEvents(&events, cccontrol_selector(Events::valueChanged),
                                                 engine::controlEvent::ValueChanged);
        box->addTargetWithActionForControlEvents(&events, cccontrol_selector(Events::touchDown),
                                                 engine::controlEvent::TouchDown);
        box->setPosition(240.f, 160.f);
        layer->addChild(box);
        frame();
        const Point inside = centreOf(box);
        auto* touches = engine::TouchDispatcher::getInstance();
        touches->injectTouchBegan(1, inside);
        frame();
        // The press lands on the box in both cases, so touchDown counts 1 each time. Lifting at
        // (5, 5), far from the box at (240, 160), must leave the state alone and send no
        // ValueChanged.
        touches->injectTouchEnded(1, c.endsInside ? inside : Point(5.f, 5.f));
        frame();
        EXPECT_EQ(events.downs, 1);
        EXPECT_EQ(events.changes, c.changes);
        EXPECT_EQ(box->getIsChecked(), c.checked);
        EXPECT_EQ(box->getCheckedImage()->isVisible(), c.checked);
        // The events object is local to this pass of the loop and is the box's target, so the box
        // leaves the stage before it goes out of scope.
        box->removeFromParent();
        frame();
    }
}

class PasswordFieldTest : public zelvaro::test::ControlStageTest {
  protected:
    static CCTextFieldPassword* makeField() {
        return CCTextFieldPassword::textFieldWithPlaceHolder("Passwort", engine::Size(120.f, 20.f),
                                                             engine::TextAlignment::Left, kFont, 12.f);
    }
    /// What the field's label shows.
    static std::string shown(CCTextFieldPassword* field) { return field->engine::LabelTTF::getString(); }
};

// The letter written as c3 a4 takes two bytes, so it shows two stars but counts as one character.
// Empty text shows the placeholder unmasked and counts 0.
TEST_F(PasswordFieldTest, StarsCountTheTypedBytesWithSecureEntryOnOrOff) {
    struct Case {
        const char* text;
        bool secure;
        const char* stars;
        int characters;
    };
    const Case cases[] = {
        {"abc", false, "***", 3},    {"abc", true, "***", 3},    {"\xc3\xa4", false, "**", 1},
        {"\xc3\xa4", true, "**", 1}, {"", false, "Passwort", 0}, {"", true, "Passwort", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" secure " << c.secure);
        CCTextFieldPassword* field = makeField();
        ASSERT_NE(field, nullptr);
        // Secure entry is set before the text and flipped after it, so both orders are covered and
        // the stars must stay the same.
        field->setSecureTextEntry(c.secure);
        field->setString(c.text);
        EXPECT_EQ(shown(field), c.stars);
        EXPECT_EQ(field->getCharCount(), c.characters);
        EXPECT_EQ(field->getString(), c.text);
        // Switching secure entry afterwards never shows the text itself.
        field->setSecureTextEntry(!c.secure);
        EXPECT_EQ(shown(field), c.stars);
    }
}

TEST_F(PasswordFieldTest, TypedTextShowsAsStars) {
    engine::Layer* layer = stage();
    CCTextFieldPassword* field = makeField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(shown(field), "Passwort");
    layer->addChild(field);
    frame();
    ASSERT_TRUE(field->attachWithIME());
    // Typing goes through the input dispatcher, which reaches the field only once it is attached.
    // The accented letter takes two of the seven bytes, so there are 7 stars for 6 characters.
    engine::IMEDispatcher::getInstance()->injectText("geh\xc3\xa9im");
    EXPECT_EQ(field->getString(), "geh\xc3\xa9im");
    EXPECT_EQ(shown(field), "*******");  // seven bytes
    EXPECT_EQ(field->getCharCount(), 6);
    // The last letter, m, is a single byte, so one backspace takes away exactly one star.
    engine::IMEDispatcher::getInstance()->injectBackspace();
    EXPECT_EQ(shown(field), "******");
    // A line feed ends the input: the field detaches itself.
    engine::IMEDispatcher::getInstance()->injectText("\n");
    EXPECT_FALSE(field->isAttachedWithIME());
}

// Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The name with c3 bc
// has 7 bytes and one of them continues, which gives 6; e2 82 ac gives 1; two lone continuation
// bytes give 0.
TEST_F(PasswordFieldTest, CharacterCountSkipsContinuationBytes) {
    struct Case {
        const char* text;
        int count;
    };
    for (const Case c : {Case{"", 0}, Case{"abc", 3}, Case{"M\xc3\xbcller", 6}, Case{"\xe2\x82\xac", 1},
                         Case{"\x80\x80", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CCTextFieldPassword::_calcCharCount(c.text), c.count);
    }
    EXPECT_EQ(CCTextFieldPassword::starsStringWithLength(4), "****");
}

}  // namespace
