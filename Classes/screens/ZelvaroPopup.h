#pragma once

#include "frame/GameConfiguration.h"
#include "frame/ZelvaroPopupInterface.h"
#include "screens/ZelvaroScreen.h"

/// The base of every popup: a screen read into another screen, found in the global popup list by
/// its type from its creation (its loader registers it) to its destruction. It takes the back key
/// while on stage and closes through its parent screen; it never becomes the current screen.
class ZelvaroPopup : public ZelvaroScreen, public ZelvaroPopupInterface {
  public:
    bool isPopup() const override { return true; }

    // ZelvaroPopupInterface
    int getPopupType() const override { return m_popupType; }
    bool isPopupRunning() const override { return isRunning(); }
    int getPopupZOrder() const override { return getZOrder(); }
    using ZelvaroScreen::handleTapOnCellOfTable;
    void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table) override;

    /// The layer's entry (not the screen's), then the keypad on.
    void onEnter() override;
    /// The keypad off, then the layer's exit.
    void onExit() override;
    /// Claims a touch on one of its children (as the child's handler answers), nothing else.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// Asks the parent screen to close the popup.
    void backButtonTapped(engine::Ref* sender, unsigned event) override;

    /// Through the parent screen when it is one; otherwise removed at once when the flag is set.
    [[nodiscard]] bool closePopup(bool removeWithoutParent);
    /// Removed from its parent with clean-up, at once.
    void remove();
    virtual void animateBump();

  protected:
    explicit ZelvaroPopup(int type = popupType::None) : m_popupType(type) {}
    /// Leaves the popup list.
    ~ZelvaroPopup() override;

    /// The parent, when it is a screen.
    ZelvaroScreen* parentScreen() const;

  private:
    int m_popupType;
};
