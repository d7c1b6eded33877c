#pragma once

namespace engine {

/// The application as the engine sees it: one instance, made before the engine starts, that is
/// told when the engine has finished launching and when the app goes to the background and comes
/// back. The Android side's renderer drives it: its first surface starts the engine (`start`),
/// each pause and resume of the activity sends the app to the background and back. The host and
/// the tests call the same functions. Main thread.
class Application {
  public:
    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    /// The instance made last and not yet destroyed; null when there is none.
    static Application* getInstance();

    /// Once the engine is ready: the start-up of the app. False ends the app.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// The renderer's first surface: the director's frame size, then the launch, once per
    /// instance. A later surface (the old one was lost) reloads every texture instead. Returns the
    /// launch's result, or true when it ran before.
    bool start(float frameWidth, float frameHeight);
    bool hasLaunched() const { return m_launched; }

    /// The activity paused and resumed.
    void enterBackground();
    void enterForeground();

  private:
    bool m_launched = false;
    bool m_launchResult = false;
};

}  // namespace engine
