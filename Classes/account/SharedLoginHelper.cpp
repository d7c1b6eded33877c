#include "account/SharedLoginHelper.h"

SharedLoginHelper* SharedLoginHelper::create() {
    auto* helper = new SharedLoginHelper();
    helper->autorelease();
    return helper;
}

SharedLoginHelper::~SharedLoginHelper() = default;

void SharedLoginHelper::login(const std::string& /*email*/, const std::string& /*password*/) {}

void SharedLoginHelper::facebookLogin(const std::string& /*accessToken*/) {}

void SharedLoginHelper::cancelLogin() {}

void SharedLoginHelper::handleReceiveAuthToken(RestAuthToken* /*result*/) {}

void SharedLoginHelper::handleFacebookMobileLogin(RestAuthToken* /*result*/) {}

void SharedLoginHelper::handleFetchUser(RestUser* /*result*/) {}

void SharedLoginHelper::handleFetchStats(RestUserStats* /*result*/) {}

void SharedLoginHelper::handleFetchFriends(RestStatusObject* /*result*/) {}

void SharedLoginHelper::handleFetchPendingFriends(RestStatusObject* /*result*/) {}

void SharedLoginHelper::fetchData() {}

void SharedLoginHelper::checkFetchProgession() {}

void SharedLoginHelper::goToLobby(engine::Node* /*ignored*/) {}

void SharedLoginHelper::internalGoToLobby() {}
