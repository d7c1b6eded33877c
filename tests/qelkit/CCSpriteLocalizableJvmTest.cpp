/*
 * Checks which picture a localized sprite gets for a device language, first through the loader's
 * static lookup and then through nodes read from scene data. Each test sets the device language,
 * enables the startup localizations and then mounts a package of pictures generated on the spot.
 * The pictures differ in width, so the width of the resulting texture tells which file was chosen.
 * The resource manager and the texture cache are shared instances, which is why the table test
 * clears both for each row.
 */
#include "PlaceholderGenerator.h"
#include "QelkitTestSupport.h"
#include "engine/Log.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/SceneReader.h"
#include "engine/Texture2D.h"
#include "qelkit/CCSpriteLocalizable.h"
#include "qelkit/CCSpriteLocalizableLoader.h"

using namespace qelkit;
using namespace qelkittest;

namespace {

/// A picture whose width tells which file it came from.
std::string png(unsigned width) {
    resgen::PlaceholderGenerator::Picture colour;
    colour.r = 200;
    return resgen::PlaceholderGenerator::drawPng(width, 4, colour);
}

struct PictureCase {
    const char* what;
    const char* device;
    std::vector<std::string> files;  // under assets/
    const char* path;
    unsigned expectedWidth;  // 0: no texture
};

class CCSpriteLocalizableTest : public QelkitTest {};

TEST_F(CCSpriteLocalizableTest, PicksTheVariantOfTheDeviceLanguageOnly) {
    const PictureCase cases[] = {
        {"German variant", "de", {"flag.png", "flag_de.png"}, "flag.png", 20},
        {"no German variant, English not tried", "de", {"flag.png", "flag_en.png"}, "flag.png", 10},
        {"language not enabled", "fr", {"flag.png", "flag_en.png"}, "flag.png", 10},
        {"English device tries flag_en", "en", {"flag.png", "flag_en.png"}, "flag.png", 30},
        {"dots in the name", "de", {"a.b.png", "a.b_de.png"}, "a.b.png", 20},
        {"no picture at all", "de", {}, "flag.png", 0},
    };
    // The name a.b.png shares width 10 with flag.png; that stays unambiguous because no row packs
    // both families. A row with a new file name needs an entry here, since at() throws for an
    // unknown one.
    const std::map<std::string, unsigned> widths = {
        {"flag.png", 10}, {"flag_de.png", 20}, {"flag_en.png", 30}, {"a.b.png", 10}, {"a.b_de.png", 20}};
    int n = 0;
    for (const auto& c : cases) {
        // Rows ask for the same flag.png with different files packed, so a package or texture left
        // from the row before could answer for this one.
        ResourceManager::resetInstance();
        engine::TextureCache::getInstance()->removeAllTextures();
        setDeviceLanguage(c.device);
        enableStartupLocalizations();
        std::map<std::string, std::string> entries;
        for (const auto& f : c.files) entries["assets/" + f] = png(widths.at(f));
        // The counter gives each row its own package name: pictures0, pictures1 and so on.
        mount(writePackage("pictures" + std::to_string(n++), entries));

        engine::Texture2D* texture = CCSpriteLocalizableLoader::localizedTexture(c.path);
        if (c.expectedWidth == 0) {
            EXPECT_EQ(texture, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->getPixelsWide(), c.expectedWidth) << c.what;
    }
}

TEST_F(CCSpriteLocalizableTest, SceneFileNodeShowsTheLocalizedPicture) {
    setDeviceLanguage("de");
    enableStartupLocalizations();
    mount(writePackage("scene", {{"assets/flag.png", png(10)}, {"assets/flag_de.png", png(20)}}));
    const char* src = std::getenv("ZELVARO_SOURCE_DIR");
    // Without the environment variable the fixture is sought below the current directory, so the
    // test must then run from the source root.
    engine::FileUtils::getInstance().setSearchPaths({std::string(src ? src : ".") + "/tests/fixtures/scene"});

    engine::NodeLoaderLibrary* library = engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader("CCSpriteLocalizable", CCSpriteLocalizableLoader::loader());
    engine::Node* root = engine::SceneReader::create(library)->readNodeGraphFromFile("Localizable.ccbi");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    // The cast succeeds only if the loader registered under this class name built the node, not a
    // plain sprite loader.
    auto* sprite = dynamic_cast<CCSpriteLocalizable*>(root->getChildren()[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), engine::Point(20, 30));
    ASSERT_NE(sprite->getTexture(), nullptr);
    // Width 20 belongs to flag_de.png, so the German variant replaced the flag.png of width 10.
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 20u);
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 20, 4));
}

TEST_F(CCSpriteLocalizableTest, TakesOnlyTheGenericPropertiesAndDisplayFrame) {
    setDeviceLanguage("de");
    enableStartupLocalizations();
    mount(writePackage("generic", {{"assets/flag.png", png(10)}}));
    engine::NodeLoaderLibrary* library = engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    library->registerNodeLoader("CCSpriteLocalizable", CCSpriteLocalizableLoader::loader());
    engine::LogCapture log;
    // The three properties cover three outcomes: displayFrame is handled but names no file, color
    // is reported as unexpected, and tag is applied as a generic node property.
    engine::Node* node = engine::SceneReader::create(library)->readNodeGraphFromData(
        R"({"format":"zelvaro-scene","version":1,"root":{"class":"Sprite","customClass":"CCSpriteLocalizable",
            "properties":[{"name":"displayFrame","type":"spriteFrame","value":{"file":""}},
                          {"name":"color","type":"color3","value":[1,2,3]},
                          {"name":"tag","type":"integer","value":4}]}})",
        "generic.ccbi");
    auto* sprite = dynamic_cast<CCSpriteLocalizable*>(node);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);  // an empty file name gives no frame
    EXPECT_EQ(sprite->getTag(), 4);
    EXPECT_EQ(log.count("unexpected property 'color'"), 1u);
}

}  // namespace
