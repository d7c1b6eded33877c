/*
 * Drives the host's lifecycle hooks on the main thread and publishes the latest constructed object
 * through getInstance. The first start passes the frame size to the Director and then launches. A
 * later start reloads the textures and returns the stored launch result, without launching again
 * or using the new size.
 */
#include "engine/Application.h"

#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "engine/Thread.h"

namespace engine {
namespace {

Application* g_instance = nullptr;

}  // namespace

Application::Application() {
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

bool Application::start(float frameWidth, float frameHeight) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (m_launched) {
        TextureCache::getInstance()->reloadAllTextures();
        return m_launchResult;
    }
    // The size is set first, so launch code can already ask the Director for it.
    Director::getInstance()->setFrameSize(frameWidth, frameHeight);
    m_launched = true;
    m_launchResult = applicationDidFinishLaunching();
    return m_launchResult;
}

void Application::enterBackground() {
    ENGINE_ASSERT_MAIN_THREAD();
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    ENGINE_ASSERT_MAIN_THREAD();
    applicationWillEnterForeground();
}

}  // namespace engine
