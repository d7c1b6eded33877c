#pragma once

#include <string>

#include "engine/MenuItemSprite.h"
#include "engine/SpriteFrame.h"

namespace engine {

/// A menu item whose images are sprites made from picture files.
class MenuItemImage : public MenuItemSprite {
  public:
    MenuItemImage() = default;
    /// Null when the normal picture cannot be loaded; an empty file name means no image.
    [[nodiscard]] static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                               const std::string& disabledFile = "", Ref* target = nullptr,
                                               SEL_MenuHandler selector = nullptr);
    [[nodiscard]] static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                               Ref* target, SEL_MenuHandler selector);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

  protected:
    ~MenuItemImage() override = default;
};

}  // namespace engine
