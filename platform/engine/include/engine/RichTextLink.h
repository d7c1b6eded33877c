#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

/// A link of a rich-text label: the id and href of its "a" element and where it was laid out.
struct RichTextLink {
    int id = 0;
    std::string href;
    std::vector<Rect> areas;  ///< in the label's space
};

}  // namespace engine
