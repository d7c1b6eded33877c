/*
 * Holds the replaceable sources behind the table screen: web client, clock and gift lookup. The
 * setters change process-wide state, so a replacement stays in force for all callers until it is
 * reset.
 */
#include "table/TableServices.h"

#include <chrono>

#include "rest/RestCommunication.h"

namespace {
// Borrowed pointer: whoever sets a client must reset it before destroying that client.
RestCommunication* g_rest = nullptr;

double systemNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

std::function<double()>& currentClock() {
    // Built on first use, so it is ready even for a caller running during static initialisation.
    static std::function<double()> current = &systemNow;
    return current;
}

TableServices::TableGiftLookup& giftLookup() {
    static TableServices::TableGiftLookup lookup;
    return lookup;
}
}  // namespace

RestCommunication& TableServices::rest() {
    return g_rest ? *g_rest : *RestCommunication::sharedRestCommunication();
}

void TableServices::setRestCommunication(RestCommunication* rest) {
    g_rest = rest;
}

double TableServices::now() {
    return currentClock()();
}

void TableServices::setClock(std::function<double()> next) {
    // An empty std::function would throw when now() calls it, hence the fallback to the system
    // clock.
    currentClock() = next ? std::move(next) : std::function<double()>(&systemNow);
}

RestStructDefinition::ShopItem TableServices::tableGiftWithId(int id) {
    return giftLookup() ? giftLookup()(id) : RestStructDefinition::ShopItem{};
}

void TableServices::setTableGiftLookup(TableGiftLookup lookup) {
    giftLookup() = std::move(lookup);
}
