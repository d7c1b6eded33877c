#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

/// Writes a picture's own name onto it with FreeType, so that a screenshot shows which picture
/// stands where: the text as large as fits inside the picture's border (split into lines at "_"
/// when it does not fit on one), in the top-left corner, dark on light colours and light on dark ones.
class LabelStamp {
  public:
    LabelStamp() = default;
    ~LabelStamp();
    LabelStamp(const LabelStamp&) = delete;
    LabelStamp& operator=(const LabelStamp&) = delete;

    /// Loads the face; false when the file is no font FreeType can read.
    [[nodiscard]] bool load(const std::string& fontFile);
    bool isLoaded() const { return m_face != nullptr; }

    /// Draws `text` onto straight-alpha RGBA rows of `width` x `height` pixels whose inner colour
    /// is (r, g, b), at most `maxPixelSize` high; pixels of the one-pixel border are never touched.
    void stamp(std::vector<std::uint8_t>& rgba, unsigned width, unsigned height, const std::string& text,
               std::uint8_t r, std::uint8_t g, std::uint8_t b, double maxPixelSize) const;

  private:
    double widthOf(const std::string& line, double pixelSize) const;
    std::vector<std::string> splitInto(const std::string& text, std::size_t lines) const;

    void* m_library = nullptr;  // FT_Library
    void* m_face = nullptr;     // FT_Face
};

}  // namespace resgen
