/*
 * Keeps the named steps of a run in the order they were added and turns them into script steps
 * when build is called. A reason set by skipFrom marks the entries added after it, and build puts
 * a line in place of their work. The list and the ids can be read without building anything.
 */
#include "Journey.h"

#include <algorithm>

void Journey::add(std::string id, std::string summary, std::function<void()> addSteps) {
    if (has(id)) return;
    // Entries added before skipFrom keep their steps; later ones drop theirs and carry the reason.
    if (!m_skipReason.empty()) addSteps = nullptr;
    m_entries.push_back({std::move(id), std::move(summary), std::move(addSteps), m_skipReason});
}

void Journey::skipFrom(std::string reason, std::function<void(const std::string&)> say) {
    m_skipReason = std::move(reason);
    m_say = std::move(say);
}

bool Journey::has(const std::string& id) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
}

std::string Journey::list() const {
    // The longest id sets the column: with startup (7) and login (5), login is followed by 4
    // spaces and startup by 2.
    std::size_t width = 0;
    for (const Entry& e : m_entries) width = std::max(width, e.id.size());
    std::string text;
    for (const Entry& e : m_entries)
        text += e.id + std::string(width + 2 - e.id.size(), ' ') + e.summary +
                (e.skippedBecause.empty() ? "" : " (skipped: " + e.skippedBecause + ")") + "\n";
    return text;
}

std::string Journey::ids() const {
    std::string text;
    for (const Entry& e : m_entries) text += (text.empty() ? "" : ", ") + e.id;
    return text;
}

void Journey::build(SessionScript& script, const std::string& until) {
    for (const Entry& e : m_entries) {
        if (!e.skippedBecause.empty()) {
            const std::string line = "skipped: " + e.id + " (" + e.summary + "): " + e.skippedBecause;
            // The text is captured by value because the action outlives this loop pass.
            script.add({"the line of a skipped step", [this, line] { m_say(line); }, nullptr,
                        std::chrono::milliseconds(1000)});
        } else if (e.addSteps) {
            e.addSteps();
        }
        // A skipped entry counts as built too, so the run can also end at one.
        m_built.push_back(e.id);
        if (e.id == until) break;
    }
    if (until.empty()) return;
    // Waits for ever once reached: the runner ends the run cleanly when it sees `ended()`.
    script.add({"the end after " + until, [this] { m_ended = true; },
                [] { return SessionScript::Status::Waiting; }, std::chrono::milliseconds(1000)});
}
