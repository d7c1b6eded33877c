#include "AndroidStandIn.h"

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
    JvmTestHost::setStrings(
        "GameHelperJNI.getUserDetails",
        std::vector<std::optional<std::string>>{phone.userName, phone.email, std::nullopt, phone.birthday});
    return true;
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
