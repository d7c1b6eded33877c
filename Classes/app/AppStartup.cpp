/*
 * Brings the process from a bare engine to a running first scene and wires the shared objects
 * together on the way. The order in run matters: the search paths must stand before files are
 * looked up, the loaders must be registered before the start prompt is read, and the main-thread
 * queue must exist before the platform's entry receiver is installed. The content scale factor
 * picked from the frame height is read again at the end to size the fonts. Steps that create or
 * run something check for an earlier result first, so a second call does not make a second
 * handler, game logic or scene.
 */
#include "app/AppStartup.h"

#include <algorithm>

#include "account/FacebookWrapper.h"
#include "app/NodeLoaderRegistrant.h"
#include "app/PersistentPacketHandler.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRegistry.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "frame/GameNodeActionDistributor.h"
#include "frame/SessionValues.h"
#include "game/GameLogic.h"
#include "game/Table.h"
#include "game/TableModelSteps.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/ResourceManager.h"
#include "rest/RestCommunication.h"
#include "rest/RestNotificationCenter.h"
#include "shop/ShopItemManager.h"
#include "social/ReportAbusePopup.h"
#include "table/TablePlayerProfilePopup.h"
#include "table/TableScreenSteps.h"
#include "table/TableServices.h"
#include "utils/GameUtils.h"

namespace {

/// The reference size of each tier, in pixels; a frame taller than the medium or the small height
/// takes the tier above.
constexpr float kLargeWidth = 1280.f, kLargeHeight = 800.f;
constexpr float kMediumWidth = 800.f, kMediumHeight = 480.f;
constexpr float kSmallWidth = 480.f, kSmallHeight = 340.f;

/// Kept until the process ends, never released: its destructor would reach into singletons that
/// static destruction may already have taken down.
PersistentPacketHandler*& handler() {
    // Returned by reference so that startSession can both test the pointer and fill it; it starts
    // out null.
    static PersistentPacketHandler* kept = nullptr;
    return kept;
}

void registerFont(const char* name, const char* file, float points, float scale) {
    engine::FontRegistry::NamedFont font;
    font.name = name;
    font.file = file;
    // The cast cuts the fraction off instead of rounding: 10 points at the medium tier's scale of
    // about 1.667 give 16.67 and are stored as 16.
    font.size = static_cast<int>(scale * points);
    (void)engine::FontRegistry::getInstance().registerFont(font);  // refused only for an empty name or file
}

}  // namespace

// Both comparisons are strict, so a height of exactly 480 is medium and exactly 340 is small. The
// scale factors work out as min(800/320, 1280/480) = 2.5 for large, max(480/320, 800/480) = about
// 1.667 for medium and min(340/320, 480/480) = 1 for small. Medium takes the larger ratio while
// the other two take the smaller one.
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

// Folders are searched in this order, so a file in one of the tier's own folders wins over one
// with the same name in a shared folder.
std::vector<std::string> AppStartup::searchPathsFor(const Tier& tier) {
    return {tier.graphicsFolder, tier.sceneFolder, "CCBuilderScreens", "CCBuilderTableCells", "sfx", "fonts"};
}

void AppStartup::run(const PlatformSteps& platform) {
    configureEngine();
    clearSocialToken();
    enableLocalizations();
    writeOptionSwitches();
    startSession();
    if (platform.installBridge) platform.installBridge();
    createGameLogic();
    installTableSteps();
    installPopupHooks();
    installTableGiftLookup();
    registerLoaders();
    (void)startWithStartPrompt();  // a missing prompt leaves the empty scene running
    startMainThreadQueue();
    if (platform.installEntryReceiver) platform.installEntryReceiver();
    registerFonts();
}

void AppStartup::configureEngine() {
    auto* director = engine::Director::getInstance();
    // With a fixed width the layout is always 480 units wide and the visible height follows the
    // screen's shape: a 1280 by 720 frame shows 480 by 270 units, less than the design height of
    // 320.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FixedWidth);
    const Tier tier = tierForFrameHeight(director->getFrameSize().height);
    director->setContentScaleFactor(tier.contentScaleFactor);
    engine::FileUtils::getInstance().setSearchPaths(searchPathsFor(tier));
    director->setAnimationInterval(kFrameInterval);
}

void AppStartup::clearSocialToken() {
    FacebookWrapper::sharedFacebookWrapper()->setAccessToken("");
}

void AppStartup::enableLocalizations() {
    auto* resources = qelkit::ResourceManager::getInstance();
    for (const char* language : {"de", "en", "es"})
        resources->enableLocalization(language, "UnusedInThisImplementation", "en");
}

void AppStartup::writeOptionSwitches() {
    auto& settings = engine::UserDefault::getInstance();
    // A stored false stays false and a missing key becomes true. Writing the value back means that
    // later reads find a stored entry, whatever default they pass.
    for (const char* key : kOptionSwitches) settings.setBoolForKey(key, settings.getBoolForKey(key, true));
    (void)settings.flush();  // a failed write is logged; the switches hold in memory for this run
}

// The notification centres are fetched first so that they exist when the handler registers its
// observers. The early return keeps a repeated call from registering a second handler. The retain
// is needed because create leaves only a reference that goes with the frame's release.
void AppStartup::startSession() {
    TCPNotificationCenter::sharedNotificationCenter();
    RestNotificationCenter::sharedNotificationCenter();
    XMPPNotificationCenter::sharedNotificationCenter();
    installUserRecordRequests(*RestCommunication::sharedRestCommunication());
    if (handler()) return;
    handler() = PersistentPacketHandler::create();
    handler()->retain();
    handler()->registerObservers();
}

void AppStartup::createGameLogic() {
    // The one game logic, kept for the life of the process.
    if (Table::sharedTable()->getGameLogic()) return;
    GameLogic* logic = GameLogic::create();
    logic->retain();
    Table::sharedTable()->setGameLogic(logic);
}

// The statics are built on the first call and keep their addresses, which is what the installed
// pointer relies on. modelSteps must be declared first because screenSteps is constructed with its
// address, and destruction in reverse order then takes screenSteps down before it.
void AppStartup::installTableSteps() {
    // Both for the life of the process: the table screen's steps hand the model's share on.
    static TableModelSteps modelSteps;
    static TableScreenSteps screenSteps(&modelSteps);
    TableSteps::install(&screenSteps);
}

void AppStartup::installPopupHooks() {
    TablePlayerProfilePopup::setAbuseReportSetup(
        [](engine::Node* popup, const RestStructDefinition::User& user) {
            // The popup arrives as a plain node; if it is of another type the cast gives null and
            // the user is not passed on.
            if (auto* report = dynamic_cast<ReportAbusePopup*>(popup)) report->setAbusingPlayer(user);
        });
}

void AppStartup::installTableGiftLookup() {
    TableServices::setTableGiftLookup(
        [](int id) { return ShopItemManager::sharedShopItemManager()->getTableGiftWithId(id); });
}

void AppStartup::registerLoaders() {
    // The registrant and its references end with this function, so afterwards the loaders live on
    // through the library alone.
    NodeLoaderRegistrant registrant;
    registrant.registerAllNodes();
}

void AppStartup::startFrameLoop() {
    auto* director = engine::Director::getInstance();
    if (director->getSceneCount() == 0) director->runWithScene(engine::Scene::create());
}

bool AppStartup::startWithStartPrompt() {
    auto* director = engine::Director::getInstance();
    // False here means that a scene was already running, so the return value alone does not tell a
    // missing prompt file from a repeated start.
    if (director->getSceneCount() != 0) return false;
    engine::Scene* scene = engine::Scene::create();
    // Read through the shared loader library; the prompt becomes current (and is reported) on entry.
    // A file that is not there is not read, so its absence is told by this one line alone.
    auto& files = engine::FileUtils::getInstance();
    engine::Node* prompt = files.isFileExist(files.fullPathForFilename(kStartPromptFile))
                               ? Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(kStartPromptFile)
                               : nullptr;
    if (prompt != nullptr)
        scene->addChild(prompt);
    else
        engine::logPrint(engine::LogPriority::Error, "AppStartup",
                         "%s could not be read; the empty scene runs", kStartPromptFile);
    // Reached with or without the prompt, so the director has a scene in either case. The prompt
    // is added beforehand and therefore enters together with the scene.
    director->runWithScene(scene);
    return prompt != nullptr;
}

void AppStartup::startMainThreadQueue() {
    GameNodeActionDistributor::installAsMainThreadQueue();
}

// Needs the scale factor set by configureEngine. At the large tier's 2.5 the sizes come out as 20
// for "default_small" and 25 for the other three.
void AppStartup::registerFonts() {
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    registerFont("default_small", "Open Sans Regular.ttf", 8.f, scale);
    registerFont("default", "Open Sans Regular.ttf", 10.f, scale);
    registerFont("normal", "Open Sans Regular.ttf", 10.f, scale);
    registerFont("bold", "Open Sans Bold.ttf", 10.f, scale);
}

// Both lambdas hold the client by reference, so it must outlive the session values; startSession
// passes the shared client. The info request comes first and the stats request second.
void AppStartup::installUserRecordRequests(RestCommunication& rest) {
    SessionValues::sharedSessionValues()->setUserRecordRequests(
        {[&rest](int userId) { rest.getInfo(userId); }, [&rest](int userId) { rest.getStats(userId); }});
}

PersistentPacketHandler* AppStartup::sessionHandler() {
    return handler();
}
