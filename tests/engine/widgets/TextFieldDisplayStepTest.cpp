/*
 * Checks that a text field redraws its label through one overridable display step, run once for
 * each change. A subclass replaces that step with one that counts its runs and shows one "#" per
 * byte, and a table of changes is then applied to a single attached field. Each row works on the
 * text the row before it left, so the order of the rows matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/InputTestSupport.h"
#include "engine/FixedFontMetrics.h"
#include "engine/FontMetrics.h"
#include "engine/IMEDispatcher.h"
#include "engine/TextFieldTTF.h"

using namespace engine;

namespace {

/// A field that shows its text its own way: records each display step and shows "#" per byte.
class OwnDisplayField : public TextFieldTTF {
  public:
    static OwnDisplayField* create() {
        auto* field = new OwnDisplayField();
        if (!field->initWithPlaceHolder("leer", Size(), TextAlignment::Left, "Arial", 12.f)) {
            field->release();
            return nullptr;
        }
        field->autorelease();
        return field;
    }
    std::string shown() const { return LabelTTF::getString(); }
    int steps = 0;

  protected:
    // The typed text and the label's text are separate: getString() reads the first, the qualified
    // LabelTTF calls write and read the second. The count is set here in bytes, which is what the
    // loop below compares it with.
    void refreshDisplay() override {
        ++steps;
        LabelTTF::setString(getString().empty() ? getPlaceHolder() : std::string(getString().size(), '#'));
        setCharCount(static_cast<int>(getString().size()));
    }
};

class TextFieldDisplayStep : public enginetest::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        FontMetrics::install(std::make_unique<FixedFontMetrics>(0.5, 1.25));
    }
    void TearDown() override {
        FontMetrics::install(nullptr);
        StageTest::TearDown();
    }
};

TEST_F(TextFieldDisplayStep, EveryChangeGoesThroughTheOverriddenStep) {
    OwnDisplayField* field = OwnDisplayField::create();
    ASSERT_NE(field, nullptr);
    scene->addChild(field);
    frames(1);
    EXPECT_EQ(field->shown(), "leer");

    struct Step {
        const char* name;
        void (*change)(OwnDisplayField*);
        const char* shown;
    };
    // "ab" gives two marks, the next two rows leave the text alone, "cd" makes it four bytes and
    // the backspace three. The last row shows "frei", the placeholder set in the third row.
    const Step steps[] = {
        {"setString", [](OwnDisplayField* f) { f->setString("ab"); }, "##"},
        {"secure entry", [](OwnDisplayField* f) { f->setSecureTextEntry(true); }, "##"},
        {"placeholder", [](OwnDisplayField* f) { f->setPlaceHolder("frei"); }, "##"},
        {"typing", [](OwnDisplayField*) { IMEDispatcher::getInstance()->injectText("cd"); }, "####"},
        {"backspace", [](OwnDisplayField*) { IMEDispatcher::getInstance()->injectBackspace(); }, "###"},
        {"emptied", [](OwnDisplayField* f) { f->setString(""); }, "frei"},
    };
    ASSERT_TRUE(field->attachWithIME());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Compared with the count just before the change, because creating and attaching the field
        // may already have run the step.
        const int before = field->steps;
        step.change(field);
        EXPECT_EQ(field->steps, before + 1);
        EXPECT_EQ(field->shown(), step.shown);
        EXPECT_EQ(field->getCharCount(), static_cast<int>(field->getString().size()));
    }
    (void)field->detachWithIME();
}

}  // namespace
