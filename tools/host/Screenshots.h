#pragma once

#include <string>

#include "Transcript.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"

/// Pictures of what the host shows: one PNG, "NNN-<screen>.png" in a folder, each time the running
/// scene changes and once at the end of the session. Drawn by the engine's software renderer at
/// the content scale factor; each file's text chunks hold its size and scale. Main thread.
class Screenshots {
  public:
    /// Pictures go into `folder`; prepare() makes it.
    Screenshots(const std::string& folder, Transcript& transcript);

    /// False (with the reason in `error`) when the folder cannot be made or is no folder.
    [[nodiscard]] bool prepare(std::string& error);
    /// After a frame: a picture named after `screen` when the running scene is new.
    void afterFrame(const std::string& screen);
    /// A picture of the running scene now.
    void capture(const std::string& screen);

    int count() const { return m_count; }
    /// "NNN-<name>.png" with the name's characters other than letters, digits, "-" and "_" as "_".
    static std::string fileName(int number, const std::string& name);

  private:
    std::string m_folder;
    Transcript& m_transcript;
    engine::RefPtr<engine::Scene> m_lastScene;
    int m_count = 0;
};
