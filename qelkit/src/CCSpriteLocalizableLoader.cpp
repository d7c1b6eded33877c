#include "qelkit/CCSpriteLocalizableLoader.h"

#include <boost/json.hpp>
#include <string_view>

#include "engine/FileUtils.h"
#include "engine/SceneAnimationManager.h"
#include "engine/SceneReader.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "qelkit/CCSpriteLocalizable.h"
#include "qelkit/Loca.h"
#include "qelkit/ResourceManager.h"

namespace qelkit {

namespace {

std::string member(const boost::json::object& o, const char* key, bool& ok) {
    auto* m = o.if_contains(key);
    if (!m) return {};
    auto* s = m->if_string();
    if (!s) {
        ok = false;
        return {};
    }
    return std::string(s->c_str(), s->size());
}

}  // namespace

CCSpriteLocalizableLoader* CCSpriteLocalizableLoader::loader() {
    return engine::makeAutoreleased<CCSpriteLocalizableLoader>();
}

engine::Node* CCSpriteLocalizableLoader::createNode(engine::Node*, engine::SceneReader*) {
    return CCSpriteLocalizable::create();
}

engine::Texture2D* CCSpriteLocalizableLoader::localizedTexture(const std::string& path) {
    std::string language = Loca::getLocalizedLanguage();
    std::size_t dot = path.rfind('.');
    // A path without "." has neither base nor extension: its variant is "_" and the language.
    std::string base = dot == std::string::npos ? std::string() : path.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);

    auto& files = engine::FileUtils::getInstance();
    for (const auto& localization : ResourceManager::getInstance()->getLocalizations()) {
        if (localization != language) continue;
        std::string fullPath = files.fullPathForFilename(base + "_" + localization + extension);
        if (files.isFileExist(fullPath)) {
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
    auto* o = value.if_object();
    bool ok = o != nullptr;
    std::string sheet = o ? member(*o, "sheet", ok) : std::string();
    std::string file = o ? member(*o, "file", ok) : std::string();
    if (!ok) {
        reader->fail(std::string("property '") + name + "' is not a valid sprite frame");
        return nullptr;
    }
    if (file.empty()) return nullptr;

    engine::SpriteFrame* frame = nullptr;
    if (!sheet.empty()) {
        std::string sheetPath = reader->getRootPath() + sheet;
        if (!reader->isSpriteSheetLoaded(sheetPath)) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheetPath);
            reader->addLoadedSpriteSheet(sheetPath);
        }
        frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(file);
    } else if (engine::Texture2D* texture = localizedTexture(reader->getRootPath() + file)) {
        engine::Size size = texture->getContentSize();
        frame =
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0.f, 0.f, size.width, size.height));
    }
    if (reader->getAnimatedProperties().count(name))
        reader->getAnimationManager()->setBaseValue(engine::RefPtr<engine::Ref>(frame), node, name);
    return frame;
}

void CCSpriteLocalizableLoader::onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent,
                                                            const char* name, engine::SpriteFrame* value,
                                                            engine::SceneReader* reader) {
    if (std::string_view(name) == "displayFrame") {
        if (value) static_cast<CCSpriteLocalizable*>(node)->setDisplayFrame(value);
    } else {
        engine::NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

}  // namespace qelkit
