/*
 * A captioned sprite that switches between three pictures according to its visual state.
 * setState() does not change the look itself: it queues applyState() for the main thread, which
 * picks picture, caption opacity and active flag and then records the state. The initial state is
 * merely stored while the button is built and takes effect through onEnter(), which also registers
 * for touches until onExit(). The button holds its own reference to each loaded picture until it
 * is destroyed.
 */
#include "table/TableButton.h"

#include "engine/LabelTTF.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "frame/MainThreadCall.h"

namespace {
const char* const kFont = "Open Sans Bold.ttf";
constexpr float kFontSize = 10.f;
constexpr std::uint8_t kDimmedCaption = 64;

/// A step on the main-thread queue that holds the button until it has run.
void queue(TableButton* button, std::function<void()> step) {
    MainThreadCall::post(button, std::move(step));
}
}  // namespace

TableButton* TableButton::create(const std::string& baseFile, const std::string& toggleFile,
                                 const std::string& checkedFile, const std::string& caption,
                                 playerButtonVisualState::PlayerButtonVisualState state) {
    auto* button = new TableButton();
    if (!button->initButton(baseFile, toggleFile, checkedFile, caption, state)) {
        // Runs the destructor on a half-built button, which lets go of whichever pictures were
        // already retained.
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

TableButton* TableButton::create(const std::string& caption, playerButtonType::PlayerButtonType type,
                                 playerButtonVisualState::PlayerButtonVisualState state) {
    TableButton* button = create(kBaseFile, kToggleFile, kCheckedFile, caption, state);
    // The other overload knows no type, so it is written here, after the build succeeded.
    if (button != nullptr) {
        button->m_type = type;
        button->m_state = state;
    }
    return button;
}

bool TableButton::initButton(const std::string& baseFile, const std::string& toggleFile,
                             const std::string& checkedFile, const std::string& caption,
                             playerButtonVisualState::PlayerButtonVisualState state) {
    auto* cache = engine::TextureCache::getInstance();
    // Each look's picture is held here: the cache may let go of its own at any time.
    m_toggleTexture = cache->addImage(toggleFile);
    // This picture is required because the sprite is built from it. A missing base or checked
    // picture is tolerated: applyLook() then leaves the current one in place.
    if (m_toggleTexture == nullptr) return false;
    m_toggleTexture->retain();
    if (!initWithTexture(m_toggleTexture)) return false;
    m_baseTexture = cache->addImage(baseFile);
    if (m_baseTexture != nullptr) m_baseTexture->retain();
    m_checkedTexture = cache->addImage(checkedFile);
    if (m_checkedTexture != nullptr) m_checkedTexture->retain();
    m_state = state;
    m_label = engine::LabelTTF::create(caption, kFont, kFontSize);
    if (m_label == nullptr) return false;
    m_label->setColor(engine::Color3B(0, 0, 0));
    const engine::Size size = getContentSize();
    // Centred on the toggle picture's size, for example at (60, 20) for 120 by 40; a later change
    // of look does not move the caption.
    m_label->setPosition(engine::Point(size.width * 0.5f, size.height * 0.5f));
    addChild(m_label);
    return true;
}

TableButton::~TableButton() {
    // The tests matter after a failed initButton(), where some pictures were never loaded.
    if (m_baseTexture != nullptr) m_baseTexture->release();
    if (m_toggleTexture != nullptr) m_toggleTexture->release();
    if (m_checkedTexture != nullptr) m_checkedTexture->release();
}

void TableButton::onEnter() {
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance()->addStandardDelegate(
        static_cast<engine::StandardTouchDelegate*>(this), kTouchPriority);
    // Queues the stored state again on each entry, so a button that comes back on stage gets the
    // look that belongs to it.
    setState(m_state);
}

void TableButton::onExit() {
    engine::TouchDispatcher::getInstance()->removeDelegate(static_cast<engine::StandardTouchDelegate*>(this));
    engine::Sprite::onExit();
}

void TableButton::setState(playerButtonVisualState::PlayerButtonVisualState state) {
    queue(this, [this, state] { applyState(state); });
}

void TableButton::applyState(playerButtonVisualState::PlayerButtonVisualState state) {
    using namespace playerButtonVisualState;
    // Comes first so that leaving Hidden shows the button again; the Hidden case below turns it
    // off once more.
    setVisible(true);
    switch (state) {
        case Active:
            applyLook(true, m_baseTexture, 255);
            break;
        case Inactive:
            applyLook(false, m_baseTexture, kDimmedCaption);
            break;
        case AutoAction:
            applyLook(true, m_toggleTexture, 255);
            break;
        case AutoActionInactive:
            applyLook(false, m_toggleTexture, kDimmedCaption);
            break;
        case AutoActionChecked:
            applyLook(true, m_checkedTexture, 255);
            break;
        case Hidden:
            // Picture and caption stay as they were; the next visible state sets them anew.
            m_isActive = false;
            setVisible(false);
            break;
        default:
            break;
    }
    // Written at the end of the queued step, so until that step has run m_state still names the
    // previous state.
    m_state = state;
}

void TableButton::applyLook(bool active, engine::Texture2D* texture, std::uint8_t captionOpacity) {
    m_isActive = active;
    if (texture != nullptr) setTexture(texture);
    m_label->setOpacity(captionOpacity);
}

void TableButton::setIsChecked(bool checked) {
    using namespace playerButtonVisualState;
    // The test reads the state last applied, not one still waiting in the queue. Outside these two
    // states the call is dropped and m_isChecked keeps its value, so a plain or a dimmed button
    // cannot become checked this way.
    if (m_state != AutoAction && m_state != AutoActionChecked) return;
    setState(checked ? AutoActionChecked : AutoAction);
    // Changes at once, while the matching picture follows with the queued step.
    m_isChecked = checked;
}

void TableButton::setLabel(const std::string& text) {
    // The text is captured by value because the caller's string may be gone when the step runs.
    queue(this, [this, text] {
        m_label->setString(text);
        m_label->setColor(engine::Color3B(0, 0, 0));
    });
}

void TableButton::refreshLabel() {
    // Works on a copy, so the text does not depend on the label's own storage while the label is
    // rewritten. Unlike setLabel() this acts at once, without the queue.
    const std::string text = m_label->getString();
    m_label->setString(text);
}
