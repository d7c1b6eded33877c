#include "frame/MainThreadCall.h"

#include "frame/GameNodeActionDistributor.h"

MainThreadCall* MainThreadCall::createRetained(std::function<void()> function) {
    return new MainThreadCall(std::move(function));
}

void MainThreadCall::post(std::function<void()> function) {
    MainThreadCall* call = createRetained(std::move(function));
    GameNodeActionDistributor::sharedGameNodeActionDistributor()->addAction(call);
    call->release();
}

void MainThreadCall::post(engine::Ref* target, std::function<void()> function) {
    if (!function) return;
    // The reference goes with the function, right after it has run.
    post([held = engine::RefPtr<engine::Ref>(target), function = std::move(function)] { function(); });
}

void MainThreadCall::update(float /*t*/) {
    // Run once, and let go of what the function holds as soon as it has run.
    if (auto function = std::move(m_function)) function();
    m_function = nullptr;
}
