// Deep links arrive through the intent entry while the app is in any state. The dispatch must
// never crash, leak or act on a freed screen, whether the player is logged in or not, seated at a
// table or not, with a screen current or none; and at a table no link may change anything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/AppStartup.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "frame/GameConfiguration.h"
#include "frame/SessionValues.h"
#include "screens/ZelvaroScreen.h"

namespace {

class DispatchScreen : public ZelvaroScreen {
  public:
    ENGINE_CREATE_FUNC(DispatchScreen);
};

constexpr float kFrame = 1.f / 60.f;

DispatchScreen* startOnce() {
    static DispatchScreen* screen = [] {
        AppStartup::configureEngine();
        AppStartup::registerLoaders();
        AppStartup::startFrameLoop();
        AppStartup::startMainThreadQueue();
        auto* scene = engine::Scene::create();
        auto* s = DispatchScreen::create();
        s->retain();
        scene->addChild(s);
        engine::Director::getInstance()->replaceScene(scene);
        engine::Director::getInstance()->mainLoop(kFrame);
        return s;
    }();
    return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    DispatchScreen* screen = startOnce();
    const std::uint8_t state = data[0];
    const std::string path(reinterpret_cast<const char*>(data + 1), size - 1);

    auto* session = SessionValues::sharedSessionValues();
    auto* configuration = Zelvaro::GameConfiguration::sharedGameConfiguration();
    auto& store = engine::UserDefault::getInstance();
    session->loggedIn = (state & 1) != 0;
    session->currentTableId = (state & 2) != 0 ? 7 : 0;
    configuration->setCurrentScreenSilently((state & 4) != 0 ? screen : nullptr);
    store.setStringForKey("incoming_intent_path", "");

    configuration->handleIncomingIntent(path);
    // The tourney banner follows half a second later.
    for (int i = 0; i < 40; ++i) engine::Director::getInstance()->mainLoop(kFrame);

    if ((state & 7) == 7 && !store.getStringForKey("incoming_intent_path", "").empty())
        __builtin_trap();  // at a table every link is ignored
    session->currentTableId = 0;
    return 0;
}
