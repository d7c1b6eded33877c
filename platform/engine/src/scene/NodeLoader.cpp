/*
 * Turns a typed property from a scene file into a setter call on a node. The type string picks a
 * parse hook, which converts the JSON or fails the reader; the handle hook for that type then
 * matches the property's name. Loaders for other node classes override createNode and the handle
 * hooks they need, and pass names they don't know back to the versions here, which end the chain.
 * A bad value or an unknown type fails the read, while an unknown name is logged and loading goes
 * on.
 */
#include "engine/NodeLoader.h"

#include "SceneJson.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneAnimationManager.h"
#include "engine/SceneReader.h"
#include "engine/SpriteFrame.h"

namespace engine {

namespace sj = scenejson;

namespace {

// Records the failure on the reader, with the property's name in the message. It does not throw,
// so a parse hook still has to return some value afterwards; parseProperty sees the failed reader
// and drops that value.
void badValue(SceneReader* reader, const char* type, const char* name) {
    reader->fail(std::string("property '") + name + "' is not a valid " + type);
}

}  // namespace

NodeLoader* NodeLoader::loader() {
    return makeAutoreleased<NodeLoader>();
}

// Goes through the virtual createNode, so a subclass chooses the class of the node. The handle
// hooks later cast the node to that class without a check, which is why createNode and the
// handlers must be overridden together.
Node* NodeLoader::loadNode(Node* parent, SceneReader* reader) {
    return createNode(parent, reader);
}

Node* NodeLoader::createNode(Node*, SceneReader*) {
    return Node::create();
}

// Runs in two steps: parse first, then apply. The type chooses the pair of hooks and the name is
// not looked at until the handle hook, so a known name under the wrong type, such as "rotation"
// with type "float", ends as an unexpected property rather than a rotation.
void NodeLoader::parseProperty(Node* node, Node* parent, SceneReader* reader, const std::string& type,
                               const std::string& name, const boost::json::value& value) {
    const char* n = name.c_str();
    if (type == "position") {
        auto v = parsePropTypePosition(node, parent, reader, n, value);
        // The test asks about the whole reader, not this one value, so a reader that had failed
        // before the call also leaves the node untouched. The same test guards each branch below
        // and keeps the parse hooks' fallback values away from the setters.
        if (!reader->hasFailed()) onHandlePropTypePosition(node, parent, n, v, reader);
    } else if (type == "size") {
        auto v = parsePropTypeSize(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeSize(node, parent, n, v, reader);
    } else if (type == "point") {
        auto v = parsePropTypePoint(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypePoint(node, parent, n, v, reader);
    } else if (type == "scale") {
        auto v = parsePropTypeScaleLock(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeScaleLock(node, parent, n, v, reader);
    } else if (type == "degrees") {
        auto v = parsePropTypeDegrees(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeDegrees(node, parent, n, v, reader);
    } else if (type == "float") {
        auto v = parsePropTypeFloat(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeFloat(node, parent, n, v, reader);
    } else if (type == "integer") {
        auto v = parsePropTypeInteger(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeInteger(node, parent, n, v, reader);
    } else if (type == "check") {
        auto v = parsePropTypeCheck(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeCheck(node, parent, n, v, reader);
    } else if (type == "byte") {
        auto v = parsePropTypeByte(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeByte(node, parent, n, v, reader);
    } else if (type == "color3") {
        auto v = parsePropTypeColor3(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeColor3(node, parent, n, v, reader);
    } else if (type == "spriteFrame") {
        // The frame can be null although the reader has not failed, so handlers that take a frame
        // must test the pointer.
        SpriteFrame* v = parsePropTypeSpriteFrame(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeSpriteFrame(node, parent, n, v, reader);
    } else if (type == "text") {
        auto v = parsePropTypeText(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeText(node, parent, n, v, reader);
    } else if (type == "string") {
        auto v = parsePropTypeString(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeString(node, parent, n, v, reader);
    } else if (type == "fontTTF") {
        auto v = parsePropTypeFontTTF(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeFontTTF(node, parent, n, v, reader);
    } else if (type == "flip") {
        auto v = parsePropTypeFlip(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeFlip(node, parent, n, v, reader);
    } else if (type == "blendFunc") {
        auto v = parsePropTypeBlendFunc(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeBlendFunc(node, parent, n, v, reader);
    } else if (type == "block") {
        auto v = parsePropTypeBlock(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeBlock(node, parent, n, v, reader);
    } else if (type == "blockControl") {
        auto v = parsePropTypeBlockControl(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeBlockControl(node, parent, n, v, reader);
    } else if (type == "sceneFile") {
        // The nested file is read in full before the handler sees its root node; a failure inside
        // it that marks this reader stops the hand-over.
        Node* v = parsePropTypeSceneFile(node, parent, reader, n, value);
        if (!reader->hasFailed()) onHandlePropTypeSceneFile(node, parent, n, v, reader);
    } else {
        // An unknown type is a hard failure because no parser can be chosen for the value, unlike
        // an unknown name, whose value has already been understood.
        reader->fail("property '" + name + "' has the unknown type '" + type + "'");
    }
}

// Parse hooks

Point NodeLoader::parsePropTypePosition(Node*, Node*, SceneReader* reader, const char* name,
                                        const boost::json::value& value) {
    if (auto p = sj::pair(value)) return *p;
    badValue(reader, "position", name);
    return {};
}

Size NodeLoader::parsePropTypeSize(Node*, Node*, SceneReader* reader, const char* name,
                                   const boost::json::value& value) {
    // Both sides must be zero or more: [0, 40] gives a size of 0 by 40, while [-1, 40] fails the
    // reader. Positions, points and scales have no such limit.
    if (auto p = sj::pair(value); p && p->x >= 0.f && p->y >= 0.f) return Size(p->x, p->y);
    badValue(reader, "size", name);
    return {};
}

Point NodeLoader::parsePropTypePoint(Node*, Node*, SceneReader* reader, const char* name,
                                     const boost::json::value& value) {
    if (auto p = sj::pair(value)) return *p;
    badValue(reader, "point", name);
    return {};
}

Point NodeLoader::parsePropTypeScaleLock(Node*, Node*, SceneReader* reader, const char* name,
                                         const boost::json::value& value) {
    // A scale may be a pair or a single number. [2, 0.5] gives 2 across and 0.5 down, while a
    // plain 2 becomes (2, 2). The pair is tried first, and a value that is neither fails.
    if (auto p = sj::pair(value)) return *p;
    if (auto f = sj::finiteFloat(value)) return Point(*f, *f);
    badValue(reader, "scale", name);
    // The fallback is the neutral scale rather than zero, but parseProperty does not apply it,
    // since the reader has just failed.
    return Point(1.f, 1.f);
}

float NodeLoader::parsePropTypeDegrees(Node*, Node*, SceneReader* reader, const char* name,
                                       const boost::json::value& value) {
    // The number passes through as written, with no wrapping into one turn, so 450 stays 450 and
    // an animation can turn a node more than once.
    if (auto f = sj::finiteFloat(value)) return *f;
    badValue(reader, "angle", name);
    return 0.f;
}

float NodeLoader::parsePropTypeFloat(Node*, Node*, SceneReader* reader, const char* name,
                                     const boost::json::value& value) {
    if (auto f = sj::finiteFloat(value)) return *f;
    badValue(reader, "number", name);
    return 0.f;
}

int NodeLoader::parsePropTypeInteger(Node*, Node*, SceneReader* reader, const char* name,
                                     const boost::json::value& value) {
    if (auto i = sj::integer(value)) return *i;
    badValue(reader, "integer", name);
    return 0;
}

bool NodeLoader::parsePropTypeCheck(Node*, Node*, SceneReader* reader, const char* name,
                                    const boost::json::value& value) {
    // The value has to be a JSON true or false. The numbers 0 and 1 and the string "true" are
    // refused, not converted.
    if (auto* b = value.if_bool()) return *b;
    badValue(reader, "flag", name);
    return false;
}

std::uint8_t NodeLoader::parsePropTypeByte(Node*, Node*, SceneReader* reader, const char* name,
                                           const boost::json::value& value) {
    if (auto b = sj::byte(value)) return *b;
    badValue(reader, "byte", name);
    return 0;
}

Color3B NodeLoader::parsePropTypeColor3(Node*, Node*, SceneReader* reader, const char* name,
                                        const boost::json::value& value) {
    if (auto c = sj::color3(value)) return *c;
    badValue(reader, "colour", name);
    return {};
}

SpriteFrame* NodeLoader::parsePropTypeSpriteFrame(Node* node, Node*, SceneReader* reader, const char* name,
                                                  const boost::json::value& value) {
    SpriteFrame* frame = reader->readSpriteFrame(value, name);
    // When an animation also drives this property, the scene file's frame is stored as its base
    // value, so that a timeline which does not animate it can put it back. The failure test comes
    // first so that a frame from a failed read is not recorded.
    if (!reader->hasFailed() && reader->getAnimatedProperties().count(name))
        reader->getAnimationManager()->setBaseValue(RefPtr<Ref>(frame), node, name);
    return frame;
}

std::string NodeLoader::parsePropTypeText(Node*, Node*, SceneReader* reader, const char* name,
                                          const boost::json::value& value) {
    // The length is passed along with the pointer, so text with a zero character inside it is not
    // cut short there. An empty string is a valid value.
    if (auto* s = sj::string(value)) return std::string(s->c_str(), s->size());
    badValue(reader, "text", name);
    return {};
}

std::string NodeLoader::parsePropTypeString(Node*, Node*, SceneReader* reader, const char* name,
                                            const boost::json::value& value) {
    if (auto* s = sj::string(value)) return std::string(s->c_str(), s->size());
    badValue(reader, "string", name);
    return {};
}

std::string NodeLoader::parsePropTypeFontTTF(Node*, Node*, SceneReader* reader, const char* name,
                                             const boost::json::value& value) {
    if (auto* s = sj::string(value)) return std::string(s->c_str(), s->size());
    badValue(reader, "font name", name);
    return {};
}

std::pair<bool, bool> NodeLoader::parsePropTypeFlip(Node*, Node*, SceneReader* reader, const char* name,
                                                    const boost::json::value& value) {
    auto* a = value.if_array();
    // The array must hold exactly two booleans. Its size is tested before the elements are
    // indexed, and their types before get_bool, which would otherwise throw on another kind.
    if (a && a->size() == 2 && (*a)[0].is_bool() && (*a)[1].is_bool())
        return {(*a)[0].get_bool(), (*a)[1].get_bool()};
    badValue(reader, "flip", name);
    return {false, false};
}

BlendFunc NodeLoader::parsePropTypeBlendFunc(Node*, Node*, SceneReader* reader, const char* name,
                                             const boost::json::value& value) {
    auto* a = value.if_array();
    if (a && a->size() == 2) {
        // Both factors are checked as signed integers before the cast to unsigned. Without that, a
        // pair such as [1, -1] would turn its second factor into a huge positive number instead of
        // failing.
        auto s = sj::integer((*a)[0]), d = sj::integer((*a)[1]);
        if (s && d && *s >= 0 && *d >= 0)
            return BlendFunc{static_cast<unsigned>(*s), static_cast<unsigned>(*d)};
    }
    badValue(reader, "blend function", name);
    return {};
}

BlockData NodeLoader::parsePropTypeBlock(Node*, Node*, SceneReader* reader, const char* name,
                                         const boost::json::value& value) {
    auto* o = value.if_object();
    // A value that is not an object leaves both members empty, so one test below covers a wrong
    // kind of value as well as a missing key. Both keys must be present, though either string may
    // be empty.
    auto selector = o ? sj::stringMember(*o, "selector") : std::nullopt;
    auto target = o ? sj::stringMember(*o, "target") : std::nullopt;
    if (!selector || !target) {
        badValue(reader, "menu selector", name);
        return {};
    }
    // An empty selector means the item has no action. It returns a default BlockData without
    // failing the reader, so the handler still runs and has to cope with it. The target's name is
    // not looked up in this case.
    if (selector->empty()) return {};
    // An empty target name stands for "root", so {"selector": "onPlay", "target": ""} asks the
    // reader for onPlay on "root".
    return reader->resolveMenuItemSelector(target->empty() ? "root" : *target, *selector);
}

BlockControlData NodeLoader::parsePropTypeBlockControl(Node*, Node*, SceneReader* reader, const char* name,
                                                       const boost::json::value& value) {
    auto* o = value.if_object();
    auto selector = o ? sj::stringMember(*o, "selector") : std::nullopt;
    auto target = o ? sj::stringMember(*o, "target") : std::nullopt;
    // The optional starts at 0, not empty, so that a missing "events" key is accepted as no
    // events. A key that is present but not an integer replaces it with an empty optional, which
    // the test below turns into a failure.
    std::optional<int> events = 0;
    if (o && o->if_contains("events")) events = sj::integer(o->at("events"));
    // The order matters: events is tested for being set before it is read, and a negative mask is
    // refused because it is cast to unsigned further down.
    if (!selector || !target || !events || *events < 0) {
        badValue(reader, "control selector", name);
        return {};
    }
    // As for menu items, an empty selector is a valid way to say that there is no action, even
    // when events are given; the mask is then dropped.
    if (selector->empty()) return {};
    return reader->resolveControlSelector(target->empty() ? "root" : *target, *selector,
                                          static_cast<unsigned>(*events));
}

Node* NodeLoader::parsePropTypeSceneFile(Node*, Node*, SceneReader* reader, const char* name,
                                         const boost::json::value& value) {
    auto* s = sj::string(value);
    // Here an empty string is an error, unlike in the text hooks, because it cannot name a file to
    // read.
    if (!s || s->empty()) {
        badValue(reader, "scene file name", name);
        return nullptr;
    }
    return reader->readSubFile(std::string(s->c_str(), s->size()));
}

// Handle hooks

void NodeLoader::onHandlePropTypePosition(Node* node, Node*, const char* name, Point value,
                                          SceneReader* reader) {
    // This handler and the ones below are the end of the chain. Subclass handlers call them for
    // names they do not know, so what is not matched here has been refused by each class on the
    // way up.
    if (std::string_view(name) == "position")
        node->setPosition(value);
    else
        unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeSize(Node* node, Node*, const char* name, Size value, SceneReader* reader) {
    if (std::string_view(name) == "contentSize")
        node->setContentSize(value);
    else
        unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypePoint(Node* node, Node*, const char* name, Point value,
                                       SceneReader* reader) {
    if (std::string_view(name) == "anchorPoint")
        node->setAnchorPoint(value);
    else
        unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeScaleLock(Node* node, Node*, const char* name, Point value,
                                           SceneReader* reader) {
    // The two axes are set separately because the parsed value may differ between them; a single
    // number in the file has already been doubled into both.
    if (std::string_view(name) == "scale") {
        node->setScaleX(value.x);
        node->setScaleY(value.y);
    } else {
        unexpectedProperty(name, reader);
    }
}

void NodeLoader::onHandlePropTypeDegrees(Node* node, Node*, const char* name, float value,
                                         SceneReader* reader) {
    if (std::string_view(name) == "rotation")
        node->setRotation(value);
    else
        unexpectedProperty(name, reader);
}

// A plain node has no float property, so a name that gets this far is unexpected. The hook exists
// for subclasses to override, as Scale9SpriteLoader does for its insets, and they may call it for
// the names they leave. The other handlers below that just report the name work the same way.
void NodeLoader::onHandlePropTypeFloat(Node*, Node*, const char* name, float, SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeInteger(Node* node, Node*, const char* name, int value,
                                         SceneReader* reader) {
    std::string_view n(name);
    // "tag" and "zOrder" share the integer type, so the name decides between them. Neither is
    // limited in range here, and negative values pass through.
    if (n == "tag")
        node->setTag(value);
    else if (n == "zOrder")
        node->setZOrder(value);
    else
        unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeCheck(Node* node, Node*, const char* name, bool value, SceneReader* reader) {
    std::string_view n(name);
    // Subclasses that add flags should fall back to this handler, or their nodes lose "visible"
    // and "ignoreAnchorPointForPosition".
    if (n == "visible")
        node->setVisible(value);
    else if (n == "ignoreAnchorPointForPosition")
        node->ignoreAnchorPointForPosition(value);
    else
        unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeByte(Node*, Node*, const char* name, std::uint8_t, SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeColor3(Node*, Node*, const char* name, Color3B, SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeSpriteFrame(Node*, Node*, const char* name, SpriteFrame*,
                                             SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeText(Node*, Node*, const char* name, const std::string&,
                                      SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeString(Node*, Node*, const char* name, const std::string&,
                                        SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeFontTTF(Node*, Node*, const char* name, const std::string&,
                                         SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeFlip(Node*, Node*, const char* name, std::pair<bool, bool>,
                                      SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeBlendFunc(Node*, Node*, const char* name, BlendFunc, SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeBlock(Node*, Node*, const char* name, const BlockData&,
                                       SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeBlockControl(Node*, Node*, const char* name, const BlockControlData&,
                                              SceneReader* reader) {
    unexpectedProperty(name, reader);
}

void NodeLoader::onHandlePropTypeSceneFile(Node*, Node*, const char* name, Node*, SceneReader* reader) {
    unexpectedProperty(name, reader);
}

// Logs the current file and the name, and leaves the reader's state alone. A scene with a property
// that the node's class does not know therefore still loads, just without that property.
void NodeLoader::unexpectedProperty(const char* name, SceneReader* reader) {
    logPrint(LogPriority::Warn, "SceneReader", "%s: unexpected property '%s'",
             reader->getCurrentFile().c_str(), name);
}

}  // namespace engine
