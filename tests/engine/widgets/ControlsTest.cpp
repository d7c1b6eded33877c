/*
 * Drives buttons, menus and a table with injected touches and checks which callbacks run, in what
 * order, and who gets a touch first. The fixture installs fixed font metrics so that label sizes,
 * and with them the touch areas, are predictable. Small helpers stand in for an app: a sink
 * records control events, a layer claims touches or lets them by, and a data source journals what
 * the table reports. The tests share the touch dispatcher, where a lower priority number is asked
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/InputTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/FixedFontMetrics.h"
#include "engine/FontMetrics.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemToggle.h"
#include "engine/TableView.h"

using namespace engine;
using enginetest::StageTest;

namespace {

class Controls : public StageTest {
  protected:
    // The base fixture goes first, then the metrics, which must be in place before a test creates
    // a label.
    void SetUp() override {
        StageTest::SetUp();
        FontMetrics::install(std::make_unique<FixedFontMetrics>());
    }
    // Undoes SetUp in reverse order: the metrics are replaced before the base fixture is torn
    // down.
    void TearDown() override {
        FontMetrics::install(nullptr);
        StageTest::TearDown();
    }
    // A 100 x 40 button centred at (100, 100).
    ControlButton* addButton() {
        ControlButton* button = ControlButton::create("Fold", "Open Sans Regular.ttf", 12.f);
        // Around (100, 100) this size covers x 50..150 and y 80..120; the touch points in the
        // tests are chosen against that area.
        button->setPreferredSize(Size(100.f, 40.f));
        button->setPosition(Point(100.f, 100.f));
        scene->addChild(button);
        return button;
    }
};

// Records control events as "<event bit>".
class EventSink : public Ref {
  public:
    // The sender is ignored; the event value is kept in arrival order, so a test can compare the
    // whole sequence at once.
    void onEvent(Ref*, unsigned event) { events.push_back(event); }
    void onOther(Ref*, unsigned event) { others.push_back(event); }
    std::vector<unsigned> events, others;
};

// An action is registered per event bit, and a mask with several bits stands for one registration
// each. Sending a mask calls the action once per matching bit with that single bit as the event,
// so a mask of three bits gives onEvent two calls and onOther one.
TEST_F(Controls, TargetActionsPerEventBit) {
    Control* control = Control::create();
    EventSink sink;
    control->addTargetWithActionForControlEvents(&sink, cccontrol_selector(EventSink::onEvent),
                                                 controlEvent::TouchDown | controlEvent::ValueChanged);
    control->addTargetWithActionForControlEvents(&sink, cccontrol_selector(EventSink::onEvent),
                                                 controlEvent::TouchDown);  // already there
    control->addTargetWithActionForControlEvents(&sink, cccontrol_selector(EventSink::onOther),
                                                 controlEvent::TouchUpInside);
    control->sendActionsForControlEvents(controlEvent::ValueChanged | controlEvent::TouchDown |
                                         controlEvent::TouchUpInside);
    // One TouchDown, although that pair of target and action was added twice: a repeated
    // registration is not called twice.
    EXPECT_EQ(sink.events, (std::vector<unsigned>{controlEvent::TouchDown, controlEvent::ValueChanged}));
    EXPECT_EQ(sink.others, (std::vector<unsigned>{32u}));  // touch-up-inside is bit 5

    // Removal works per bit as well: onEvent loses TouchDown but keeps the ValueChanged half of
    // the mask it was added with.
    control->removeTargetWithActionForControlEvents(&sink, cccontrol_selector(EventSink::onEvent),
                                                    controlEvent::TouchDown);
    sink.events.clear();
    control->sendActionsForControlEvents(controlEvent::TouchDown | controlEvent::ValueChanged);
    EXPECT_EQ(sink.events, (std::vector<unsigned>{controlEvent::ValueChanged}));
    // A null action matches whatever the target registered, so both onEvent and onOther go. 0x1FF
    // is the nine lowest bits, which include TouchDown, ValueChanged and TouchUpInside.
    control->removeTargetWithActionForControlEvents(&sink, nullptr, 0x1FF);
    sink.events.clear();
    control->sendActionsForControlEvents(0x1FF);
    EXPECT_TRUE(sink.events.empty());
    // Still the single call from the first send; the mask of 0x1FF, which includes TouchUpInside,
    // added nothing.
    EXPECT_EQ(sink.others.size(), 1u);
}

TEST_F(Controls, ButtonFiresTouchUpInsideOnlyForAnEndInside) {
    ControlButton* button = addButton();
    EventSink sink;
    button->addTargetWithActionForControlEvents(&sink, cccontrol_selector(EventSink::onEvent),
                                                controlEvent::TouchDown | controlEvent::TouchUpInside |
                                                    controlEvent::TouchUpOutside |
                                                    controlEvent::TouchDragExit);
    tap(1, {110.f, 95.f});
    EXPECT_EQ(sink.events, (std::vector<unsigned>{controlEvent::TouchDown, controlEvent::TouchUpInside}));

    sink.events.clear();
    auto* touches = TouchDispatcher::getInstance();
    // Begins inside the button at (60, 90) and leaves through x = 150, so the move reports the
    // exit and the release counts as outside.
    touches->injectTouchBegan(2, {60.f, 90.f});
    touches->injectTouchMoved(2, {300.f, 90.f});
    touches->injectTouchEnded(2, {300.f, 90.f});
    frames(1);
    EXPECT_EQ(sink.events, (std::vector<unsigned>{controlEvent::TouchDown, controlEvent::TouchDragExit,
                                                  controlEvent::TouchUpOutside}));

    sink.events.clear();
    button->setEnabled(false);
    tap(3, {100.f, 100.f});
    EXPECT_TRUE(sink.events.empty());
    // Enabled again before hiding, so that the second silent tap is due to visibility alone.
    button->setEnabled(true);
    button->setVisible(false);
    tap(4, {100.f, 100.f});
    EXPECT_TRUE(sink.events.empty());
}

// Titles and colours are looked up by state, and a state without its own entry uses the normal
// one. Disabled has a colour here but no title, so it shows "Fold" in red.
TEST_F(Controls, ButtonTitlesColoursAndBackgroundsPerState) {
    ControlButton* button = addButton();
    button->setTitleForState("Call", controlState::Highlighted);
    button->setTitleColorForState(Color3B::black(), controlState::Normal);
    button->setTitleColorForState(Color3B{255, 0, 0}, controlState::Disabled);
    EXPECT_EQ(button->getCurrentTitle(), "Fold");
    EXPECT_EQ(button->getCurrentTitleColor(), Color3B::black());
    button->setHighlighted(true);
    EXPECT_EQ(button->getCurrentTitle(), "Call");
    // The label itself must have changed, not just the value the getter looks up.
    EXPECT_EQ(static_cast<LabelTTF*>(button->getTitleLabel())->getString(), "Call");
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_EQ(button->getCurrentTitle(), "Fold");  // falls back to the normal title
    EXPECT_EQ(button->getCurrentTitleColor(), (Color3B{255, 0, 0}));
    // The preferred size holds even though the title has changed along the way.
    EXPECT_EQ(button->getContentSize(), Size(100.f, 40.f));
    // Opacity set on the button must reach both the title and the background.
    button->setOpacity(128);
    EXPECT_EQ(button->getTitleLabel()->getOpacity(), 128);
    EXPECT_EQ(button->getBackgroundSprite()->getOpacity(), 128);
}

// A screen-like layer at a given priority that claims or not.
class Screen : public Layer {
  public:
    ENGINE_CREATE_FUNC(Screen)
    bool ccTouchBegan(Touch*, Event*) override {
        // Counted before answering, so the count shows that the touch arrived even when the layer
        // lets it go by.
        ++asked;
        return claims;
    }
    bool claims = false;
    int asked = 0;
};

// Two rows of 40 points each in a 100 x 60 view.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    // The cells are made once and held by RefPtr, so they outlive their removal from the table.
    // Five of 40 points give 200 points of content, more than the view shows.
    Rows() {
        for (int i = 0; i < 5; ++i) {
            cells.emplace_back(TableViewCell::create());
            cells.back()->setContentSize(Size(100.f, 40.f));
        }
    }
    Size cellSizeForTable(TableView*) override { return {100.f, 40.f}; }
    // Hands out the same cell for an index on every request instead of taking one from the reuse
    // queue.
    TableViewCell* tableCellAtIndex(TableView*, unsigned idx) override { return cells[idx].get(); }
    unsigned numberOfCellsInTableView(TableView*) override { return static_cast<unsigned>(cells.size()); }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        journal.push_back("touched" + std::to_string(cell->getIdx()));
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        journal.push_back("high" + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        journal.push_back("low" + std::to_string(cell->getIdx()));
    }
    std::vector<RefPtr<TableViewCell>> cells;
    std::vector<std::string> journal;
};

// The order under test is screen (-512), menu, table, button. The table covers y 0..60 and the
// button y 80..120, so a tap at (100, 100) concerns the button and one at (50, 30) the table.
TEST_F(Controls, DefaultPrioritiesLetScreensGoFirstAndTablesPassTouchesOn) {
    auto* dispatcher = TouchDispatcher::getInstance();
    Screen* screen = Screen::create();
    screen->setTouchEnabled(true);
    screen->setTouchPriority(-512);
    scene->addChild(screen);
    ControlButton* button = addButton();
    Menu* menu = Menu::create();
    scene->addChild(menu);
    Rows rows;
    TableView* table = TableView::create(&rows, Size(100.f, 60.f));
    table->setTableViewDelegate(&rows);
    scene->addChild(table);
    Screen* behind = Screen::create();
    behind->setTouchEnabled(true);
    behind->setTouchPriority(10);
    scene->addChild(behind);

    EXPECT_EQ(dispatcher->getPriority(button, 999), Control::kDefaultTouchPriority);
    EXPECT_EQ(dispatcher->getPriority(menu, 999), Menu::kDefaultTouchPriority);
    EXPECT_EQ(dispatcher->getPriority(table, 999), ScrollView::kDefaultTouchPriority);
    EXPECT_LT(-512, Menu::kDefaultTouchPriority);
    EXPECT_LT(Menu::kDefaultTouchPriority, ScrollView::kDefaultTouchPriority);
    EXPECT_LT(ScrollView::kDefaultTouchPriority, Control::kDefaultTouchPriority);

    // A screen that claims swallows the touch: the button never hears of it.
    EventSink sink;
    button->addTargetWithActionForControlEvents(&sink, cccontrol_selector(EventSink::onEvent),
                                                controlEvent::TouchDown);
    screen->claims = true;
    tap(1, {100.f, 100.f});
    EXPECT_TRUE(sink.events.empty());
    // The same tap with the layer no longer claiming reaches the button, which shows that the
    // claim alone had held it back.
    screen->claims = false;
    tap(2, {100.f, 100.f});
    EXPECT_EQ(sink.events.size(), 1u);

    // The table claims its touch without swallowing it: a handler after it still sees it.
    behind->asked = 0;
    // With 200 points of content in a view of 60 and the top showing, row 0 spans y 20..60, so y =
    // 30 hits it. The journal also fixes the order: the highlight is dropped before the touch is
    // reported.
    tap(3, {50.f, 30.f});
    EXPECT_EQ(rows.journal, (std::vector<std::string>{"high0", "low0", "touched0"}));
    EXPECT_EQ(behind->asked, 1);
}

// A menu of two items; taps run the callback of the item they end on.
TEST_F(Controls, MenuItemsActivateOnRelease) {
    std::vector<std::string> calls;
    MenuItemImage* image = MenuItemImage::create("patch_30x20.png", "opaque_8x4.png");
    ASSERT_NE(image, nullptr);
    image->setCallback([&](Ref*) { calls.push_back("image"); });
    MenuItemLabel* label = MenuItemLabel::create(LabelTTF::create("Lobby", "Open Sans Regular.ttf", 10.f));
    label->setCallback([&](Ref*) { calls.push_back("label"); });
    Menu* menu = Menu::createWithArray({image, label});
    // With the menu at the origin, item positions can be read as the points to touch.
    menu->setPosition(Point());
    image->setPosition(Point(50.f, 50.f));   // 30 x 20 around (50, 50)
    label->setPosition(Point(200.f, 50.f));  // 25 x 13 around (200, 50)
    scene->addChild(menu);

    auto* touches = TouchDispatcher::getInstance();
    touches->injectTouchBegan(1, {50.f, 50.f});
    frames(1);
    EXPECT_TRUE(image->isSelected());
    EXPECT_EQ(image->getVisibleImage(), image->getSelectedImage());
    // The release need not be at the starting point: (52, 51) is still within the image's x 35..65
    // and y 40..60.
    touches->injectTouchEnded(1, {52.f, 51.f});
    frames(1);
    tap(2, {200.f, 50.f});
    EXPECT_EQ(calls, (std::vector<std::string>{"image", "label"}));

    // Disabling recolours the label at once, and the tap after it must not add a call.
    label->setEnabled(false);
    EXPECT_EQ(label->getLabel()->getColor(), label->getDisabledColor());
    tap(3, {200.f, 50.f});
    // Dragging off the item before lifting selects nothing.
    touches->injectTouchBegan(4, {50.f, 50.f});
    touches->injectTouchMoved(4, {400.f, 300.f});
    touches->injectTouchEnded(4, {400.f, 300.f});
    frames(1);
    // Still the two calls from before, so neither the disabled label nor the drag that ended
    // elsewhere ran a callback.
    EXPECT_EQ(calls.size(), 2u);

    MenuItemToggle* toggle =
        MenuItemToggle::create(nullptr, nullptr,
                               {MenuItemLabel::create(LabelTTF::create("on", "x", 10.f)),
                                MenuItemLabel::create(LabelTTF::create("off", "x", 10.f))});
    // Starts at a value that is no index of the toggle, so the check fails if the callback does
    // not run.
    unsigned seen = 99;
    toggle->setCallback(
        [&](Ref* sender) { seen = static_cast<MenuItemToggle*>(sender)->getSelectedIndex(); });
    // The index advances before the callback reads it: 0 to 1 here, then from 1 back round to 0.
    toggle->activate();
    EXPECT_EQ(seen, 1u);
    toggle->activate();
    EXPECT_EQ(seen, 0u);
}

}  // namespace
