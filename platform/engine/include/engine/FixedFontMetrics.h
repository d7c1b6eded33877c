#pragma once

#include <string>
#include <unordered_map>

#include "engine/FontMetrics.h"

namespace engine {

/// Fake font metrics for tests: every code point advances by `advancePerPixel` times the pixel
/// size unless the table names another factor for it, and lines are `lineHeightPerPixel` times the
/// pixel size apart. Every font path is known, so font resolution does not matter.
class FixedFontMetrics : public FontMetrics {
  public:
    explicit FixedFontMetrics(double advancePerPixel = 0.5, double lineHeightPerPixel = 1.25)
        : m_advance(advancePerPixel), m_lineHeight(lineHeightPerPixel) {}

    /// Gives `codePoint` its own advance factor.
    void setAdvance(char32_t codePoint, double advancePerPixel) { m_table[codePoint] = advancePerPixel; }

    bool hasFace(const std::string&) override { return true; }
    double advance(const std::string& fontPath, double pixelSize, char32_t codePoint) override;
    double lineHeight(const std::string& fontPath, double pixelSize) override;

  private:
    double m_advance;
    double m_lineHeight;
    std::unordered_map<char32_t, double> m_table;
};

}  // namespace engine
