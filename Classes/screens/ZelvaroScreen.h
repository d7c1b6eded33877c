#pragma once

#include <set>
#include <string>

#include "MessageBoxDialog/MessageBoxPopupDialogDelegate.h"
#include "controls/CCBProxySpriteDelegate.h"
#include "controls/QelCCControlSliderDelegate.h"
#include "engine/Geometry.h"
#include "engine/IMEDelegate.h"
#include "engine/NodeLoaderListener.h"
#include "frame/ZelvaroScreenInterface.h"
#include "screens/TableScreenTransitionDelegate.h"
#include "screens/ZelvaroObject.h"

namespace engine {
class LabelTTF;
class LayerColor;
class MenuItem;
class MenuItemImage;
class Menu;
class TableViewCell;
}  // namespace engine
class MessageBoxPopup;
class MessageBoxPopupDialog;
class QelCCControlDynamicTableViewDataSource;
class QelCCControlDynamicTableViewDelegate;
class QelTableView;
class ZelvaroTableCell;

/// The base of every screen and, through ZelvaroPopup, of every popup: the root node of a scene
/// file. It becomes the current screen when it enters the stage, reads further scene files and
/// opens them as scenes, shows message boxes, the toast and the spinner lock, asks for the
/// no-connection popup, routes the back key, and is the default receiver of the callbacks of
/// controls, lists, dialogs, deep links and table transitions. Main thread.
class ZelvaroScreen : public ZelvaroObject,
                      public engine::IMEDelegate,
                      public QelCCControlSliderDelegate,
                      public MessageBoxPopupDialogDelegate,
                      public TableScreenTransitionDelegate,
                      public CCBProxySpriteDelegate,
                      public engine::NodeLoaderListener,
                      public virtual ZelvaroScreenInterface {
  public:
    /// Set when the app went to the background; the lobby localises and refreshes itself on its
    /// next entry and clears it.
    static bool appWasInBackground;

    bool init() override;

    // Life cycle
    /// The layer's entry, then the screen becomes current.
    void onEnter() override;
    /// The base load step: the localisation walk on the screen.
    void onNodeLoaded();
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    /// Popups answer true; they never become the current screen.
    virtual bool isPopup() const { return false; }

    virtual void appEnterForeground();
    /// Textures reloaded, labels localised, pictures and table buttons refreshed, sound resumed.
    virtual void delayedAppEnterForeground(float dt = 0.f);
    virtual void appEnterBackground();

    // ZelvaroScreenInterface
    const char* getScreenName() const override { return m_screenName; }
    void wantToShowNoConnectionPopup() override;
    void wantToHideNoConnectionPopup() override;
    void replaceWithSceneFromCCBI(const char* ccbiFile) override;
    void handleJoinMeMessage(XMPPJoinMesMessage* message) override;
    void handleIncomingIntent(const std::string& path) override;
    engine::Ref* getObserverObject() override { return this; }

    // Scene files and scenes. A file that cannot be read gives null and changes nothing.
    [[nodiscard]] engine::Node* addNodeFromCCBI(const char* file);
    [[nodiscard]] engine::Node* readNodeFromCCBI(const char* file);
    /// Pushed with a 0.15 s cross-fade.
    [[nodiscard]] engine::Node* pushSceneFromCCBI(const char* file);
    /// Pops to the root scene, then replaces it: one scene remains.
    void popToRootAndSetSceneFromCCBI(const char* file);
    void addNode(engine::Node* node);
    void pushScene(engine::Node* node);
    void replaceScene(engine::Node* node);
    virtual void pop();

    // Messages
    /// Adds "MessageBoxPopup.ccbi" to the current screen at z-order 200 and shows the texts (as
    /// given) from the next frame; null when there is no current screen or the file cannot be read.
    MessageBoxPopup* showMessageBoxPopup(const std::string& title, const std::string& text,
                                         const std::string& button);
    /// The same on the given screen.
    MessageBoxPopup* showMessageBoxPopupOnSceen(const std::string& title, const std::string& text,
                                                const std::string& button, ZelvaroScreen* screen);
    /// The two-button dialog on the current screen; the captions are localisation keys.
    MessageBoxPopupDialog* showMessageBoxPopupDialog(const std::string& title, const std::string& text,
                                                     const std::string& okText, const std::string& denyText,
                                                     int gameId, MessageBoxPopupDialogDelegate* delegate);
    void showMessageBoxWithText(const std::string& text);
    /// A toast of 300 x 50 points centred on x, 25 to 75 points above y, for 0.8 s.
    void showMessageBoxWithTextAtPosition(const char* text, const engine::Point& position);
    void scheduleDisplayMessageBox(float dt = 0.f);
    void removeMessageBox(engine::Node* node, void* box);

    // Spinner lock
    void setScreenLockedWithSpinner(bool locked, const engine::Point& offset);
    bool isScreenLocked() const { return m_screenLocked; }
    void startSpinner(const engine::Point& offset);
    void stopSpinner();
    void internalStartSpinner(float dt = 0.f);
    void internalStopSpinner(float dt = 0.f);
    engine::LayerColor* getSpinnerLayer() const { return m_spinnerLayer; }
    /// Told true once the spinner shows and false once it is gone.
    virtual void onScreenLocked(bool locked);

    // The no-connection popup
    void internalShowNoConnectionPopup(engine::Node* node, void* data);
    /// Two seconds after a change of the wanted flag: shows or removes the popup.
    void showNoConnectionPopup();

    // Touch
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchesBegan(const std::set<engine::Touch*>& touches, engine::Event* event) override;
    engine::Point getLocationInGLSpaceFromTouch(engine::Touch* touch) const;
    /// The first direct child whose bounding box holds the touch; null when none.
    engine::Node* getNodeAtTouch(engine::Touch* touch) const;
    virtual bool handleTouchBeganForNode(engine::Touch* touch, engine::Node* node);
    using ZelvaroObject::isNodeTapped;
    /// A hit area grown by the factor, its origin at -0.25 of the grown size.
    bool isNodeTapped(engine::Touch* touch, engine::Node* node, float factor) const;
    virtual void handleDatePickerUpdate(unsigned zero, unsigned a, unsigned b, unsigned c);
    virtual void menuItemTapped(engine::Ref* sender, unsigned event);
    virtual void selectMenuItem(engine::MenuItem* item);
    virtual void highlightMenuItemOfMenu(engine::MenuItemImage* item, engine::Menu* menu);
    virtual void handleTapOnButtonOfType(int type);

    // Back key and popups
    /// The topmost running popup takes the key, or else the current screen.
    void keyBackClicked() override;
    virtual void backButtonTapped(engine::Ref* sender, unsigned event);
    /// Shrinks the node to 0.5 in 0.15 s, then removes it with clean-up. False for null.
    virtual bool handleClosePopupRequest(engine::Node* node);

    // Keyboard, date picker, mail
    virtual bool shouldAttachKeyboardToTextfieldForTouch(engine::Node* node, engine::Touch* touch,
                                                         engine::Event* event);
    virtual void animateUpForLinkingKeyboardWithTextfield(engine::TextFieldTTF* field);
    virtual void animateBackDownForDismissedKeyboard();
    [[nodiscard]] bool attachCalendarToTextfieldForTouch(engine::Node* node, engine::Touch* touch,
                                                         engine::Event* event);
    virtual void showMailComposerWithRecipientSubjectAndText(const char* recipient, const char* subject,
                                                             const char* text);

    // Label effects: new labels beside a proxy label, which itself stays as it is.
    void addDropShadowForProxyLabelWithFontAndSize(engine::LabelTTF* label, const std::string& fontName,
                                                   float fontSize);
    void addDropShadowForProxyLabel(engine::LabelTTF* label);
    void addBorderForLabel(engine::LabelTTF* label, const engine::Color3B& color);

    // Lists
    static constexpr int kTableViewZOrder = 3;
    static constexpr int kTableViewTag = 456;
    /// A list over the proxy node, of the proxy's bounding-box size, with this screen as the data
    /// source's callback target; null without a proxy or when the list cannot be made.
    QelTableView* addTableViewWithTableProxyCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        engine::Node* proxy, QelCCControlDynamicTableViewDataSource* dataSource,
        QelCCControlDynamicTableViewDelegate* delegate);
    /// The same with the row proxy's height as the row height (the row proxy is hidden); with
    /// `buildRows` the data source is first given both proxies' sizes.
    QelTableView* addTableViewWithTableProxyTableCellProxyCellCCBIAndCellHeaderCCCBIDataSourceAndDelegate(
        engine::Node* tableProxy, engine::Node* cellProxy, QelCCControlDynamicTableViewDataSource* dataSource,
        QelCCControlDynamicTableViewDelegate* delegate, bool buildRows);
    /// Removes the list from its parent with clean-up; null is ignored.
    void cleanupTableView(QelTableView* table);

    // List hooks, empty unless a screen uses them
    virtual void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table);
    virtual void handleTapOnCellOfTable(ZelvaroTableCell* cell, QelTableView* table, engine::Touch* touch);
    virtual void handleTapOnCellAndButton(ZelvaroTableCell* cell, engine::Ref* button);
    virtual void handleTapOnCellAndButton(engine::TableViewCell* row, engine::Ref* button);
    virtual void handleTapOnCellAndMenuItemImage(ZelvaroTableCell* cell, engine::MenuItemImage* item);
    virtual void handleRemoveCell(engine::TableViewCell* row);
    virtual void handleRemoveCell(QelTableView* table, engine::TableViewCell* row);
    virtual void handleAddCellForCell(engine::TableViewCell* row);
    virtual void handleAddCellAtIdxAndCCBIFilename(QelTableView* table, engine::TableViewCell* row,
                                                   unsigned index, const std::string& file);

    // Dialog answers
    /// Closes the dialog, leaves the seat (255) and goes to the dialog's table.
    void onButtonPressedOK(MessageBoxPopupDialog* dialog, engine::ControlButton* button) override;
    /// Closes the dialog.
    void onButtonPressedDeny(MessageBoxPopupDialog* dialog, engine::ControlButton* button) override;
    void onCloseMessageBox(MessageBoxPopupDialog* dialog) override;

    // Table entry
    /// The session's current table id.
    virtual int getGameId();
    /// Locks, drops the connection observations, stands up, stores the id, and connects 0.25 s later.
    void gotoTable(int tableId);
    virtual void goToTableProceed(float dt = 0.f);
    void goToTableAfterReconnect(engine::Ref* object);
    void delayedGoToTableAfterReconnect(float dt = 0.f);
    void failedToReconnect(engine::Ref* object);
    void delayedFailedReconnect(float dt = 0.f);
    void gotoLobby();
    void handleJoinTableFailed(TableScreenTransition* transition, const std::string& message) override;
    void handleJoinTableSuccess(TableScreenTransition* transition) override;

    // Deep links
    /// A lobby link ("table/play", "shop/avatar", "table/list", "tourney/list") on a screen that
    /// is not the lobby: kept under "incoming_intent_path" for the lobby to replay on entry. The
    /// lobby overrides it with its own operations.
    virtual void handleLobbyLink(const std::string& path);
    void showTourneyStartBanner(float dt = 0.f);
    int getDeepLinkTourneyId() const { return m_deepLinkTourneyId; }
    const std::string& getDeepLinkTourneyName() const { return m_deepLinkTourneyName; }
    const std::string& getDeepLinkPrizeText() const { return m_deepLinkPrizeText; }

    // The table screen's part of the table entry (it sits above the screens layer)
    /// Whether this is the table screen (which sits above the screens layer).
    virtual bool isTableScreen() const { return false; }
    /// The table screen's part of going to another table: it leaves its table and shuts down.
    /// Other screens do nothing.
    virtual void leaveTableForAnotherTable() {}

  protected:
    ZelvaroScreen() = default;
    /// A screen that dies while current hands the role to the running scene's first screen.
    ~ZelvaroScreen() override;

    void setScreenName(const char* name) { m_screenName = name ? name : ""; }

  private:
    void removeTableObservations();
    /// Steps 3 to 5 of both list operations: on the proxy, tagged, this screen as callback target.
    void placeTableView(QelTableView* table, engine::Node* proxy,
                        QelCCControlDynamicTableViewDataSource* dataSource);

    const char* m_screenName = "";
    bool m_screenLocked = false;
    engine::Point m_spinnerOffset;
    engine::LayerColor* m_spinnerLayer = nullptr;
    engine::Point m_messageBoxPosition;
    std::string m_messageBoxText;
    int m_deepLinkTourneyId = 0;
    std::string m_deepLinkTourneyName;
    std::string m_deepLinkPrizeText;
};
