/*
 * Measures text from a table of per-character advances with one default, scaled by pixel size and
 * independent of the font path.
 */
#include "engine/FixedFontMetrics.h"

namespace engine {

double FixedFontMetrics::advance(const std::string&, double pixelSize, char32_t codePoint) {
    auto it = m_table.find(codePoint);
    return (it != m_table.end() ? it->second : m_advance) * pixelSize;
}

double FixedFontMetrics::lineHeight(const std::string&, double pixelSize) {
    return m_lineHeight * pixelSize;
}

}  // namespace engine
