#pragma once

#include <string>

#include "engine/HttpRequest.h"
#include "engine/Ref.h"

namespace engine {

/// The outcome of an HttpRequest: success (a transfer that completed with a status below 400),
/// the status code (0 when no reply was read), the body and, on failure, a short error text. It
/// keeps its request, and so the request's URL and tag.
class HttpResponse : public Ref {
  public:
    /// A response for `request` (retained), with its birth reference: the client makes it on its
    /// worker and hands it to the main thread.
    static HttpResponse* createForRequest(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return m_request.get(); }
    bool isSucceed() const { return m_succeed; }
    long getResponseCode() const { return m_code; }
    const std::string& getResponseData() const { return m_data; }
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool ok) { m_succeed = ok; }
    void setResponseCode(long code) { m_code = code; }
    std::string& responseData() { return m_data; }
    void setErrorBuffer(std::string error) { m_error = std::move(error); }

  private:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}

    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_code = 0;
    std::string m_data;
    std::string m_error;
};

}  // namespace engine
