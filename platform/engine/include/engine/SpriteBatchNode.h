#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Texture2D.h"

namespace engine {

/// A node that draws its sprite children from one texture in one batch. Headless: it keeps the
/// texture and the capacity it was made with.
class SpriteBatchNode : public Node {
  public:
    static constexpr unsigned kDefaultCapacity = 29;

    SpriteBatchNode() = default;
    /// Null when the picture cannot be loaded.
    [[nodiscard]] static SpriteBatchNode* create(const std::string& file,
                                                 unsigned capacity = kDefaultCapacity);
    [[nodiscard]] static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                                            unsigned capacity = kDefaultCapacity);
    [[nodiscard]] bool initWithFile(const std::string& file, unsigned capacity);
    [[nodiscard]] bool initWithTexture(Texture2D* texture, unsigned capacity);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }
    unsigned getCapacity() const { return m_capacity; }

    /// Sprites added here learn their batch node.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;

  protected:
    ~SpriteBatchNode() override = default;

  private:
    RefPtr<Texture2D> m_texture;
    unsigned m_capacity = kDefaultCapacity;
};

}  // namespace engine
