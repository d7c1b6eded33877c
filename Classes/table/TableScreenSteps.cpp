/*
 * Brings the player to a table and fills the table banners. There are two ways in: startTransition
 * creates a transition that later reports to its delegate, while goToTourney swaps the scene
 * directly. A transition's extra reference is given up either by enterTable, which also makes it
 * the running scene, or by releaseTransition, so only one of the two may be called for it. Both
 * ways in set the table id before join(), which is forwarded to m_gameSteps.
 */
#include "table/TableScreenSteps.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "frame/SessionValues.h"
#include "game/Table.h"
#include "table/TableMessageScreen.h"
#include "table/TableScreenTransition.h"
#include "utils/GameUtils.h"

void TableScreenSteps::standUp() {
    if (m_gameSteps != nullptr) m_gameSteps->standUp();
}

unsigned TableScreenSteps::minimumBuyIn() const {
    // Without game steps the answer is 0, which a caller cannot tell from a real minimum of 0.
    return m_gameSteps != nullptr ? m_gameSteps->minimumBuyIn() : 0;
}

void TableScreenSteps::clear() {
    if (m_gameSteps != nullptr) m_gameSteps->clear();
}

void TableScreenSteps::join() {
    if (m_gameSteps != nullptr) m_gameSteps->join();
}

void TableScreenSteps::startTransition(float seconds, unsigned tableId,
                                       TableScreenTransitionDelegate* delegate) {
    // The delegate is told on the reply and releases the transition then.
    (void)TableScreenTransition::create(seconds, tableId, delegate);
}

void TableScreenSteps::goToTourney() {
    auto* session = SessionValues::sharedSessionValues();
    Table* table = Table::sharedTable();
    table->tourneySettings.tourneyId = session->currentTourneyId;
    table->tourneySettings.isTourney = true;
    engine::Node* screen =
        Zelvaro::GameUtils::sharedGameUtils()->readNodeFromCCBI(TableScreenTransition::kTableScreenFile);
    if (screen == nullptr) return;
    // Written only once the screen has been read, so a failed read keeps the former table id, and
    // before join() at the end.
    table->tableId = session->currentTableId;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(screen);
    engine::Director::getInstance()->replaceScene(scene);
    join();
}

void TableScreenSteps::enterTable(TableScreenTransition* transition) {
    if (transition == nullptr) return;
    // A transition by id names its table; the random kind (id 0) wrote its choice already.
    if (transition->getGameId() != 0) Table::sharedTable()->tableId = transition->getGameId();
    engine::Director::getInstance()->replaceScene(transition);
    join();
    // Must stay the last use of the transition, as this may drop its final reference.
    transition->release();
}

void TableScreenSteps::releaseTransition(TableScreenTransition* transition) {
    if (transition != nullptr) transition->release();
}

void TableScreenSteps::fillJoinMeBanner(engine::Node* banner, XMPPJoinMesMessage* message,
                                        MessageBoxPopupDialogDelegate* dialogDelegate) {
    auto* screen = dynamic_cast<TableMessageScreen*>(banner);
    // A null banner or one of another class is left untouched.
    if (screen == nullptr) return;
    screen->initWithJoinMeMessage(message);
    screen->setMessageBoxPopupDialogDelegate(dialogDelegate);
}

void TableScreenSteps::fillTourneyStartBanner(engine::Node* banner, int tourneyId, const std::string& title,
                                              const std::string& headline) {
    // The pointers are valid only as long as the caller's strings, which covers this call.
    if (auto* screen = dynamic_cast<TableMessageScreen*>(banner))
        screen->initWithTourneyStart(tourneyId, title.c_str(), headline.c_str());
}
