#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/FontMetrics.h"

namespace engine {

/// Font metrics read from font files with FreeType. Advances come from the face's design units
/// (unhinted) scaled to the pixel size, and are cached per face, so measuring is cheap and exactly
/// proportional to the size.
class FreeTypeFontMetrics : public FontMetrics {
  public:
    FreeTypeFontMetrics();
    ~FreeTypeFontMetrics() override;

    bool hasFace(const std::string& fontPath) override;
    double advance(const std::string& fontPath, double pixelSize, char32_t codePoint) override;
    double lineHeight(const std::string& fontPath, double pixelSize) override;

  private:
    struct Face;
    Face* face(const std::string& fontPath);

    void* m_library = nullptr;  // FT_Library, kept opaque so FreeType's headers stay private
    std::map<std::string, std::unique_ptr<Face>> m_faces;
};

}  // namespace engine
