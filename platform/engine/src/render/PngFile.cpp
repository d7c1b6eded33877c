/*
 * Writes RenderImage pictures as 8-bit RGBA PNG files with optional text entries, and reads
 * pictures and text back through libpng. RenderImage holds premultiplied colour while PNG stores
 * straight alpha, so write converts with toStraight and decode with fromStraight. Decoding a
 * picture uses libpng's simplified png_image calls; writing and readText use the lower-level
 * calls, where an error jumps back to a setjmp point that frees the libpng structs.
 */
#include "engine/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};

// libpng reports errors by longjmp; this function holds no object with a destructor across it.
std::vector<png_text> textChunks(const PngFile::TextChunks& text) {
    // The entries point into `text` without copying, so `text` must outlive the returned vector;
    // the const_casts only fit png_text's non-const fields.
    std::vector<png_text> chunks(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = const_cast<char*>(text[i].first.c_str());
        chunks[i].text = const_cast<char*>(text[i].second.c_str());
        chunks[i].text_length = text[i].second.size();
    }
    return chunks;
}

// `rgba` and `chunks` belong to the caller, so a libpng jump skips no destructor here.
bool writeRows(std::FILE* file, const RenderImage& image, const std::vector<std::uint8_t>& rgba,
               std::vector<png_text>& chunks) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below lands here with a nonzero value, so the structs are freed
    // and the caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width(), image.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!chunks.empty()) png_set_text(png, info, chunks.data(), static_cast<int>(chunks.size()));
    png_write_info(png, info);
    const std::size_t stride = std::size_t{image.width()} * 4;
    for (unsigned y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool PngFile::write(const std::string& path, const RenderImage& image, const TextChunks& text) {
    if (image.empty()) {
        logPrint(LogPriority::Error, "engine", "cannot write empty picture \"%s\"", path.c_str());
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    const std::vector<std::uint8_t> rgba = image.toStraight();
    std::vector<png_text> chunks = textChunks(text);
    if (!file || !writeRows(file.get(), image, rgba, chunks)) {
        logPrint(LogPriority::Error, "engine", "cannot write picture \"%s\"", path.c_str());
        return false;
    }
    // Flushing here surfaces a failed write of buffered data, which the closer would drop without
    // notice.
    return std::fflush(file.get()) == 0;
}

bool PngFile::decode(const std::string& bytes, RenderImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Checked on the header's size alone, before the buffer is allocated; the 64-bit product keeps
    // 65536 x 65536 from wrapping to 0.
    if (image.width == 0 || image.height == 0 ||
        std::uint64_t{image.width} * image.height > Texture2D::kMaxPixels) {
        png_image_free(&image);
        return false;
    }
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    // A stride of 0 means tightly packed rows from the top, the layout fromStraight reads.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out = RenderImage::fromStraight(image.width, image.height, pixels.data());
    return true;
}

bool PngFile::read(const std::string& path, RenderImage& out) {
    FileData data = FileUtils::getInstance().getFileData(path);
    return data && decode(data.bytes, out);
}

PngFile::TextChunks PngFile::readText(const std::string& path) {
    TextChunks result;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return result;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return TextChunks{};
    }
    png_init_io(png, file.get());
    // Reads up to the first image data, so text stored after the pixels is not returned; write
    // puts its text before them.
    png_read_info(png, info);
    png_textp chunks = nullptr;
    int count = 0;
    png_get_text(png, info, &chunks, &count);
    for (int i = 0; i < count; ++i)
        result.emplace_back(chunks[i].key, std::string(chunks[i].text, chunks[i].text_length));
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

}  // namespace engine
