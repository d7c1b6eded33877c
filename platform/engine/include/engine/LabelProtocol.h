#pragma once

#include <string>

namespace engine {

/// What every label offers whatever its kind: its text, read and replaced. Code that walks a node
/// tree (the localisation of a scene file, say) asks a node for it instead of for a label class.
class LabelProtocol {
  public:
    virtual ~LabelProtocol() = default;
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace engine
