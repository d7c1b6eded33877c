#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/Ref.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
class Texture2D;
}  // namespace engine
class RestImage;

/// The base of a picture source that downloads pictures one at a time and keeps every downloaded
/// texture by URL, so a picture shown again needs no new download. A RestImage made with a loader
/// asks the buffer first and otherwise queues its request here; the derived class serves the
/// queue (sends the front entry, and on completion hands the response to the entry's picture,
/// buffers what it returns, pops the entry and sends the next). Main thread only.
class BufferedImageLoader : public engine::Ref {
  public:
    /// One queued download. The entry keeps its picture and its request alive until it is served.
    struct Entry {
        engine::RefPtr<RestImage> image;
        engine::RefPtr<engine::HttpRequest> request;
    };

    virtual bool getAbortLoadingImages() const { return m_abortLoadingImages; }
    virtual void setAbortLoadingImages(bool abort) { m_abortLoadingImages = abort; }
    /// Completion of a queued download (the selector of every buffered request). The base does
    /// nothing.
    virtual void handleImageLoaded(engine::HttpClient* client, engine::HttpResponse* response);
    virtual void queueRequest(RestImage* image, engine::HttpRequest* request) = 0;
    virtual void loadNextBufferedImage() = 0;
    virtual void clearBufferedImageLoaderQueue() = 0;

    /// The texture buffered under exactly that URL, or null.
    engine::Texture2D* getTextureFromBufferForUrl(const std::string& url) const;
    /// Retains the texture and keeps it under the URL, replacing (and releasing) an earlier one.
    void addTextureWithUrlToBuffer(engine::Texture2D* texture, const std::string& url);
    /// Removes the front entry: the download that has just been served.
    void popLastRequest();
    /// Empties the queue (clearBufferedImageLoaderQueue) and releases every buffered texture.
    void clearImageBuffer();

    std::size_t getQueueSize() const { return m_requestQueue.size(); }
    std::size_t getBufferSize() const { return m_textureBuffer.size(); }

  protected:
    BufferedImageLoader() = default;
    ~BufferedImageLoader() override;

    bool m_abortLoadingImages = false;
    std::deque<std::unique_ptr<Entry>> m_requestQueue;
    std::map<std::string, engine::RefPtr<engine::Texture2D>> m_textureBuffer;
};
