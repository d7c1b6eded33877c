#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// The sound-effect engine, as a stand-in: it decodes and plays nothing, keeps which effects are
/// playing or paused, and records its most recent calls for tests. File paths are never logged.
///
/// Main thread, like the engine it stands for; the record may be read from any thread.
class SoundEngine {
  public:
    /// One call, as recorded.
    struct Call {
        enum class Kind { Play, Stop, StopAll, PauseAll, ResumeAll, End };
        Kind kind;
        std::string path;      ///< Play: the path asked for
        bool loop = false;     ///< Play
        std::uint32_t id = 0;  ///< Play: the id returned (0: refused); Stop: the id asked for
        bool operator==(const Call&) const = default;
    };

    /// The engine, started on first use and again after end().
    static SoundEngine* getInstance();
    /// Stops every effect and shuts the engine down; the next getInstance() starts a new one.
    /// Recorded as End, also when no engine was running.
    static void end();

    /// Starts the file at a full path (on disk or in the package), once or looping. Returns the
    /// effect's id, never 0; 0, and nothing plays, when the file does not exist.
    std::uint32_t playEffect(const std::string& fullPath, bool loop = false);
    /// Stops one effect; an unknown id is ignored.
    void stopEffect(std::uint32_t id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    bool isPlaying(std::uint32_t id) const;
    bool isPaused(std::uint32_t id) const;

    /// How many calls the record keeps: the app calls the engine for as long as it runs (the sound
    /// player resumes effects every second), so older calls give way to newer ones.
    static constexpr std::size_t kRecordLimit = 1024;

    /// The calls since the last clear, in order, across restarts of the engine; the latest
    /// kRecordLimit of them.
    static std::vector<Call> recordedCalls();
    static void clearRecordedCalls();

  private:
    SoundEngine() = default;
    static void record(Call call);

    std::uint32_t m_nextId = 1;
    std::set<std::uint32_t> m_playing;
    std::set<std::uint32_t> m_paused;
};

}  // namespace engine
