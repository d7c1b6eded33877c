#pragma once

#include "social/PlayerCellSendChipsShort.h"

/// One chosen recipient in the send-chips picker: the friend's row with a remove control in place
/// of the choose control. Main thread.
class PlayerCellSendChipsChosenPlayerShort : public PlayerCellSendChipsShort {
  public:
    PlayerCellSendChipsChosenPlayerShort() = default;

  protected:
    ~PlayerCellSendChipsChosenPlayerShort() override = default;
    const char* buttonMember() const override { return "ccb_button_remove"; }
};

/// Hands the reader the created row only when it is of this class.
class PlayerCellSendChipsChosenPlayerShortLoader
    : public ZelvaroTableCellLoader<PlayerCellSendChipsChosenPlayerShortLoader,
                                    PlayerCellSendChipsChosenPlayerShort> {
  public:
    engine::Node* loadNode(engine::Node* parent, engine::SceneReader* reader) override {
        engine::Node* node = ZelvaroTableCellLoader::loadNode(parent, reader);
        return dynamic_cast<PlayerCellSendChipsChosenPlayerShort*>(node) != nullptr ? node : nullptr;
    }
};
