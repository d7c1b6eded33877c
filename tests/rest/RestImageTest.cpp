/*
 * Drives remote pictures without a network: the fixture installs a request sender that collects
 * requests in a list, and complete() answers one with bytes from a fixture file. A picture built
 * from a placeholder sprite either sends its own request or, with a buffered loader, goes through
 * the loader's queue and texture buffer. The tests follow the busy and loaded flags, the texture
 * and the delegate calls along both ways. The session key set by the fixture becomes part of the
 * requested URLs, so the buffer has to be asked with it too.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Director.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "frame/SessionValues.h"
#include "rest/BufferedImageLoader.h"
#include "rest/RestImage.h"
#include "rest/RestImageDelegate.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// Binary mode keeps the bytes as they are. A file that can't be opened yields an empty string, not
// an error, so the failure shows up later in the test that uses it.
std::string fixture(const std::string& name) {
    const char* root = std::getenv("ZELVARO_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/fixtures/rest/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// adopt takes over the creating reference, so a texture starts with a count of 1; the loader
// buffer test counts from there.
engine::RefPtr<engine::Texture2D> texture(const std::string& name) {
    const std::string png = fixture(name);
    return engine::RefPtr<engine::Texture2D>::adopt(engine::Texture2D::createWithPngData(
        reinterpret_cast<const unsigned char*>(png.data()), png.size(), name));
}

class Delegate : public engine::Ref, public RestImageDelegate {
  public:
    // The picture holds its delegate through this pair instead of retain and release, which lets
    // the tests count its calls apart from other references.
    void delegateRetain() override {
        retain();
        ++retains;
    }
    void delegateRelease() override {
        // Counted before the release, which may destroy the object and its counters with it.
        ++releases;
        release();
    }
    bool handleRestImageLoaded(RestImage*) override {
        ++loaded;
        return true;
    }
    void handleRestImageLoadingError(RestImage*, engine::HttpResponse* response) override {
        ++errors;
        // -1 marks an error reported without a response and differs from the initial 0, which
        // means no error was reported.
        lastStatus = response ? response->getResponseCode() : -1;
    }
    int retains = 0, releases = 0, loaded = 0, errors = 0;
    long lastStatus = 0;
};

// Serves its queue one download at a time, as the shop model does.
class Loader : public BufferedImageLoader {
  public:
    // The list is the one the fixture's direct sender fills, so a test sees direct and queued
    // requests in one order.
    explicit Loader(std::vector<engine::RefPtr<engine::HttpRequest>>* sent) : m_sent(sent) {}
    void queueRequest(RestImage* image, engine::HttpRequest* request) override {
        m_requestQueue.push_back(std::make_unique<Entry>(Entry{image, request}));
    }
    // The front entry stays queued while its request is under way, so that the response can be
    // matched with it. A second call before the answer would send the same request again.
    void loadNextBufferedImage() override {
        if (!m_requestQueue.empty()) m_sent->emplace_back(m_requestQueue.front()->request.get());
    }
    void clearBufferedImageLoaderQueue() override {
        // The flag outlasts the clearing: a response that arrives later is dropped by
        // handleImageLoaded even if the queue has been filled again.
        setAbortLoadingImages(true);
        m_requestQueue.clear();
    }
    void handleImageLoaded(engine::HttpClient*, engine::HttpResponse* response) override {
        // Comes first because front() on an empty queue is undefined.
        if (getAbortLoadingImages() || m_requestQueue.empty()) return;
        RestImage* image = m_requestQueue.front()->image.get();
        if (!response || response->getHttpRequest()->getUrl() != image->getUrl()) return;  // stale
        // A body that gives no texture is simply not buffered. The entry is popped all the same,
        // otherwise one bad picture would block those behind it.
        if (engine::Texture2D* t = image->getTextureFromData(response))
            addTextureWithUrlToBuffer(t, image->getUrl());
        // Popping destroys the entry and its hold on the picture, which may be the last one; this
        // reference keeps the picture alive for the calls that follow.
        engine::RefPtr<RestImage> keep = image;
        popLastRequest();
        // A failed response skips just this call. The picture still becomes idle and the next
        // download starts.
        if (response->isSucceed()) keep->handleImageLoaded();
        keep->setisBusy(false);
        // Has to follow the pop, or the front request would be sent a second time.
        loadNextBufferedImage();
    }

  private:
    std::vector<engine::RefPtr<engine::HttpRequest>>* m_sent;
};

class RestImageTest : public testing::Test {
  protected:
    void SetUp() override {
        // The lambda captures the fixture, so TearDown has to take the sender out before the
        // fixture is gone. Adding to the list retains the request until the test completes it.
        RestImage::setRequestSender([this](engine::HttpRequest* r) { sent.emplace_back(r); });
        SessionValues::sharedSessionValues()->sessionKey = "SID";
        delegate = engine::RefPtr<Delegate>::adopt(new Delegate());
        loader = engine::RefPtr<Loader>::adopt(new Loader(&sent));
    }
    void TearDown() override {
        // Queued requests keep the loader alive until served; drop the ones no test completed.
        loader->clearBufferedImageLoaderQueue();
        RestImage::setRequestSender(nullptr);
        SessionValues::sharedSessionValues()->sessionKey.clear();
        engine::Director::getInstance()->mainLoop(kFrame);
    }
    engine::RefPtr<RestImage> picture(const std::string& placeholderPng, float scale = 1.f,
                                      bool buffered = false) {
        // The texture pointer is a temporary that ends with this statement; from then on the
        // sprite's own reference keeps the texture.
        engine::Sprite* placeholder = engine::Sprite::createWithTexture(texture(placeholderPng).get());
        placeholder->setScale(scale);
        // Arbitrary but non-default values, so that a test can tell whether the picture took them
        // over.
        placeholder->setPosition(10, 20);
        placeholder->setZOrder(3);
        return buffered ? RestImage::createWithImageProxyCallbackTargetAndBufferedImageLoader(
                              placeholder, delegate.get(), loader.get())
                        : RestImage::createWithImageProxyAndCallbackTarget(placeholder, delegate.get());
    }
    static void complete(engine::HttpRequest* request, const std::string& body, bool ok = true,
                         long code = 200) {
        auto response =
            engine::RefPtr<engine::HttpResponse>::adopt(engine::HttpResponse::createForRequest(request));
        // The response is filled in before complete(), which runs the callback at once; the tests
        // check the outcome directly afterwards without a frame. The client argument is null, so
        // the callbacks can't rely on one.
        response->setSucceed(ok);
        response->setResponseCode(code);
        response->responseData() = body;
        request->complete(nullptr, response.get());
    }

    std::vector<engine::RefPtr<engine::HttpRequest>> sent;
    engine::RefPtr<Delegate> delegate;
    engine::RefPtr<Loader> loader;
};

TEST_F(RestImageTest, TakesThePlaceholdersPlaceAndLoadsWithTheSessionKey) {
    auto image = picture("wide-8x4.png");
    EXPECT_EQ(image->getPosition(), engine::Point(10, 20));
    EXPECT_EQ(image->getZOrder(), 3);
    // The box is the placeholder's size, here 8 x 4, and stays the measure for pictures of other
    // shapes loaded later.
    EXPECT_EQ(image->getFitBox().size, engine::Size(8, 4));
    EXPECT_EQ(delegate->retains, 1);
    image->loadImageAtURL("https://pictures.test/images/avatar/thumbs/", "1001.png", false);
    image->loadImageAtURL("https://pictures.test/images/avatar/thumbs/", "1001.png", false);  // busy: ignored
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->getUrl(), "https://pictures.test/images/avatar/thumbs/1001.png?PHPSESSID=SID");
    EXPECT_EQ(sent[0]->getHeaders(),
              std::vector<std::string>{"Content-Type: application/x-www-form-urlencoded"});
    EXPECT_TRUE(image->getisBusy());
    // The picture is invisible while its download is under way.
    EXPECT_EQ(image->getOpacity(), 0);
    complete(sent[0].get(), fixture("square-4x4.png"));
    EXPECT_FALSE(image->getisBusy());
    EXPECT_TRUE(image->getIsImageLoaded());
    EXPECT_EQ(delegate->loaded, 1);
    // The placeholder's texture is 8 pixels wide, so 4 proves that the downloaded one took its
    // place.
    EXPECT_EQ(image->getTexture()->getPixelsWide(), 4u);
}

TEST_F(RestImageTest, AFailedDownloadTellsTheDelegateAndKeepsTheOldTexture) {
    auto image = picture("wide-8x4.png");
    // Borrowed and used for comparison alone; the picture itself holds the texture.
    engine::Texture2D* before = image->getTexture();
    image->loadImageAtURL("https://p.test/", "x.png", false);
    ASSERT_EQ(sent.size(), 1u);
    complete(sent[0].get(), "not found", false, 404);
    EXPECT_EQ(delegate->errors, 1);
    EXPECT_EQ(delegate->lastStatus, 404);
    EXPECT_FALSE(image->getisBusy());
    EXPECT_FALSE(image->getIsImageLoaded());
    EXPECT_EQ(image->getTexture(), before);
}

TEST_F(RestImageTest, ADownloadedPictureClaimingAHugeSizeKeepsTheOldTexture) {
    // The 4 x 4 fixture with a header (and checksum) that says 16384 x 16384.
    std::string png = fixture("square-4x4.png");
    // A PNG starts with 8 signature bytes and a header chunk of 25: length 4, type 4, data 13,
    // checksum 4. Together that is 33 bytes, all of which the edits below may touch.
    ASSERT_GT(png.size(), 33u);
    // Width and height are big-endian at offsets 16 and 20, and 0x00004000 is 16384. The length 4
    // is given explicitly because the text begins with a zero byte, which would otherwise end it.
    for (std::size_t at : {16u, 20u}) png.replace(at, 4, std::string("\x00\x00\x40\x00", 4));
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12. With the
    // old one a decoder could refuse the picture as damaged and the size would never be judged.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    // Stored big-endian in bytes 29 to 32: i = 0 takes the top byte with a shift of 24, i = 3 the
    // lowest with a shift of 0.
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));

    auto image = picture("wide-8x4.png");
    engine::Texture2D* before = image->getTexture();
    image->loadImageAtURL("https://p.test/", "huge.png", false);
    ASSERT_EQ(sent.size(), 1u);
    // Starts after the picture is set up, so the count below covers just the handling of the
    // response.
    engine::LogCapture log;
    complete(sent[0].get(), png);
    EXPECT_EQ(log.count("16384 x 16384"), 1u);
    EXPECT_EQ(image->getTexture(), before);
    EXPECT_EQ(delegate->loaded, 1) << "the load completes, as for any body that is no picture";
    EXPECT_FALSE(image->getisBusy());
}

TEST_F(RestImageTest, RefitKeepsTheTexturesAspectRatioInTheBox) {
    struct Case {
        const char* placeholder;
        float placeholderScale;
        const char* loaded;
        bool fit;
        float userScale;  // 0: leave the user scale as the placeholder's
        float scaleX, scaleY;
    };
    // The expected scales apply to the box. A square picture in an 8 x 4 box gets 0.5 and 1, so it
    // shows as 4 x 4; a wide one in a 4 x 4 box gets 1 and 0.5, so 4 x 2. Without fitting, the
    // user scale stands alone and the picture is stretched. In the last row both factors combine:
    // 0.5 * 2 = 1 and 1 * 2 = 2.
    const Case cases[] = {
        {"wide-8x4.png", 1.f, "square-4x4.png", true, 0.f, 0.5f, 1.f},
        {"square-4x4.png", 1.f, "wide-8x4.png", true, 0.f, 1.f, 0.5f},
        {"square-4x4.png", 1.f, "tall-4x8.png", true, 0.f, 0.5f, 1.f},
        {"wide-8x4.png", 1.f, "square-4x4.png", false, 0.f, 1.f, 1.f},
        {"wide-8x4.png", 2.f, "tall-4x8.png", false, 0.f, 2.f, 2.f},
        {"wide-8x4.png", 1.f, "square-4x4.png", true, 2.f, 1.f, 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placeholder) + " <- " + c.loaded);
        // The list outlives a round of the loop, and sent[0] must be this case's request.
        sent.clear();
        auto image = picture(c.placeholder, c.placeholderScale);
        image->setScaleMode(RestImage::ScaleModeAspectFit, c.fit);
        image->loadImageAtURL("https://p.test/", c.loaded, false);
        ASSERT_EQ(sent.size(), 1u);
        complete(sent[0].get(), fixture(c.loaded));
        // Set after the load, so the fitting has to survive a later change of scale instead of
        // being overwritten by it.
        if (c.userScale > 0.f) image->setScale(c.userScale);
        EXPECT_FLOAT_EQ(image->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(image->getScaleY(), c.scaleY);
    }
}

TEST_F(RestImageTest, BufferedPictureIsShownWithoutADownloadUnlessForced) {
    auto first = picture("square-4x4.png", 1.f, true);
    auto second = picture("square-4x4.png", 1.f, true);
    first->loadImageAtURL("https://p.test/", "item.png", false);
    ASSERT_EQ(sent.size(), 1u);
    complete(sent[0].get(), fixture("wide-8x4.png"));
    // The buffer's key is the full URL with the session parameter, not the address passed to
    // loadImageAtURL.
    ASSERT_NE(loader->getTextureFromBufferForUrl("https://p.test/item.png?PHPSESSID=SID"), nullptr);
    EXPECT_EQ(loader->getQueueSize(), 0u);
    EXPECT_EQ(delegate->loaded, 1);

    second->loadImageAtURL("https://p.test/", "item.png", false);
    EXPECT_EQ(sent.size(), 1u);  // no new download
    // Both pictures share one texture object; the second decoded nothing of its own.
    EXPECT_EQ(second->getTexture(), first->getTexture());
    EXPECT_TRUE(second->getIsImageLoaded());
    EXPECT_FALSE(second->getisBusy());
    EXPECT_EQ(delegate->loaded, 2);

    // true passes over the buffer although it holds this URL. The queue is empty by now, so the
    // request goes out at once.
    second->reload(true);
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_TRUE(second->getisBusy());
}

TEST_F(RestImageTest, ABufferHitFinishesTheLoadEvenWithoutADelegate) {
    auto first = picture("square-4x4.png", 1.f, true);
    first->loadImageAtURL("https://p.test/", "a.png", false);
    complete(sent[0].get(), fixture("square-4x4.png"));
    auto second = picture("square-4x4.png", 1.f, true);
    // The flags must be settled by the load itself, not as a side effect of telling a delegate.
    second->setRestImageDelegate(nullptr);
    second->loadImageAtURL("https://p.test/", "a.png", false);
    EXPECT_TRUE(second->getIsImageLoaded());
    EXPECT_FALSE(second->getisBusy());
}

TEST_F(RestImageTest, QueuedDownloadsRunOneAtATimeAndStaleResponsesAreIgnored) {
    auto a = picture("square-4x4.png", 1.f, true);
    auto b = picture("square-4x4.png", 1.f, true);
    a->loadImageAtURL("https://p.test/", "a.png", false);
    b->loadImageAtURL("https://p.test/", "b.png", false);
    ASSERT_EQ(sent.size(), 1u);  // the second waits for the first
    // The entry under way still counts, so the queue holds both pictures although one request was
    // sent.
    EXPECT_EQ(loader->getQueueSize(), 2u);

    // A response for another URL than the front picture's is not taken.
    auto stale = engine::RefPtr<engine::HttpRequest>(engine::HttpRequest::create());
    stale->setUrl("https://p.test/old.png?PHPSESSID=SID");
    auto response =
        engine::RefPtr<engine::HttpResponse>::adopt(engine::HttpResponse::createForRequest(stale.get()));
    response->setSucceed(true);
    response->responseData() = fixture("wide-8x4.png");
    // Asked directly, past the loader's own check: the picture compares the URL as well, and a
    // refusal leaves it busy and still waiting for its own response.
    EXPECT_EQ(a->getTextureFromData(response.get()), nullptr);
    EXPECT_TRUE(a->getisBusy());
    // The refused picture is 8 pixels wide, so 4 shows that the placeholder's texture is still in
    // use.
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 4u);

    // Completing the first runs the loader's handler, which pops it and sends the second; the test
    // doesn't have to start it.
    complete(sent[0].get(), fixture("wide-8x4.png"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]->getUrl(), "https://p.test/b.png?PHPSESSID=SID");
    complete(sent[1].get(), fixture("tall-4x8.png"));
    EXPECT_EQ(loader->getBufferSize(), 2u);
    EXPECT_FALSE(b->getisBusy());
}

TEST_F(RestImageTest, LoaderBuffer) {
    auto t1 = texture("square-4x4.png");
    auto t2 = texture("wide-8x4.png");
    EXPECT_EQ(loader->getTextureFromBufferForUrl("nowhere"), nullptr);
    loader->addTextureWithUrlToBuffer(t1.get(), "u");
    EXPECT_EQ(t1->getReferenceCount(), 2u);
    // The same URL again replaces the entry, and the count of the first texture falls from 2 back
    // to 1.
    loader->addTextureWithUrlToBuffer(t2.get(), "u");
    EXPECT_EQ(loader->getTextureFromBufferForUrl("u"), t2.get());
    EXPECT_EQ(t1->getReferenceCount(), 1u);
    loader->clearImageBuffer();
    EXPECT_EQ(loader->getTextureFromBufferForUrl("u"), nullptr);
    EXPECT_EQ(t2->getReferenceCount(), 1u);
    // Clearing the buffer also raises the abort flag, so a response still on its way can't fill it
    // again.
    EXPECT_TRUE(loader->getAbortLoadingImages());
}

TEST_F(RestImageTest, PopLastRequestRemovesTheFront) {
    auto a = picture("square-4x4.png", 1.f, true);
    auto b = picture("square-4x4.png", 1.f, true);
    auto c = picture("square-4x4.png", 1.f, true);
    a->loadImageAtURL("https://p.test/", "a.png", false);
    b->loadImageAtURL("https://p.test/", "b.png", false);
    c->loadImageAtURL("https://p.test/", "c.png", false);
    ASSERT_EQ(loader->getQueueSize(), 3u);
    // Takes out the oldest entry, despite the name: a goes and b becomes the front, as the URL
    // sent next shows.
    loader->popLastRequest();
    EXPECT_EQ(loader->getQueueSize(), 2u);
    loader->loadNextBufferedImage();
    EXPECT_EQ(sent.back()->getUrl(), "https://p.test/b.png?PHPSESSID=SID");
}

TEST_F(RestImageTest, DelegateIsRetainedWhileHeldAndReleasedOnCleanup) {
    auto image = picture("square-4x4.png");
    auto other = engine::RefPtr<Delegate>::adopt(new Delegate());
    image->setRestImageDelegate(other.get());
    // Changing the delegate releases the old one and retains the new one, so each retain is
    // matched by one release.
    EXPECT_EQ(delegate->releases, 1);
    EXPECT_EQ(other->retains, 1);
    // Cleanup also forgets the delegate, so the picture can't call or release it a second time.
    image->cleanup();
    EXPECT_EQ(other->releases, 1);
    EXPECT_EQ(image->getRestImageDelegate(), nullptr);
}

TEST_F(RestImageTest, ErrorPlaceholderLabel) {
    auto image = picture("square-4x4.png");
    // Compared with the count before, so the test doesn't depend on how many children a new
    // picture has.
    const auto before = image->getChildrenCount();
    image->displayLoadingError(500);
    EXPECT_EQ(image->getChildrenCount(), before + 1);
}

}  // namespace
