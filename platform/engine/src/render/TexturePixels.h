#pragma once

#include <map>
#include <string>

#include "engine/RenderImage.h"

namespace engine {

class Texture2D;

/// The pixels of textures, which the headless engine does not keep: a texture's file is decoded
/// again the first time it is drawn. Render targets put the pictures they draw here.
class TexturePixels {
  public:
    /// The pixels of `texture`; null when its file cannot be decoded (logged once).
    const RenderImage* get(const Texture2D* texture);
    void put(const std::string& key, RenderImage image) { m_images[key] = std::move(image); }
    void clear() { m_images.clear(); }

  private:
    std::map<std::string, RenderImage> m_images;  // empty: could not be decoded
};

}  // namespace engine
