#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SessionScript.h"

/// The run's named steps in journey order ("startup", "prompt", "login", "lobby", ...). A phase
/// names each of its steps with one call; the step's `addSteps` puts its script steps into the
/// session script when the journey is built, so `--until` leaves out everything after it and
/// `--steps` lists the names without running anything. Main thread.
class Journey {
  public:
    struct Entry {
        /// A short id for the command line: lower-case letters and digits.
        std::string id;
        /// What the screen shows once the step took effect, for the list.
        std::string summary;
        std::function<void()> addSteps;
        /// Why the step does not run here; empty when it runs.
        std::string skippedBecause;
    };

    /// Names the next step of the journey. An id given twice keeps its first entry.
    void add(std::string id, std::string summary, std::function<void()> addSteps);
    /// The steps named from now on are not run: each one's place in the run is a line, handed to
    /// `say`, that names it and gives the reason.
    void skipFrom(std::string reason, std::function<void(const std::string&)> say);

    bool has(const std::string& id) const;
    const std::vector<Entry>& entries() const { return m_entries; }
    /// One line per step: the id, padded, then the summary (and why it is skipped, if it is).
    std::string list() const;
    /// The ids, separated by ", ".
    std::string ids() const;

    /// Adds the script steps of every named step, in order, up to and including `until` (every
    /// one when empty). With `until`, a last script step ends the run there: `ended()` turns true
    /// once it is reached.
    void build(SessionScript& script, const std::string& until);
    /// The run reached the end `--until` asked for.
    bool ended() const { return m_ended; }
    /// The ids whose script steps were added.
    const std::vector<std::string>& built() const { return m_built; }

  private:
    std::vector<Entry> m_entries;
    std::string m_skipReason;
    std::function<void(const std::string&)> m_say;
    std::vector<std::string> m_built;
    bool m_ended = false;
};
