#pragma once

#include <array>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace engine {

/// A nine-slice sprite: the picture is cut by its cap insets into corners that keep their size,
/// edges that stretch along one axis and a centre that stretches along both, so it can be sized
/// freely. Cap insets are the centre rectangle in points, measured from the picture's top-left
/// corner; a zero rectangle takes the middle third in each direction.
class Scale9Sprite : public Node {
  public:
    Scale9Sprite() = default;
    /// Null when the picture cannot be loaded.
    [[nodiscard]] static Scale9Sprite* create(const std::string& file);
    [[nodiscard]] static Scale9Sprite* create(const std::string& file, const Rect& rect,
                                              const Rect& capInsets);
    [[nodiscard]] static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    [[nodiscard]] static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame,
                                                             const Rect& capInsets = Rect());
    [[nodiscard]] static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                                 const Rect& capInsets = Rect());
    /// Empty: no picture until one is given.
    [[nodiscard]] static Scale9Sprite* create();

    [[nodiscard]] bool init() override;
    [[nodiscard]] bool initWithFile(const std::string& file, const Rect& rect = Rect(),
                                    const Rect& capInsets = Rect());
    [[nodiscard]] bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    /// Shows another picture (a reload), keeping the size; false when there is none.
    [[nodiscard]] bool setSpriteFrame(SpriteFrame* frame);

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    /// The picture's own size.
    const Size& getOriginalSize() const { return m_originalSize; }
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    /// The file of its texture (empty without a picture).
    std::string getTextureName() const;

    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    /// The patch at `row` (0 = top) and `column` (0 = left); null without a picture.
    Sprite* getPatch(int row, int column) const;

  protected:
    ~Scale9Sprite() override = default;

  private:
    void buildPatches();
    void layoutPatches();
    Rect effectiveInsets() const;

    RefPtr<SpriteFrame> m_frame;
    Rect m_capInsets;
    Size m_originalSize;
    Size m_preferredSize;
    std::array<Sprite*, 9> m_patches{};  // children, row-major from the top-left
};

}  // namespace engine
