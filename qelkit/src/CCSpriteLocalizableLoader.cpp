/*
 * Loads localisable sprites from a scene file and swaps whole pictures for their language variant.
 * The reader gets localizedTexture as a callback while a sprite frame is parsed, and the resulting
 * frame is later put on the node that createNode made.
 */
#include "qelkit/CCSpriteLocalizableLoader.h"

#include <boost/json.hpp>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/SceneAnimationManager.h"
#include "engine/SceneReader.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "qelkit/CCSpriteLocalizable.h"
#include "qelkit/Loca.h"
#include "qelkit/ResourceManager.h"

namespace qelkit {

CCSpriteLocalizableLoader* CCSpriteLocalizableLoader::loader() {
    return engine::makeAutoreleased<CCSpriteLocalizableLoader>();
}

engine::Node* CCSpriteLocalizableLoader::createNode(engine::Node*, engine::SceneReader*) {
    return CCSpriteLocalizable::create();
}

// For "ui/flag.png" on a "de" device with "de" among the localisations, "ui/flag_de.png" is tried
// first. An unlisted language goes straight to the plain picture.
engine::Texture2D* CCSpriteLocalizableLoader::localizedTexture(const std::string& path) {
    std::string language = Loca::getLocalizedLanguage();
    std::size_t dot = path.rfind('.');
    // A path without "." has neither base nor extension: its variant is "_" and the language.
    std::string base = dot == std::string::npos ? std::string() : path.substr(0, dot);
    // The extension keeps its dot, so the language can be inserted between the two parts as they
    // are.
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);

    auto& files = engine::FileUtils::getInstance();
    for (const auto& localization : ResourceManager::getInstance()->getLocalizations()) {
        if (localization != language) continue;
        std::string fullPath = files.fullPathForFilename(base + "_" + localization + extension);
        if (files.isFileExist(fullPath)) {
            // A variant that exists but gives no texture doesn't end the search; the plain picture
            // remains the last resort.
            if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(fullPath))
                return texture;
        }
    }
    return engine::TextureCache::getInstance()->addImage(path);
}

engine::SpriteFrame* CCSpriteLocalizableLoader::parsePropTypeSpriteFrame(engine::Node* node, engine::Node*,
                                                                         engine::SceneReader* reader,
                                                                         const char* name,
                                                                         const boost::json::value& value) {
    engine::SpriteFrame* frame = reader->readSpriteFrame(value, name, &localizedTexture);
    // An animated property also records its frame as the base value for this node, unless the
    // reader has already failed.
    if (!reader->hasFailed() && reader->getAnimatedProperties().count(name))
        reader->getAnimationManager()->setBaseValue(engine::RefPtr<engine::Ref>(frame), node, name);
    return frame;
}

void CCSpriteLocalizableLoader::onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent,
                                                            const char* name, engine::SpriteFrame* value,
                                                            engine::SceneReader* reader) {
    // Compared as text, since comparing the bare pointers would test addresses.
    if (std::string_view(name) == "displayFrame") {
        // The cast relies on the node coming from createNode. A null frame leaves the sprite's
        // current picture untouched.
        if (value) static_cast<CCSpriteLocalizable*>(node)->setDisplayFrame(value);
    } else {
        engine::NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

}  // namespace qelkit
