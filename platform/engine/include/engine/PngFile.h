#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/RenderImage.h"

namespace engine {

/// Reading and writing render images as PNG files (libpng; straight alpha in the file).
class PngFile {
  public:
    using TextChunks = std::vector<std::pair<std::string, std::string>>;
    /// Writes `image` to `path` with the text chunks (key, value) given; false, with one log line,
    /// when the file cannot be written or the image is empty.
    [[nodiscard]] static bool write(const std::string& path, const RenderImage& image,
                                    const TextChunks& text = {});
    /// Decodes PNG bytes into `out`; false when they are no PNG or too large for a texture.
    [[nodiscard]] static bool decode(const std::string& bytes, RenderImage& out);
    /// Reads a PNG file or package entry through the file utilities.
    [[nodiscard]] static bool read(const std::string& path, RenderImage& out);
    /// The text chunks of a PNG file; empty when it cannot be read.
    static TextChunks readText(const std::string& path);
};

}  // namespace engine
