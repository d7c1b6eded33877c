/*
 * Turns PNG data into texture objects with the help of libpng. Both createWithPngData and reload
 * go through decodePng, which decodes the whole picture to prove it readable but passes on only
 * its size and whether it has transparency. The pixels are dropped afterwards. Sizes are kept in
 * pixels and converted to points by getContentSize.
 */
#include "engine/Texture2D.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

// The size and alpha results are written only after a complete decode; on failure just the error
// text is set.
bool Texture2D::decodePng(const unsigned char* data, std::size_t size, unsigned& width, unsigned& height,
                          bool& hasAlpha, std::string& error) {
    if (!data || size == 0) {
        error = "empty data";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGBA;
    // The header is checked before the whole picture is allocated: it may claim any size.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        error = "unsupported image size";
        png_image_free(&image);
        return false;
    }
    // The limit per side alone would still admit 16384 x 16384 pixels, which is 1 GiB at four
    // bytes each.
    if (std::uint64_t{image.width} * image.height > kMaxPixels) {
        error = "picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is larger than " + std::to_string(kMaxPixels) + " pixels";
        png_image_free(&image);
        return false;
    }
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    hasAlpha = false;
    // Every fourth byte, starting at 3, is a pixel's alpha. A file with an alpha channel that is
    // opaque throughout counts as having none.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 0xFF) {
            hasAlpha = true;
            break;
        }
    }
    return true;
}

// The texture is not autoreleased: the caller owns the reference and must release it. The same
// holds for createEmpty.
Texture2D* Texture2D::createWithPngData(const unsigned char* data, std::size_t size, const std::string& key) {
    unsigned w = 0, h = 0;
    bool alpha = false;
    std::string error;
    if (!decodePng(data, size, w, h, alpha, error)) {
        logPrint(LogPriority::Error, "engine", "cannot decode image \"%s\": %s", key.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = new Texture2D();
    texture->m_key = key;
    texture->m_fileName = key;
    texture->m_pixelsWide = w;
    texture->m_pixelsHigh = h;
    texture->m_hasAlpha = alpha;
    texture->m_fileBacked = true;
    return texture;
}

Texture2D* Texture2D::createEmpty(unsigned pixelsWide, unsigned pixelsHigh, const std::string& key) {
    Texture2D* texture = new Texture2D();
    texture->m_key = key;
    texture->m_fileName = key;
    texture->m_pixelsWide = pixelsWide;
    texture->m_pixelsHigh = pixelsHigh;
    texture->m_hasAlpha = true;
    return texture;
}

bool Texture2D::reload(const unsigned char* data, std::size_t size) {
    unsigned w = 0, h = 0;
    bool alpha = false;
    std::string error;
    // A failed decode leaves the texture as it was. A successful one changes size and alpha but
    // keeps key and file name, so holders of the object need not look it up again.
    if (!decodePng(data, size, w, h, alpha, error)) {
        logPrint(LogPriority::Error, "engine", "cannot reload image \"%s\": %s", m_key.c_str(),
                 error.c_str());
        return false;
    }
    m_pixelsWide = w;
    m_pixelsHigh = h;
    m_hasAlpha = alpha;
    ++m_reloadCount;
    return true;
}

Size Texture2D::getContentSize() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    // A scale of zero or less counts as 1, which avoids a division by zero. At scale 2, 200 pixels
    // make 100 points.
    if (scale <= 0.f) scale = 1.f;
    return getContentSizeInPixels() / scale;
}

}  // namespace engine
