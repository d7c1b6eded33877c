#pragma once

#include <chrono>

#include "FrameLoop.h"
#include "engine/HttpClient.h"
#include "rest/RestCommunication.h"

namespace zelvaro::test {

/// Runs frames until the web-API client has nothing queued and no picture is in transfer, then three
/// more so that their replies have been handed to the main thread: a simulator stopped afterwards is
/// never stopped under a transfer. False when that did not happen within the time-out.
inline bool drainWebApiClient(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto* client = RestCommunication::sharedRestCommunication();
    auto* pictures = engine::HttpClient::getInstance();
    const bool drained = runFramesUntil(
        [client, pictures] {
            return client->getPostQueue().empty() && client->getGetQueue().empty() &&
                   pictures->getPendingCount() == 0;
        },
        timeout);
    for (int i = 0; i < 3; ++i) runFrame();
    return drained;
}

}  // namespace zelvaro::test
