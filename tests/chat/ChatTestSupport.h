#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FrameLoop.h"
#include "chat/XMPPNotificationCenter.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Thread.h"
#include "frame/GameNodeActionDistributor.h"

namespace chattest {

using namespace std::chrono_literals;

/// One engine frame of 1/60 s.
inline void frame() {
    zelvaro::test::runFrame();
}

/// A running scene and the main-thread queue, so that hand-overs from other threads are delivered.
inline void prepareEngine() {
    zelvaro::test::ensureRunningScene();
    GameNodeActionDistributor::installAsMainThreadQueue();
    XMPPNotificationCenter::sharedNotificationCenter();
    frame();
}

/// Runs frames until the condition holds; false after the time-out.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    return zelvaro::test::runFramesUntil(condition, timeout, 2ms);
}

/// Records what the XMPP centre posts: the notification names in order, the objects (retained)
/// and whether each arrived on the main thread.
class XMPPRecorder : public engine::Ref {
  public:
    std::vector<std::string> names;
    std::vector<engine::RefPtr<engine::Ref>> objects;
    bool allOnMainThread = true;

    static engine::RefPtr<XMPPRecorder> make() {
        return engine::RefPtr<XMPPRecorder>::adopt(new XMPPRecorder());
    }

    void observe(xmppType::type kind) {
        XMPPNotificationCenter::sharedNotificationCenter()->addObserverForPacket(
            this,
            [this, kind](engine::Ref* object) {
                allOnMainThread = allOnMainThread && engine::isMainThread();
                names.push_back(buildXmppTypeString(kind));
                objects.emplace_back(object);
            },
            kind, nullptr);
    }
    void observeAll() {
        for (auto kind :
             {xmppType::FriendshipSuccess, xmppType::ItemNotify, xmppType::Mission, xmppType::MoneyUpdate,
              xmppType::Reward, xmppType::UserLevel, xmppType::JoinMe, xmppType::TableChat})
            observe(kind);
    }
    void leave() { XMPPNotificationCenter::sharedNotificationCenter()->removeAllObservers(this); }
    template <class T>
    T* last() const {
        return objects.empty() ? nullptr : static_cast<T*>(objects.back().get());
    }
};

}  // namespace chattest
