#pragma once

#include <string>

/// A message from the Android side on its way to the main thread: title, text, button caption.
struct SFacebookMessage {
    std::string title;
    std::string text;
    std::string button;
};
