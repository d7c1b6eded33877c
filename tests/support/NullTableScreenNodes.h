/*
 * Answers a large part of the table screen interface with fixed neutral values, so that a test
 * screen deriving from it overrides only what it wants to observe. It holds no state: setters drop
 * their argument, and the matching getters go on returning null.
 */
#pragma once

#include <cstdint>

#include "game/TableScreenInterface.h"

namespace zelvaro::test {

/// The table screen's node, label and button operations, answered with no nodes and nothing
/// recorded, for test screens that implement only the rest of the seam.
class NullTableScreenNodes : public TableScreenInterface {
  public:
    void setNextSidePotValue(std::uint64_t) override {}
    // Code under test that looks up a button by index must cope with null here, whatever the
    // index.
    TableButton* getTableButton(int) const override { return nullptr; }
    // Leaves no trace, so a test that wants to check button states has to override this in its own
    // screen.
    void setTableButtonVisualState(int, int) override {}
    // No automatic action ever appears to be chosen, which keeps code that asks on its path for an
    // unchecked button.
    bool getTableAutoButtonChecked(int) const override { return false; }
    void requestDisableTableButtons() override {}
    engine::Sprite* getSpriteDealerButton() const override { return nullptr; }
    engine::LabelTTF* getLabel_pot() const override { return nullptr; }
    // A label passed in is neither kept nor retained; the caller still owns it.
    void setLabel_pot(engine::LabelTTF*) override {}
    engine::LabelTTF* getLabel_side_pot_one() const override { return nullptr; }
    void setLabel_side_pot_one(engine::LabelTTF*) override {}
    engine::LabelTTF* getLabel_side_pot_two() const override { return nullptr; }
    void setLabel_side_pot_two(engine::LabelTTF*) override {}
    engine::Sprite* getSprite_side_pot_one() const override { return nullptr; }
    void setSprite_side_pot_one(engine::Sprite*) override {}
    engine::Sprite* getSprite_side_pot_two() const override { return nullptr; }
    void setSprite_side_pot_two(engine::Sprite*) override {}
    engine::Sprite* getSprite_commuity_card_1() const override { return nullptr; }
    engine::Sprite* getSprite_commuity_card_2() const override { return nullptr; }
    engine::Sprite* getSprite_commuity_card_3() const override { return nullptr; }
    engine::Sprite* getSprite_commuity_card_4() const override { return nullptr; }
    engine::Sprite* getSprite_commuity_card_5() const override { return nullptr; }
    FlipCard* getFlipCardCommunity1() const override { return nullptr; }
    // Setting a community card does not make it readable: the getter above still gives null
    // afterwards.
    void setFlipCardCommunity1(FlipCard*) override {}
    FlipCard* getFlipCardCommunity2() const override { return nullptr; }
    void setFlipCardCommunity2(FlipCard*) override {}
    FlipCard* getFlipCardCommunity3() const override { return nullptr; }
    void setFlipCardCommunity3(FlipCard*) override {}
    FlipCard* getFlipCardCommunity4() const override { return nullptr; }
    void setFlipCardCommunity4(FlipCard*) override {}
    FlipCard* getFlipCardCommunity5() const override { return nullptr; }
    void setFlipCardCommunity5(FlipCard*) override {}
    engine::Layer* getChatLayer() const override { return nullptr; }
    engine::Layer* getAnimationLayer() const override { return nullptr; }
};

}  // namespace zelvaro::test
