#pragma once

#include "engine/Ref.h"

/// What the host runner does for subsystems of the app that have not landed yet, each standing in
/// for the one it names until that one takes its part over (then the stand-in goes). Registered
/// under itself, before the host's observers, as the subsystems would be. Main thread.
class HostStandIns : public engine::Ref {
  public:
    /// New stand-ins, with the reference the caller owns.
    static HostStandIns* create() { return new HostStandIns(); }

    void registerAll();
    void unregisterAll();

  protected:
    ~HostStandIns() override;

  private:
    HostStandIns() = default;
    /// Stands in for the table model: puts the lines of the table's chat room into the chat
    /// history.
    void putTableLinesIntoChatHistory();

    bool m_registered = false;
};
