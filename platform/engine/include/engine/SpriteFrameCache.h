#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/Ref.h"

namespace engine {

class SpriteFrame;
class Value;

/// Sprite frames by name, mostly read from sheet plists (the "frames" and "metadata" dictionaries
/// of the common sheet formats 0 to 3). Holds one reference per frame. Main thread only.
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    /// Drops every frame and forgets which sheets were read.
    static void purgeSharedSpriteFrameCache();

    /// Reads the sheet; its picture is the plist's "metadata"/"textureFileName", else the plist's
    /// name with ".png". A sheet read before is not read again. False when the plist is unreadable.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist);
    /// Reads the sheet with the given picture.
    [[nodiscard]] bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Null when no frame has the name (the caller decides whether to log).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    std::size_t getFrameCount() const { return m_frames.size(); }

  private:
    SpriteFrameCache() = default;
    [[nodiscard]] bool addFrames(const Value& plist, const std::string& plistName,
                                 const std::string& textureFile);

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::map<std::string, std::set<std::string>> m_framesOfFile;  // plist -> frame names
};

}  // namespace engine
