/*
 * A list view that passes a tap on a row through a fixed chain of receivers. Both create overloads
 * end in make, which puts the row template, data source and delegate in place before the first
 * reload. When a touch ends, the touched row is read first, then its content, the current screen
 * and the delegate are called, and the engine's own handling runs last. The view also decides at
 * destruction whether its data source is deleted with it.
 */
#include "controls/QelTableView.h"

#include <cmath>

#include "controls/QelCCControlDynamicTableViewDataSource.h"
#include "controls/QelCCControlDynamicTableViewDelegate.h"
#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"
#include "frame/GameConfiguration.h"
#include "screens/ZelvaroScreen.h"
#include "screens/ZelvaroTableCell.h"

namespace {

// Null when there is no current screen or when it is not a ZelvaroScreen, so callers must check.
ZelvaroScreen* currentScreen() {
    return dynamic_cast<ZelvaroScreen*>(
        Zelvaro::GameConfiguration::sharedGameConfiguration()->getCurrentScreen());
}

}  // namespace

QelTableView* QelTableView::create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                                   QelCCControlDynamicTableViewDelegate* delegate) {
    return make(dataSource, viewSize, delegate, nullptr);
}

QelTableView* QelTableView::create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                                   QelCCControlDynamicTableViewDelegate* delegate, engine::Node* cellProxy) {
    return make(dataSource, viewSize, delegate, cellProxy);
}

QelTableView* QelTableView::make(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                                 QelCCControlDynamicTableViewDelegate* delegate, engine::Node* cellProxy) {
    auto* view = new QelTableView();
    if (!view->initWithViewSize(viewSize)) {
        // The data source has not been handed over yet, so on this path it stays with the caller.
        view->release();
        return nullptr;
    }
    view->autorelease();
    if (cellProxy != nullptr) {
        engine::Layer* rowTemplate = engine::Layer::create();
        if (rowTemplate != nullptr) {
            // The template takes its width from the view and its height from the proxy: a view 600
            // wide and a proxy 80 high give 600 by 80. The proxy itself is not kept.
            rowTemplate->setContentSize(engine::Size(viewSize.width, cellProxy->getContentSize().height));
            view->m_cellTemplate = rowTemplate;
        }
    }
    view->setTouchEnabled(true);
    view->setDataSource(dataSource);
    view->m_delegate = delegate;
    view->setTableViewDelegate(delegate);
    view->setVerticalFillOrder(VerticalFillOrder::TopDown);
    // Must come after the setters above, so that whatever the reload calls finds the source,
    // delegate, template and fill order in place.
    view->reloadData();
    return view;
}

bool QelTableView::initWithViewSize(const engine::Size& size, engine::Node* container) {
    if (!engine::TableView::initWithViewSize(size, container)) return false;
    engine::TableView::setTouchPriority(kDefaultTouchPriority);
    return true;
}

QelTableView::~QelTableView() {
    engine::TableViewDataSource* source = getDataSource();
    // Detached before the delete, so that the base class destructor, which runs afterwards, is not
    // left with a pointer to a deleted source.
    setDataSource(nullptr);
    // One owner: an engine object (a screen that is its own data source) owns itself.
    if (m_ownsDataSource && dynamic_cast<engine::Ref*>(source) == nullptr) delete source;
}

bool QelTableView::isTapped(engine::Touch* touch) const {
    if (touch == nullptr) return false;
    const engine::Point local = convertTouchToNodeSpace(touch);
    const engine::Size size = boundingBox().size;
    return engine::Rect(0.f, 0.f, size.width, size.height).containsPoint(local);
}

void QelTableView::setCellsOpacity(float opacity, bool) {
    auto* source = dynamic_cast<QelCCControlDynamicTableViewDataSource*>(getDataSource());
    if (source == nullptr) return;
    // Clamped before the cast, because converting a negative or too large float to unsigned is
    // undefined. 300 gives 255, -5 gives 0, and infinity or NaN gives 0.
    const float clamped = std::isfinite(opacity) ? std::fmin(255.f, std::fmax(0.f, opacity)) : 0.f;
    const unsigned value = static_cast<unsigned>(clamped);
    const unsigned count = source->numberOfCellsInTableView(this);
    for (unsigned i = 0; i < count; ++i) {
        engine::TableViewCell* row = source->tableCellAtIndex(this, i);
        if (row == nullptr) continue;
        // Rows whose tagged child is missing or is not a ZelvaroTableCell are passed over.
        if (auto* cell = dynamic_cast<ZelvaroTableCell*>(row->getChildByTag(CELL_CONTENT_NODE_TAG)))
            cell->fadeTo(value, 0.25f);
    }
}

void QelTableView::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    engine::TableView::ccTouchMoved(touch, event);
}

void QelTableView::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    engine::RefPtr<QelTableView> self(this);
    // Taken before any handler runs, since handlers may change which row the table holds as
    // touched.
    engine::RefPtr<engine::TableViewCell> row(getTouchedCell());
    engine::RefPtr<engine::Node> content(row ? row->getChildByTag(CELL_CONTENT_NODE_TAG) : nullptr);
    QelCCControlDynamicTableViewDelegate* delegate = m_delegate;
    // Null when the delegate is not an engine object; such a delegate is not held and must outlive
    // the chain by other means.
    engine::RefPtr<engine::Ref> delegateObject(dynamic_cast<engine::Ref*>(delegate));
    if (row) {
        // Read once, so the comparison with the delegate further down still uses the screen that
        // was current when the tap ended, even if a handler has switched screens.
        ZelvaroScreen* screen = currentScreen();
        // Held too: a handler may replace the scene and so let the screen go mid-chain.
        engine::RefPtr<ZelvaroScreen> keepScreen(screen);
        // A row without content skips the content and screen steps but still reaches the delegate.
        if (content) {
            if (auto* layer = dynamic_cast<engine::Layer*>(content.get())) layer->ccTouchEnded(touch, event);
            auto* cell = dynamic_cast<ZelvaroTableCell*>(content.get());
            if (screen != nullptr && cell != nullptr) screen->handleTapOnCellOfTable(cell, this, touch);
        }
        if (delegate != nullptr) {
            delegate->handleTableCellTouched(this, row.get(), touch);
            auto* delegateScreen = dynamic_cast<ZelvaroScreen*>(delegate);
            // A delegate that is itself the current screen does not get these two extra callbacks.
            if (delegateScreen != nullptr && delegateScreen != screen) {
                delegate->callbackTapOnTableAndCell(touch, this, row.get());
                delegate->callbackTapOnTableAndCell(this, row.get());
            }
        }
    }
    // Runs for touches without a row too. The self reference above keeps the view alive up to this
    // call.
    engine::TableView::ccTouchEnded(touch, event);
}

void QelTableView::registerWithTouchDispatcher() {
    engine::TouchDispatcher::getInstance()->addTargetedDelegate(this, getTouchPriority(), false);
}

void QelTableView::setTouchEnabled(bool enabled) {
    engine::TableView::setTouchEnabled(enabled);
}

void QelTableView::onEnter() {
    engine::TableView::onEnter();
}

void QelTableView::onExit() {
    engine::TableView::onExit();
    // Takes the view off the dispatcher on every exit, whether or not touches are enabled at that
    // moment.
    engine::TouchDispatcher::getInstance()->removeDelegate(this);
}
