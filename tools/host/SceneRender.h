#pragma once

#include <string>

#include "Transcript.h"

/// `zelvaro-host --render FILE.ccbi OUT.png`: the engine and the app's loaders set up by the app's
/// own start-up steps, one scene file read with them and shown as the running scene, and a
/// picture of it drawn by the engine's software renderer. For authors of scene files.
class SceneRender {
  public:
    /// Returns the process's exit code: 0 written, 1 the file could not be read or the picture
    /// not written.
    static int run(const std::string& sceneFile, const std::string& output, Transcript& transcript);
};
