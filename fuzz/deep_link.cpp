// Deep links come from outside the app (a link tapped in another app, a push notification), through
// the platform's intent entry: any text may arrive. Taking one apart must never crash or read
// past its end, and what it reads must come from the link itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/GameConfiguration.h"

using Zelvaro::GameConfiguration;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    const GameConfiguration::DeepLink link = GameConfiguration::parseDeepLink(path);
    if (link.kind != GameConfiguration::DeepLinkKind::TourneyPlay &&
        (link.tourneyId != 0 || link.hasName || link.hasPrize))
        __builtin_trap();  // only a tourney link carries details
    if (link.hasPrize && !link.hasName) __builtin_trap();
    if (!link.tourneyName.empty() && path.find(link.tourneyName) == std::string::npos) __builtin_trap();
    return 0;
}
