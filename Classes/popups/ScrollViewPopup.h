#pragma once

#include "engine/MemberVariableAssigner.h"
#include "engine/SelectorResolver.h"
#include "screens/ZelvaroLoaders.h"
#include "screens/ZelvaroPopup.h"

namespace engine {
class LabelTTF;
class RichTextLabel;
struct RichTextLink;
class ScrollView;
class Sprite;
}  // namespace engine
class CCBProxySprite;

/// A local HTML page in a scrolling area with a header and a close button ("ScrollViewPopup.ccbi").
/// It claims every touch (-20001, swallowing): inside the scrolling area the links come first, then
/// the scrolling; a touch lifted on the close button closes the popup through its parent screen. A
/// tapped link with an address opens the system web browser. Main thread.
class ScrollViewPopup : public ZelvaroPopup,
                        public engine::MemberVariableAssigner,
                        public engine::SelectorResolver {
  public:
    static constexpr int kTouchPriority = -20001;
    static constexpr int kCloseTouchPriority = -512;
    static constexpr int kLinkEventId = 3000;

    ScrollViewPopup() : ZelvaroPopup(popupType::ScrollView) {}
    bool init() override;

    /// The header's text, with a drop shadow.
    void setHeaderLabelString(const char* text);
    /// Shows the page read from the file (found through the search paths), scrolled to its top.
    void setHtmlContent(const char* fileName);
    /// The link handler: only the link event id and a non-empty address open the browser.
    void onHTMLClicked(engine::Node* node, const engine::RichTextLink& element, int id);

    engine::LabelTTF* getHeaderLabel() const { return m_labelHeader; }
    engine::ScrollView* getScrollView() const { return m_scrollView; }
    engine::RichTextLabel* getHtmlLabel() const { return m_htmlLabel; }
    CCBProxySprite* getCloseProxy() const { return m_closeProxy; }

    bool onAssignCCBMemberVariable(engine::Ref* target, const char* memberVariableName,
                                   engine::Node* node) override;
    engine::SEL_MenuHandler onResolveCCBCCMenuItemSelector(engine::Ref* target,
                                                           const char* selectorName) override;
    engine::SEL_CCControlHandler onResolveCCBCCControlSelector(engine::Ref* target,
                                                               const char* selectorName) override;
    using ZelvaroScreen::onNodeLoaded;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  protected:
    ~ScrollViewPopup() override = default;

  private:
    enum class Holder { None, Links, Scrolling, Close };
    void makeCloseProxy();
    void makeHtmlLabel();
    bool isOnClose(engine::Touch* touch) const;

    engine::Sprite* m_popupBg = nullptr;
    engine::LabelTTF* m_labelHeader = nullptr;
    engine::Sprite* m_closeSprite = nullptr;
    engine::ScrollView* m_scrollView = nullptr;
    CCBProxySprite* m_closeProxy = nullptr;        // child of the background
    engine::RichTextLabel* m_htmlLabel = nullptr;  // in the scroll view
    Holder m_holder = Holder::None;                // who took the touch being followed
};

class ScrollViewPopupLoader : public ZelvaroPopupLoader<ScrollViewPopupLoader, ScrollViewPopup> {};
