#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Selectors.h"

namespace engine {

class Node;
class SceneReader;
class SpriteFrame;

/// A menu-item selector of a scene file, resolved against its target.
struct BlockData {
    SEL_MenuHandler selector = nullptr;
    Ref* target = nullptr;
};

/// A control selector of a scene file: the handler, its target and the control events it serves.
struct BlockControlData {
    SEL_CCControlHandler selector = nullptr;
    Ref* target = nullptr;
    unsigned controlEvents = 0;
};

/// Builds the nodes of one class from a scene file and applies their properties.
///
/// The reader calls `loadNode` (which creates the node; override it to act on the new node before
/// its properties are read), then, for each property in document order, the parse hook of the
/// property's type followed by its handle hook. A subclass changes how one property is read by
/// overriding that type's pair and passing every other name to its base. A parse hook that meets a
/// value of the wrong shape reports it with `SceneReader::fail`, which ends the document.
///
/// This base is the loader of `Node`: it knows the geometry properties (position, contentSize,
/// anchorPoint, scale, rotation, visible, zOrder, tag, ignoreAnchorPointForPosition). A name it
/// does not know is logged and skipped.
class NodeLoader : public Ref {
  public:
    /// A new loader, pending release.
    static NodeLoader* loader();

    /// Creates the node for the scene file being read. Null stops the document.
    [[nodiscard]] virtual Node* loadNode(Node* parent, SceneReader* reader);

    /// Reads one property of `type` ("position", "spriteFrame", ...) and hands it on.
    void parseProperty(Node* node, Node* parent, SceneReader* reader, const std::string& type,
                       const std::string& name, const boost::json::value& value);

  protected:
    [[nodiscard]] virtual Node* createNode(Node* parent, SceneReader* reader);

    // Parse hooks: turn the document value into the property's value.
    virtual Point parsePropTypePosition(Node* node, Node* parent, SceneReader* reader, const char* name,
                                        const boost::json::value& value);
    virtual Size parsePropTypeSize(Node* node, Node* parent, SceneReader* reader, const char* name,
                                   const boost::json::value& value);
    virtual Point parsePropTypePoint(Node* node, Node* parent, SceneReader* reader, const char* name,
                                     const boost::json::value& value);
    virtual Point parsePropTypeScaleLock(Node* node, Node* parent, SceneReader* reader, const char* name,
                                         const boost::json::value& value);
    virtual float parsePropTypeDegrees(Node* node, Node* parent, SceneReader* reader, const char* name,
                                       const boost::json::value& value);
    virtual float parsePropTypeFloat(Node* node, Node* parent, SceneReader* reader, const char* name,
                                     const boost::json::value& value);
    virtual int parsePropTypeInteger(Node* node, Node* parent, SceneReader* reader, const char* name,
                                     const boost::json::value& value);
    virtual bool parsePropTypeCheck(Node* node, Node* parent, SceneReader* reader, const char* name,
                                    const boost::json::value& value);
    virtual std::uint8_t parsePropTypeByte(Node* node, Node* parent, SceneReader* reader, const char* name,
                                           const boost::json::value& value);
    virtual Color3B parsePropTypeColor3(Node* node, Node* parent, SceneReader* reader, const char* name,
                                        const boost::json::value& value);
    /// {"sheet": ..., "file": ...}: a frame of a sheet, or a whole picture; null for no picture.
    virtual SpriteFrame* parsePropTypeSpriteFrame(Node* node, Node* parent, SceneReader* reader,
                                                  const char* name, const boost::json::value& value);
    virtual std::string parsePropTypeText(Node* node, Node* parent, SceneReader* reader, const char* name,
                                          const boost::json::value& value);
    virtual std::string parsePropTypeString(Node* node, Node* parent, SceneReader* reader, const char* name,
                                            const boost::json::value& value);
    virtual std::string parsePropTypeFontTTF(Node* node, Node* parent, SceneReader* reader, const char* name,
                                             const boost::json::value& value);
    /// [flipX, flipY].
    virtual std::pair<bool, bool> parsePropTypeFlip(Node* node, Node* parent, SceneReader* reader,
                                                    const char* name, const boost::json::value& value);
    virtual BlendFunc parsePropTypeBlendFunc(Node* node, Node* parent, SceneReader* reader, const char* name,
                                             const boost::json::value& value);
    virtual BlockData parsePropTypeBlock(Node* node, Node* parent, SceneReader* reader, const char* name,
                                         const boost::json::value& value);
    virtual BlockControlData parsePropTypeBlockControl(Node* node, Node* parent, SceneReader* reader,
                                                       const char* name, const boost::json::value& value);
    /// The root of the named scene file, read with this reader's library and owner; null on failure.
    virtual Node* parsePropTypeSceneFile(Node* node, Node* parent, SceneReader* reader, const char* name,
                                         const boost::json::value& value);

    // Handle hooks: apply the value to the node. The bases log names they do not know.
    virtual void onHandlePropTypePosition(Node* node, Node* parent, const char* name, Point value,
                                          SceneReader* reader);
    virtual void onHandlePropTypeSize(Node* node, Node* parent, const char* name, Size value,
                                      SceneReader* reader);
    virtual void onHandlePropTypePoint(Node* node, Node* parent, const char* name, Point value,
                                       SceneReader* reader);
    virtual void onHandlePropTypeScaleLock(Node* node, Node* parent, const char* name, Point value,
                                           SceneReader* reader);
    virtual void onHandlePropTypeDegrees(Node* node, Node* parent, const char* name, float value,
                                         SceneReader* reader);
    virtual void onHandlePropTypeFloat(Node* node, Node* parent, const char* name, float value,
                                       SceneReader* reader);
    virtual void onHandlePropTypeInteger(Node* node, Node* parent, const char* name, int value,
                                         SceneReader* reader);
    virtual void onHandlePropTypeCheck(Node* node, Node* parent, const char* name, bool value,
                                       SceneReader* reader);
    virtual void onHandlePropTypeByte(Node* node, Node* parent, const char* name, std::uint8_t value,
                                      SceneReader* reader);
    virtual void onHandlePropTypeColor3(Node* node, Node* parent, const char* name, Color3B value,
                                        SceneReader* reader);
    virtual void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const char* name, SpriteFrame* value,
                                             SceneReader* reader);
    virtual void onHandlePropTypeText(Node* node, Node* parent, const char* name, const std::string& value,
                                      SceneReader* reader);
    virtual void onHandlePropTypeString(Node* node, Node* parent, const char* name, const std::string& value,
                                        SceneReader* reader);
    virtual void onHandlePropTypeFontTTF(Node* node, Node* parent, const char* name, const std::string& value,
                                         SceneReader* reader);
    virtual void onHandlePropTypeFlip(Node* node, Node* parent, const char* name, std::pair<bool, bool> value,
                                      SceneReader* reader);
    virtual void onHandlePropTypeBlendFunc(Node* node, Node* parent, const char* name, BlendFunc value,
                                           SceneReader* reader);
    virtual void onHandlePropTypeBlock(Node* node, Node* parent, const char* name, const BlockData& value,
                                       SceneReader* reader);
    virtual void onHandlePropTypeBlockControl(Node* node, Node* parent, const char* name,
                                              const BlockControlData& value, SceneReader* reader);
    virtual void onHandlePropTypeSceneFile(Node* node, Node* parent, const char* name, Node* value,
                                           SceneReader* reader);

    /// Logs a property this loader does not know (the document goes on).
    void unexpectedProperty(const char* name, SceneReader* reader);
};

}  // namespace engine
