#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

/// Completion selector: called on the main thread with the client and the response.
using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);
#define httpresponse_selector(_SELECTOR) static_cast<::engine::SEL_HttpResponse>(&_SELECTOR)

/// One HTTP request for the picture client: URL, method, headers, body and a tag, and whom to tell
/// when it completes. The request keeps its target alive (one reference) until the completion has
/// been delivered, so a target that its owner dropped meanwhile still receives it.
class HttpRequest : public Ref {
  public:
    enum class Type { Get, Post, Put, Delete };

    /// A new request, pending release.
    static HttpRequest* create();

    void setUrl(std::string url) { m_url = std::move(url); }
    const std::string& getUrl() const { return m_url; }
    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    /// Header lines, "Name: value".
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setRequestData(std::string body) { m_body = std::move(body); }
    const std::string& getRequestData() const { return m_body; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    const std::string& getTag() const { return m_tag; }

    /// Calls `(target->*selector)(client, response)` on completion; the target is retained until then.
    void setResponseCallback(Ref* target, SEL_HttpResponse selector);
    /// Calls `callback(client, response)` on completion.
    void setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> callback);

    /// Delivers the completion once and lets go of the target. Main thread (the client calls it).
    void complete(HttpClient* client, HttpResponse* response);

  protected:
    ~HttpRequest() override;

  private:
    HttpRequest() = default;
    void dropTarget();

    std::string m_url;
    Type m_type = Type::Get;
    std::vector<std::string> m_headers;
    std::string m_body;
    std::string m_tag;
    Ref* m_target = nullptr;  // retained
    SEL_HttpResponse m_selector = nullptr;
    std::function<void(HttpClient*, HttpResponse*)> m_callback;
};

}  // namespace engine
