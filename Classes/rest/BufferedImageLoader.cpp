/*
 * Keeps downloaded textures by URL, next to a queue of requests; the response handler here does
 * nothing.
 */
#include "rest/BufferedImageLoader.h"

#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Texture2D.h"
#include "rest/RestImage.h"

BufferedImageLoader::~BufferedImageLoader() = default;

void BufferedImageLoader::handleImageLoaded(engine::HttpClient*, engine::HttpResponse*) {}

engine::Texture2D* BufferedImageLoader::getTextureFromBufferForUrl(const std::string& url) const {
    auto it = m_textureBuffer.find(url);
    return it == m_textureBuffer.end() ? nullptr : it->second.get();
}

// A null texture is ignored, and a known URL gets its texture replaced.
void BufferedImageLoader::addTextureWithUrlToBuffer(engine::Texture2D* texture, const std::string& url) {
    if (!texture) return;
    m_textureBuffer[url] = texture;
}

// Takes the entry at the front; an empty queue stays untouched.
void BufferedImageLoader::popLastRequest() {
    if (!m_requestQueue.empty()) m_requestQueue.pop_front();
}

void BufferedImageLoader::clearImageBuffer() {
    clearBufferedImageLoaderQueue();
    m_textureBuffer.clear();
}
