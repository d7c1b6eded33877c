#pragma once

#include <boost/json/fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/NodeLoader.h"
#include "engine/Ref.h"
#include "engine/SceneAnimationManager.h"

namespace engine {

class Texture2D;

class MemberVariableAssigner;
class Node;
class NodeLoader;
class NodeLoaderLibrary;
class NodeLoaderListener;
class Scene;
class SelectorResolver;
class SpriteFrame;

/// Reads scene files (docs/scene-format.md) into node trees through a node-loader library.
///
/// For each node, in document order: the loader of its class creates it (`NodeLoader::loadNode`),
/// its properties are parsed and handled, its member is assigned (to the document root or to the
/// owner), its custom properties are assigned, its children are read, and then the node-loaded
/// callback runs. Each document gets its own animation manager, kept as its root node's user object.
///
/// A missing file, a malformed document or a class without a loader gives null and one log line.
/// A standard exception thrown by a loader or a hook is not caught: it reaches the caller.
/// Main thread only. One reader may read several files, one after the other.
class SceneReader : public Ref {
  public:
    /// A new reader, pending release. The library is kept alive by the reader; the three listeners
    /// are not owned and may be null.
    [[nodiscard]] static SceneReader* create(NodeLoaderLibrary* library,
                                             MemberVariableAssigner* assigner = nullptr,
                                             SelectorResolver* resolver = nullptr,
                                             NodeLoaderListener* listener = nullptr);

    /// Reads the file (through the file utilities' search paths) and returns its root node,
    /// pending release; null on failure. `owner` receives the "owner" members and selectors.
    [[nodiscard]] Node* readNodeGraphFromFile(const char* fileName, Ref* owner = nullptr);
    /// The same from a document held in memory; `name` is used in log lines.
    [[nodiscard]] Node* readNodeGraphFromData(const std::string& data, const std::string& name,
                                              Ref* owner = nullptr);
    /// Reads the file into a new scene (pending release); null on failure.
    [[nodiscard]] Scene* createSceneWithNodeGraphFromFile(const char* fileName, Ref* owner = nullptr);

    /// Prefix of every picture and sheet path of the documents (empty by default).
    void setRootPath(const std::string& path) { m_rootPath = path; }
    const std::string& getRootPath() const { return m_rootPath; }

    NodeLoaderLibrary* getNodeLoaderLibrary() const { return m_library.get(); }
    MemberVariableAssigner* getMemberVariableAssigner() const { return m_assigner; }
    SelectorResolver* getSelectorResolver() const { return m_resolver; }
    NodeLoaderListener* getNodeLoaderListener() const { return m_listener; }
    Ref* getOwner() const { return m_owner; }

    // For loaders, while a document is read
    /// The animation manager of the document being read (of the last one read afterwards).
    SceneAnimationManager* getAnimationManager() const { return m_animationManager.get(); }
    /// The names of the properties the node being read has keyframes for.
    const std::set<std::string>& getAnimatedProperties() const { return m_animatedProperties; }
    /// Whether this reader has already loaded the sprite sheet (so it is not loaded twice).
    bool isSpriteSheetLoaded(const std::string& path) const { return m_loadedSheets.count(path) != 0; }
    void addLoadedSpriteSheet(const std::string& path) { m_loadedSheets.insert(path); }
    /// Marks the document malformed: reading stops and gives null, with this one reason logged.
    void fail(const std::string& reason);
    bool hasFailed() const { return m_failed; }
    /// The file being read, for log lines.
    const std::string& getCurrentFile() const { return m_currentFile; }
    /// Resolves a selector of the target named "root" (the document root) or "owner": the target
    /// is asked first when it is a SelectorResolver, then the reader's resolver. An unresolved
    /// selector is logged and gives an empty result.
    BlockData resolveMenuItemSelector(const std::string& targetName, const std::string& selectorName);
    BlockControlData resolveControlSelector(const std::string& targetName, const std::string& selectorName,
                                            unsigned controlEvents);
    /// Reads a sub-document (a scene-file node) with the same library, listeners and owner.
    [[nodiscard]] Node* readSubFile(const std::string& fileName);

    /// The frame a sprite-frame value names: {"sheet": "a.plist", "file": "b.png"} takes frame "b.png"
    /// of the sheet (loaded once per reader); {"file": "b.png"} the whole picture. Null for an
    /// empty file name or a picture that cannot be loaded; a value of the wrong shape fails the
    /// document. Paths are prefixed with the root path. A whole picture comes from the texture
    /// cache, or from loadPicture when a loader chooses its pictures itself.
    using PictureLoader = Texture2D* (*)(const std::string& path);
    [[nodiscard]] SpriteFrame* readSpriteFrame(const boost::json::value& value, const char* name,
                                               PictureLoader loadPicture = nullptr);

    /// The document root of the document being read (null before its root exists).
    Node* getDocumentRoot() const { return m_documentRoot; }

    /// Documents nested (through sub-files) or node trees deeper than this are malformed.
    static constexpr int kMaxDepth = 64;

  protected:
    SceneReader() = default;
    ~SceneReader() override;

  private:
    struct DocumentScope;

    [[nodiscard]] Node* readTopLevel(const std::string& name, const std::string* data);
    [[nodiscard]] Node* readFile(const std::string& name);
    [[nodiscard]] Node* readDocument(const std::string& data, const std::string& name);
    [[nodiscard]] bool readSequences(const boost::json::value& json);
    [[nodiscard]] Node* readNode(const boost::json::value& json, Node* parent, int depth);
    [[nodiscard]] bool readAnimated(const boost::json::object& animated, Node* node);
    [[nodiscard]] bool keyframeValue(Node* node, const std::string& property, const boost::json::value& json,
                                     SceneAnimationManager::Value& out);
    [[nodiscard]] bool assignMember(const boost::json::value& member, Node* node);
    [[nodiscard]] bool assignCustomProperties(const boost::json::value& props, Node* node);
    Ref* selectorTarget(const std::string& targetName);

    RefPtr<NodeLoaderLibrary> m_library;
    MemberVariableAssigner* m_assigner = nullptr;
    SelectorResolver* m_resolver = nullptr;
    NodeLoaderListener* m_listener = nullptr;
    Ref* m_owner = nullptr;
    std::string m_rootPath;

    RefPtr<SceneAnimationManager> m_animationManager;
    Node* m_documentRoot = nullptr;
    std::set<std::string> m_animatedProperties;
    std::set<std::string> m_loadedSheets;
    std::vector<std::string> m_fileStack;
    std::string m_currentFile;
    std::string m_failReason;
    bool m_failed = false;
    int m_nodeDepth = 0;
};

}  // namespace engine
