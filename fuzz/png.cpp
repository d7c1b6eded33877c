// Pictures come from the package and, for avatars and shop items, from picture servers: any bytes
// may arrive under a ".png" name. Decoding must give a texture or null, never crash, and a
// picture decoded twice must come out the same.
#include <cstddef>
#include <cstdint>

#include "engine/Log.h"
#include "engine/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    engine::Texture2D* texture = engine::Texture2D::createWithPngData(data, size, "fuzz.png");
    if (!texture) return 0;
    const unsigned wide = texture->getPixelsWide();
    const unsigned high = texture->getPixelsHigh();
    const bool alpha = texture->hasAlpha();
    if (wide == 0 || high == 0) __builtin_trap();
    if (!texture->reload(data, size) || texture->getPixelsWide() != wide ||
        texture->getPixelsHigh() != high || texture->hasAlpha() != alpha)
        __builtin_trap();
    texture->release();
    return 0;
}
