#include "app/AppStartup.h"

#include <algorithm>

#include "app/NodeLoaderRegistrant.h"
#include "app/PersistentPacketHandler.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRegistry.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/ResourceManager.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"

namespace {

/// The reference size of each tier, in pixels; a frame taller than the medium or the small height
/// takes the tier above.
constexpr float kLargeWidth = 1280.f, kLargeHeight = 800.f;
constexpr float kMediumWidth = 800.f, kMediumHeight = 480.f;
constexpr float kSmallWidth = 480.f, kSmallHeight = 340.f;

/// Kept until the process ends, never released: its destructor would reach into singletons that
/// static destruction may already have taken down.
PersistentPacketHandler*& handler() {
    static PersistentPacketHandler* kept = nullptr;
    return kept;
}

void registerFont(const char* name, const char* file, float points, float scale) {
    engine::FontRegistry::NamedFont font;
    font.name = name;
    font.file = file;
    font.size = static_cast<int>(scale * points);
    (void)engine::FontRegistry::getInstance().registerFont(font);  // refused only for an empty name or file
}

}  // namespace

AppStartup::Tier AppStartup::tierForFrameHeight(float frameHeight) {
    if (frameHeight > kMediumHeight)
        return {"CCBuilderGFX/resources-large", "ccbResources/resources-large",
                std::min(kLargeHeight / kDesignHeight, kLargeWidth / kDesignWidth)};
    if (frameHeight > kSmallHeight)
        return {"CCBuilderGFX/resources-medium", "ccbResources/resources-medium",
                std::max(kMediumHeight / kDesignHeight, kMediumWidth / kDesignWidth)};
    return {"CCBuilderGFX/resources-small", "ccbResources/resources-small",
            std::min(kSmallHeight / kDesignHeight, kSmallWidth / kDesignWidth)};
}

std::vector<std::string> AppStartup::searchPathsFor(const Tier& tier) {
    return {tier.graphicsFolder, tier.sceneFolder, "CCBuilderScreens", "CCBuilderTableCells", "sfx", "fonts"};
}

void AppStartup::run() {
    configureEngine();
    enableLocalizations();
    writeOptionSwitches();
    startSession();
    registerLoaders();
    startFrameLoop();
    startMainThreadQueue();
    registerFonts();
}

void AppStartup::configureEngine() {
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FixedWidth);
    const Tier tier = tierForFrameHeight(director->getFrameSize().height);
    director->setContentScaleFactor(tier.contentScaleFactor);
    engine::FileUtils::getInstance().setSearchPaths(searchPathsFor(tier));
    director->setAnimationInterval(kFrameInterval);
}

void AppStartup::enableLocalizations() {
    auto* resources = qelkit::ResourceManager::getInstance();
    for (const char* language : {"de", "en", "es"})
        resources->enableLocalization(language, "UnusedInThisImplementation", "en");
}

void AppStartup::writeOptionSwitches() {
    auto& settings = engine::UserDefault::getInstance();
    for (const char* key : kOptionSwitches) settings.setBoolForKey(key, settings.getBoolForKey(key, true));
    (void)settings.flush();  // a failed write is logged; the switches hold in memory for this run
}

void AppStartup::startSession() {
    TCPNotificationCenter::sharedNotificationCenter();
    RestNotificationCenter::sharedNotificationCenter();
    XMPPNotificationCenter::sharedNotificationCenter();
    installUserRecordRequests(*RestCommunication::sharedRestCommunication());
    // The one game logic, kept for the life of the process.
    if (!Table::sharedTable()->getGameLogic()) {
        GameLogic* logic = GameLogic::create();
        logic->retain();
        Table::sharedTable()->setGameLogic(logic);
    }
    if (handler()) return;
    handler() = PersistentPacketHandler::create();
    handler()->retain();
    handler()->registerObservers();
}

void AppStartup::registerLoaders() {
    NodeLoaderRegistrant registrant;
    registrant.registerAllNodes();
}

void AppStartup::startFrameLoop() {
    auto* director = engine::Director::getInstance();
    if (director->getSceneCount() == 0) director->runWithScene(engine::Scene::create());
}

void AppStartup::startMainThreadQueue() {
    GameNodeActionDistributor::installAsMainThreadQueue();
}

void AppStartup::registerFonts() {
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    registerFont("default_small", "Open Sans Regular.ttf", 8.f, scale);
    registerFont("default", "Open Sans Regular.ttf", 10.f, scale);
    registerFont("normal", "Open Sans Regular.ttf", 10.f, scale);
    registerFont("bold", "Open Sans Bold.ttf", 10.f, scale);
}

void AppStartup::installUserRecordRequests(RestCommunication& rest) {
    SessionValues::sharedSessionValues()->setUserRecordRequests(
        {[&rest](int userId) { rest.getInfo(userId); }, [&rest](int userId) { rest.getStats(userId); }});
}

PersistentPacketHandler* AppStartup::sessionHandler() {
    return handler();
}
