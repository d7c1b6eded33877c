#pragma once

#include <string>

#include "engine/NodeLoader.h"

namespace engine {
class Texture2D;
}

namespace qelkit {

/// Scene-file loader of CCSpriteLocalizable. It builds on the generic node loader: besides the
/// node properties it reads "displayFrame", whose whole-picture frames are localised (frames of a
/// sprite sheet are not).
class CCSpriteLocalizableLoader : public engine::NodeLoader {
  public:
    /// A new loader, pending release.
    static CCSpriteLocalizableLoader* loader();

    /// The texture for the picture `path`: its variant in the device language ("a_de.png" for
    /// "a.png") when that language is among the localisations and the variant exists, otherwise the
    /// picture itself; null when neither loads.
    [[nodiscard]] static engine::Texture2D* localizedTexture(const std::string& path);

  protected:
    [[nodiscard]] engine::Node* createNode(engine::Node* parent, engine::SceneReader* reader) override;
    engine::SpriteFrame* parsePropTypeSpriteFrame(engine::Node* node, engine::Node* parent,
                                                  engine::SceneReader* reader, const char* name,
                                                  const boost::json::value& value) override;
    void onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent, const char* name,
                                     engine::SpriteFrame* value, engine::SceneReader* reader) override;
};

}  // namespace qelkit
