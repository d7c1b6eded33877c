#pragma once

#include <string>

namespace engine {

/// The value of a custom property of a scene-file node: a number, a flag or a text.
class SceneValue {
  public:
    enum class Type { Int, Float, Bool, String };

    static SceneValue fromInt(int v);
    static SceneValue fromFloat(float v);
    static SceneValue fromBool(bool v);
    static SceneValue fromString(std::string v);

    Type getType() const { return m_type; }
    /// Each getter converts from the stored type: numbers to each other, flags to 0/1, texts by
    /// their leading number (0 when there is none).
    int getIntValue() const;
    float getFloatValue() const;
    bool getBoolValue() const;
    /// Numbers and flags are written as text.
    std::string getStringValue() const;

  private:
    Type m_type = Type::Int;
    int m_int = 0;
    float m_float = 0.f;
    bool m_bool = false;
    std::string m_string;
};

}  // namespace engine
