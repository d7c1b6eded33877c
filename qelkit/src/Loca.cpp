/*
 * Looks up display texts by key in a plist dictionary that is read on first use and then shared by
 * the whole process. The file comes from the first localized path of ResourceManager, so paths and
 * localization have to be set up before a lookup can succeed. A loaded table stays until it is
 * reset, even if the paths change later.
 */
#include "qelkit/Loca.h"

#include <memory>

#include "engine/JniHelper.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Value.h"
#include "qelkit/ResourceManager.h"

namespace qelkit {

namespace {

constexpr const char* kTag = "qelkit";

/// The process-wide table; null until loaded.
std::unique_ptr<engine::Value>& table() {
    static std::unique_ptr<engine::Value> loaded;
    return loaded;
}

void loadTable() {
    const auto& paths = ResourceManager::getInstance()->getLocalizedPathes();
    // Without a localized folder in front the table stays null, so the next lookup tries again.
    if (paths.empty() || paths.front().rfind(".lproj") == std::string::npos) return;
    std::string path = paths.front() + "/Localizable.strings.plist";
    engine::logPrint(engine::LogPriority::Debug, kTag, "+++++++++ using LocaPath: %s", path.c_str());
    // A missing file still leaves an empty table, which stops later lookups from searching for it
    // again.
    auto loaded = std::make_unique<engine::Value>(engine::Value::Dictionary{});
    if (ResourceManager::getInstance()->fileExists(path)) {
        engine::Value read = engine::Plist::readDictionaryFromFile(path);
        if (read.isDictionary()) *loaded = std::move(read);
    } else {
        engine::logPrint(engine::LogPriority::Debug, kTag, "Loca file not found: %s", path.c_str());
    }
    table() = std::move(loaded);
}

}  // namespace

std::string Loca::getLocalizedString(std::string key) {
    if (!table()) loadTable();

    // Strips the first opening and the last closing angle bracket before the lookup; a miss
    // returns the key with its brackets.
    std::string normalised = key;
    if (auto open = normalised.find('<'); open != std::string::npos) normalised.erase(open, 1);
    if (auto close = normalised.rfind('>'); close != std::string::npos) normalised.erase(close, 1);

    if (table()) {
        const engine::Value* entry = table()->find(normalised);
        if (entry && entry->isString()) return entry->asString();
    }
    engine::logPrint(engine::LogPriority::Debug, kTag,
                     "Localization::getLocalizedString for key '%s' failed!!!", key.c_str());
    return key;
}

std::string Loca::getLocalizedLanguage() {
    return getCurrentLanguageRegionJNI();
}

std::string Loca::getApplicationRootDirectory() {
    return "/data/data/com.trenmoor.dunmarsh";
}

void Loca::resetTable() {
    table().reset();
}

}  // namespace qelkit

extern "C" const char* getCurrentLanguageRegionJNI() {
    // One holder per thread: the web-API worker asks for the language too.
    thread_local std::string language;
    language = engine::JniHelper::callStaticStringMethod("com/trenmoor/qelkit/QelKitJNIStatic",
                                                         "getCurrentLanguageRegion", "()Ljava/lang/String;");
    // The pointer is good only until the same thread calls again, so copy the text at once.
    return language.c_str();
}
