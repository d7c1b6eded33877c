/*
 * Selects the font metrics in use: the installed object if there is one, otherwise a FreeType one
 * built on first need; installing null returns to FreeType and hands back the previous object.
 */
#include "engine/FontMetrics.h"

#include "engine/FreeTypeFontMetrics.h"

namespace engine {

namespace {
std::unique_ptr<FontMetrics>& customInstance() {
    static std::unique_ptr<FontMetrics> instance;
    return instance;
}
}  // namespace

FontMetrics& FontMetrics::getInstance() {
    if (auto& custom = customInstance()) return *custom;
    static FreeTypeFontMetrics freeType;
    return freeType;
}

std::unique_ptr<FontMetrics> FontMetrics::install(std::unique_ptr<FontMetrics> metrics) {
    std::unique_ptr<FontMetrics> previous = std::move(customInstance());
    customInstance() = std::move(metrics);
    return previous;
}

}  // namespace engine
