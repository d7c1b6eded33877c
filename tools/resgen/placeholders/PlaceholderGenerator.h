#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace resgen {

class LabelStamp;

/// Writes the placeholder assets the package needs while there are no drawn ones: one PNG per
/// picture of the manifest for each resource tier, the sound files, and copies of the fonts.
///
/// Picture manifest: one picture per line, "<file name> <width> <height> <colour>", the size in
/// design points and the colour as RRGGBB or RRGGBBAA; "#" starts a comment. Each tier gets the
/// picture under "<tier folder>/<file name>", sized by the tier's content scale factor (rounded,
/// at least one pixel). With a label font each picture shows its file name's stem inside its
/// border ("2h" on the two of hearts).
class PlaceholderGenerator {
  public:
    struct Tier {
        std::string folder;  ///< "CCBuilderGFX/resources-large"
        float scale = 1.f;   ///< content scale factor
    };
    struct Picture {
        std::string name;
        float width = 0.f, height = 0.f;
        std::uint8_t r = 0, g = 0, b = 0, a = 255;
    };

    /// The three tiers that start-up puts on the search paths.
    static std::vector<Tier> defaultTiers();

    explicit PlaceholderGenerator(std::string outputRoot);
    ~PlaceholderGenerator();

    /// The font the pictures' names are written in; false (see getError) when it cannot be read.
    [[nodiscard]] bool setLabelFont(const std::string& fontFile);

    /// Reads a picture manifest; false (see getError) on a malformed line, naming it.
    bool readPictureManifest(const std::string& path);
    /// Reads a list of sound file names (one per line, "#" comments).
    bool readSoundManifest(const std::string& path);
    /// Copies `source` to `<output>/<target>` when `target` is older or missing.
    void addFont(const std::string& source, const std::string& target) {
        m_fonts.push_back({source, target});
    }

    /// Writes everything; false (see getError) on the first failure.
    bool write(const std::vector<Tier>& tiers);

    /// Parses one manifest line into a picture; false when it is not one.
    static bool parsePictureLine(const std::string& line, Picture& out);
    /// PNG bytes of a w x h picture filled with the colour and framed one pixel darker.
    static std::string drawPng(unsigned width, unsigned height, const Picture& colour);
    /// The same with `label` written on it by `stamp` (none when null), drawn for a tier of `scale`.
    static std::string drawPng(unsigned width, unsigned height, const Picture& colour,
                               const std::string& label, const LabelStamp* stamp, float scale);
    /// The largest label, in design points: legible, and small enough to leave room for a title.
    static constexpr float kLargestLabel = 10.f;

    const std::vector<Picture>& getPictures() const { return m_pictures; }
    const std::string& getError() const { return m_error; }

  private:
    struct Font {
        std::string source, target;
    };
    bool writeFile(const std::string& relative, const std::string& bytes);

    std::string m_root;
    std::vector<Picture> m_pictures;
    std::vector<std::string> m_sounds;
    std::vector<Font> m_fonts;
    std::string m_error;
    std::unique_ptr<LabelStamp> m_stamp;
};

}  // namespace resgen
