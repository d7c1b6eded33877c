/*
 * Makes the response for a request; the caller owns its reference.
 */
#include "engine/HttpResponse.h"

namespace engine {

HttpResponse* HttpResponse::createForRequest(HttpRequest* request) {
    return new HttpResponse(request);
}

}  // namespace engine
