/*
 * Feeds scene documents, from bundled .ccbi files and from inline JSON, through SceneReader and
 * checks the node graph that comes back. The fixture builds a loader library with extra loaders
 * for the test classes, plus an Owner, and its two read helpers create a new reader for a call.
 * Nodes are then found through the names that the root and the owner recorded while the read was
 * running, so member assignment has to work before other checks can. Later tests drive a loaded
 * graph through the frame loop, or hand the reader broken documents and compare the result and the
 * captured log.
 */
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/ControlButton.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/NodeLoader.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/SceneAnimationManager.h"
#include "engine/SceneAnimationManagerDelegate.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteLoader.h"
#include "engine/Texture2D.h"

using namespace engine;
using namespace scenetest;

namespace {

/// The reader's owner: takes "owner" members and resolves the owner's menu selector.
class Owner : public Ref, public MemberVariableAssigner, public SelectorResolver {
  public:
    Owner() = default;
    bool onAssignCCBMemberVariable(Ref* target, const char* name, Node* node) override {
        // False means "not mine": a member meant for another target is turned down and not
        // recorded, so the list shows only what was addressed to the owner.
        if (target != this) return false;
        members.emplace_back(name, node);
        return true;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(Ref*, const char* name) override {
        // A null result tells the reader that the name is unknown; only "onMenu" yields a handler,
        // and it later runs on this Owner.
        return std::string(name) == "onMenu" ? menu_selector(Owner::onMenu) : nullptr;
    }
    SEL_CCControlHandler onResolveCCBCCControlSelector(Ref*, const char*) override { return nullptr; }
    void onMenu(Ref*) { ++menuTaps; }

    // Names are copied but the nodes are plain pointers that keep nothing alive, so read them only
    // while the loaded graph exists. The order is the order of the calls.
    std::vector<std::pair<std::string, Node*>> members;
    int menuTaps = 0;
};

/// A custom class that takes its own custom properties.
class TestWidget : public Node, public MemberVariableAssigner {
  public:
    ENGINE_CREATE_FUNC(TestWidget)
    bool onAssignCCBMemberVariable(Ref*, const char*, Node*) override { return false; }
    bool onAssignCCBCustomProperty(Ref* target, const char* name, const SceneValue& value) override {
        if (target != this) return false;
        // The value is copied into the list, so it can still be inspected after the reader has
        // finished with the document.
        props.emplace_back(name, value);
        return true;
    }
    std::vector<std::pair<std::string, SceneValue>> props;
};

/// The root of the sub-file: binds its own members.
class TestPanel : public Node, public MemberVariableAssigner {
  public:
    ENGINE_CREATE_FUNC(TestPanel)
    bool onAssignCCBMemberVariable(Ref* target, const char* name, Node* node) override {
        if (target != this) return false;
        // A node of another class leaves label null through the cast. The method still answers
        // true for any name sent to this panel, so such a name counts as taken even when nothing
        // is stored.
        if (std::string(name) == "sub_label") label = dynamic_cast<LabelTTF*>(node);
        return true;
    }
    LabelTTF* label = nullptr;
};

// Loader for a class that needs nothing beyond the base behaviour: T only has to offer a static
// create() whose result converts to Node*, and NodeLoader handles the properties.
template <class T>
class PlainLoader : public NodeLoader {
  public:
    // The loader is autoreleased, so it has to be registered, or otherwise held, before the pool
    // is next drained.
    static PlainLoader* loader() { return makeAutoreleased<PlainLoader>(); }

  protected:
    Node* createNode(Node*, SceneReader*) override { return T::create(); }
};

/// Shows how a custom loader changes how one property type is read: every whole picture is
/// replaced by "close.png".
class SwappingSpriteLoader : public SpriteLoader {
  public:
    static SwappingSpriteLoader* loader() { return makeAutoreleased<SwappingSpriteLoader>(); }

  protected:
    SpriteFrame* parsePropTypeSpriteFrame(Node* node, Node* parent, SceneReader* reader, const char* name,
                                          const boost::json::value& value) override {
        // Counted before the base call, so a test can tell that this override really ran rather
        // than the default loader.
        ++parsed;
        // Boost.JSON turns a braced list of two-element lists that start with a string into an
        // object, so this is an object with the keys "sheet" and "file", not an array.
        boost::json::value swapped = {{"sheet", ""}, {"file", "close.png"}};
        (void)value;
        // The qualified call runs the inherited parsing on the replaced value. An unqualified call
        // would come back to this override and recurse without end.
        return SpriteLoader::parsePropTypeSpriteFrame(node, parent, reader, name, swapped);
    }

  public:
    int parsed = 0;
};

// Fails while a node is being created, with an exception that is not about the document's
// contents. Placed on a child, it interrupts a read that has already begun on the root.
class ThrowingLoader : public NodeLoader {
  public:
    static ThrowingLoader* loader() { return makeAutoreleased<ThrowingLoader>(); }

  protected:
    Node* createNode(Node*, SceneReader*) override { throw std::runtime_error("loader failed"); }
};

// Keeps the names of finished timelines in the order they were reported, copied into strings so
// they do not depend on the caller's pointer.
class Recorder : public SceneAnimationManagerDelegate {
  public:
    void completedAnimationSequenceNamed(const char* name) override { completed.emplace_back(name); }
    std::vector<std::string> completed;
};

class SceneReaderTest : public SceneTest {
  protected:
    // The base set-up runs first and the library is filled before any read. The names registered
    // here are the ones that documents use as a custom class; an unregistered name makes the whole
    // read fail, as the "unknown class" case shows.
    void SetUp() override {
        SceneTest::SetUp();
        library = RefPtr<NodeLoaderLibrary>(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
        screenLoader = TestScreenLoader::loader();
        library->registerNodeLoader("TestScreen", screenLoader);
        library->registerNodeLoader("TestWidget", PlainLoader<TestWidget>::loader());
        library->registerNodeLoader("TestPanel", PlainLoader<TestPanel>::loader());
        // GoogleTest builds a new fixture for each test, so the owner starts with no members and
        // no taps.
        owner = RefPtr<Owner>::adopt(new Owner());
    }
    // Undoes SetUp in reverse: the owner and the library are let go while the base fixture is
    // still in place, and the base is torn down last.
    void TearDown() override {
        owner.reset();
        library.reset();
        SceneTest::TearDown();
    }
    // Null can mean that the read failed or that the root is of another class, since the cast
    // passes null through. Callers therefore assert the result before using it.
    TestScreen* readAllClasses() {
        SceneReader* reader = SceneReader::create(library.get());
        return dynamic_cast<TestScreen*>(reader->readNodeGraphFromFile("AllClasses.ccbi", owner.get()));
    }
    // "inline.ccbi" is not opened as a file; it is the name that the reader puts in its log lines,
    // and the malformed-document test searches for it.
    Node* readData(const std::string& json) {
        return SceneReader::create(library.get())->readNodeGraphFromData(json, "inline.ccbi", owner.get());
    }

    RefPtr<NodeLoaderLibrary> library;
    // Holds no reference of its own, so it is usable only while something else keeps the loader
    // alive. It is kept to read the loader's counters after a read.
    TestScreenLoader* screenLoader = nullptr;
    RefPtr<Owner> owner;
};

// Checks one node after another against the values in AllClasses.ccbi. Lookups and casts are
// guarded with ASSERT, which ends the test, because the lines after them dereference the pointer;
// plain value checks use EXPECT so that one mismatch does not hide the rest.
TEST_F(SceneReaderTest, ReadsEveryEngineClassWithEachPropertyKind) {
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(480, 320));
    EXPECT_TRUE(root->isTouchEnabled());

    Node* plain = root->member("node_plain");
    ASSERT_NE(plain, nullptr);
    // The two halves of each pair differ (10 and 20, 0.5 and 0.25, 30 and 40, scale 2 and 3), so a
    // reader that mixed up x and y or width and height would fail here.
    EXPECT_EQ(plain->getPosition(), Point(10, 20));
    EXPECT_EQ(plain->getAnchorPoint(), Point(0.5f, 0.25f));
    EXPECT_EQ(plain->getContentSize(), Size(30, 40));
    EXPECT_FLOAT_EQ(plain->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 3.f);
    EXPECT_FLOAT_EQ(plain->getRotation(), 45.f);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(plain->getZOrder(), 7);
    EXPECT_EQ(plain->getTag(), 11);
    EXPECT_TRUE(plain->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(plain->getParent(), root);

    auto* color = dynamic_cast<LayerColor*>(root->member("layer_color"));
    ASSERT_NE(color, nullptr);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the initializer would otherwise split the macro's arguments.
    EXPECT_EQ(color->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(color->getOpacity(), 128);
    EXPECT_EQ(color->getBlendFunc(), (BlendFunc{770, 771}));

    auto* gradient = dynamic_cast<LayerGradient*>(root->member("layer_gradient"));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(gradient->getEndColor(), (Color3B{0, 0, 255}));
    EXPECT_EQ(gradient->getStartOpacity(), 200);
    EXPECT_EQ(gradient->getEndOpacity(), 100);
    EXPECT_EQ(gradient->getVector(), Point(1, 0));

    auto* sprite = dynamic_cast<Sprite*>(root->member("sprite_button"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_NE(sprite->getTextureName().find("button.png"), std::string::npos);
    EXPECT_EQ(sprite->getContentSize(), Size(120, 40));  // the small tier's picture, 1:1
    EXPECT_EQ(sprite->getColor(), (Color3B{1, 2, 3}));
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());

    auto* label = dynamic_cast<LabelTTF*>(root->member("label_title"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "_ok_");
    EXPECT_EQ(label->getFontName(), "Open Sans Bold.ttf");
    EXPECT_FLOAT_EQ(label->getFontSize(), 14.f);
    EXPECT_EQ(label->getDimensions(), Size(200, 30));
    EXPECT_EQ(label->getHorizontalAlignment(), TextAlignment::Right);
    EXPECT_EQ(label->getVerticalAlignment(), VerticalTextAlignment::Top);
    EXPECT_EQ(label->getColor(), (Color3B{250, 240, 230}));

    auto* box = dynamic_cast<Scale9Sprite*>(root->member("box"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getSpriteFrame(), nullptr);
    EXPECT_EQ(box->getOriginalSize(), Size(300, 200));
    // Insets left 10, top 12, right 14, bottom 16 of a 300 x 200 picture.
    EXPECT_EQ(box->getCapInsets(), Rect(10, 12, 276, 172));
    // The cap insets above are taken from the picture, not from this stretched size: 300 - 10 - 14
    // = 276 wide and 200 - 12 - 16 = 172 high. Measured against 320 the width would have been 296.
    EXPECT_EQ(box->getPreferredSize(), Size(320, 240));

    auto* menu = dynamic_cast<Menu*>(root->member("menu"));
    auto* item = dynamic_cast<MenuItemImage*>(root->member("menu_item"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item, nullptr);
    // The item sits under the menu although its member was assigned to the root: where a member
    // goes does not depend on where the node hangs in the tree.
    EXPECT_EQ(item->getParent(), menu);
    EXPECT_NE(item->getNormalImage(), nullptr);
    EXPECT_TRUE(item->isEnabled());

    auto* scroll = dynamic_cast<ScrollView*>(root->member("scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getViewSize(), Size(200, 100));
    EXPECT_EQ(scroll->getDirection(), ScrollView::Direction::Vertical);
    EXPECT_FALSE(scroll->isBounceable());
    EXPECT_TRUE(scroll->isClippingToBounds());
    // The content must be a TestPanel, which shows that the node inside the scroll view was also
    // made by a registered loader and not as a bare Node.
    EXPECT_NE(dynamic_cast<TestPanel*>(scroll->getContainer()), nullptr);

    // The button is the one member assigned to the owner, so it is fetched from there; the size is
    // asserted first because element 0 is read next.
    ASSERT_EQ(owner->members.size(), 1u);
    auto* button = dynamic_cast<ControlButton*>(owner->members[0].second);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleForState(controlState::Normal), "_ok_");
    // Titles are kept per state; the highlighted text differs from the normal one, so a value
    // stored under the wrong state would be noticed.
    EXPECT_EQ(button->getTitleForState(controlState::Highlighted), "_ok_ pressed");
    EXPECT_EQ(button->getTitleTTFForState(controlState::Normal), "Open Sans Regular.ttf");
    EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(controlState::Normal), 12.f);
    EXPECT_EQ(button->getTitleColorForState(controlState::Normal), (Color3B{0, 255, 0}));
    EXPECT_EQ(button->getPreferredSize(), Size(120, 40));
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(SceneReaderTest, MembersGoToRootOrOwnerInDocumentOrder) {
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, node] : root->members) names.push_back(name);
    // Document order puts a parent before its children, as with "menu" and "menu_item". Two names
    // are missing on purpose: "button_ok" goes to the owner and "sub_label" to the root of the
    // sub-file.
    EXPECT_EQ(names, (std::vector<std::string>{"node_plain", "layer_color", "layer_gradient", "sprite_button",
                                               "label_title", "box", "menu", "menu_item", "scroll",
                                               "sub_file", "widget"}));
    ASSERT_EQ(owner->members.size(), 1u);
    EXPECT_EQ(owner->members[0].first, "button_ok");
}

TEST_F(SceneReaderTest, HookOrderCreationBeforePropertiesAndLoadedAfterChildren) {
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(screenLoader->created, 1);
    // Touch was still off when the loader created the node and is on now, so the property was
    // applied after creation.
    EXPECT_FALSE(screenLoader->touchAtCreation);
    EXPECT_TRUE(root->isTouchEnabled());
    // The root noted its child count and member count when it was told that loading had finished.
    // Equal numbers now mean that nothing was added or assigned after that call.
    EXPECT_EQ(root->loadedWithChildren, root->getChildrenCount());
    EXPECT_EQ(root->membersWhenLoaded, root->members.size());
    // The document's timelines are the root's user object.
    EXPECT_NE(dynamic_cast<SceneAnimationManager*>(root->getUserObject()), nullptr);
}

TEST_F(SceneReaderTest, SelectorsAreResolvedByTheirTargetAndWired) {
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    // The root is asked only for the control selector. The menu item's selector is aimed at the
    // owner, so it must not show up in this list.
    EXPECT_EQ(root->resolved, (std::vector<std::string>{"control:onButton"}));

    // at() throws when the owner received no member, which fails the test instead of reading past
    // the end of the vector.
    auto* button = dynamic_cast<ControlButton*>(owner->members.at(0).second);
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(controlEvent::TouchUpInside);
    EXPECT_EQ(root->buttonTaps, 1);
    EXPECT_EQ(root->lastEvents, static_cast<unsigned>(controlEvent::TouchUpInside));
    // The count stays at 1, so the handler is tied to the events named in the document and not to
    // every control event.
    button->sendActionsForControlEvents(controlEvent::TouchDown);
    EXPECT_EQ(root->buttonTaps, 1);

    auto* item = dynamic_cast<MenuItemImage*>(root->member("menu_item"));
    ASSERT_NE(item, nullptr);
    item->activate();
    EXPECT_EQ(owner->menuTaps, 1);
}

/// The reader's own listeners, asked when the nodes themselves do not take part.
class ReaderListeners : public MemberVariableAssigner, public SelectorResolver, public NodeLoaderListener {
  public:
    bool onAssignCCBMemberVariable(Ref* target, const char* name, Node*) override {
        // The suffix records whether the reader had a target at all, which is how the test tells a
        // root member from an owner member with no owner given.
        members.push_back(std::string(name) + (target ? "@target" : "@none"));
        return true;
    }
    bool onAssignCCBCustomProperty(Ref*, const char* name, const SceneValue& value) override {
        custom.push_back(std::string(name) + "=" + value.getStringValue());
        return true;
    }
    SEL_MenuHandler onResolveCCBCCMenuItemSelector(Ref*, const char* name) override {
        resolved.emplace_back(name);
        // The name is recorded but no handler is supplied, so the item is left without one and the
        // read goes on.
        return nullptr;
    }
    SEL_CCControlHandler onResolveCCBCCControlSelector(Ref*, const char*) override { return nullptr; }
    // Tags identify the nodes in the log of calls, so the test document has to give each node its
    // own tag.
    void onNodeLoaded(Node* node, NodeLoader*) override { loaded.push_back(node->getTag()); }

    std::vector<std::string> members, custom, resolved;
    std::vector<int> loaded;
};

TEST_F(SceneReaderTest, ReaderListenersTakeWhatTheNodesDoNot) {
    ReaderListeners listeners;
    // One object fills all three listener roles. It is a local passed by address, so it has to
    // outlive the reads made with this reader.
    SceneReader* reader = SceneReader::create(library.get(), &listeners, &listeners, &listeners);
    Node* node =
        reader->readNodeGraphFromData(R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node",
        "properties":[{"name":"tag","type":"integer","value":1}],
        "children":[
          {"class":"Node","member":{"name":"a","assign":"root"},"properties":[{"name":"tag","type":"integer","value":2}],
           "customProperties":[{"name":"speed","value":3}]},
          {"class":"MenuItemImage","member":{"name":"b","assign":"owner"},
           "properties":[{"name":"tag","type":"integer","value":3},
                         {"name":"block","type":"block","value":{"selector":"onTap","target":"root"}}]}]}})",
                                      "listeners.ccbi");
    ASSERT_NE(node, nullptr);
    // No owner is passed to this read, so "b", which is assigned to the owner, arrives with a null
    // target, while "a" arrives with the root. The root is a plain Node that takes no members
    // itself, so the question falls to the listener.
    EXPECT_EQ(listeners.members, (std::vector<std::string>{"a@target", "b@none"}));
    // The document holds the number 3, and the listener sees it as the text "3" because it asks
    // the value for its string form.
    EXPECT_EQ(listeners.custom, (std::vector<std::string>{"speed=3"}));
    EXPECT_EQ(listeners.resolved, (std::vector<std::string>{"onTap"}));
    EXPECT_EQ(listeners.loaded, (std::vector<int>{2, 3, 1}));  // children first, the root last
}

// The TestScreen root is asked for the selector and does not know it. That costs one log line and
// not the graph, unlike a selector with an unknown target, which makes the whole read fail.
TEST_F(SceneReaderTest, UnresolvedSelectorIsLoggedAndLeavesNoHandler) {
    LogCapture log;
    Node* node =
        readData(R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","customClass":"TestScreen",
        "children":[{"class":"ControlButton","properties":[
          {"name":"ccControl","type":"blockControl","value":{"selector":"onMissing","target":"root","events":32}}]}]}})");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(log.count("control selector 'onMissing'"), 1u);
}

TEST_F(SceneReaderTest, CustomPropertiesReachTheNodeWithTheirTypes) {
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    auto* widget = dynamic_cast<TestWidget*>(root->member("widget"));
    ASSERT_NE(widget, nullptr);
    // The properties are read by index below, so the count must be exact, and the order must be
    // that of the document.
    ASSERT_EQ(widget->props.size(), 4u);
    EXPECT_EQ(widget->props[0].first, "rows");
    // The type is checked as well as the number: a whole number must arrive as Int and a fraction
    // as Float, not both as one numeric kind.
    EXPECT_EQ(widget->props[0].second.getType(), SceneValue::Type::Int);
    EXPECT_EQ(widget->props[0].second.getIntValue(), 4);
    EXPECT_EQ(widget->props[1].second.getType(), SceneValue::Type::Float);
    EXPECT_FLOAT_EQ(widget->props[1].second.getFloatValue(), 0.5f);
    EXPECT_EQ(widget->props[2].second.getType(), SceneValue::Type::Bool);
    EXPECT_TRUE(widget->props[2].second.getBoolValue());
    EXPECT_EQ(widget->props[3].second.getStringValue(), "_ok_");
}

TEST_F(SceneReaderTest, SubFileIsReadWithItsOwnRootMembersAndTimelines) {
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    // The member named on the sub-file node is the root of the file it reads.
    auto* panel = dynamic_cast<TestPanel*>(root->member("sub_file"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getMemberName(), "sub_file");
    // The node written in the outer document stays in the tree as a holder: it carries the
    // position (5, 6), and the sub-file's root is its single child.
    Node* holder = panel->getParent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getPosition(), Point(5, 6));
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    // "sub_label" was assigned to the panel, because "root" inside a sub-file means that file's
    // own root and not the outer screen.
    ASSERT_NE(panel->label, nullptr);
    EXPECT_EQ(panel->label->getString(), "_dismiss_");
    auto* panelTimelines = dynamic_cast<SceneAnimationManager*>(panel->getUserObject());
    ASSERT_NE(panelTimelines, nullptr);
    EXPECT_NE(panelTimelines->getSequence("pulse"), nullptr);
    auto* rootTimelines = dynamic_cast<SceneAnimationManager*>(root->getUserObject());
    ASSERT_NE(rootTimelines, nullptr);
    EXPECT_NE(rootTimelines->getSequence("open"), nullptr);
    // Timelines are kept apart per file: "pulse" belongs to the sub-file, so the outer manager
    // must not find it, just as "open" is looked up on the outer one.
    EXPECT_EQ(rootTimelines->getSequence("pulse"), nullptr);
}

TEST_F(SceneReaderTest, CustomLoaderChangesHowOnePropertyTypeIsRead) {
    auto* swapping = SwappingSpriteLoader::loader();
    // Registering a name that the library already has puts the new loader in place of the old one.
    // It has to be done before the read, since loaders are looked up while the nodes are built.
    library->registerNodeLoader("Sprite", swapping);
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    auto* sprite = dynamic_cast<Sprite*>(root->member("sprite_button"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(swapping->parsed, 1);
    EXPECT_NE(sprite->getTextureName().find("close.png"), std::string::npos);
    EXPECT_EQ(sprite->getColor(), (Color3B{1, 2, 3}));  // the other types are read as before
}

// Plays "open", then "idle" as its follow-up, by stepping frames. The expected values fit a step
// of 1/60 s, so changing a frame count means working them out again.
TEST_F(SceneReaderTest, TimelinePlaysOnTheFrameLoopChainsAndReportsCompletion) {
    TestScreen* root = readAllClasses();
    ASSERT_NE(root, nullptr);
    Scene* scene = Scene::create();
    scene->addChild(root);
    Director::getInstance()->runWithScene(scene);
    // One frame passes before the timeline is started, so the scene is in place and the counts
    // below begin from a known point.
    frames(1);

    auto* timelines = dynamic_cast<SceneAnimationManager*>(root->getUserObject());
    ASSERT_NE(timelines, nullptr);
    Recorder recorder;
    std::vector<std::string> callbacks;
    timelines->setDelegate(&recorder);
    timelines->setAnimationCompletedCallback([&](const std::string& name) { callbacks.push_back(name); });
    auto* sprite = root->member("sprite_button");

    ASSERT_TRUE(timelines->runAnimationsForSequenceNamed("open"));
    // Nothing has been stepped since the start, so these are the first keyframes, applied by the
    // start call itself.
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_EQ(sprite->getPosition(), Point(0, 100));
    EXPECT_FALSE(sprite->isVisible());

    frames(16);  // just past 0.25 s
    // 16 frames are 16/60 = 0.267 s, or 0.533 of the 0.5 s timeline. A straight line from 0 to 255
    // then gives 136, and from 0 to 100 it gives 53.3. The tolerances absorb rounding.
    EXPECT_NEAR(sprite->getOpacity(), 136, 2);
    EXPECT_NEAR(sprite->getPositionX(), 53.3f, 0.5f);
    // Visibility cannot be blended, so it switches at a keyframe: hidden at the start, shown by
    // now.
    EXPECT_TRUE(sprite->isVisible());

    frames(15);  // past 0.5 s: "open" ends, "idle" follows
    EXPECT_EQ(recorder.completed, (std::vector<std::string>{"open"}));
    // The delegate and the callback are both told, with the same names in the same order; setting
    // one does not silence the other.
    EXPECT_EQ(callbacks, recorder.completed);
    EXPECT_EQ(timelines->getRunningSequenceName(), "idle");
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_EQ(sprite->getPosition(), Point(100, 100));  // back to the scene file's value

    // 47 frames in all, about 0.78 s. "idle" has ended and has no follow-up, so the running name
    // becomes empty.
    frames(16);
    EXPECT_EQ(recorder.completed, (std::vector<std::string>{"open", "idle"}));
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90.f);
    EXPECT_TRUE(timelines->getRunningSequenceName().empty());

    EXPECT_FALSE(timelines->runAnimationsForSequenceNamed("nonexistent"));
    // The recorder is a local variable, so it is detached before it goes out of scope and leaves
    // the manager with a dangling pointer.
    timelines->setDelegate(nullptr);
}

TEST_F(SceneReaderTest, AutoPlayStartsItsTimelineAtOnce) {
    Node* node = readData(R"({"format":"zelvaro-scene","version":1,
        "sequences":[{"name":"in","duration":1}],"autoPlay":"in",
        "root":{"class":"Node","animated":{"in":{"scale":[{"time":0,"value":[0.5,0.5]},{"time":1,"value":[1,1]}]}}}})");
    ASSERT_NE(node, nullptr);
    auto* timelines = dynamic_cast<SceneAnimationManager*>(node->getUserObject());
    ASSERT_NE(timelines, nullptr);
    EXPECT_EQ(timelines->getRunningSequenceName(), "in");
    // No scene is running and no frame has been stepped, yet the scale is already the keyframe at
    // time 0. Auto-play is therefore started within the read, before the caller gets the node.
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.5f);
}

TEST_F(SceneReaderTest, CreatesASceneAroundTheDocument) {
    SceneReader* reader = SceneReader::create(library.get());
    Scene* scene = reader->createSceneWithNodeGraphFromFile("AllClasses.ccbi", owner.get());
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<TestScreen*>(scene->getChildren()[0]), nullptr);
    // A failed read gives no scene at all rather than an empty one, so callers have to test for
    // null.
    EXPECT_EQ(reader->createSceneWithNodeGraphFromFile("Missing.ccbi"), nullptr);
}

TEST_F(SceneReaderTest, UnknownPropertyNameIsLoggedAndSkipped) {
    LogCapture log;
    Node* node = readData(R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","properties":[
        {"name":"sparkle","type":"float","value":1},{"name":"tag","type":"integer","value":3}]}})");
    ASSERT_NE(node, nullptr);
    // The tag comes after the unknown property and is still applied, so only the one entry is
    // passed over. An unknown property type is treated more strictly and fails the document.
    EXPECT_EQ(node->getTag(), 3);
    EXPECT_EQ(log.count("unexpected property 'sparkle'"), 1u);
}

// One row of the table: what names the case in a failure message, and json is the document to
// read. Both point at string literals, which live for the whole run.
struct BadDocument {
    const char* what;
    const char* json;
};

TEST_F(SceneReaderTest, MalformedDocumentsGiveNullAndOneLogLine) {
    // The cases run from broken JSON through the header, the nodes and their properties to
    // timelines and sub-files. Past the header cases the rest of the document is kept valid, so
    // the named defect is what causes the refusal: 300 does not fit a byte, for instance, and
    // keyframe times 1 then 0 run backwards.
    const BadDocument cases[] = {
        {"not JSON", "{\"format\": "},
        {"not an object", "[1, 2]"},
        {"wrong format", R"({"format":"other","version":1,"root":{"class":"Node"}})"},
        {"wrong version", R"({"format":"zelvaro-scene","version":2,"root":{"class":"Node"}})"},
        {"no root", R"({"format":"zelvaro-scene","version":1})"},
        {"node not an object", R"({"format":"zelvaro-scene","version":1,"root":5})"},
        {"no class", R"({"format":"zelvaro-scene","version":1,"root":{}})"},
        {"unknown class",
         R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","customClass":"Nope"}})"},
        {"child of unknown class",
         R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","children":[{"class":"Gizmo"}]}})"},
        {"bad position", R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","properties":[
            {"name":"position","type":"position","value":"here"}]}})"},
        {"unknown type", R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","properties":[
            {"name":"position","type":"vector9","value":[1,2]}]}})"},
        {"byte out of range", R"({"format":"zelvaro-scene","version":1,"root":{"class":"Sprite","properties":[
            {"name":"opacity","type":"byte","value":300}]}})"},
        {"negative size", R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","properties":[
            {"name":"contentSize","type":"size","value":[-1,2]}]}})"},
        {"bad selector target",
         R"({"format":"zelvaro-scene","version":1,"root":{"class":"MenuItemImage","properties":[
            {"name":"block","type":"block","value":{"selector":"x","target":"parent"}}]}})"},
        {"member without name",
         R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","member":{"assign":"root"}}})"},
        {"keyframes of unknown timeline", R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node",
            "animated":{"nope":{"rotation":[{"time":0,"value":1}]}}}})"},
        {"keyframes out of order",
         R"({"format":"zelvaro-scene","version":1,"sequences":[{"name":"a","duration":1}],
            "root":{"class":"Node","animated":{"a":{"rotation":[{"time":1,"value":1},{"time":0,"value":0}]}}}})"},
        {"chain to unknown timeline",
         R"({"format":"zelvaro-scene","version":1,"sequences":[{"name":"a","duration":1,"next":"b"}],"root":{"class":"Node"}})"},
        {"sub-file by disk path",
         R"({"format":"zelvaro-scene","version":1,"root":{"class":"SceneFile","properties":[
            {"name":"sceneFile","type":"sceneFile","value":"/dev/zero"}]}})"},
        {"sub-file out of the search paths",
         R"({"format":"zelvaro-scene","version":1,"root":{"class":"SceneFile","properties":[
            {"name":"sceneFile","type":"sceneFile","value":"../scene/SubPanel.ccbi"}]}})"},
        {"sub-file missing",
         R"({"format":"zelvaro-scene","version":1,"root":{"class":"SceneFile","properties":[
            {"name":"sceneFile","type":"sceneFile","value":"Missing.ccbi"}]}})"},
    };
    for (const auto& c : cases) {
        // Created inside the loop so that each case counts its log lines from zero.
        LogCapture log;
        EXPECT_EQ(readData(c.json), nullptr) << c.what;
        // The sub-file cases must also log exactly one line with this name: a failure inside an
        // included file is reported for the outer document.
        EXPECT_EQ(log.count("cannot read scene file 'inline.ccbi'"), 1u) << c.what;
        // Releases the autoreleased objects left by this case, including the reader, instead of
        // letting them pile up until the test ends.
        AutoreleasePool::shared().drain();
    }
}

TEST_F(SceneReaderTest, DeepNestingAndSelfInclusionAreRefused) {
    std::string deep = "{\"class\":\"Node\"}";
    // Wraps the innermost node kMaxDepth + 1 times, which makes kMaxDepth + 2 levels; with a limit
    // of 3 that would be 5 nested nodes. The depth follows the constant, so the test holds if the
    // limit changes.
    for (int i = 0; i < SceneReader::kMaxDepth + 1; ++i)
        deep = "{\"class\":\"Node\",\"children\":[" + deep + "]}";
    LogCapture log;
    EXPECT_EQ(readData(R"({"format":"zelvaro-scene","version":1,"root":)" + deep + "}"), nullptr);
    EXPECT_TRUE(log.contains("nested too deep"));

    SceneReader* reader = SceneReader::create(library.get());
    // SelfInclude.ccbi names itself as a sub-file. The separate message shows that the loop is
    // recognised as such and not merely stopped by the depth limit.
    EXPECT_EQ(reader->readNodeGraphFromFile("SelfInclude.ccbi"), nullptr);
    EXPECT_TRUE(log.contains("includes itself"));
}

TEST_F(SceneReaderTest, ANameWithoutItsEndingIsCompleted) {
    SceneReader* reader = SceneReader::create(library.get());
    EXPECT_NE(dynamic_cast<TestScreen*>(reader->readNodeGraphFromFile("AllClasses", owner.get())), nullptr);
    // Capture starts after the successful read, so the count covers only the failing one.
    // Completing the name must not add a second line for the name as it was given.
    LogCapture log;
    EXPECT_EQ(reader->readNodeGraphFromFile("NoSuchScreen"), nullptr);
    EXPECT_EQ(log.count("cannot read scene file"), 1u);
}

TEST_F(SceneReaderTest, MissingFileGivesNullAndOneLogLine) {
    LogCapture log;
    SceneReader* reader = SceneReader::create(library.get());
    EXPECT_EQ(reader->readNodeGraphFromFile("NoSuchScreen.ccbi"), nullptr);
    // A null name is handled like a missing file: null comes back and one line is logged, which
    // brings the total to two.
    EXPECT_EQ(reader->readNodeGraphFromFile(nullptr), nullptr);
    EXPECT_EQ(log.count("cannot read scene file"), 2u);
}

TEST_F(SceneReaderTest, LoaderExceptionReachesTheCallerAndTheReaderStaysUsable) {
    library->registerNodeLoader("Bomb", ThrowingLoader::loader());
    SceneReader* reader = SceneReader::create(library.get());
    // Loader exceptions are not turned into a null result as malformed documents are; they pass
    // through the reader with their type intact. The cast to void marks the result as deliberately
    // ignored.
    EXPECT_THROW(
        (void)reader->readNodeGraphFromData(
            R"({"format":"zelvaro-scene","version":1,"root":{"class":"Node","children":[{"class":"Bomb"}]}})",
            "bomb.ccbi"),
        std::runtime_error);
    // The same reader object is used again, so state left over from the interrupted read, such as
    // its nesting depth or file name, would show up here.
    Node* node = reader->readNodeGraphFromFile("AllClasses.ccbi", owner.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(reader->getCurrentFile(), "");
}

TEST_F(SceneReaderTest, SharedLibraryKnowsEveryEngineClass) {
    // Asks the shared library and not the fixture's own, because the fixture adds test loaders to
    // that one.
    NodeLoaderLibrary* shared = NodeLoaderLibrary::getInstance();
    for (const char* name :
         {"Node", "Layer", "LayerColor", "LayerGradient", "Sprite", "LabelTTF", "Scale9Sprite",
          "ControlButton", "Menu", "MenuItemImage", "ScrollView", "SceneFile"})
        EXPECT_NE(shared->getNodeLoader(name), nullptr) << name;
    // Repeated calls must return the same object, otherwise a loader registered through one call
    // would be unknown to the next.
    EXPECT_EQ(shared, NodeLoaderLibrary::getInstance());
}

}  // namespace
