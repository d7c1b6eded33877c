/*
 * Creates the localisable sprite through the engine's shared create-and-initialise helper.
 */
#include "qelkit/CCSpriteLocalizable.h"

namespace qelkit {

CCSpriteLocalizable* CCSpriteLocalizable::create() {
    return engine::createWithInit<CCSpriteLocalizable>();
}

}  // namespace qelkit
