#include "PlaceholderGenerator.h"

#include "LabelStamp.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace resgen {

namespace {

// Everything from "#" on is a comment, so colours in a manifest are written without it. Stripping
// "\r" lets files with Windows line endings work.
std::string trim(const std::string& line) {
    std::string s = line.substr(0, line.find('#'));
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads two digits, so the caller must make sure that `at + 1` lies inside the string. "7f" gives
// 7 * 16 + 15 = 127. `out` is left as it was when a character is no hex digit.
bool hexByte(const std::string& s, std::size_t at, std::uint8_t& out) {
    unsigned v = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        char c = s[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
    }
    out = static_cast<std::uint8_t>(v);
    return true;
}

// libpng's write callback; the io pointer is the string that encodePng() registers.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// An Ogg page with no packets: enough for a file that only has to exist and be recognised.
const std::string kSilentOgg("OggS\0\2\0\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0", 27);

}  // namespace

PlaceholderGenerator::PlaceholderGenerator(std::string outputRoot) : m_root(std::move(outputRoot)) {}

PlaceholderGenerator::~PlaceholderGenerator() = default;

// The new stamp replaces the old one only after its font has loaded, so a failure keeps the
// earlier labels.
bool PlaceholderGenerator::setLabelFont(const std::string& fontFile) {
    auto stamp = std::make_unique<LabelStamp>();
    if (!stamp->load(fontFile)) {
        m_error = "cannot read the label font " + fontFile;
        return false;
    }
    m_stamp = std::move(stamp);
    return true;
}

// The scales come out as min(2.5, 2.67) = 2.5, max(1.5, 1.67) = 1.67 and min(1.06, 1) = 1.
std::vector<PlaceholderGenerator::Tier> PlaceholderGenerator::defaultTiers() {
    // Computed in single precision from the reference sizes, as start-up computes them.
    return {{"CCBuilderGFX/resources-large", std::min(800.f / 320.f, 1280.f / 480.f)},
            {"CCBuilderGFX/resources-medium", std::max(480.f / 320.f, 800.f / 480.f)},
            {"CCBuilderGFX/resources-small", std::min(340.f / 320.f, 480.f / 480.f)}};
}

bool PlaceholderGenerator::parsePictureLine(const std::string& line, Picture& out) {
    std::istringstream in(line);
    std::string colour, extra;
    // A fifth field makes the line invalid, as does a missing one.
    if (!(in >> out.name >> out.width >> out.height >> colour) || (in >> extra)) return false;
    // The limit applies before scaling: a side of 4096 becomes 10240 pixels at a scale of 2.5.
    if (!std::isfinite(out.width) || !std::isfinite(out.height) || out.width <= 0.f || out.height <= 0.f ||
        out.width > 4096.f || out.height > 4096.f)
        return false;
    // The name is appended to the tier's folder, so a leading slash or ".." is refused; this also
    // rules out a name such as "a..b.png".
    if (out.name.find("..") != std::string::npos || out.name.front() == '/') return false;
    if (colour.size() != 6 && colour.size() != 8) return false;
    if (!hexByte(colour, 0, out.r) || !hexByte(colour, 2, out.g) || !hexByte(colour, 4, out.b)) return false;
    out.a = 255;
    // Six digits mean opaque; eight carry the alpha in the last two.
    return colour.size() == 6 || hexByte(colour, 6, out.a);
}

bool PlaceholderGenerator::readPictureManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m_error = "cannot read " + path;
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in the message matches the one in an
    // editor. Pictures from before a bad line stay in the list.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string s = trim(line);
        if (s.empty()) continue;
        Picture picture;
        if (!parsePictureLine(s, picture)) {
            m_error =
                path + ":" + std::to_string(number) + ": expected '<name> <width> <height> <RRGGBB[AA]>'";
            return false;
        }
        m_pictures.push_back(picture);
    }
    return true;
}

bool PlaceholderGenerator::readSoundManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        m_error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The whole trimmed line is the name, so it may contain spaces, unlike a picture's name.
        std::string s = trim(line);
        if (s.empty()) continue;
        if (s.find("..") != std::string::npos || s.front() == '/') {
            m_error = path + ": bad sound name '" + s + "'";
            return false;
        }
        m_sounds.push_back(s);
    }
    return true;
}

// Without a label or stamp the scale has no effect, so any value would do.
std::string PlaceholderGenerator::drawPng(unsigned width, unsigned height, const Picture& colour) {
    return drawPng(width, height, colour, std::string(), nullptr, 1.f);
}

namespace {

// libpng reports errors by longjmp: nothing with a destructor is made after the setjmp.
bool encodePng(unsigned width, unsigned height, const std::vector<png_byte>& rgba, std::string& bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // png_destroy_write_struct accepts null pointers, so one call covers both failures.
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // setjmp returns a second time, with a nonzero value, when a libpng call below fails. `bytes`
    // may then hold part of a file, which drawPng() discards.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, appendPng, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<std::size_t>(y) * width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// The border has half the fill's brightness, 255 becoming 127, and the same alpha. A picture one
// pixel wide or high is all border.
std::string PlaceholderGenerator::drawPng(unsigned width, unsigned height, const Picture& colour,
                                          const std::string& label, const LabelStamp* stamp, float scale) {
    std::vector<png_byte> rgba(static_cast<std::size_t>(width) * height * 4);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            bool edge = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            png_byte* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = edge ? colour.r / 2 : colour.r;
            p[1] = edge ? colour.g / 2 : colour.g;
            p[2] = edge ? colour.b / 2 : colour.b;
            p[3] = colour.a;
        }
    }
    // The size limit grows with the tier, so a label keeps its proportion to the picture.
    if (stamp && !label.empty())
        stamp->stamp(rgba, width, height, label, colour.r, colour.g, colour.b, kLargestLabel * scale);
    std::string bytes;
    // An empty string is how write() learns that encoding failed.
    if (!encodePng(width, height, rgba, bytes)) return {};
    return bytes;
}

bool PlaceholderGenerator::writeFile(const std::string& relative, const std::string& bytes) {
    fs::path target = fs::path(m_root) / relative;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Unchanged files keep their time stamp, so the package is not rebuilt for nothing.
    {
        // The enclosing block closes this stream before the same path is opened for writing.
        std::ifstream old(target, std::ios::binary);
        if (old) {
            std::string current((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (current == bytes) return true;
        }
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    // Writing to a stream that did not open fails as well, so this one test also covers a folder
    // that could not be created.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        m_error = "cannot write " + target.string();
        return false;
    }
    return true;
}

bool PlaceholderGenerator::write(const std::vector<Tier>& tiers) {
    for (const auto& tier : tiers) {
        for (const auto& picture : m_pictures) {
            // Rounds to whole pixels but never down to zero, which PNG does not allow: 33 at 2.5
            // is 82.5 and becomes 83, while 0.3 at 1 becomes 1.
            auto w = static_cast<unsigned>(std::max(1.f, std::round(picture.width * tier.scale)));
            auto h = static_cast<unsigned>(std::max(1.f, std::round(picture.height * tier.scale)));
            // The label is the file name without folder and extension: "ui/coin.png" is marked
            // "coin".
            std::string png =
                drawPng(w, h, picture, fs::path(picture.name).stem().string(), m_stamp.get(), tier.scale);
            if (png.empty()) {
                m_error = "cannot draw " + picture.name;
                return false;
            }
            if (!writeFile(tier.folder + "/" + picture.name, png)) return false;
        }
    }
    // Sounds and fonts do not depend on the scale, so they are written once, outside the tier
    // folders' loop.
    for (const auto& sound : m_sounds)
        if (!writeFile("sfx/" + sound, kSilentOgg)) return false;
    for (const auto& font : m_fonts) {
        std::ifstream in(font.source, std::ios::binary);
        if (!in) {
            m_error = "cannot read the font " + font.source;
            return false;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!writeFile(font.target, bytes)) return false;
    }
    return true;
}

}  // namespace resgen
