/*
 * Finds a sound's file name by using the enum value as a table index, so the table must keep the
 * enum's order.
 */
#include "frame/SoundEffects.h"

namespace SoundEffects {

std::string fileNameOf(Sound sound) {
    static constexpr const char* kFiles[] = {"deal.ogg",  "draw.ogg",  "clock.ogg", "leave.ogg", "call.ogg",
                                             "raise.ogg", "check.ogg", "fold.ogg",  "win.ogg"};
    int index = static_cast<int>(sound);
    if (index < 0 || index >= static_cast<int>(std::size(kFiles))) return {};
    return kFiles[index];
}

}  // namespace SoundEffects
