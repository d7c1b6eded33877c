/*
 * Declares the item row of the avatar shop and the loader that creates it from the scene file. The
 * row owns the item it displays, while its scene nodes and its delegate are plain pointers. Two
 * kinds of state live here: what the list and screen set from outside, such as id and owned
 * status, and what the row changes itself, such as the dressed status and the loaded flag. The
 * data source is expected to supply an item before prices are refreshed; without one the row
 * displays no price.
 */
#pragma once

#include <memory>

#include "controls/ZelvaroTableCellLoader.h"
#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroTableCell.h"
#include "shop/ConsumableItem.h"

namespace engine {
class ControlButton;
class LabelTTF;
class Sprite;
}  // namespace engine
namespace qelkit {
class TTFLabelAuto;
}
class AvatarShopCellCategoryItemDetailDelegate;

/// The item row of the avatar shop ("TableViewCellAvatarShopCategoryItemDetail.ccbi"): the item's
/// picture, its chip and gold prices, and the worn mark that toggles it. Its picture loads through
/// the shop model's picture queue.
class AvatarShopCellCategoryItemDetail : public ZelvaroTableCell,
                                         public engine::SelectorResolver,
                                         public engine::MemberVariableAssigner {
  public:
    virtual RestImage* getRestImageItem() const { return m_restImage; }
    virtual void setRestImageItem(RestImage* image) { m_restImage = image; }
    virtual qelkit::TTFLabelAuto* getLabelChips() const { return m_labelChips; }
    virtual void setLabelChips(qelkit::TTFLabelAuto* label) { m_labelChips = label; }
    virtual qelkit::TTFLabelAuto* getLabelGold() const { return m_labelGold; }
    virtual void setLabelGold(qelkit::TTFLabelAuto* label) { m_labelGold = label; }
    // Lends the item. The pointer is valid until the next setConsumableItem or the end of the row.
    virtual ConsumableItem* getConsumableItem() const { return m_item.get(); }
    // Takes ownership and frees the previous item. The labels keep their old text until
    // updateLabels runs.
    virtual void setConsumableItem(std::unique_ptr<ConsumableItem> item) { m_item = std::move(item); }
    virtual engine::Sprite* getSpriteBG() const { return m_spriteBg; }
    virtual void setSpriteBG(engine::Sprite* sprite) { m_spriteBg = sprite; }
    virtual unsigned getId() const { return m_id; }
    virtual void setId(unsigned id) { m_id = id; }
    virtual unsigned getOwnedStatus() const { return m_ownedStatus; }
    // The screen treats 1 as owned; for any other value it asks the model about the item instead.
    virtual void setOwnedStatus(unsigned status) { m_ownedStatus = status; }
    virtual unsigned getDressedStatus() const { return m_dressedStatus; }
    // Changes the number without touching the button highlight. Use setIsChosen to keep the two
    // together.
    virtual void setDressedStatus(unsigned status) { m_dressedStatus = status; }
    virtual engine::ControlButton* getButtonItemDressedStatus() const { return m_buttonPossession; }
    virtual AvatarShopCellCategoryItemDetailDelegate* getItemCellDelegate() const { return m_delegate; }
    // The delegate is not owned and may be null. It has to outlive the row or be reset first,
    // because each toggle calls it.
    virtual void setItemCellDelegate(AvatarShopCellCategoryItemDetailDelegate* d) { m_delegate = d; }
    virtual bool getRestImageLoaded() const { return m_restImageLoaded; }
    // Setting this to false makes the screen load the picture again the next time the row is
    // displayed.
    virtual void setRestImageLoaded(bool loaded) { m_restImageLoaded = loaded; }
    virtual engine::Sprite* getcc_sprite_chips() const { return m_spriteChips; }
    virtual void setcc_sprite_chips(engine::Sprite* sprite) { m_spriteChips = sprite; }
    virtual engine::Sprite* getcc_sprite_gold() const { return m_spriteGold; }
    virtual void setcc_sprite_gold(engine::Sprite* sprite) { m_spriteGold = sprite; }

    /// The worn mark: the possession button highlighted, and the dressed status.
    void setIsChosen(bool chosen);
    /// Flips the mark, then tells the delegate.
    void toggleDressedStatus();
    /// Prices as plain numbers; an item without any price shows neither labels nor icons.
    void updateLabels();
    // Applies to the picture alone and does nothing while there is none. Opacity runs from 0 to
    // 255.
    void fadeTo(unsigned opacity, float seconds) override;

    bool init() override;
    using ZelvaroTableCell::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target, const char* name) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* name) override;
    // Reacts only when the sender is the possession button; the event value is ignored.
    void handleButtonTapped(engine::Ref* sender, unsigned event);
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    /// A tap forwarded by the list: on the background (not the possession button) bumps and toggles.
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Returns true whether or not an image is passed, and marks the picture as loaded in both
    // cases.
    bool handleRestImageLoaded(RestImage* image) override;
    void handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) override;
    bool handleRestImageLoadingErrorBuffer(RestImage* image, engine::HttpResponse* response) override;

  protected:
    ~AvatarShopCellCategoryItemDetail() override = default;

  private:
    void setupLabels();
    void setupRestImage();
    // Returns the fitted replacement, or null if none could be made, so callers must accept a null
    // label.
    qelkit::TTFLabelAuto* replaceLabel(engine::LabelTTF* label);

    // Holds the row's item; null until the list supplies one.
    std::unique_ptr<ConsumableItem> m_item;
    unsigned m_id = 0;
    unsigned m_ownedStatus = 0;
    // 0 for not worn, 1 for worn, as written by setIsChosen.
    unsigned m_dressedStatus = 0;
    // Null until setupRestImage succeeds, so users of the picture check it first. The scene tree
    // holds the node.
    RestImage* m_restImage = nullptr;
    bool m_restImageLoaded = false;
    AvatarShopCellCategoryItemDetailDelegate* m_delegate = nullptr;
    qelkit::TTFLabelAuto* m_labelChips = nullptr;
    qelkit::TTFLabelAuto* m_labelGold = nullptr;
    // The scene labels are set only between binding and setupLabels, which replaces them and
    // clears both pointers.
    engine::LabelTTF* m_sceneLabelChips = nullptr;
    engine::LabelTTF* m_sceneLabelGold = nullptr;
    engine::ControlButton* m_buttonPossession = nullptr;
    // Marks where the picture goes. Cleared once the real picture has taken its place.
    engine::Sprite* m_imageProxy = nullptr;
    engine::Sprite* m_spriteBg = nullptr;
    engine::Sprite* m_spriteDescription = nullptr;
    engine::Sprite* m_spriteGold = nullptr;
    engine::Sprite* m_spriteChips = nullptr;
};

class AvatarShopCellCategoryItemDetailLoader
    : public ZelvaroTableCellLoader<AvatarShopCellCategoryItemDetailLoader,
                                    AvatarShopCellCategoryItemDetail> {};
