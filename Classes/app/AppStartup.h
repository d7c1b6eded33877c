#pragma once

#include <functional>
#include <string>
#include <vector>

class PersistentPacketHandler;
class RestCommunication;

/// The start-up of the application, and the one place where the app's process-wide objects are
/// made and wired together: the engine's sizes and frame rate, the resource tier and search paths,
/// the social-network token, the localisations, the option switches, the notification centres,
/// the web-API client, the session handler, the platform bridge, the scene-file loaders, the
/// start prompt as the running scene, the main-thread queue, the receiver of the platform's
/// entries and the named fonts. The application delegate (`GameApplication`) runs it once, when
/// the engine has finished launching, and supplies the steps that live above this library (the
/// Android side). Nothing made here is destroyed while the process runs. Main thread.
class AppStartup {
  public:
    static constexpr float kDesignWidth = 480.f;
    static constexpr float kDesignHeight = 320.f;
    static constexpr double kFrameInterval = 1.0 / 60.0;

    /// A resource tier, chosen by the height of the device's frame.
    struct Tier {
        const char* graphicsFolder;
        const char* sceneFolder;
        float contentScaleFactor;
    };
    /// Large above 480 pixels, medium above 340, small otherwise.
    static Tier tierForFrameHeight(float frameHeight);
    /// The search paths of a tier: its two folders first, then the shared ones.
    static std::vector<std::string> searchPathsFor(const Tier& tier);

    /// The scene file of the first screen.
    static constexpr const char* kStartPromptFile = "StartScreenPrompt.ccbi";

    /// What the platform adds to the start-up, each at its place in `run`; an empty step is skipped.
    struct PlatformSteps {
        /// Makes the platform bridge and stores it in the global configuration.
        std::function<void()> installBridge;
        /// Installs the receiver of the platform's entries; runs before the first frame, once the
        /// main-thread queue is in place.
        std::function<void()> installEntryReceiver;
    };

    /// The whole start-up, step by step in the order below. It has no failure of its own.
    static void run(const PlatformSteps& platform = {});

    /// Design resolution (fixed width), the tier of the current frame, its content scale factor and
    /// search paths, and the frame interval.
    static void configureEngine();
    /// The social-network access token set to the empty text.
    static void clearSocialToken();
    /// German, English and Spanish; the one equal to the device language takes effect.
    static void enableLocalizations();
    /// Each option switch written back (true when none is stored), then one flush.
    static void writeOptionSwitches();
    /// The three notification centres and the web-API client, made on the main thread, and the
    /// session handler, created once and registered.
    static void startSession();
    /// The game logic, created once and given to the table model.
    static void createGameLogic();
    /// The screen base's table steps: the table screen's (transitions, tourney entry) over the table
    /// model's (standing up, the minimum buy-in).
    static void installTableSteps();
    /// The hooks through which the table's popups open the features' popups: the seated player's
    /// profile popup hands the player to the abuse report it opens.
    static void installPopupHooks();
    /// The table's lookup of gifts by id: the shop model's table gifts.
    static void installTableGiftLookup();
    /// Every loader of the app's table, registered with the shared node-loader library.
    static void registerLoaders();
    /// A new empty scene as the running scene, unless one already runs.
    static void startFrameLoop();
    /// Unless a scene already runs: a new scene holding the start prompt read through the shared
    /// loader library becomes the running scene. When the prompt cannot be read the scene runs
    /// empty and one error line is logged. Returns whether the prompt was added.
    static bool startWithStartPrompt();
    /// The main-thread queue that workers hand their results to: made here, its per-frame step
    /// scheduled, and made the queue of the engine's hand-offs too (the HTTP client, the JNI
    /// entries). Every hand-off to the main thread is installed in this one step.
    static void startMainThreadQueue();
    /// The four named fonts of the dynamic-font renderer, sized for the content scale factor.
    static void registerFonts();

    /// Lets the session's fetchData reach this web-API client.
    static void installUserRecordRequests(RestCommunication& rest);
    /// The session handler made by startSession; null before.
    static PersistentPacketHandler* sessionHandler();

    static constexpr const char* kOptionSwitches[] = {"options_vibration", "options_sfx", "options_chat"};
};
