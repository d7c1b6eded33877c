#pragma once

#include <string>

#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"

namespace qelkit {

/// A picture stretched to any size around one stretchable pixel column and row: the left and top
/// border strips (the caps) keep their size. Nine sprites of the one texture, tagged row * 3 +
/// column (row 0 is the top of the picture, column 0 the left), anchored at their lower-left corner.
///
/// A picture that cannot be loaded leaves the sprite without texture and patches; it is still
/// returned by the creation forms, and sizing it only sets its content size. Main thread only.
class NinePatchSprite : public engine::SpriteBatchNode {
  public:
    static constexpr unsigned kPatchCapacity = 9;

    NinePatchSprite() = default;
    /// Pending release, also when the picture could not be loaded.
    static NinePatchSprite* ninePatchSpriteWithFileAndCaps(const std::string& file, int capWidth,
                                                           int capHeight);
    /// Caps in the file's name, as in "button{sx=12,sy=8}.png". Pending release, also on failure.
    static NinePatchSprite* ninePatchSpriteWithSpecialFile(const std::string& name);

    /// Loads the picture and builds the patches. A picture whose full path has "@2x" while the
    /// content scale factor is exactly 1 has its caps doubled. False when the picture cannot be loaded.
    [[nodiscard]] bool initWithFileAndCaps(const std::string& file, int capWidth, int capHeight);
    [[nodiscard]] bool initWithSpecialFilename(const std::string& name);
    /// Reads "sx=" and "sy=" (decimal integers, 0 when absent) from the parts of `name` between
    /// "{", "," and "}". True when at least one of them was there. Names of any length.
    [[nodiscard]] static bool parseSpecialFilename(const std::string& name, int& capX, int& capY);

    /// Makes the nine patches (replacing any made before) and adds them as children.
    void createPatches();
    /// The patch of that column and row, or null when there is none.
    engine::Sprite* getPatch(int column, int row) const;
    /// Stretches the middle column and row so the patches cover `size`; a size smaller than the
    /// picture leaves them at no width or height. Missing patches are skipped.
    void setContentSize(const engine::Size& size) override;

    const engine::Size& getTextureSize() const { return m_textureSize; }
    const engine::Size& getCaps() const { return m_caps; }

  protected:
    ~NinePatchSprite() override = default;

  private:
    float rightWidth() const;
    float bottomHeight() const;

    engine::Size m_textureSize;
    engine::Size m_caps;
};

}  // namespace qelkit
