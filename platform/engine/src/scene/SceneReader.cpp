/*
 * Turns a JSON scene document into a tree of nodes with its timelines, members and custom
 * properties. The readNodeGraph calls go through readTopLevel, which resets the failure state;
 * readDocument then checks the header, reads the timelines and starts readNode, which recurses
 * through the tree. A loader picked by class name makes each node and is handed this reader, so
 * its property hooks can ask for sub-files, sprite frames and selectors. Errors travel through
 * m_failed: fail() records the reason and callers unwind with null or false. Timelines must be
 * read before nodes, and a node's properties before its keyframes and children.
 */
#include "engine/SceneReader.h"

#include <algorithm>
#include <boost/json.hpp>
#include <vector>

#include "SceneJson.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/Node.h"
#include "engine/NodeLoader.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/NodeLoaderListener.h"
#include "engine/Scene.h"
#include "engine/SceneAnimationManager.h"
#include "engine/SceneFileLoader.h"
#include "engine/SelectorResolver.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace sj = scenejson;

namespace {

constexpr const char* kTag = "SceneReader";
constexpr const char* kFormat = "zelvaro-scene";
constexpr std::int64_t kVersion = 1;

std::string str(const boost::json::string& s) {
    return std::string(s.c_str(), s.size());
}

}  // namespace

/// Keeps the per-document state of the reader and puts it back when the document is done, also
/// when a loader throws, so the reader can read again afterwards.
struct SceneReader::DocumentScope {
    SceneReader& reader;
    RefPtr<SceneAnimationManager> animationManager;
    Node* documentRoot;
    std::set<std::string> animatedProperties;
    std::string currentFile;

    DocumentScope(SceneReader& r, const std::string& file)
        : reader(r),
          animationManager(r.m_animationManager),
          documentRoot(r.m_documentRoot),
          animatedProperties(r.m_animatedProperties),
          currentFile(r.m_currentFile) {
        // The destructor pops this entry, so the stack holds just the files being read at this
        // moment, the outermost first.
        reader.m_fileStack.push_back(file);
        reader.m_currentFile = file;
        // A null root makes readNode take the next node it creates as the root of this document.
        reader.m_documentRoot = nullptr;
        reader.m_animationManager = RefPtr<SceneAnimationManager>(SceneAnimationManager::create());
    }
    /// Keeps the finished document's animation manager as the reader's current one.
    void keepManager() { animationManager = reader.m_animationManager; }
    ~DocumentScope() {
        reader.m_fileStack.pop_back();
        reader.m_animationManager = animationManager;
        reader.m_documentRoot = documentRoot;
        // When a property hook reads a sub-file, the nodes in it clear and refill this set. The
        // outer node still needs its own set afterwards, in readAnimated.
        reader.m_animatedProperties = std::move(animatedProperties);
        reader.m_currentFile = currentFile;
    }
};

// The assigner, resolver and listener may be null, as each is tested before use; without a library
// every node fails for want of a loader. The reader comes back autoreleased, so a caller that
// keeps it must retain it.
SceneReader* SceneReader::create(NodeLoaderLibrary* library, MemberVariableAssigner* assigner,
                                 SelectorResolver* resolver, NodeLoaderListener* listener) {
    auto* reader = new SceneReader();
    reader->m_library = library;
    reader->m_assigner = assigner;
    reader->m_resolver = resolver;
    reader->m_listener = listener;
    reader->autorelease();
    return reader;
}

SceneReader::~SceneReader() = default;

// Keeps the first reason, since later failures are usually consequences of it. It does not stop
// anything by itself: the caller has to return, and code that runs hooks has to test m_failed
// afterwards.
void SceneReader::fail(const std::string& reason) {
    if (m_failed) return;
    m_failed = true;
    m_failReason = reason;
}

// A null file name becomes an empty one, which readFile refuses with a reason instead of a crash
// in the string constructor.
Node* SceneReader::readNodeGraphFromFile(const char* fileName, Ref* owner) {
    m_owner = owner;
    std::string name = fileName ? fileName : "";
    return readTopLevel(name, nullptr);
}

// The name is not opened here. It labels log messages and goes on the file stack, so a sub-file of
// the same name counts as including itself.
Node* SceneReader::readNodeGraphFromData(const std::string& data, const std::string& name, Ref* owner) {
    m_owner = owner;
    return readTopLevel(name, &data);
}

// Gives null when the graph cannot be read, so a caller never receives a scene that lacks its node
// tree.
Scene* SceneReader::createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner) {
    Node* node = readNodeGraphFromFile(fileName, owner);
    if (!node) return nullptr;
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    scene->addChild(node);
    return scene;
}

// The single place where a failure is logged and cleared. The depth is reset here because a failed
// read may return from readNode without restoring it.
Node* SceneReader::readTopLevel(const std::string& name, const std::string* data) {
    m_failed = false;
    m_failReason.clear();
    m_nodeDepth = 0;
    Node* node = data ? readDocument(*data, name) : readFile(name);
    if (!node || m_failed) {
        logPrint(LogPriority::Error, kTag, "cannot read scene file '%s': %s", name.c_str(),
                 m_failReason.empty() ? "no node" : m_failReason.c_str());
        m_failed = false;
        return nullptr;
    }
    return node;
}

Node* SceneReader::readFile(const std::string& name) {
    if (name.empty()) {
        fail("no file name");
        return nullptr;
    }
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(name);
    // As the layout editor's reader does, a name given without its ending is completed.
    const std::string ending = ".ccbi";
    if (!files.isFileExist(path) && (name.size() < ending.size() ||
                                     name.compare(name.size() - ending.size(), ending.size(), ending) != 0)) {
        // For example, "menu" is tried as "menu.ccbi" when no file "menu" exists, while a missing
        // "menu.ccbi" is not extended again.
        const std::string completed = files.fullPathForFilename(name + ending);
        if (files.isFileExist(completed)) path = completed;
    }
    // If neither spelling exists, path still holds the first one, and the empty result is reported
    // below as a missing file.
    FileData file = files.getFileData(path);
    if (!file) {
        fail("file not found");
        return nullptr;
    }
    return readDocument(file.bytes, name);
}

// Reads a file placed by a node of the current document. "/a", "../a", "a/../b" and "a/.." are
// refused, while "a..b" passes because its dots are not a whole path segment. The result is null
// both on a refusal and on a failed read, with m_failed set.
Node* SceneReader::readSubFile(const std::string& fileName) {
    // A scene file names other resources only: never a disk path or a way out of the search paths.
    if (fileName.empty() || fileName.front() == '/' || fileName == ".." || fileName.rfind("../", 0) == 0 ||
        fileName.find("/../") != std::string::npos ||
        (fileName.size() >= 3 && fileName.compare(fileName.size() - 3, 3, "/..") == 0)) {
        fail("sub-file '" + fileName + "' is not a resource name");
        return nullptr;
    }
    // Names are compared as written. Since finished files have left the stack, the same file can
    // be placed several times side by side; just a file that is still being read is refused.
    if (std::find(m_fileStack.begin(), m_fileStack.end(), fileName) != m_fileStack.end()) {
        fail("'" + fileName + "' includes itself");
        return nullptr;
    }
    // The sub-document's root sits one level below the node that places it.
    int savedDepth = m_nodeDepth;
    // With the placing node at depth 3, the sub-document's root is read at depth 4 and its
    // children at 5, so kMaxDepth limits the whole tree and not each file separately.
    m_nodeDepth += 1;
    Node* node = readFile(fileName);
    m_nodeDepth = savedDepth;
    if (m_failed) {
        // Each level adds its own file on the way out, so an error in c, placed by b, reads "in
        // 'b': in 'c': no root node".
        m_failReason = "in '" + fileName + "': " + m_failReason;
        return nullptr;
    }
    return node;
}

Node* SceneReader::readDocument(const std::string& data, const std::string& name) {
    boost::json::parse_options options;
    // A level of child nodes costs two JSON levels, the node object and its children list. The
    // factor of four leaves room for property and keyframe values, so the exact limit on nodes is
    // the one in readNode.
    options.max_depth = 4 * kMaxDepth + 16;
    boost::system::error_code ec;
    boost::json::value doc = boost::json::parse(data, ec, {}, options);
    if (ec) {
        fail("not JSON (" + ec.message() + ")");
        return nullptr;
    }
    auto* top = doc.if_object();
    if (!top) {
        fail("the document is not an object");
        return nullptr;
    }
    // A version that is missing or not a whole number yields no integer and so differs from
    // kVersion; 1.0 passes, because integer() accepts whole reals.
    auto* format = top->if_contains("format");
    auto* version = top->if_contains("version");
    if (!format || !format->is_string() || format->get_string() != kFormat || !version ||
        sj::integer(*version) != kVersion) {
        fail("not a scene document of version 1");
        return nullptr;
    }
    auto* root = top->if_contains("root");
    if (!root) {
        fail("no root node");
        return nullptr;
    }

    // Opened after the header checks, so a document refused above leaves the per-document state
    // untouched. From here on every return, early or not, runs the destructor.
    DocumentScope scope(*this, name);
    // Timelines come before the nodes because readAnimated refuses keyframes for a timeline that
    // is not registered yet.
    if (auto* sequences = top->if_contains("sequences")) {
        if (!readSequences(*sequences)) return nullptr;
    }
    Node* node = readNode(*root, nullptr, m_nodeDepth);
    if (!node || m_failed) return nullptr;

    // Starting a timeline has to wait until the tree is read, because the keyframes and base
    // values are registered node by node during readNode.
    if (auto* autoPlay = top->if_contains("autoPlay")) {
        auto* s = autoPlay->if_string();
        if (!s || !m_animationManager->getSequence(str(*s))) {
            fail("autoPlay names no timeline");
            return nullptr;
        }
        m_animationManager->setAutoPlaySequence(str(*s));
        (void)m_animationManager->runAnimationsForSequenceNamed(s->c_str());  // known: checked above
    }
    scope.keepManager();
    return node;
}

bool SceneReader::readSequences(const boost::json::value& json) {
    auto* list = json.if_array();
    if (!list) {
        fail("sequences is not a list");
        return false;
    }
    for (const auto& item : *list) {
        auto* o = item.if_object();
        auto name = o ? sj::stringMember(*o, "name") : std::nullopt;
        auto next = o ? sj::stringMember(*o, "next") : std::nullopt;
        auto* durationJson = o ? o->if_contains("duration") : nullptr;
        // The value -1 stands for a missing or malformed duration, so one test below catches those
        // and negative numbers. A duration of 0 is accepted.
        float duration = -1.f;
        if (durationJson) duration = sj::finiteFloat(*durationJson).value_or(-1.f);
        if (!name || name->empty() || !next || duration < 0.f || m_animationManager->getSequence(*name)) {
            fail("a timeline needs a unique name and a duration");
            return false;
        }
        m_animationManager->addSequence({*name, duration, *next});
    }
    // Chains are checked in a second pass, once all names are known, so a timeline may name a
    // later one or itself. An empty next means that nothing follows.
    for (const auto& s : m_animationManager->getSequences()) {
        if (!s.next.empty() && !m_animationManager->getSequence(s.next)) {
            fail("timeline '" + s.name + "' chains to an unknown timeline");
            return false;
        }
    }
    return true;
}

// Builds one node and everything beneath it, in a fixed order: class, animated names, node,
// properties, keyframes, member, custom properties, children, listener. Null means failure, with
// the reason already recorded. The parent is passed on to the loader, but the node is attached by
// the caller after this returns.
Node* SceneReader::readNode(const boost::json::value& json, Node* parent, int depth) {
    if (depth > kMaxDepth) {
        fail("nodes nested too deep");
        return nullptr;
    }
    auto* o = json.if_object();
    if (!o) {
        fail("a node is not an object");
        return nullptr;
    }
    // An absent string member reads as empty and one of another type as nothing. A missing
    // customClass is therefore fine, while a missing class is caught by the empty test.
    auto className = sj::stringMember(*o, "class");
    auto customClass = sj::stringMember(*o, "customClass");
    if (!className || !customClass || className->empty()) {
        fail("a node has no class");
        return nullptr;
    }
    // A custom class replaces the plain class in the lookup; there is no fallback to the plain
    // class when the custom one has no loader.
    const std::string& loaderName = customClass->empty() ? *className : *customClass;
    NodeLoader* loader = m_library ? m_library->getNodeLoader(loaderName) : nullptr;
    if (!loader) {
        fail("no loader for class '" + loaderName + "'");
        return nullptr;
    }

    // The animated properties must be known before the properties are parsed: a parse hook hands
    // the base value of an animated property to the animation manager.
    m_animatedProperties.clear();
    const boost::json::object* animated = nullptr;
    if (auto* a = o->if_contains("animated")) {
        animated = a->if_object();
        if (!animated) {
            fail("animated is not an object");
            return nullptr;
        }
        for (const auto& [sequence, props] : *animated) {
            auto* p = props.if_object();
            if (!p) {
                fail("animated timeline '" + std::string(sequence) + "' is not an object");
                return nullptr;
            }
            // Collects the names over all timelines: one that moves "position" and another that
            // changes "position" and "opacity" give a set of two.
            for (const auto& prop : *p) m_animatedProperties.insert(std::string(prop.key()));
        }
    }

    Node* node = loader->loadNode(parent, this);
    if (!node) {
        fail("the loader of '" + loaderName + "' made no node");
        return nullptr;
    }
    // Keep the node alive while it is read, whatever a hook does with the pool.
    RefPtr<Node> hold(node);
    // The first node of a document becomes its root. This must happen before its properties and
    // member are read, since both may refer to "root", and the root itself may be the target.
    if (!m_documentRoot) {
        m_documentRoot = node;
        m_animationManager->setRootNode(node);
        node->setUserObject(m_animationManager.get());
    }

    if (auto* props = o->if_contains("properties")) {
        auto* list = props->if_array();
        if (!list) {
            fail("properties is not a list");
            return nullptr;
        }
        // A hook that places a sub-file makes readSubFile count from m_nodeDepth, so it has to
        // hold this node's depth during parsing. The early returns may skip the restore, because
        // readSubFile and readTopLevel set the depth themselves.
        int savedDepth = m_nodeDepth;
        m_nodeDepth = depth;
        for (const auto& item : *list) {
            auto* p = item.if_object();
            auto name = p ? sj::stringMember(*p, "name") : std::nullopt;
            auto type = p ? sj::stringMember(*p, "type") : std::nullopt;
            auto* value = p ? p->if_contains("value") : nullptr;
            if (!name || !type || name->empty() || !value) {
                fail("a property needs a name, a type and a value");
                return nullptr;
            }
            loader->parseProperty(node, parent, this, *type, *name, *value);
            if (m_failed) return nullptr;
        }
        m_nodeDepth = savedDepth;
    }
    // Must run after the properties, whose results become the base values, and before the
    // children, because reading a child clears m_animatedProperties.
    if (animated && !readAnimated(*animated, node)) return nullptr;

    if (auto* member = o->if_contains("member")) {
        // A sub-file node's member is the root of the file it reads: the node its owner binds
        // (a header, a tab) is that file's class, not the node that places it.
        Node* bound = node;
        if (dynamic_cast<SceneFileLoader*>(loader) != nullptr && node->getChildrenCount() == 1)
            bound = node->getChildren().front();
        if (!assignMember(*member, bound)) return nullptr;
    }
    if (auto* custom = o->if_contains("customProperties")) {
        if (!assignCustomProperties(*custom, node)) return nullptr;
    }

    if (auto* children = o->if_contains("children")) {
        auto* list = children->if_array();
        if (!list) {
            fail("children is not a list");
            return nullptr;
        }
        for (const auto& item : *list) {
            // The child is complete, with its own subtree, before it is attached. Its z-order is
            // read after its properties were parsed, so a value set by them counts.
            Node* child = readNode(item, node, depth + 1);
            if (!child) return nullptr;
            node->addChild(child, child->getZOrder());
        }
    }

    // Children are reported before their parent, because the recursion above has finished. A node
    // that is a listener itself gets the call in place of m_listener, not in addition to it.
    if (auto* self = dynamic_cast<NodeLoaderListener*>(node))
        self->onNodeLoaded(node, loader);
    else if (m_listener)
        m_listener->onNodeLoaded(node, loader);
    // Catches a failure that the listener raised during its call.
    return m_failed ? nullptr : node;
}

// Registers the keyframes of one node with the animation manager, a list per timeline and
// property. Any bad keyframe fails the whole document.
bool SceneReader::readAnimated(const boost::json::object& animated, Node* node) {
    for (const auto& [sequenceKey, props] : animated) {
        std::string sequence(sequenceKey);
        if (!m_animationManager->getSequence(sequence)) {
            fail("keyframes for the unknown timeline '" + sequence + "'");
            return false;
        }
        // get_object() needs no check here, because readNode has already refused timelines whose
        // value is not an object.
        for (const auto& [propKey, framesJson] : props.get_object()) {
            std::string property(propKey);
            auto* frames = framesJson.if_array();
            if (!frames || frames->empty()) {
                fail("keyframes of '" + property + "' are not a list");
                return false;
            }
            std::vector<SceneAnimationManager::Keyframe> keyframes;
            for (const auto& f : *frames) {
                auto* fo = f.if_object();
                auto* t = fo ? fo->if_contains("time") : nullptr;
                float time = t ? sj::finiteFloat(*t).value_or(-1.f) : -1.f;
                auto* v = fo ? fo->if_contains("value") : nullptr;
                auto easing = fo ? sj::stringMember(*fo, "easing") : std::nullopt;
                if (time < 0.f || !v || !easing ||
                    (!easing->empty() && *easing != "linear" && *easing != "instant")) {
                    fail("a keyframe of '" + property + "' needs a time and a value");
                    return false;
                }
                // Equal times are allowed, so times of 0, 1, 1 pass while 0, 2, 1 fails.
                if (!keyframes.empty() && time < keyframes.back().time) {
                    fail("keyframes of '" + property + "' are not in time order");
                    return false;
                }
                SceneAnimationManager::Keyframe k;
                k.time = time;
                // An empty easing is treated like "linear": both leave instant false.
                k.instant = *easing == "instant";
                if (!keyframeValue(node, property, *v, k.value)) return false;
                keyframes.push_back(std::move(k));
            }
            m_animationManager->addKeyframes(sequence, node, property, std::move(keyframes));
        }
    }
    // The scene file's values are the base values of what the timelines animate.
    for (const auto& property : m_animatedProperties)
        m_animationManager->setBaseValue(SceneAnimationManager::currentValue(node, property), node, property);
    return true;
}

// The property name decides which type the value takes, and any name not handled here is refused
// as not animatable. On false, out must not be used.
bool SceneReader::keyframeValue(Node*, const std::string& property, const boost::json::value& json,
                                SceneAnimationManager::Value& out) {
    if (property == "position" || property == "scale") {
        auto p = sj::pair(json);
        if (!p) return fail("keyframe of '" + property + "' is not a pair"), false;
        out = *p;
    } else if (property == "rotation") {
        auto f = sj::finiteFloat(json);
        if (!f) return fail("keyframe of rotation is not a number"), false;
        out = *f;
    } else if (property == "opacity") {
        // Opacity is checked as a whole number from 0 to 255 but stored as a float: 128 becomes
        // 128.f, while 256 and 12.5 are refused.
        auto b = sj::byte(json);
        if (!b) return fail("keyframe of opacity is not a byte"), false;
        out = static_cast<float>(*b);
    } else if (property == "color") {
        auto c = sj::color3(json);
        if (!c) return fail("keyframe of color is not a colour"), false;
        out = *c;
    } else if (property == "visible") {
        if (!json.is_bool()) return fail("keyframe of visible is not a flag"), false;
        out = json.get_bool();
    } else if (property == "displayFrame") {
        // A null frame alone is no error, as a missing picture is just logged. m_failed separates
        // that case from a malformed value, so the keyframe may hold a null reference.
        SpriteFrame* frame = readSpriteFrame(json, "displayFrame");
        if (m_failed) return false;
        out = RefPtr<Ref>(frame);
    } else {
        fail("'" + property + "' cannot be animated");
        return false;
    }
    return true;
}

// Offers the node first to the target, if that is an assigner, and then to m_assigner. A member
// that nobody takes is logged and reading continues.
bool SceneReader::assignMember(const boost::json::value& json, Node* node) {
    auto* o = json.if_object();
    auto name = o ? sj::stringMember(*o, "name") : std::nullopt;
    auto assign = o ? sj::stringMember(*o, "assign") : std::nullopt;
    if (!name || !assign || name->empty() || (*assign != "root" && *assign != "owner" && !assign->empty())) {
        fail("a member needs a name and \"assign\": \"root\" or \"owner\"");
        return false;
    }
    node->setMemberName(*name);
    // An absent "assign" means the root. The root is that of the current document, so a sub-file
    // binds to its own root, while the owner is the same for all nested files.
    Ref* target = (*assign == "owner") ? m_owner : static_cast<Ref*>(m_documentRoot);
    bool assigned = false;
    if (target) {
        if (auto* own = dynamic_cast<MemberVariableAssigner*>(target))
            assigned = own->onAssignCCBMemberVariable(target, name->c_str(), node);
    }
    if (!assigned && m_assigner)
        assigned = m_assigner->onAssignCCBMemberVariable(target, name->c_str(), node);
    if (!assigned)
        logPrint(LogPriority::Debug, kTag, "%s: member '%s' taken by nobody", m_currentFile.c_str(),
                 name->c_str());
    // An assigner may have called fail() during its hook, so the result follows m_failed and not
    // whether the member was taken.
    return !m_failed;
}

bool SceneReader::assignCustomProperties(const boost::json::value& json, Node* node) {
    auto* list = json.if_array();
    if (!list) {
        fail("customProperties is not a list");
        return false;
    }
    for (const auto& item : *list) {
        auto* o = item.if_object();
        auto name = o ? sj::stringMember(*o, "name") : std::nullopt;
        auto* v = o ? o->if_contains("value") : nullptr;
        if (!name || name->empty() || !v) {
            fail("a custom property needs a name and a value");
            return false;
        }
        // The JSON type picks the value type: 3 becomes an int and 3.0 a float. A whole number
        // outside the int range, such as 3000000000, falls through to float, and null, lists and
        // objects are refused.
        SceneValue value;
        if (v->is_bool())
            value = SceneValue::fromBool(v->get_bool());
        else if (v->is_string())
            value = SceneValue::fromString(str(v->get_string()));
        else if (auto i = sj::integer(*v); i && !v->is_double())
            value = SceneValue::fromInt(*i);
        else if (auto f = sj::finiteFloat(*v))
            value = SceneValue::fromFloat(*f);
        else {
            fail("custom property '" + *name + "' is not a number, a flag or a text");
            return false;
        }
        bool assigned = false;
        if (auto* own = dynamic_cast<MemberVariableAssigner*>(static_cast<Ref*>(node)))
            assigned = own->onAssignCCBCustomProperty(node, name->c_str(), value);
        if (!assigned && m_assigner)
            assigned = m_assigner->onAssignCCBCustomProperty(node, name->c_str(), value);
        if (!assigned)
            logPrint(LogPriority::Debug, kTag, "%s: custom property '%s' taken by nobody",
                     m_currentFile.c_str(), name->c_str());
        if (m_failed) return false;
    }
    return true;
}

// Null has two meanings here: a malformed value also sets m_failed, while an empty file name or a
// missing picture does not. Callers must test m_failed to tell them apart.
SpriteFrame* SceneReader::readSpriteFrame(const boost::json::value& value, const char* name,
                                          PictureLoader loadPicture) {
    auto* o = value.if_object();
    auto sheet = o ? sj::stringMember(*o, "sheet") : std::nullopt;
    auto file = o ? sj::stringMember(*o, "file") : std::nullopt;
    if (!sheet || !file) {
        fail(std::string("property '") + name + "' is not a valid sprite frame");
        return nullptr;
    }
    if (file->empty()) return nullptr;
    if (!sheet->empty()) {
        std::string path = m_rootPath + *sheet;
        if (!isSpriteSheetLoaded(path)) {
            // An unreadable sheet is logged by the cache, and the lookup below reports the frame.
            (void)SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
            // The sheet is marked as loaded even when its loading failed, so later frames of the
            // same sheet do not make the reader try it again.
            addLoadedSpriteSheet(path);
        }
        // The lookup goes by frame name alone; the sheet path merely decides what is loaded
        // beforehand.
        SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(*file);
        if (!frame)
            logPrint(LogPriority::Warn, kTag, "%s: no frame '%s' in sheet '%s'", m_currentFile.c_str(),
                     file->c_str(), path.c_str());
        return frame;
    }
    const std::string path = m_rootPath + *file;
    // A given loadPicture replaces the texture cache for single pictures. Sheets are loaded above
    // without it.
    Texture2D* texture = loadPicture ? loadPicture(path) : TextureCache::getInstance()->addImage(path);
    if (!texture) {
        logPrint(LogPriority::Warn, kTag, "%s: no picture '%s'", m_currentFile.c_str(), file->c_str());
        return nullptr;
    }
    Size size = texture->getContentSize();
    // The frame covers the whole texture: a picture of 64 by 32 gives the rectangle 0, 0, 64, 32.
    return SpriteFrame::createWithTexture(texture, Rect(0.f, 0.f, size.width, size.height));
}

// May return null without failing, for instance when no owner was given, so callers test m_failed
// and not the pointer.
Ref* SceneReader::selectorTarget(const std::string& targetName) {
    if (targetName == "root") return m_documentRoot;
    if (targetName == "owner") return m_owner;
    fail("selector target '" + targetName + "' is neither \"root\" nor \"owner\"");
    return nullptr;
}

// Asks the target first, then m_resolver. An unresolved selector is logged and gives empty data
// without failing the read, but an unknown target name fails it.
BlockData SceneReader::resolveMenuItemSelector(const std::string& targetName,
                                               const std::string& selectorName) {
    BlockData data;
    Ref* target = selectorTarget(targetName);
    if (m_failed) return data;
    if (target) {
        if (auto* own = dynamic_cast<SelectorResolver*>(target))
            data.selector = own->onResolveCCBCCMenuItemSelector(target, selectorName.c_str());
    }
    if (!data.selector && m_resolver)
        data.selector = m_resolver->onResolveCCBCCMenuItemSelector(target, selectorName.c_str());
    if (!data.selector) {
        logPrint(LogPriority::Error, kTag, "%s: menu selector '%s' of the %s not resolved",
                 m_currentFile.c_str(), selectorName.c_str(), targetName.c_str());
        return data;
    }
    // Set after a selector was found, so the data never carries a target without a selector. The
    // target may still be null when m_resolver answered for an absent owner.
    data.target = target;
    return data;
}

// Follows the same steps as resolveMenuItemSelector; the event mask is copied just when a selector
// was found, so unresolved data keeps its defaults.
BlockControlData SceneReader::resolveControlSelector(const std::string& targetName,
                                                     const std::string& selectorName,
                                                     unsigned controlEvents) {
    BlockControlData data;
    Ref* target = selectorTarget(targetName);
    if (m_failed) return data;
    if (target) {
        if (auto* own = dynamic_cast<SelectorResolver*>(target))
            data.selector = own->onResolveCCBCCControlSelector(target, selectorName.c_str());
    }
    if (!data.selector && m_resolver)
        data.selector = m_resolver->onResolveCCBCCControlSelector(target, selectorName.c_str());
    if (!data.selector) {
        logPrint(LogPriority::Error, kTag, "%s: control selector '%s' of the %s not resolved",
                 m_currentFile.c_str(), selectorName.c_str(), targetName.c_str());
        return data;
    }
    data.target = target;
    data.controlEvents = controlEvents;
    return data;
}

}  // namespace engine
