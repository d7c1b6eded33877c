#pragma once

#include <memory>

#include "engine/Geometry.h"
#include "engine/RenderImage.h"

namespace engine {

class Node;

/// Draws a node tree into a picture, as the device's GL renderer would draw it, at the design
/// resolution (the director's window size) times a scale. Nodes are walked in the engine's visit
/// order; what each node type draws and how alpha is handled is written down in docs/renderer.md.
/// Pictures are decoded from their files when first drawn and kept by the renderer; glyphs are
/// rasterised with FreeType. Main thread only.
class SoftwareRenderer {
  public:
    /// `scale` pixels per design point (at least a small positive value).
    explicit SoftwareRenderer(float scale = 1.f);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    float getScale() const { return m_scale; }
    /// The picture size for the director's window: its size in points times the scale, rounded.
    Size getImageSize() const;
    /// The running scene, then the notification node, on opaque black. An empty picture when no
    /// scene runs.
    RenderImage renderRunningScene();
    /// `root` and its subtree placed in the world (its parents' transforms count), on `background`
    /// (premultiplied).
    RenderImage render(Node* root, const Color4B& background = Color4B{0, 0, 0, 255});
    /// Draws `root` over what `image` holds.
    void renderInto(Node* root, RenderImage& image);
    /// Forgets the decoded pictures (after textures were reloaded or files changed).
    void clearCaches();

  private:
    class Impl;
    float m_scale;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
