#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Texture2D;

/// Textures by the full path of their file. Loading is synchronous; the cache holds one reference
/// on every texture it keeps. Main thread only.
class TextureCache {
  public:
    static TextureCache* getInstance();

    /// The texture of the picture file `name` (a name resolved through the search paths, a disk
    /// path or a package path), loaded on first use. Null, with one log line, when the file is
    /// missing or not a PNG; a failed name is tried again on the next call.
    [[nodiscard]] Texture2D* addImage(const std::string& name);
    /// The cached texture for a name or full path; null when it is not loaded.
    Texture2D* textureForKey(const std::string& key) const;
    /// Keeps `texture` under `key` (render textures, tests).
    void addTexture(Texture2D* texture, const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    /// Drops every texture nobody but the cache holds.
    void removeUnusedTextures();
    /// Decodes every file-backed texture again, as after a lost GL context.
    void reloadAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }
    std::vector<std::string> getKeys() const;

  private:
    TextureCache() = default;
    std::string keyFor(const std::string& name) const;

    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

}  // namespace engine
