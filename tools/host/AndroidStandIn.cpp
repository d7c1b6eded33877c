/*
 * Fills a Java test host with scripted answers, so that library code which calls Android through
 * JNI meets an invented phone and store. start() makes sure of the VM, resets the host and sets
 * the phone's answers; scriptStore() comes after it and adds offers and purchase results. The
 * other methods read back, through the library's own wrappers or from the host's record of calls.
 */
#include "AndroidStandIn.h"

#include <optional>
#include <string>
#include <vector>

#include "frame/SignalStrength.h"
#include "qelkit/Loca.h"
#include "standin/JvmTestHost.h"

bool AndroidStandIn::start(const Phone& phone, std::string& error) {
    using standin::JvmTestHost;
    if (!JvmTestHost::vm()) {
        error = "cannot create the Java VM for the Android stand-in (is openjdk-17-jdk-headless installed?)";
        return false;
    }
    JvmTestHost::reset();
    JvmTestHost::setString("QelKitJNIStatic.getCurrentLanguageRegion", phone.language);
    JvmTestHost::setInt("QelKitJNIStatic.getSignalStrength", phone.signalBars);
    // The slots go by position: the third stays nullopt instead of being left out, so that the
    // birthday remains the fourth.
    JvmTestHost::setStrings(
        "GameHelperJNI.getUserDetails",
        std::vector<std::optional<std::string>>{phone.userName, phone.email, std::nullopt, phone.birthday});
    return true;
}

void AndroidStandIn::scriptStore(const std::string& settlementAddress, const std::string& settlementKey,
                                 const std::string& caFile) {
    using standin::JvmTestHost;
    // The last field of an offer is its key in the web API's "products" (addStoreProducts() in
    // EmbeddedServers.cpp), where "chips.5000" holds 5000 chips. Change both places together.
    JvmTestHost::addOffer({"chips-5000-starter", "5,000 chips", "0,99 €", "", "chips.5000"});
    JvmTestHost::addOffer({"chips-25000-table", "25,000 chips", "3,99 €", "4,99 €", "chips.25000"});
    JvmTestHost::addOffer({"gold-10-pouch", "10 gold", "1,99 €", "", "gold.10"});
    JvmTestHost::addOffer({"gold-50-chest", "50 gold", "7,99 €", "", "gold.50"});
    JvmTestHost::setString("BillingJNI.doPurchaseIAPItem", "bought");
    JvmTestHost::setStrings("BillingJNI.settlement", std::vector<std::optional<std::string>>{
                                                         settlementAddress, settlementKey, caFile});
}

std::string AndroidStandIn::deviceLanguage() {
    return qelkit::Loca::getLocalizedLanguage();
}

int AndroidStandIn::signalBars() {
    return SignalStrength::fetchBars();
}

std::size_t AndroidStandIn::callCount() {
    return standin::JvmTestHost::calls().size();
}

std::size_t AndroidStandIn::settlementsEnded() {
    return standin::JvmTestHost::calls("settled").size();
}

std::string AndroidStandIn::lastSettlementStatus() {
    const auto settled = standin::JvmTestHost::calls("settled");
    // The status is the second argument of the call and may be null, so both its presence and its
    // value are checked before it is read.
    if (settled.empty() || settled.back().args.size() < 2 || !settled.back().args[1]) return {};
    return *settled.back().args[1];
}
