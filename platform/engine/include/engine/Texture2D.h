#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

/// A picture decoded from PNG. Headless: the pixels are checked and dropped; the texture keeps what
/// drawing code can observe: its key (the file it came from), its size and whether it has alpha.
class Texture2D : public Ref {
  public:
    /// No picture of the app comes near 4096 x 4096 pixels; a header that claims more is refused
    /// before anything is allocated for it.
    static constexpr std::uint64_t kMaxPixels = 4096ull * 4096ull;

    /// Decodes PNG bytes. Null (with one log line naming `key`) when the data is not a valid PNG or
    /// has more than `kMaxPixels` pixels.
    /// The result is not autoreleased: the caller owns the birth reference.
    static Texture2D* createWithPngData(const unsigned char* data, std::size_t size, const std::string& key);

    /// Decodes the PNG again from its file, as after a lost GL context; false when it is gone.
    bool reload(const unsigned char* data, std::size_t size);

    /// An empty texture of the given pixel size (render textures draw into one).
    static Texture2D* createEmpty(unsigned pixelsWide, unsigned pixelsHigh, const std::string& key);

    /// The cache key: the full path of the file.
    const std::string& getKey() const { return m_key; }
    /// The file name as it was first asked for (what screens compare against).
    const std::string& getFileName() const { return m_fileName; }
    void setFileName(const std::string& name) { m_fileName = name; }
    unsigned getPixelsWide() const { return m_pixelsWide; }
    unsigned getPixelsHigh() const { return m_pixelsHigh; }
    Size getContentSizeInPixels() const {
        return {static_cast<float>(m_pixelsWide), static_cast<float>(m_pixelsHigh)};
    }
    /// The size in points: pixels divided by the director's content scale factor.
    Size getContentSize() const;
    bool hasAlpha() const { return m_hasAlpha; }
    /// Whether the texture came from a file (and can be reloaded from it).
    bool isFileBacked() const { return m_fileBacked; }
    /// How often the texture was decoded again (`TextureCache::reloadAllTextures`).
    int getReloadCount() const { return m_reloadCount; }

    /// Checks the header (size within the bounds) and then the whole image; false, with the reason
    /// in `error`, on any libpng error or a size out of bounds.
    [[nodiscard]] static bool decodePng(const unsigned char* data, std::size_t size, unsigned& width,
                                        unsigned& height, bool& hasAlpha, std::string& error);

  private:
    Texture2D() = default;

    std::string m_key;
    std::string m_fileName;
    unsigned m_pixelsWide = 0;
    unsigned m_pixelsHigh = 0;
    bool m_hasAlpha = false;
    int m_reloadCount = 0;
    bool m_fileBacked = false;
};

}  // namespace engine
