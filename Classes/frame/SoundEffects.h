#pragma once

#include <string>

/// The table's sound effects. Each plays from the file named after it with ".ogg", found through
/// the "sfx" search path.
namespace SoundEffects {

enum Sound {
    Deal = 0,
    Draw = 1,
    Clock = 2,
    Leave = 3,
    Call = 4,
    Raise = 5,
    Check = 6,
    Fold = 7,
    Win = 8,
};

/// "deal.ogg" for Deal and so on; empty for a value outside 0..8.
std::string fileNameOf(Sound sound);

}  // namespace SoundEffects
