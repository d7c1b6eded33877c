/*
 * A list row whose background sprite and title label come from a scene file. Unlike its base it
 * turns touch on, with a priority and swallowing already set at init, yet the end of a touch
 * triggers nothing here.
 */
#include "shop/AvatarShopCellCategoryItem.h"

#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "screens/SceneMemberBinding.h"

bool AvatarShopCellCategoryItem::init() {
    if (!ZelvaroTableCell::init()) return false;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    return true;
}

void AvatarShopCellCategoryItem::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // The qualified call is needed because this override hides the base overload that takes no
    // arguments.
    ZelvaroTableCell::onNodeLoaded();
    setTouchEnabled(true);
}

bool AvatarShopCellCategoryItem::onAssignCCBMemberVariable(engine::Ref* target,
                                                           const char* memberVariableName,
                                                           engine::Node* node) {
    // Members meant for another target are reported as handled and leave this row's pointers
    // unchanged; a name that reaches the end also gives true.
    if (!SceneMemberBinding::isOwnMember(target, this)) return true;
    ZELVARO_BIND_MEMBER("ccb_sprite_cell_bg", engine::Sprite, m_spriteCellBg);
    ZELVARO_BIND_MEMBER("ccb_label_title", engine::LabelTTF, m_labelTitle);
    return true;
}

engine::SEL_MenuHandler AvatarShopCellCategoryItem::onResolveCCBCCMenuItemSelector(engine::Ref*,
                                                                                   const char*) {
    return nullptr;
}

engine::SEL_CCControlHandler AvatarShopCellCategoryItem::onResolveCCBCCControlSelector(engine::Ref*,
                                                                                       const char*) {
    return nullptr;
}

void AvatarShopCellCategoryItem::ccTouchEnded(engine::Touch*, engine::Event*) {}
