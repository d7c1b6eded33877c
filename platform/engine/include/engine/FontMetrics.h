#pragma once

#include <memory>
#include <string>

namespace engine {

/// Horizontal metrics of font faces, in pixels, for text layout.
///
/// Faces are named by the full path of their font file. Implementations must be deterministic and
/// linear in the pixel size (no hinting), so that a measured width never shrinks as the size grows.
/// The engine measures through the installed instance: FreeType by default; tests may install a
/// fixed-metrics fake.
class FontMetrics {
  public:
    virtual ~FontMetrics() = default;

    /// Whether the face at `fontPath` can be used. A face that cannot be loaded is measured with
    /// the metrics of an empty face (zero advances, zero line height) and logged by the implementation.
    virtual bool hasFace(const std::string& fontPath) = 0;
    /// Advance of one code point at `pixelSize`; unknown code points use the face's missing glyph.
    virtual double advance(const std::string& fontPath, double pixelSize, char32_t codePoint) = 0;
    /// Distance between two baselines at `pixelSize`.
    virtual double lineHeight(const std::string& fontPath, double pixelSize) = 0;

    /// The installed metrics (FreeType unless a test installed another). Main thread only.
    static FontMetrics& getInstance();
    /// Installs `metrics` (null restores FreeType). Returns the previous custom instance, if any.
    static std::unique_ptr<FontMetrics> install(std::unique_ptr<FontMetrics> metrics);
};

}  // namespace engine
