#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/SceneReader.h"
#include "qelkit/CCSpriteLocalizableLoader.h"

#if __has_include("frame/NodeLoaderRegistrant.h")
#include "frame/NodeLoaderRegistrant.h"
#define ZELVARO_HAVE_REGISTRANT 1
#endif

namespace {

namespace fs = std::filesystem;

void registerAppLoaders() {
#ifdef ZELVARO_HAVE_REGISTRANT
    NodeLoaderRegistrant registrant;
    registrant.registerAllNodes();
#else
    // Until the app's registry exists, the toolkit's class is the only one scene files may name.
    engine::NodeLoaderLibrary::getInstance()->registerNodeLoader("CCSpriteLocalizable",
                                                                 qelkit::CCSpriteLocalizableLoader::loader());
#endif
}

/// What a scene file must never make the app log: a member bound to nothing or to the wrong kind
/// of node, a selector nobody resolves, or a file that cannot be read (a class without a loader).
bool isBindingError(const engine::LogLine& line) {
    static const std::regex memberError(R"(function:\S+ line:\d+)");
    return std::regex_search(line.text, memberError) || line.text.find("not resolved") != std::string::npos ||
           line.text.find("cannot read scene file") != std::string::npos;
}

TEST(AllSceneFiles, EveryPackagedSceneFileReadsThroughItsLoadersWithoutBindingErrors) {
    const char* src = std::getenv("ZELVARO_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    fs::path resources = fs::path(src) / "resources";
    ASSERT_TRUE(fs::is_directory(resources));

    registerAppLoaders();
    // The search paths of the small tier, as start-up sets them.
    engine::FileUtils::getInstance().setSearchPaths({"CCBuilderGFX/resources-small",
                                                     "ccbResources/resources-small", "CCBuilderScreens",
                                                     "CCBuilderTableCells", "sfx", "fonts"});

    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(resources))
        if (entry.is_regular_file() && entry.path().extension() == ".ccbi")
            files.push_back(fs::relative(entry.path(), resources).generic_string());
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        engine::LogCapture log;
        engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
        engine::Node* node = reader->readNodeGraphFromFile((engine::FileUtils::kPackageRoot + file).c_str());
        EXPECT_NE(node, nullptr) << file;
        for (const auto& line : log.lines()) EXPECT_FALSE(isBindingError(line)) << file << ": " << line.text;
        engine::AutoreleasePool::shared().drain();
    }
    RecordProperty("scene_files", static_cast<int>(files.size()));
}

}  // namespace
