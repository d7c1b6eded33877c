#pragma once

namespace engine {

/// What ProgressTo and ProgressFromTo drive: a percentage from 0 to 100. The progress timer node
/// implements it; an action on a node without it does nothing.
class ProgressProtocol {
  public:
    virtual float getPercentage() const = 0;
    virtual void setPercentage(float percentage) = 0;

  protected:
    ~ProgressProtocol() = default;
};

}  // namespace engine
