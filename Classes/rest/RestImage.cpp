/*
 * Shows a picture fetched by URL or read from the app's resources where a placeholder sprite
 * stood. A load marks the picture busy, hides it and asks for a spinner, then goes straight to the
 * HTTP client or through the buffered loader's texture store and queue. The answer comes back
 * through onHttpRequestCompleted or getTextureFromData, which swap the texture and recompute the
 * scale. The scale the caller asked for is kept apart from the sprite's own, so that refit can
 * derive the latter afresh each time. The delegate hears of success or failure until cleanup drops
 * it.
 */
#include "rest/RestImage.h"

#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/IntervalActions.h"
#include "engine/LabelTTF.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "frame/SessionValues.h"
#include "rest/BufferedImageLoader.h"
#include "rest/RestImageDelegate.h"

namespace {

const char* kSpinnerKey = "RestImage.spinner";

std::function<void(engine::HttpRequest*)>& requestSender() {
    // Built on first use, so a sender can be set at any point of start-up. An empty function means
    // the engine's HTTP client.
    static std::function<void(engine::HttpRequest*)> sender;
    return sender;
}

}  // namespace

void RestImage::setRequestSender(std::function<void(engine::HttpRequest*)> sender) {
    requestSender() = std::move(sender);
}

RestImage* RestImage::createWithImageProxyAndCallbackTarget(engine::Sprite* placeholder,
                                                            RestImageDelegate* delegate) {
    if (!placeholder) return nullptr;
    auto* image = new RestImage();
    if (!image->initWithPlaceholder(placeholder, delegate)) {
        // Drops the reference from new; the destructor then gives back the delegate reference that
        // initWithPlaceholder had already taken.
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

RestImage* RestImage::createWithImageProxyCallbackTargetAndBufferedImageLoader(engine::Sprite* placeholder,
                                                                               RestImageDelegate* delegate,
                                                                               BufferedImageLoader* loader) {
    RestImage* image = createWithImageProxyAndCallbackTarget(placeholder, delegate);
    if (image) image->m_loader = loader;
    return image;
}

bool RestImage::initWithPlaceholder(engine::Sprite* placeholder, RestImageDelegate* delegate) {
    setRestImageDelegate(delegate);
    // A placeholder without a texture is allowed: the picture then starts as an empty sprite and
    // refit applies the plain user scale.
    const bool ok = placeholder->getTexture()
                        ? initWithTexture(placeholder->getTexture(), placeholder->getTextureRect())
                        : init();
    if (!ok) return false;
    setContentSize(placeholder->getContentSize());
    setAnchorPoint(placeholder->getAnchorPoint());
    setPosition(placeholder->getPosition());
    m_userScaleX = placeholder->getScaleX();
    m_userScaleY = placeholder->getScaleY();
    // Taken once from the placeholder in its scaled state; later pictures are fitted into this
    // box, whatever happens to the placeholder.
    m_boundingBox = placeholder->boundingBox();
    setScaleX(placeholder->getScaleX());
    setScaleY(placeholder->getScaleY());
    setZOrder(placeholder->getZOrder());
    refit();
    return true;
}

RestImage::~RestImage() {
    m_request.reset();
    if (m_spinner) {
        m_spinner->removeFromParentAndCleanup(true);
        m_spinner.reset();
    }
    stopAllActions();
    unscheduleAllSelectors();
    setRestImageDelegate(nullptr);
}

void RestImage::cleanup() {
    // After this a load that ends late finds no delegate and reports to nobody.
    setRestImageDelegate(nullptr);
    engine::Sprite::cleanup();
}

void RestImage::setRestImageDelegate(RestImageDelegate* delegate) {
    if (delegate == m_delegate) return;
    // Retaining the new delegate before releasing the old one keeps it alive if the old one held
    // its last reference. The early return above keeps the count at one per picture when the same
    // delegate is set twice.
    if (delegate) delegate->delegateRetain();
    if (m_delegate) m_delegate->delegateRelease();
    m_delegate = delegate;
}

// Loading.

void RestImage::beginLoad() {
    createSpinner();
    // Hidden until the delegate chooses to show it; nothing in this class raises the opacity
    // again.
    setOpacity(0);
    m_isBusy = true;
    m_isImageLoaded = false;
}

void RestImage::send(engine::HttpRequest* request) {
    if (requestSender())
        requestSender()(request);
    else
        engine::HttpClient::getInstance()->send(request);
}

void RestImage::loadImageAtURL(const std::string& base, const std::string& path, bool force) {
    // One load at a time: a call during a running load is dropped, not queued, and leaves m_url as
    // it was, which getTextureFromData relies on to match the response.
    if (m_isBusy) return;
    beginLoad();
    m_base = base;
    m_path = path;
    m_url = base + path + "?PHPSESSID=" + SessionValues::sharedSessionValues()->sessionKey;

    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setUrl(m_url);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setHeaders({"Content-Type: application/x-www-form-urlencoded"});

    if (!m_loader) {
        request->setResponseCallback(this, httpresponse_selector(RestImage::onHttpRequestCompleted));
        send(request.get());
        return;
    }
    // Even with a forced load the loader is asked, but its texture is then passed over and a new
    // request is queued.
    if (engine::Texture2D* buffered = m_loader->getTextureFromBufferForUrl(m_url); buffered && !force) {
        if (buffered != getTexture()) {
            setTexture(buffered);
            refit();
        }
        // The spinner asked for in beginLoad is called off before the next frame, so a buffered
        // picture shows none.
        handleImageLoaded();
        return;
    }
    // The response goes to the loader, not to this picture; the loader can hand it back through
    // getTextureFromData.
    request->setResponseCallback(m_loader, httpresponse_selector(BufferedImageLoader::handleImageLoaded));
    m_request = request;
    m_loader->queueRequest(this, request.get());
    // A size of 1 means this request is alone in the queue, so it has to be started here.
    if (m_loader->getQueueSize() == 1) m_loader->loadNextBufferedImage();
}

// Leaves m_base and m_path alone, so a later reload still repeats the last load made with a base
// and a path.
void RestImage::loadImageAtURL(const std::string& url, bool) {
    if (m_isBusy) return;
    beginLoad();
    m_url = url + "?PHPSESSID=" + SessionValues::sharedSessionValues()->sessionKey;
    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setUrl(m_url);
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setResponseCallback(this, httpresponse_selector(RestImage::onHttpRequestCompleted));
    send(request.get());
}

void RestImage::reload(bool force) {
    loadImageAtURL(m_base, m_path, force);
}

void RestImage::loadImageFromDevice(const std::string& name, bool) {
    m_isImageLoaded = true;
    // Named on engine::Node to bypass the override, which would overwrite the user scale; refit
    // sets the final scale below.
    engine::Node::setScale(1.f);
    const engine::FileData file =
        engine::FileUtils::getInstance().getFileData(name.empty() ? name : name.substr(1));
    if (!file) return;
    showTexture(file.bytes, name);
    handleImageLoaded();
    refit();
}

void RestImage::showTexture(const std::string& data, const std::string& key) {
    auto texture = engine::RefPtr<engine::Texture2D>::adopt(engine::Texture2D::createWithPngData(
        reinterpret_cast<const unsigned char*>(data.data()), data.size(), key));
    // A body that is no picture leaves the old texture; the load still completes.
    if (texture) setTexture(texture.get());
}

void RestImage::handleImageLoaded() {
    stopSpinner();
    m_isImageLoaded = true;
    // Cleared before the delegate is told, so the delegate may start another load from within its
    // callback.
    m_isBusy = false;
    if (m_delegate) m_delegate->handleRestImageLoaded(this);
}

void RestImage::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    stopSpinner();
    m_request.reset();
    // Also done ahead of the outcome, so a delegate told of an error can call reload at once. A
    // null response ends the load without a word to the delegate.
    m_isBusy = false;
    if (!response) return;
    if (response->isSucceed()) {
        engine::Node::setScale(1.f);
        // The texture key is the URL without its query, so it stays the same when the session key
        // changes.
        showTexture(response->getResponseData(), m_url.substr(0, m_url.find('?')));
        handleImageLoaded();
        refit();
    } else if (m_delegate) {
        m_delegate->handleRestImageLoadingError(this, response);
    }
}

engine::Texture2D* RestImage::getTextureFromData(engine::HttpResponse* response) {
    // A response for another URL is left untouched, spinner and texture included.
    if (!response || !response->getHttpRequest() || response->getHttpRequest()->getUrl() != m_url)
        return nullptr;
    stopSpinner();
    if (response->isSucceed()) {
        const engine::Texture2D* before = getTexture();
        showTexture(response->getResponseData(), m_url.substr(0, m_url.find('?')));
        refit();
        // The pointer differs only if the data decoded to a picture; otherwise null tells the
        // caller that there is no new texture to buffer.
        return getTexture() != before ? getTexture() : nullptr;
    }
    if (m_delegate) m_delegate->handleRestImageLoadingError(this, response);
    return nullptr;
}

// Spinner and error placeholder.

// Both schedule one call that applies the latest wish, so a load that starts and ends within one
// frame leaves no spinner behind.
void RestImage::createSpinner() {
    m_wantSpinner = true;
    // The wish is read when the call runs, not when it is scheduled, so the last of several start
    // and stop requests wins.
    scheduleOnce([this](float) { applySpinner(m_wantSpinner); }, kSpinnerKey, 0.f);
}

void RestImage::stopSpinner() {
    m_wantSpinner = false;
    scheduleOnce([this](float) { applySpinner(m_wantSpinner); }, kSpinnerKey, 0.f);
}

void RestImage::applySpinner(bool show) {
    // The old spinner goes first in either case, so there is at most one at a time.
    if (m_spinner) {
        m_spinner->removeFromParentAndCleanup(true);
        m_spinner.reset();
    }
    if (!show) return;
    engine::Sprite* spinner = engine::Sprite::create("spinner.png");
    if (!spinner) return;
    spinner->setPosition(getContentSize().width / 2.f, getContentSize().height / 2.f);
    addChild(spinner);
    // A full turn each second, without end, until the spinner is removed.
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 360.f)));
    m_spinner = spinner;
}

void RestImage::displayLoadingError(int code) {
    stopSpinner();
    // Only code 0 swaps the picture. A code of 404 keeps the current texture and just adds the
    // label "[404]".
    if (code == RestImageError::NotFound) {
        if (engine::Texture2D* missing = engine::TextureCache::getInstance()->addImage("404.png"))
            setTexture(missing);
    }
    auto* label =
        engine::LabelTTF::create("::Err::\n[" + std::to_string(code) + "]", "Open Sans Bold.ttf", 10.f);
    if (!label) return;
    label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.25f);
    addChild(label);
}

// Fitting.

void RestImage::setScaleMode(EScaleMode mode, bool fit) {
    m_scaleMode = mode;
    m_fit = fit;
    refit();
}

void RestImage::setScale(float scale) {
    m_userScaleX = m_userScaleY = scale;
    refit();
}

void RestImage::setScaleX(float scaleX) {
    m_userScaleX = scaleX;
    refit();
}

void RestImage::setScaleY(float scaleY) {
    m_userScaleY = scaleY;
    refit();
}

// Computes the sprite's scale from the user scale, the texture's shape and the box, never from the
// current scale, so repeated calls do not compound.
void RestImage::refit() {
    const engine::Texture2D* texture = getTexture();
    const float tw = texture ? texture->getContentSize().width : 0.f;
    const float th = texture ? texture->getContentSize().height : 0.f;
    const float bw = m_boundingBox.size.width;
    const float bh = m_boundingBox.size.height;
    // Without fitting, a texture or a real box, the user scale applies unchanged; the checks also
    // keep zero out of the divisions below.
    if (!m_fit || tw <= 0.f || th <= 0.f || bw <= 0.f || bh <= 0.f) {
        engine::Node::setScaleX(m_userScaleX);
        engine::Node::setScaleY(m_userScaleY);
        return;
    }
    // Both shapes are reduced to a shorter side of 1. A 200 by 100 texture gives t = (2, 1) and a
    // 100 by 100 box gives b = (1, 1), so r = (0.5, 1) and m = 0.5.
    const engine::Point t = tw >= th ? engine::Point(tw / th, 1.f) : engine::Point(1.f, th / tw);
    const engine::Point b = bw >= bh ? engine::Point(bw / bh, 1.f) : engine::Point(1.f, bh / bw);
    engine::Point r(b.x / t.x, b.y / t.y);
    if (r.x > 1.f) r.x = 1.f;
    if (r.y > 1.f) r = engine::Point(r.x / r.y, 1.f);
    const float m = std::min(r.x, r.y);
    // Continuing that example, the factors are 1 and 0.5: a node of the box's size is drawn 100 by
    // 50, the texture's own 2 to 1. The base class setters are named because the overrides call
    // refit and would recurse.
    engine::Node::setScaleX(t.x / b.x * m * m_userScaleX);
    engine::Node::setScaleY(t.y / b.y * m * m_userScaleY);
}
