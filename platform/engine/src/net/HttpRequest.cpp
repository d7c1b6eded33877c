/*
 * Holds who is to be told when a request completes: either a target with a selector, or a
 * callable. Setting one kind clears the other, and complete() uses the handler up.
 */
#include "engine/HttpRequest.h"

#include "engine/HttpResponse.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    // The caller has to retain the request to keep it beyond the autorelease pool.
    request->autorelease();
    return request;
}

HttpRequest::~HttpRequest() {
    dropTarget();
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
    // Retained before the old target is dropped, so setting the same target again cannot destroy
    // it in between.
    if (target) target->retain();
    dropTarget();
    m_target = target;
    m_selector = selector;
    m_callback = nullptr;
}

void HttpRequest::setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> callback) {
    dropTarget();
    m_callback = std::move(callback);
}

void HttpRequest::complete(HttpClient* client, HttpResponse* response) {
    // Taken out first: the callback may drop the last reference of its target, or set a new one.
    Ref* target = std::exchange(m_target, nullptr);
    SEL_HttpResponse selector = std::exchange(m_selector, nullptr);
    auto callback = std::exchange(m_callback, nullptr);
    if (target && selector) (target->*selector)(client, response);
    if (callback) callback(client, response);
    if (target) target->release();
}

void HttpRequest::dropTarget() {
    if (m_target) std::exchange(m_target, nullptr)->release();
    m_selector = nullptr;
}

}  // namespace engine
