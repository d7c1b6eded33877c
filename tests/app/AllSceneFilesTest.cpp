#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "FrameLoop.h"
#include "app/AppStartup.h"
#include "app/NodeLoaderRegistrant.h"
#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/SceneReader.h"
#include "frame/BuildSettings.h"
#include "rest/RestNotificationCenter.h"

namespace {

namespace fs = std::filesystem;

// Set to true with the first screen's scene file: from then on a package without any scene file
// is broken, and the classes with a scene file of their own are read from the package alone.
constexpr bool kPackageMustHoldSceneFiles = true;

/// What a scene file must never make the app log: a member bound to nothing or to the wrong kind
/// of node, a selector nobody resolves, or a file that cannot be read (a class without a loader).
bool isBindingError(const engine::LogLine& line) {
    static const std::regex memberError(R"(function:\S+ line:\d+)");
    return std::regex_search(line.text, memberError) || line.text.find("not resolved") != std::string::npos ||
           line.text.find("cannot read scene file") != std::string::npos;
}

fs::path sourceDir() {
    const char* src = std::getenv("ZELVARO_SOURCE_DIR");
    return src ? fs::path(src) : fs::path();
}

/// Reads one scene file through the shared loaders; every binding error is a failure.
void expectReadsCleanly(const std::string& path, const std::string& what) {
    engine::LogCapture log;
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    engine::Node* node = reader->readNodeGraphFromFile(path.c_str());
    EXPECT_NE(node, nullptr) << what;
    for (const auto& line : log.lines()) EXPECT_FALSE(isBindingError(line)) << what << ": " << line.text;
    // As leaving the stage does: a screen's clean-up ends what holds it (its pictures' delegate).
    if (node != nullptr) node->cleanup();
    engine::AutoreleasePool::shared().drain();
}

/// Only an observer of the web API's replies.
class ReplyCounter : public engine::Ref {};

class AllSceneFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(sourceDir().empty());
        // The search paths and the loaders of the app's own start-up.
        AppStartup::configureEngine();
        AppStartup::registerLoaders();
        // Screens ask the web API and load pictures as soon as they are read: only a closed
        // loopback port may be asked.
        auto& settings = BuildSettings::sharedBuildSettings();
        settings.setWebApiBaseAddress("https://127.0.0.1:9");
        settings.setAvatarPictureStore("https://127.0.0.1:9");
        settings.setPictureHost("https://127.0.0.1:9");
    }
};

TEST_F(AllSceneFilesTest, EveryPackagedSceneFileReadsThroughItsLoadersWithoutBindingErrors) {
    const fs::path resources = sourceDir() / "resources";
    ASSERT_TRUE(fs::is_directory(resources));
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(resources))
        if (entry.is_regular_file() && entry.path().extension() == ".ccbi")
            files.push_back(fs::relative(entry.path(), resources).generic_string());
    std::sort(files.begin(), files.end());
    if (kPackageMustHoldSceneFiles) {
        EXPECT_FALSE(files.empty()) << "the package holds no scene file";
    }

    // The friends screen, the invite popup and the rewards screen ask the web API (a closed loopback
    // port) as they are read: their answers are awaited, so no transfer outlives the test.
    AppStartup::startFrameLoop();
    AppStartup::startMainThreadQueue();
    zelvaro::test::ensureRunningScene();
    auto replies = engine::RefPtr<ReplyCounter>::adopt(new ReplyCounter());
    int heard = 0;
    auto* rest = RestNotificationCenter::sharedNotificationCenter();
    rest->observe<getType::Friends>(replies.get(), [&heard](RestStatusObject*) { ++heard; });
    rest->observe<getType::PendingFriends>(replies.get(), [&heard](RestStatusObject*) { ++heard; });
    rest->observe<getType::Rewards>(replies.get(), [&heard](RestStatusObject*) { ++heard; });

    for (const auto& file : files) expectReadsCleanly(engine::FileUtils::kPackageRoot + file, file);
    RecordProperty("scene_files", static_cast<int>(files.size()));

    EXPECT_TRUE(zelvaro::test::runFramesUntil(
        [&heard] { return heard >= 4 && engine::HttpClient::getInstance()->getPendingCount() == 0; },
        std::chrono::seconds(10)));
    rest->removeAllObservers(replies.get());
}

TEST_F(AllSceneFilesTest, EveryRegisteredLoaderReadsItsFixtureScene) {
    const fs::path fixtures = sourceDir() / "tests/fixtures/scene/loaders";
    NodeLoaderRegistrant table;
    ASSERT_FALSE(table.rows().empty());
    for (const auto& row : table.rows()) {
        if (kPackageMustHoldSceneFiles && !row.sceneFile.empty()) continue;
        const fs::path fixture = fixtures / (row.name + ".ccbi");
        std::ifstream in(fixture);
        ASSERT_TRUE(in) << "no fixture scene for the loader " << row.name << " (" << fixture << ")";
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The fixture must make the reader go through this very loader.
        EXPECT_NE(text.find("\"customClass\": \"" + row.name + "\""), std::string::npos)
            << fixture << " names no node of the class " << row.name;
        expectReadsCleanly(fixture.string(), row.name);
    }
}

}  // namespace
