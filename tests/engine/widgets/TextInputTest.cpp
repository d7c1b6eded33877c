/*
 * Drives text entry from injected keyboard and touch input through to what the widgets hold and
 * report. Text goes through the shared dispatcher to whichever field is attached, so a field or
 * box must be attached or tapped open first, and delegates log or veto what arrives. The rich text
 * part measures link areas and sends touches at them. The fixture installs fixed font metrics
 * before each test, which makes the expected pixel sizes plain arithmetic, and takes them and the
 * registered fonts away afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/InputTestSupport.h"
#include "engine/EditBox.h"
#include "engine/FixedFontMetrics.h"
#include "engine/FontMetrics.h"
#include "engine/FontRegistry.h"
#include "engine/RichTextLabel.h"
#include "engine/TextFieldTTF.h"

using namespace engine;
using enginetest::StageTest;

namespace {

class TextInput : public StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        FontMetrics::install(std::make_unique<FixedFontMetrics>(0.5, 1.25));
    }
    void TearDown() override {
        FontMetrics::install(nullptr);
        FontRegistry::getInstance().removeAllFonts();
        StageTest::TearDown();
    }
};

// A screen-like listener of the keyboard.
class KeyboardWatcher : public IMEDelegate {
  public:
    void keyboardWillShow(IMEKeyboardNotificationInfo& info) override {
        seen.push_back("willShow " + height(info));
    }
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override {
        seen.push_back("didShow " + height(info));
    }
    void keyboardWillHide(IMEKeyboardNotificationInfo&) override { seen.push_back("willHide"); }
    void keyboardDidHide(IMEKeyboardNotificationInfo&) override { seen.push_back("didHide"); }
    // The cast drops the fraction, so a height of 160.f is logged as "160" and not as
    // "160.000000".
    static std::string height(const IMEKeyboardNotificationInfo& info) {
        return std::to_string(static_cast<int>(info.end.size.height));
    }
    std::vector<std::string> seen;
};

TEST_F(TextInput, KeyboardNotificationsReachEveryDelegateWithTheRectangle) {
    // No registration call is needed: constructing an IMEDelegate is enough to be notified.
    KeyboardWatcher a, b;
    auto* ime = IMEDispatcher::getInstance();
    ime->injectKeyboardShown(Rect(0.f, 0.f, 480.f, 160.f));
    {
        // It is created after the show and destroyed before the hide, so the hide must reach a and
        // b without touching the destroyed object.
        KeyboardWatcher gone;  // destroyed: never told again
    }
    ime->injectKeyboardHidden(Rect(0.f, 0.f, 480.f, 160.f));
    const std::vector<std::string> expected{"willShow 160", "didShow 160", "willHide", "didHide"};
    EXPECT_EQ(a.seen, expected);
    EXPECT_EQ(b.seen, expected);
}

// Refuses typing into a field holding 40 bytes or more, and closes the keyboard then.
class LengthLimit : public TextFieldDelegate {
  public:
    // Returning true refuses the text. The size looked at is the one before the insertion, so a
    // field of 39 bytes still accepts a longer piece and can end above 40. The detach happens
    // inside the callback, while the field is still handling the input.
    bool onTextFieldInsertText(TextFieldTTF* sender, const char*, int) override {
        ++inserts;
        if (sender->getString().size() >= 40) {
            EXPECT_TRUE(sender->detachWithIME());
            return true;
        }
        return false;
    }
    // True refuses the attachment here as well, so the default of false lets the field attach.
    bool onTextFieldAttachWithIME(TextFieldTTF*) override { return refuseAttach; }
    bool refuseAttach = false;
    int inserts = 0;
};

TEST_F(TextInput, TextFieldTypingWithTheInsertVeto) {
    TextFieldTTF* field = TextFieldTTF::textFieldWithPlaceHolder("_password_", Size(120.f, 20.f),
                                                                 TextAlignment::Left, "Thonburi", 16.f);
    scene->addChild(field);
    LengthLimit limit;
    field->setDelegate(&limit);
    field->setSecureTextEntry(true);
    EXPECT_TRUE(field->isShowingPlaceHolder());
    // The qualified call reads the drawn text, not the typed text. The placeholder stays readable
    // although secure entry is on, as only typed text is masked.
    EXPECT_EQ(field->LabelTTF::getString(), "_password_");

    auto* ime = IMEDispatcher::getInstance();
    ime->injectText("lost");  // not attached: goes nowhere
    EXPECT_EQ(field->getString(), "");
    limit.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    limit.refuseAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(ime->isKeyboardRequested());

    // Five bytes but four characters, since \xc3\xa4 is one character in UTF-8. The count and the
    // bullets go by characters: four bullets of three bytes each.
    ime->injectText("p\xc3\xa4ss");
    EXPECT_EQ(field->getString(), "p\xc3\xa4ss");
    EXPECT_EQ(field->getCharCount(), 4);
    EXPECT_EQ(field->LabelTTF::getString(), "\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2\xe2\x80\xa2");  // bullets
    // These two remove one "s" each, one byte per character; the next one meets the two-byte
    // character.
    ime->injectBackspace();
    ime->injectBackspace();
    EXPECT_EQ(field->getString(), "p\xc3\xa4");
    ime->injectBackspace();
    EXPECT_EQ(field->getString(), "p");  // the two bytes of one character go together

    // Exactly at the limit, so the delegate refuses "y" and detaches the field: the size stays 40
    // and the field is no longer attached.
    field->setString(std::string(40, 'x'));
    ime->injectText("y");
    EXPECT_EQ(field->getString().size(), 40u);
    EXPECT_FALSE(field->isAttachedWithIME());

    ASSERT_TRUE(field->attachWithIME());
    field->setString("ok");
    ime->injectText("!\n");  // the return key detaches
    EXPECT_EQ(field->getString(), "ok!");
    EXPECT_FALSE(field->isAttachedWithIME());
}

class BoxWatcher : public EditBoxDelegate {
  public:
    void editBoxEditingDidBegin(EditBox* box) override {
        calls.push_back("begin");
        // Detaching from within the begin callback ends the editing before any text can arrive.
        if (locked) {
            EXPECT_TRUE(box->detachWithIME());
        }
    }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed " + text);
    }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
    bool locked = false;
};

TEST_F(TextInput, EditBoxOpensOnTapAndKeepsItsLimits) {
    EditBox* box = EditBox::create(Size(200.f, 30.f), Scale9Sprite::create("patch_30x20.png"));
    ASSERT_NE(box, nullptr);
    box->setPosition(Point(240.f, 160.f));
    box->setFont("Open Sans Regular.ttf", 16.f);
    box->setFontColor(Color3B::black());
    box->setPlaceHolder("_email address_");
    box->setPlaceholderFontColor(Color3B{166, 166, 166});
    box->setInputMode(editBoxInputMode::EmailAddress);
    box->setInputFlag(5);  // unknown values pass through unchanged
    box->setReturnType(keyboardReturnType::Done);
    // With "abc" in the box, two places are left: of "defg" only "de" is taken and "fg" is
    // dropped. The newline still counts after the cut, so the change is reported first, then the
    // return, then the end.
    box->setMaxLength(5);
    BoxWatcher watcher;
    box->setDelegate(&watcher);
    scene->addChild(box);
    EXPECT_EQ(box->getInputFlag(), 5);
    EXPECT_TRUE(box->getPlaceholderLabel()->isVisible());

    tap(1, {240.f, 160.f});
    ASSERT_TRUE(box->isEditing());
    auto* ime = IMEDispatcher::getInstance();
    ime->injectText("abc");
    ime->injectText("defg\n");
    EXPECT_EQ(box->getText(), "abcde");
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(watcher.calls,
              (std::vector<std::string>{"begin", "changed abc", "changed abcde", "return", "end"}));
    EXPECT_FALSE(box->getPlaceholderLabel()->isVisible());

    // A locked screen detaches the box as soon as editing begins: nothing can be typed.
    watcher.calls.clear();
    watcher.locked = true;
    tap(2, {240.f, 160.f});
    ime->injectText("zz");
    EXPECT_EQ(box->getText(), "abcde");
    // There is no "return" in the list, because the editing ended by a detach and not by the
    // return key.
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"begin", "end"}));

    // With touches off, a tap does not open it.
    watcher.calls.clear();
    watcher.locked = false;
    box->setTouchEnabled(false);
    tap(3, {240.f, 160.f});
    EXPECT_TRUE(watcher.calls.empty());
}

TEST_F(TextInput, RichTextLinksReportTheirIdAndAddressOnAClick) {
    FontRegistry::NamedFont small;
    small.name = "default_small";
    small.file = "Open Sans Regular.ttf";
    small.size = 10;  // 5 px a glyph, 12.5 px lines with the fake metrics
    ASSERT_TRUE(FontRegistry::getInstance().registerFont(small));
    FontRegistry::NamedFont normal = small;
    normal.name = "default";
    ASSERT_TRUE(FontRegistry::getInstance().registerFont(normal));

    const std::string html =
        "<p style=\"white-space:wrap;\"><font face=\"default_small\" color=\"#ffffff\">I agree </font> "
        "<a id=\"3000\" href=\"http://example.test/terms\"><font face=\"default_small\" "
        "color=\"#ffaa00\">terms"
        "</font></a> <font face=\"default_small\" color=\"#ffffff\">and&nbsp;more</font></p>";
    RichTextLabel* label = RichTextLabel::create(html, Size(400.f, 100.f), "default");
    label->setDefaultSpacing(5.f);
    scene->addChild(label);
    EXPECT_EQ(label->getPlainText(), "I agree terms and more");
    ASSERT_EQ(label->getLinks().size(), 1u);
    EXPECT_EQ(label->getLinks()[0].id, 3000);
    // "I agree " is 8 glyphs (40 px), then the blank between the elements collapses away.
    const Rect link = label->getLinks()[0].areas.at(0);
    EXPECT_EQ(link, Rect(40.f, 0.5f, 25.f, 12.5f));  // the label is 13 high: whole units
    bool linkColour = false;
    // A run names its link by position in getLinks(), here 0, and not by the id 3000 from the
    // markup.
    for (const auto& run : label->getRuns())
        if (run.link == 0) linkColour = run.color == Color3B{255, 170, 0};
    EXPECT_TRUE(linkColour);

    std::vector<std::string> clicks;
    label->setClickHandler(
        [&](Node*, const RichTextLink& l, int id) { clicks.push_back(std::to_string(id) + " " + l.href); });
    int moves = 0;
    label->setMoveHandler([&](Node*, const RichTextLink&, int) { ++moves; });
    // The label stays at its default position, so these points can be read against the link's
    // area: 50 lies within 40 to 65, 10 does not.
    tap(1, {50.f, 5.f});  // on the link
    tap(2, {10.f, 5.f});  // plain text: not claimed
    auto* touches = TouchDispatcher::getInstance();
    touches->injectTouchBegan(3, {45.f, 5.f});
    touches->injectTouchMoved(3, {60.f, 5.f});  // a move over the link is no click
    touches->injectTouchMoved(3, {200.f, 5.f});
    touches->injectTouchEnded(3, {200.f, 5.f});  // and an end off it cancels
    frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"3000 http://example.test/terms"}));
    // Of the two moves, the one to x 60 is still on the link and is reported; the one to x 200 is
    // off it and is not.
    EXPECT_EQ(moves, 1);

    // Wrapping at the preferred width, lines 5 apart.
    label->setPreferredSize(Size(60.f, 0.f));
    EXPECT_GT(label->getLineCount(), 2u);
    EXPECT_EQ(label->getContentSize().width, 60.f);
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    std::ceil(label->getLineCount() * 12.5f + (label->getLineCount() - 1) * 5.f));
}

}  // namespace
