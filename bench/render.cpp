// Cost of the software renderer on a busy table frame: a felt, nine seats (panel, two cards, a chip
// stack, a name and a chip count), five board cards and the pot, at 480x320 (scale 1) and at the
// large tier's size (scale 2.5, 1200x800). Reported in ms per frame; the frame budget at 60 Hz is
// 16.7 ms, but this is informative only: the device draws on its GPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/PngFile.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/SoftwareRenderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

namespace fs = std::filesystem;

// Writes flat-coloured pictures and two font files to a temporary folder, builds a table scene
// from them and times how long the renderer takes to redraw it. The scale passed in decides both
// the pixel size of the pictures and the size of the frame, while node positions stay in points.
// The director's scale factor, the file search path and the texture cache are shared by the
// process, so each run sets up what it needs before building the scene and clears up at its end.
const char* kFontFolder = "/usr/share/fonts/truetype/open-sans";

// Fills an image with one colour, writes it as a PNG and returns its path. The result of the write
// is dropped, so the path comes back either way.
std::string writePicture(const fs::path& folder, const std::string& name, unsigned w, unsigned h,
                         engine::Color4B colour) {
    engine::RenderImage image(w, h);
    image.fill(colour);
    const std::string path = (folder / name).string();
    (void)engine::PngFile::write(path, image);
    return path;
}

// Pictures are made in pixels and placed in points: a card is 40x56 pixels at scale 1 and 100x140
// at scale 2.5, yet its position is the same in both. The director's scale factor must already be
// set when this runs.
engine::Scene* buildTable(const fs::path& folder, float scale) {
    const auto px = [scale](float points) { return static_cast<unsigned>(std::lround(points * scale)); };
    const std::string card = writePicture(folder, "card.png", px(40), px(56), {240, 240, 250, 255});
    const std::string chips = writePicture(folder, "chips.png", px(24), px(24), {200, 40, 40, 230});
    const std::string panel = writePicture(folder, "panel.png", px(30), px(30), {30, 30, 50, 200});
    const std::string felt = writePicture(folder, "felt.png", px(480), px(320), {20, 80, 40, 255});

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* background = engine::Sprite::create(felt);
    // Anchored at its corner, the felt covers the table from the origin instead of being centred
    // on it.
    background->setAnchorPoint({0.f, 0.f});
    scene->addChild(background);
    for (int seat = 0; seat < 9; ++seat) {
        // The seats lie 40 degrees apart on an ellipse around (240, 160). Seat 0 has angle 0 and
        // lands on (240, 275), seat 1 on about (362, 248).
        const float angle = static_cast<float>(seat) / 9.f * 6.2831853f;
        const engine::Point at(240.f + 190.f * std::sin(angle), 160.f + 115.f * std::cos(angle));
        engine::Scale9Sprite* box = engine::Scale9Sprite::create(panel);
        box->setContentSize({90.f, 50.f});
        box->setPosition(at);
        scene->addChild(box);
        for (int c = 0; c < 2; ++c) {
            engine::Sprite* s = engine::Sprite::create(card);
            // The two cards sit 12 points either side of the seat's centre and lean 8 degrees in
            // opposite directions, so they overlap and need rotated drawing.
            s->setPosition(at.x - 12.f + 24.f * static_cast<float>(c), at.y + 10.f);
            s->setRotation(-8.f + 16.f * static_cast<float>(c));
            s->setScale(0.6f);
            scene->addChild(s);
        }
        engine::Sprite* stack = engine::Sprite::create(chips);
        stack->setPosition(at.x + 30.f, at.y - 25.f);
        scene->addChild(stack);
        scene->addChild(
            engine::LabelTTF::create("Player " + std::to_string(seat + 1), "Open Sans Regular.ttf", 10.f));
        // The label just added is fetched back as the last child, so nothing may be added between
        // these two statements.
        scene->getChildren().back()->setPosition(at.x, at.y - 12.f);
        scene->addChild(engine::LabelTTF::create("$12,345", "Open Sans Bold.ttf", 9.f));
        scene->getChildren().back()->setPosition(at.x, at.y - 22.f);
    }
    for (int c = 0; c < 5; ++c) {
        engine::Sprite* s = engine::Sprite::create(card);
        // Centres run from 160 to 320 in steps of 40, the width of a card, so the row is centred
        // on 240 and the cards meet edge to edge.
        s->setPosition(160.f + 40.f * static_cast<float>(c), 165.f);
        scene->addChild(s);
    }
    scene->addChild(engine::LabelTTF::create("Pot: $1,234,567", "Open Sans Bold.ttf", 14.f));
    scene->getChildren().back()->setPosition(240.f, 120.f);
    return scene;
}

// The benchmark library may call this several times while it settles on an iteration count, so the
// whole set-up and clean-up must be repeatable within one process.
void renderTable(benchmark::State& state, float scale) {
    // Checked before any shared state is touched, so this early return has nothing to undo.
    if (!fs::exists(fs::path(kFontFolder) / "OpenSans-Regular.ttf")) {
        state.SkipWithError("fonts-open-sans not installed");
        return;
    }
    engine::setLogToStderr(false);
    // The process id keeps simultaneous runs out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("zelvaro-bench-render-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The copies take the names, with spaces, that the labels in buildTable ask for.
    fs::copy_file(fs::path(kFontFolder) / "OpenSans-Regular.ttf", folder / "Open Sans Regular.ttf",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(kFontFolder) / "OpenSans-Bold.ttf", folder / "Open Sans Bold.ttf",
                  fs::copy_options::overwrite_existing);
    engine::FileUtils::getInstance().setSearchPaths({folder.string()});
    engine::Director* director = engine::Director::getInstance();
    director->setContentScaleFactor(scale);
    engine::RefPtr<engine::Scene> scene(buildTable(folder, scale));
    engine::SoftwareRenderer renderer(scale);
    engine::RenderImage image = renderer.render(scene.get());  // pictures and glyphs decoded once
    for (auto _ : state) {
        // Clearing lies inside the timed loop, so it counts towards the frame's cost.
        image.fill({0, 0, 0, 255});
        renderer.renderInto(scene.get(), image);
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["width"] = static_cast<double>(image.width());
    state.counters["height"] = static_cast<double>(image.height());
    // The scene lets go of its nodes before the cache and the pool are emptied. Both scales use
    // the same folder and file names, so a texture left in the cache could be taken for the next
    // run's picture of another size.
    scene = nullptr;
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::shared().drain();
    director->setContentScaleFactor(1.f);
    // With an error code, a failed removal is ignored instead of throwing.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace

BENCHMARK_CAPTURE(renderTable, small_480x320, 1.f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(renderTable, large_1200x800, 2.5f)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
