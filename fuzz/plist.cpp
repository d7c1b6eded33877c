// Property lists come from the package and from the settings file, which a damaged install or a
// full disk can leave half-written: reading must never crash, whatever the bytes, and what is
// written back must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    engine::Value value =
        engine::Plist::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (value.isNull()) return 0;
    // What the settings write must read back as the same document.
    const std::string text = engine::Plist::serialize(value);
    if (engine::Plist::serialize(engine::Plist::parse(text, "fuzz")) != text) __builtin_trap();
    return 0;
}
