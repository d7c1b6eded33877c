/*
 * Builds a stretchable picture from one texture cut into a three by three grid of child sprites.
 * Loading takes the cap sizes from arguments or from the file name and then cuts the patches, with
 * a centre column and row one unit thick. Setting the content size later scales the centre patches
 * and moves the others, while the corners keep their size. Patches are found again by tag, so
 * cutting and layout depend on the same numbering.
 */
#include "qelkit/NinePatchSprite.h"

#include <climits>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"

namespace qelkit {

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 3;
constexpr const char* kDelimiters = "{,}";

// Numbers the cells row by row from the top left, so column 2 of row 1 gets 5.
int patchTag(int column, int row) {
    return row * kColumns + column;
}

/// The decimal integer at the start of `digits`, as atoi reads it; 0 when there is none, and
/// clamped to int instead of overflowing.
int readInt(const std::string& digits) {
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

NinePatchSprite* NinePatchSprite::ninePatchSpriteWithFileAndCaps(const std::string& file, int capWidth,
                                                                 int capHeight) {
    auto* sprite = new NinePatchSprite();
    (void)sprite->initWithFileAndCaps(file, capWidth, capHeight);  // returned whether or not it loaded
    sprite->autorelease();
    return sprite;
}

NinePatchSprite* NinePatchSprite::ninePatchSpriteWithSpecialFile(const std::string& name) {
    auto* sprite = new NinePatchSprite();
    (void)sprite->initWithSpecialFilename(name);  // returned whether or not it loaded
    sprite->autorelease();
    return sprite;
}

bool NinePatchSprite::initWithFileAndCaps(const std::string& file, int capWidth, int capHeight) {
    const std::string fullPath = engine::FileUtils::getInstance().fullPathForFilename(file);
    // A picture whose path contains "@2x" gets its caps doubled at content scale 1: a cap of 12
    // becomes 24.
    const bool doubled = fullPath.find("@2x") != std::string::npos &&
                         engine::Director::getInstance()->getContentScaleFactor() == 1.f;
    const float scale = doubled ? 2.f : 1.f;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
    if (!texture || !initWithTexture(texture, kPatchCapacity)) return false;
    m_caps = engine::Size(scale * static_cast<float>(capWidth), scale * static_cast<float>(capHeight));
    // Cutting and layout both compute from the caps and this size, so both are set before
    // createPatches.
    m_textureSize = texture->getContentSize();
    createPatches();
    return true;
}

// Splits the name at braces and commas and reads the pieces that start with sx= or sy=. For
// "button{sx=12,sy=8}.png" the pieces are button, sx=12, sy=8 and .png, giving 12 and 8. A
// repeated key overwrites the earlier value, and a key without digits gives 0 but still counts as
// found.
bool NinePatchSprite::parseSpecialFilename(const std::string& name, int& capX, int& capY) {
    capX = 0;
    capY = 0;
    bool found = false;
    std::string::size_type start = name.find_first_not_of(kDelimiters);
    while (start != std::string::npos) {
        const std::string::size_type end = name.find_first_of(kDelimiters, start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (startsWith(part, "sx=")) {
            capX = readInt(part.substr(3));
            found = true;
        } else if (startsWith(part, "sy=")) {
            capY = readInt(part.substr(3));
            found = true;
        }
        start = end == std::string::npos ? end : name.find_first_not_of(kDelimiters, end);
    }
    return found;
}

bool NinePatchSprite::initWithSpecialFilename(const std::string& name) {
    int capX = 0;
    int capY = 0;
    (void)parseSpecialFilename(name, capX, capY);  // a name without caps has caps (0, 0)
    return initWithFileAndCaps(name, capX, capY);
}

float NinePatchSprite::rightWidth() const {
    // What remains after the left cap and the one-unit centre: a texture 32 wide with a cap of 10
    // leaves 21.
    return m_textureSize.width - (m_caps.width + 1.f);
}

float NinePatchSprite::bottomHeight() const {
    return m_textureSize.height - (m_caps.height + 1.f);
}

void NinePatchSprite::createPatches() {
    engine::Texture2D* texture = getTexture();
    if (!texture) return;
    const float cw = m_caps.width;
    const float ch = m_caps.height;
    const float rw = rightWidth();
    const float bh = bottomHeight();
    const float textureX[kColumns] = {0.f, cw, cw + 1.f};
    const float width[kColumns] = {cw, 1.f, rw};
    const float textureY[kRows] = {0.f, ch, ch + 1.f};  // from the top of the picture
    const float height[kRows] = {ch, 1.f, bh};
    // Texture rows count from the top, child positions from the bottom. With a height of 32 and a
    // cap of 8, bh is 23, so the top row sits at 24, the centre row at 23 and the bottom row at 0.
    const float positionY[kRows] = {bh + 1.f, bh, 0.f};  // upwards
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Drops a patch left from an earlier cut, so that a tag does not name two children.
            removeChildByTag(patchTag(column, row));
            engine::Sprite* patch = engine::Sprite::createWithTexture(
                texture, engine::Rect(textureX[column], textureY[row], width[column], height[row]));
            if (!patch) continue;
            patch->setAnchorPoint(engine::Point(0.f, 0.f));
            patch->setPosition(textureX[column], positionY[row]);
            addChild(patch, 0, patchTag(column, row));
        }
    }
}

engine::Sprite* NinePatchSprite::getPatch(int column, int row) const {
    return dynamic_cast<engine::Sprite*>(getChildByTag(patchTag(column, row)));
}

void NinePatchSprite::setContentSize(const engine::Size& size) {
    SpriteBatchNode::setContentSize(size);
    const engine::Size& stretched = getContentSize();
    // Written so that NaN sizes also give 0.
    const float w = stretched.width - m_textureSize.width;
    const float h = stretched.height - m_textureSize.height;
    // Below the texture's own size the stretch stays 0, so the centre patches are scaled to
    // nothing.
    const float dx = w > 0.f ? w : 0.f;
    const float dy = h > 0.f ? h : 0.f;
    const float bh = bottomHeight();
    // Rows are placed like the columns: the stretched row 1 stays where it was and row 0 starts
    // right above it.
    for (int i = 0; i < kRows; ++i) {
        // The centre is one unit wide, so its scale equals its width. With a texture 32 wide, a
        // cap of 10 and a size of 100, dx is 68 and the right column starts at 78, where the
        // centre ends.
        if (engine::Sprite* middle = getPatch(1, i)) middle->setScaleX(dx);
        if (engine::Sprite* right = getPatch(2, i)) right->setPositionX(dx + m_caps.width);
        if (engine::Sprite* middle = getPatch(i, 1)) {
            middle->setScaleY(dy);
            middle->setPositionY(bh);
        }
        if (engine::Sprite* top = getPatch(i, 0)) top->setPositionY(bh + dy);
        if (engine::Sprite* bottom = getPatch(i, 2)) bottom->setPositionY(0.f);
    }
}

}  // namespace qelkit
