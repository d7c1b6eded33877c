#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
}

/// What the settings rows share: the title label and a touch handler (-2) that claims nothing,
/// so a row acts only on what the list hands it. Main thread.
class SettingsCell : public ZelvaroTableCell,
                     public engine::MemberVariableAssigner,
                     public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -2;

    engine::LabelTTF* getSettingTitle() const { return m_settingTitle; }
    void setSettingTitle(engine::LabelTTF* label) { m_settingTitle = label; }

    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroTableCell::onNodeLoaded;
    /// The row's load step, then touches on.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void registerWithTouchDispatcher() override;

  protected:
    SettingsCell() = default;
    ~SettingsCell() override = default;

    /// Binds the title label, its name compared exactly or without letter case.
    [[nodiscard]] bool bindTitle(const char* memberVariableName, engine::Node* node, bool anyCase);

  private:
    engine::LabelTTF* m_settingTitle = nullptr;
};
