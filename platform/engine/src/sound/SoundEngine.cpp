/*
 * Tracks sound effects as ids in two sets, playing and paused, and logs the play, stop, pause,
 * resume and end calls. Play hands out an id, pause and resume move ids between the sets, and stop
 * drops them from both. The log is file-level state behind its own mutex, so it outlives the
 * engine that end destroys.
 */
#include "engine/SoundEngine.h"

#include <deque>
#include <memory>

#include "engine/FileUtils.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::deque<SoundEngine::Call> g_calls;

std::unique_ptr<SoundEngine>& instance() {
    static std::unique_ptr<SoundEngine> engine;
    return engine;
}

}  // namespace

SoundEngine* SoundEngine::getInstance() {
    auto& e = instance();
    if (!e) e.reset(new SoundEngine());
    return e.get();
}

void SoundEngine::end() {
    instance().reset();
    record({Call::Kind::End, {}, false, 0});
}

std::uint32_t SoundEngine::playEffect(const std::string& fullPath, bool loop) {
    std::uint32_t id = 0;
    // A real engine fails to open a missing file; the stand-in refuses it the same way.
    if (!fullPath.empty() && FileUtils::getInstance().isFileExist(fullPath)) {
        id = m_nextId++;
        // After id 4294967295 the counter wraps to 0 and is moved on to 1, because 0 is the result
        // of a refused play.
        if (m_nextId == 0) m_nextId = 1;
        m_playing.insert(id);
    }
    record({Call::Kind::Play, fullPath, loop, id});
    return id;
}

void SoundEngine::stopEffect(std::uint32_t id) {
    m_playing.erase(id);
    m_paused.erase(id);
    record({Call::Kind::Stop, {}, false, id});
}

void SoundEngine::stopAllEffects() {
    m_playing.clear();
    m_paused.clear();
    record({Call::Kind::StopAll, {}, false, 0});
}

void SoundEngine::pauseAllEffects() {
    m_paused.insert(m_playing.begin(), m_playing.end());
    m_playing.clear();
    record({Call::Kind::PauseAll, {}, false, 0});
}

void SoundEngine::resumeAllEffects() {
    m_playing.insert(m_paused.begin(), m_paused.end());
    m_paused.clear();
    record({Call::Kind::ResumeAll, {}, false, 0});
}

bool SoundEngine::isPlaying(std::uint32_t id) const {
    return m_playing.count(id) != 0;
}

bool SoundEngine::isPaused(std::uint32_t id) const {
    return m_paused.count(id) != 0;
}

std::vector<SoundEngine::Call> SoundEngine::recordedCalls() {
    std::lock_guard lock(g_mutex);
    return {g_calls.begin(), g_calls.end()};
}

void SoundEngine::clearRecordedCalls() {
    std::lock_guard lock(g_mutex);
    g_calls.clear();
}

void SoundEngine::record(Call call) {
    std::lock_guard lock(g_mutex);
    // Testing for equality is enough because entries are added only here, one at a time; the
    // oldest makes room for the newest.
    if (g_calls.size() == kRecordLimit) g_calls.pop_front();
    g_calls.push_back(std::move(call));
}

}  // namespace engine
