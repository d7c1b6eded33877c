/*
 * Starts the engine, runs one frame, puts the node tree read from the scene file into a fresh
 * scene, runs a second frame with it and then draws it into a PNG. The order matters: the loaders
 * are registered before the file is read, and the picture is taken only after the frame that
 * follows replaceScene. The outcome goes to the transcript as an error or the final line, and to
 * the caller as the exit code.
 */
#include "SceneRender.h"

#include <cstdio>
#include <filesystem>

#include "app/AppStartup.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NodeLoaderLibrary.h"
#include "engine/PngFile.h"
#include "engine/Scene.h"
#include "engine/SceneReader.h"
#include "engine/SoftwareRenderer.h"

namespace {

constexpr float kFrameTime = 1.f / 60.f;

// A file on disk is read from there; anything else is a name in the package.
std::string scenePath(const std::string& file) {
    // The error_code overloads report trouble without throwing, so a path that cannot be examined
    // counts as no file and is passed on unchanged.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return std::filesystem::absolute(file, ec).string();
    return file;
}

}  // namespace

int SceneRender::run(const std::string& sceneFile, const std::string& output, Transcript& transcript) {
    AppStartup::configureEngine();
    AppStartup::enableLocalizations();
    AppStartup::registerLoaders();
    AppStartup::registerFonts();
    AppStartup::startFrameLoop();
    engine::Director* director = engine::Director::getInstance();
    director->mainLoop(kFrameTime);

    const std::string path = scenePath(sceneFile);
    engine::SceneReader* reader = engine::SceneReader::create(engine::NodeLoaderLibrary::getInstance());
    // A missing reader and a failed read both leave root null, so the one check below covers both.
    engine::Node* root = reader ? reader->readNodeGraphFromFile(path.c_str()) : nullptr;
    if (!root) {
        transcript.error("render: cannot read the scene file " + sceneFile);
        engine::AutoreleasePool::shared().drain();
        return 1;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(root);
    director->replaceScene(scene);
    // Gives the director a frame to take up the new scene, since the renderer draws whatever scene
    // is running.
    director->mainLoop(kFrameTime);

    engine::SoftwareRenderer renderer(director->getContentScaleFactor());
    const engine::RenderImage image = renderer.renderRunningScene();
    const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
    char scale[32];
    // %g drops trailing zeros: a scale of 2 is written as "2", where std::to_string would give
    // "2.000000".
    std::snprintf(scale, sizeof scale, "%g", static_cast<double>(renderer.getScale()));
    if (!engine::PngFile::write(output, image, {{"Size", size}, {"Scale", scale}, {"Scene", sceneFile}})) {
        transcript.error("render: cannot write " + output);
        return 1;
    }
    transcript.finalLine("render: " + sceneFile + " drawn into " + output + " (" + size + " pixels, scale " +
                         scale + ")");
    director->end();
    director->mainLoop(kFrameTime);
    engine::AutoreleasePool::shared().drain();
    return 0;
}
