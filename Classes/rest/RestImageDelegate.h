#pragma once

namespace engine {
class HttpResponse;
}
class RestImage;

/// How a picture loaded by URL reports to its owner (every screen, popup and list row). A picture
/// holds one reference on its delegate, through delegateRetain and delegateRelease, while it has it.
class RestImageDelegate {
  public:
    virtual void delegateRetain() = 0;
    virtual void delegateRelease() = 0;
    /// The picture now shows its texture. Making it visible (opacity 255) is the delegate's choice.
    virtual bool handleRestImageLoaded(RestImage* image) = 0;
    /// The download failed; the response carries the HTTP status.
    virtual void handleRestImageLoadingError(RestImage* image, engine::HttpResponse* response) = 0;
    /// Never called by the picture itself.
    virtual bool handleRestImageLoadingErrorBuffer(RestImage* image, engine::HttpResponse* response) {
        (void)image;
        (void)response;
        return false;
    }

  protected:
    ~RestImageDelegate() = default;
};
