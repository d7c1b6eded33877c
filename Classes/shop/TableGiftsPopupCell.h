/*
 * Declares a list cell for two gifts that combines copied item data with pointers to the nodes
 * that display it. The data arrives through the two setup methods, the node pointers through scene
 * binding, and the pictures through `setupRestImages`, which uses up the placeholders. Upper and
 * lower halves are handled alike but share no state, so either can be set or marked alone.
 * Selecting one half leaves the other's mark as it is, which is why a caller moving the selection
 * calls `deselectAll` first.
 */
#pragma once

#include <string>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "records/RestStructDefinition.h"
#include "screens/ZelvaroTableCell.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
class RestImage;
class TableGiftsPopupCellDelegate;

/// One column of the gifts popup's list ("TableViewCellGift.ccbi"): an upper and a lower gift, each
/// with its picture, its chip price and a selection mark. The row keeps copies of both items. It
/// takes touches at -2 but never claims one: the list handles the taps.
class TableGiftsPopupCell : public ZelvaroTableCell,
                            public engine::SelectorResolver,
                            public engine::MemberVariableAssigner {
  public:
    static constexpr int kTouchPriority = -2;
    // Length of the mark's fade-in; hiding a mark is immediate.
    static constexpr float kSelectFadeSeconds = 0.25f;

    // Takes the item by value and moves it into the cell, so the caller's own item is unaffected
    // by what happens here. Replaces the gift, its price text and its picture path, but neither
    // the image node nor the loaded flag.
    void setupUpperGift(RestStructDefinition::ShopItem item);
    void setupLowerGift(RestStructDefinition::ShopItem item);
    /// Shows the half's selection mark, fading in from transparent.
    void selectUpper();
    void selectBottom();
    // Hides both marks at once; the cell keeps no other record of which half was selected.
    void deselectAll();
    /// Puts a picture in place of each picture placeholder; the placeholders go.
    void setupRestImages();

    // Refers to the cell's own copy: the next `setupUpperGift` changes what the reference shows,
    // and it ends with the cell. Copy the item to keep it longer.
    const RestStructDefinition::ShopItem& getUpperGift() const { return m_upperGift; }
    const RestStructDefinition::ShopItem& getLowerGift() const { return m_lowerGift; }
    const std::string& getUpperPicturePath() const { return m_upperPicturePath; }
    const std::string& getLowerPicturePath() const { return m_lowerPicturePath; }
    // Kept for callers: it starts as false and changes only through its setter, so setting another
    // gift does not reset it.
    bool getUpperPictureLoaded() const { return m_upperPictureLoaded; }
    void setUpperPictureLoaded(bool loaded) { m_upperPictureLoaded = loaded; }
    bool getLowerPictureLoaded() const { return m_lowerPictureLoaded; }
    void setLowerPictureLoaded(bool loaded) { m_lowerPictureLoaded = loaded; }
    TableGiftsPopupCellDelegate* getCellDelegate() const { return m_delegate; }
    // The cell stores the pointer without owning or deleting it, so the delegate has to outlive
    // its use through `getCellDelegate`.
    void setCellDelegate(TableGiftsPopupCellDelegate* delegate) { m_delegate = delegate; }

    engine::Sprite* getSpriteGiftTop() const { return m_spriteGiftTop; }
    engine::Sprite* getSpriteGiftBottom() const { return m_spriteGiftBottom; }
    engine::LabelTTF* getLabelChipsTop() const { return m_labelChipsTop; }
    engine::LabelTTF* getLabelChipsBottom() const { return m_labelChipsBottom; }
    // Null until the scene has bound the mark. Its visibility is what `selectUpper` and
    // `deselectAll` change.
    engine::Sprite* getUpperMark() const { return m_markTop; }
    engine::Sprite* getLowerMark() const { return m_markBottom; }
    /// The pictures in place of the placeholders; null before `setupRestImages`.
    RestImage* getUpperImage() const { return m_imageTop; }
    RestImage* getLowerImage() const { return m_imageBottom; }

    bool init() override;
    using ZelvaroTableCell::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  protected:
    // Protected, so outside code can neither delete a cell directly nor place one on the stack.
    ~TableGiftsPopupCell() override = default;

  private:
    // Static because it works on the given mark alone; both public select methods share it.
    static void select(engine::Sprite* mark);
    // On success the passed member becomes null and the image is already a child of the
    // placeholder's former parent.
    RestImage* replacePlaceholder(engine::Sprite*& placeholder);

    RestStructDefinition::ShopItem m_upperGift;
    RestStructDefinition::ShopItem m_lowerGift;
    // Copy of the item's `picture`, renewed with each upper gift.
    std::string m_upperPicturePath;
    std::string m_lowerPicturePath;
    bool m_upperPictureLoaded = false;
    bool m_lowerPictureLoaded = false;
    TableGiftsPopupCellDelegate* m_delegate = nullptr;
    // Not owned through this pointer: the image is a child of the node that held the placeholder.
    RestImage* m_imageTop = nullptr;
    RestImage* m_imageBottom = nullptr;
    engine::Sprite* m_spriteGiftTop = nullptr;
    engine::Sprite* m_spriteGiftBottom = nullptr;
    engine::LabelTTF* m_labelChipsTop = nullptr;
    engine::LabelTTF* m_labelChipsBottom = nullptr;
    // Set by scene binding and null again once an image has replaced it, which also marks the half
    // as done.
    engine::Sprite* m_proxyTop = nullptr;
    engine::Sprite* m_proxyBottom = nullptr;
    engine::Sprite* m_markTop = nullptr;
    engine::Sprite* m_markBottom = nullptr;
};

// Passes itself as the first template argument, so the base template knows the concrete loader as
// well as the cell type it serves.
class TableGiftsPopupCellLoader
    : public ZelvaroTableCellLoader<TableGiftsPopupCellLoader, TableGiftsPopupCell> {};
