/*
 * Builds a cross-fade to the table screen and, when created for a table id, looks that table up in
 * the server's table list. The reply runs through receivedTableList, getGame and joinTable, which
 * copies the table's id, blinds and buy-in limits into the shared Table before telling the
 * delegate; an id that is not listed is reported to it as a failure. The fade is not started here:
 * that is left to whoever receives the transition, who must also release the extra reference taken
 * in create.
 */
#include "table/TableScreenTransition.h"

#include "engine/Scene.h"
#include "frame/SessionValues.h"
#include "game/Table.h"
#include "net/PacketPokerTable.h"
#include "net/TCPCommunication.h"
#include "net/TCPNotificationCenter.h"
#include "qelkit/Loca.h"
#include "screens/TableScreenTransitionDelegate.h"
#include "utils/GameUtils.h"

TableScreenTransition* TableScreenTransition::create(float duration, unsigned gameId,
                                                     TableScreenTransitionDelegate* delegate) {
    engine::Node* screen = readTableScreen();
    if (screen == nullptr) return nullptr;
    auto* transition = new TableScreenTransition();
    if (!transition->initWithTableScreen(duration, screen, gameId, delegate)) {
        // Autorelease has not been called yet, so this gives up the only reference and destroys
        // the object.
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    // Counted through: new gives 1, autorelease promises one later decrement, and this retain
    // makes 2. After the pool drains, 1 remains for the receiver to release.
    transition->retain();
    transition->fetchTableList();
    return transition;
}

// Takes a screen that is already loaded and sends no list request. The game id stays 0, which
// enterTable reads as a table chosen beforehand.
TableScreenTransition* TableScreenTransition::create(float duration, engine::Node* tableScreen,
                                                     TableScreenTransitionDelegate* delegate) {
    if (tableScreen == nullptr) return nullptr;
    auto* transition = new TableScreenTransition();
    if (!transition->initWithTableScreen(duration, tableScreen, 0, delegate)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    transition->retain();
    return transition;
}

TableScreenTransition::~TableScreenTransition() {
    // The registered callback captures this, so it must not outlive the object.
    TCPNotificationCenter::sharedNotificationCenter()->removeObserverForPacket(this, packetType::TableList);
    // If onEnter never ran, the table screen was never shown and no scene change will clean it up,
    // so it is done here.
    if (!m_entered && getInScene() != nullptr) getInScene()->cleanup();
}

bool TableScreenTransition::initWithTableScreen(float duration, engine::Node* tableScreen, unsigned gameId,
                                                TableScreenTransitionDelegate* delegate) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return false;
    scene->addChild(tableScreen);
    // Id and delegate are stored only after this succeeds.
    if (!initWithDuration(duration, scene)) return false;
    m_gameId = gameId;
    m_delegate = delegate;
    return true;
}

engine::Node* TableScreenTransition::readTableScreen() {
    return Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(kTableScreenFile);
}

engine::Node* TableScreenTransition::getTableScreen() const {
    engine::Scene* scene = getInScene();
    if (scene == nullptr || scene->getChildren().empty()) return nullptr;
    // The table screen is the first child, since initWithTableScreen adds it to a new scene.
    return scene->getChildren().front();
}

void TableScreenTransition::onEnter() {
    m_entered = true;
    engine::TransitionCrossFade::onEnter();
}

void TableScreenTransition::stopObservingTableList() {
    TCPNotificationCenter::sharedNotificationCenter()->removeObserverForPacket(this, packetType::TableList);
}

void TableScreenTransition::fetchTableList() {
    auto* centre = TCPNotificationCenter::sharedNotificationCenter();
    // Earlier registrations of this object go first, so one reply is handled once. The new one is
    // in place before the request is sent.
    centre->removeAllObservers(this);
    centre->observe<packetType::TableList>(
        this, [this](PacketPokerTableList* packet) { receivedTableList(packet); });
    TCPCommunication::sharedTCPCommunication()->sendTableSelect("filter");
}

void TableScreenTransition::receivedTableList(TCPBasePacket* packet) {
    // The delegate gives up its reference while it is told.
    engine::RefPtr<TableScreenTransition> keep(this);
    // One reply is enough; a later table list must not join a second time.
    stopObservingTableList();
    std::vector<Choice> choices;
    // A packet of another type leaves the choices empty, which ends in the failure report.
    if (auto* list = dynamic_cast<PacketPokerTableList*>(packet)) list->createPacketListFromStructs(choices);
    joinTable(getGame(m_gameId, choices));
}

TableScreenTransition::Choice TableScreenTransition::getGame(unsigned gameId,
                                                             const std::vector<Choice>& choices) {
    for (const Choice& choice : choices)
        if (choice.table && choice.table->get<PacketPokerTable::kTableId>() == gameId) return choice;
    // The empty choice has no table, and joinTable takes that as not found.
    return Choice();
}

void TableScreenTransition::joinTable(const Choice& choice) {
    if (!choice.table) {
        reportFailure(getJoinTableErrorMessage());
        return;
    }
    Table* table = Table::sharedTable();
    table->tableId = choice.table->get<PacketPokerTable::kTableId>();
    table->bettingStructure.smallBlind = static_cast<std::uint32_t>(choice.smallBlind);
    table->bettingStructure.bigBlind = static_cast<std::uint32_t>(choice.bigBlind);
    table->bettingStructure.minBuyIn = static_cast<std::uint32_t>(choice.minBuyIn);
    table->bettingStructure.maxBuyIn = static_cast<std::uint32_t>(choice.maxBuyIn);
    SessionValues::sharedSessionValues()->currentTableId = table->tableId;
    // Told last, because the delegate may enter the table at once and needs the model and session
    // filled.
    if (m_delegate != nullptr) m_delegate->handleJoinTableSuccess(this);
}

void TableScreenTransition::reportFailure(const std::string& message) {
    // Without a delegate the failure goes unreported.
    if (m_delegate != nullptr) m_delegate->handleJoinTableFailed(this, message);
}

std::string TableScreenTransition::getJoinTableErrorMessage() {
    return qelkit::Loca::getLocalizedString("_tablejoin unknown table_");
}
