#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Node;
class SceneAnimationManagerDelegate;

/// The timelines of one scene file, played on the nodes that file made.
///
/// The reader makes one manager per document and keeps it as the root node's user object. A
/// timeline runs on the frame loop (through the root node's timers, so it pauses while the root is
/// off stage). The manager does not keep its nodes alive: the root owns it and them, so a node a
/// timeline animates stays in the document's tree while the manager may play it.
/// Main thread only.
class SceneAnimationManager : public Ref {
  public:
    /// A value a keyframe can hold. Sprite frames are held as engine objects.
    using Value = std::variant<Point, float, bool, Color3B, RefPtr<Ref>>;

    struct Keyframe {
        float time = 0.f;
        Value value;
        /// Holds the previous value until this keyframe is reached.
        bool instant = false;
    };

    struct Sequence {
        std::string name;
        float duration = 0.f;
        std::string next;
    };

    /// A new manager, pending release.
    [[nodiscard]] static SceneAnimationManager* create();

    void setRootNode(Node* root) { m_root = root; }
    Node* getRootNode() const { return m_root; }

    void addSequence(Sequence sequence);
    const std::vector<Sequence>& getSequences() const { return m_sequences; }
    const Sequence* getSequence(const std::string& name) const;
    void setAutoPlaySequence(const std::string& name) { m_autoPlay = name; }
    const std::string& getAutoPlaySequence() const { return m_autoPlay; }

    /// Keyframes (sorted by time) of one property of one node in one timeline.
    void addKeyframes(const std::string& sequence, Node* node, const std::string& property,
                      std::vector<Keyframe> keyframes);
    /// The value a property had in the scene file, restored when a timeline that does not animate
    /// it starts.
    void setBaseValue(Value value, Node* node, const std::string& property);

    /// Starts the timeline: every property it animates takes its value at time 0, every other
    /// animated property its base value; a timeline that was running stops. False (nothing
    /// changes) for an unknown name.
    [[nodiscard]] bool runAnimationsForSequenceNamed(const char* name);
    /// As above, blending from the current values over `tweenDuration` seconds.
    [[nodiscard]] bool runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration);
    /// The running timeline's name, or empty.
    const std::string& getRunningSequenceName() const { return m_running; }
    float getElapsed() const { return m_elapsed; }
    void stopAnimations();

    void setDelegate(SceneAnimationManagerDelegate* delegate) { m_delegate = delegate; }
    SceneAnimationManagerDelegate* getDelegate() const { return m_delegate; }
    /// Called with the timeline's name each time one completes, after the delegate.
    void setAnimationCompletedCallback(std::function<void(const std::string&)> callback) {
        m_completed = std::move(callback);
    }

    /// Applies one value to a node's property; used for keyframes and base values.
    static void applyValue(Node* node, const std::string& property, const Value& value);
    /// A property's current value on the node.
    static Value currentValue(Node* node, const std::string& property);

  protected:
    SceneAnimationManager() = default;
    ~SceneAnimationManager() override;

  private:
    struct Track {
        Node* node = nullptr;
        std::string property;
        std::vector<Keyframe> keyframes;
    };

    void step(float dt);
    void applyAt(float time);
    void finish();
    void schedule();
    void unschedule();

    Node* m_root = nullptr;
    std::vector<Sequence> m_sequences;
    std::map<std::string, std::vector<Track>> m_tracks;
    std::vector<Track> m_baseValues;
    std::string m_autoPlay;
    std::string m_running;
    float m_elapsed = 0.f;
    float m_tween = 0.f;
    std::vector<Value> m_tweenFrom;
    bool m_scheduled = false;
    SceneAnimationManagerDelegate* m_delegate = nullptr;
    std::function<void(const std::string&)> m_completed;
};

}  // namespace engine
