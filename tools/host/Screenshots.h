#pragma once

#include <string>
#include <vector>

#include "Transcript.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"

/// Pictures of what the host shows: one PNG, "NNN-<screen or popup>.png" in a folder, each time the
/// running scene changes, each time a popup comes on stage, and once at the end of the session. Drawn by the
/// engine's software renderer at the content scale factor; each file's text chunks hold its size and scale.
/// Main thread.
class Screenshots {
  public:
    /// Pictures go into `folder`; prepare() makes it.
    Screenshots(const std::string& folder, Transcript& transcript);

    /// False (with the reason in `error`) when the folder cannot be made or is no folder.
    [[nodiscard]] bool prepare(std::string& error);
    /// After a frame: a picture named after `screen` when the running scene is new, and one named
    /// after each popup that came on stage in the frame.
    void afterFrame(const std::string& screen);
    /// A picture of the running scene now.
    void capture(const std::string& screen);

    int count() const { return m_count; }
    /// "NNN-<name>.png" with the name's characters other than letters, digits, "-" and "_" as "_".
    static std::string fileName(int number, const std::string& name);

    /// A popup's screen name, else its class name.
    static std::string popupName(const engine::Node* popup);

  private:
    /// The popups on stage under `node`.
    static void collectPopups(engine::Node* node, std::vector<const engine::Node*>& out);

    std::string m_folder;
    Transcript& m_transcript;
    engine::RefPtr<engine::Scene> m_lastScene;
    // Compared by address only and never dereferenced: holding them would keep closed popups alive.
    std::vector<const engine::Node*> m_popupsOnStage;
    int m_count = 0;
};
