#pragma once

#include "engine/Application.h"

/// The application delegate: the engine tells it when it has finished launching, and when the app
/// goes to the background and comes back. The launch is the app's start-up (`AppStartup::run`)
/// with the Android side's steps: the platform bridge and the receiver of the JNI entries. It holds
/// no state of its own. Main thread.
class GameApplication : public engine::Application {
  public:
    /// Runs the start-up; it has no failure path, so the launch always succeeds.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop, ends the sound player and tells the current screen, if any.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop and tells the current screen, if any.
    void applicationWillEnterForeground() override;

    /// The start-up's Android steps.
    static void installBridge();
    static void installEntryReceiver();
};
