// Property lists come from the package and from the settings file, which a damaged install or a
// full disk can leave half-written: reading must never crash, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "engine/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogToStderr(false), true);
    (void)quiet;
    engine::Value value =
        engine::Plist::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (!value.isNull()) (void)engine::Plist::serialize(value);
    return 0;
}
