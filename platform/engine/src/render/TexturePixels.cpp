/*
 * Looks pixels up by texture key and reads the file on a miss; the result is stored even when
 * empty, so a failure is not retried until the entry is replaced or cleared.
 */
#include "TexturePixels.h"

#include "engine/Log.h"
#include "engine/PngFile.h"
#include "engine/Texture2D.h"

namespace engine {

const RenderImage* TexturePixels::get(const Texture2D* texture) {
    if (!texture) return nullptr;
    auto it = m_images.find(texture->getKey());
    if (it == m_images.end()) {
        RenderImage image;
        if (!texture->isFileBacked() || !PngFile::read(texture->getKey(), image))
            logPrint(LogPriority::Warn, "engine", "renderer has no pixels for \"%s\"",
                     texture->getKey().c_str());
        it = m_images.emplace(texture->getKey(), std::move(image)).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

}  // namespace engine
