/*
 * Builds a check box from two images, a label and a stretched background, and lays them out to
 * fit. The starting state is read from the user settings under the given key. A touch that begins
 * and ends inside flips the state through setIsChecked, which swaps the visible image and sends
 * ValueChanged.
 */
#include "controls/CCControlCheckBox.h"

#include <algorithm>

#include "engine/UserDefault.h"

CCControlCheckBox* CCControlCheckBox::create(engine::Sprite* checkedImage, engine::Sprite* uncheckedImage,
                                             engine::Scale9Sprite* background, engine::LabelTTF* label,
                                             const std::string& settingsKey) {
    auto* box = new CCControlCheckBox();
    if (!box->initWithSprites(checkedImage, uncheckedImage, background, label, settingsKey)) {
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

CCControlCheckBox* CCControlCheckBox::create(const std::string& checkedFile, const std::string& uncheckedFile,
                                             const std::string& backgroundFile,
                                             const engine::Rect& backgroundInsets, const std::string& text,
                                             const std::string& fontName, float fontSize,
                                             const std::string& settingsKey) {
    return create(engine::Sprite::create(checkedFile), engine::Sprite::create(uncheckedFile),
                  engine::Scale9Sprite::create(backgroundInsets, backgroundFile),
                  engine::LabelTTF::create(text, fontName, fontSize), settingsKey);
}

bool CCControlCheckBox::initWithSprites(engine::Sprite* checkedImage, engine::Sprite* uncheckedImage,
                                        engine::Scale9Sprite* background, engine::LabelTTF* label,
                                        const std::string& settingsKey) {
    // The parts are tested before Control::init runs, so a missing image, background or label
    // fails with nothing stored, and create releases the box.
    if (!checkedImage || !uncheckedImage || !background || !label || !Control::init()) return false;
    m_checkedImage = checkedImage;
    m_uncheckedImage = uncheckedImage;
    m_background = background;
    m_label = label;
    m_settingsKey = settingsKey;
    label->setColor(engine::Color3B::black());
    // The z-orders decide the stacking, not the order of the calls: background 0 lies under the
    // images at 1 and the label at 2.
    addChild(checkedImage, 1);
    addChild(uncheckedImage, 1);
    addChild(label, 2);
    addChild(background, 0);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    checkedImage->setScale(m_imageScale);
    uncheckedImage->setScale(m_imageScale);
    // The cast drops any fraction, so a scaled margin of 7.5 becomes 7.
    m_horizontalMargin = static_cast<int>(m_marginScale * kHorizontalMargin);
    m_verticalMargin = static_cast<int>(m_marginScale * kVerticalMargin);
    setTouchEnabled(true);
    // A key with no stored value starts the box checked. The images must already be assigned,
    // since setIsChecked shows one and hides the other.
    setIsChecked(engine::UserDefault::getInstance().getBoolForKey(settingsKey, true));
    needsLayout();
    return true;
}

// ValueChanged goes out on every call, even when the state stays the same, so handlers must not
// take it as proof of a change.
void CCControlCheckBox::setIsChecked(bool checked) {
    m_checked = checked;
    if (m_checkedImage) m_checkedImage->setVisible(checked);
    if (m_uncheckedImage) m_uncheckedImage->setVisible(!checked);
    sendActionsForControlEvents(engine::controlEvent::ValueChanged);
}

// These margins are used as given; the margin scale applied during initialisation does not affect
// them.
void CCControlCheckBox::setMargins(int horizontal, int vertical) {
    m_horizontalMargin = horizontal;
    m_verticalMargin = vertical;
    needsLayout();
}

void CCControlCheckBox::needsLayout() {
    if (!m_checkedImage || !m_label || !m_background) return;
    const float h = static_cast<float>(m_horizontalMargin);
    const float v = static_cast<float>(m_verticalMargin);
    // Only the checked image is measured, and both images get the same centre, so the two should
    // be equal in size.
    const engine::Size image = m_checkedImage->getContentSize();
    const engine::Size text = m_label->getContentSize();
    // With margins 10 and 5, a 40 x 30 image at scale 1, a gap of 6 and 100 x 20 text, the box is
    // 166 x 40. The image centre is then at x = 30 and the label centre at x = 106, which leaves
    // the gap between 50 and 56.
    const float width = h + image.width * m_imageScale + kImageLabelGap + text.width + h;
    const float height = v + std::max(text.height, image.height * m_imageScale) + v;
    setContentSize(engine::Size(width, height));
    m_background->setContentSize(engine::Size(width, height));
    m_background->setPosition(width / 2.f, height / 2.f);
    const engine::Point imageAt(h + image.width * m_imageScale / 2.f, height / 2.f);
    m_checkedImage->setPosition(imageAt);
    m_uncheckedImage->setPosition(imageAt);
    m_label->setPosition(width - h - text.width / 2.f, height / 2.f);
}

bool CCControlCheckBox::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // A disabled box refuses the touch here, so no TouchDown is sent.
    if (!isTouchInside(touch) || !isEnabled()) return false;
    sendActionsForControlEvents(engine::controlEvent::TouchDown);
    return true;
}

void CCControlCheckBox::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    // Sliding off before lifting leaves the state unchanged and sends no event.
    if (isTouchInside(touch)) setIsChecked(!m_checked);
}
