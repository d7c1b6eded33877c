/*
 * Keeps one shared Texture2D per key, so a picture asked for again is not decoded again. A name
 * that is already a key is used as it stands; otherwise the file utilities turn it into a full
 * path, and that path is the key. The map holds a reference to each texture, while callers get
 * plain pointers, so whoever keeps one past its removal needs a reference of their own.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

// An existing key wins over path resolution, so a texture stored by addTexture under a made-up key
// is found without a file behind it.
std::string TextureCache::keyFor(const std::string& name) const {
    if (m_textures.count(name)) return name;
    return FileUtils::getInstance().fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::string key = keyFor(name);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second.get();
    // One line for a missing picture: ours, not also the file layer's.
    FileData data;
    if (FileUtils::getInstance().isFileExist(key)) data = FileUtils::getInstance().getFileData(key);
    if (!data) {
        logPrint(LogPriority::Error, "engine", "texture \"%s\" not found", name.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithPngData(
        reinterpret_cast<const unsigned char*>(data.bytes.data()), data.bytes.size(), key);
    if (!texture) return nullptr;
    texture->setFileName(name);
    // Stored under the resolved key, not the name passed in, so two names that resolve to one path
    // share a texture.
    m_textures.emplace(key, RefPtr<Texture2D>::adopt(texture));
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) it = m_textures.find(keyFor(key));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture && !key.empty()) m_textures[key] = texture;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.get() == texture) {
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (!m_textures.erase(key)) m_textures.erase(keyFor(key));
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means that only the map's own reference is left.
    std::erase_if(m_textures, [](const auto& e) { return e.second->getReferenceCount() == 1; });
}

void TextureCache::reloadAllTextures() {
    for (auto& [key, texture] : m_textures) {
        if (!texture->isFileBacked()) continue;
        // The key doubles as the path here. A file that gives no data leaves its texture as it
        // was.
        FileData data = FileUtils::getInstance().getFileData(key);
        if (data)
            texture->reload(reinterpret_cast<const unsigned char*>(data.bytes.data()), data.bytes.size());
    }
}

std::vector<std::string> TextureCache::getKeys() const {
    std::vector<std::string> keys;
    for (const auto& e : m_textures) keys.push_back(e.first);
    return keys;
}

}  // namespace engine
