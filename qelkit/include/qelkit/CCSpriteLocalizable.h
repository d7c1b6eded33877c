#pragma once

#include "engine/Sprite.h"

namespace qelkit {

/// A sprite of a scene file whose picture has one variant per language ("flag_de.png" beside
/// "flag.png"); its loader picks the variant of the device language.
class CCSpriteLocalizable : public engine::Sprite {
  public:
    /// A new sprite without a picture, pending release; null when it cannot be initialised.
    [[nodiscard]] static CCSpriteLocalizable* create();

  protected:
    ~CCSpriteLocalizable() override = default;
};

}  // namespace qelkit
