#pragma once

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
class Texture2D;
}  // namespace engine
class BufferedImageLoader;
class RestImageDelegate;

/// The code displayLoadingError shows; 0 means the picture was not found.
namespace RestImageError {
enum code { NotFound = 0 };
}

/// A picture loaded by URL in place of a placeholder sprite: it downloads through the engine's HTTP
/// client (with the session key as "PHPSESSID") or reads the app's resources, shows a spinner while
/// loading, fits the picture into the placeholder's box and tells its delegate when the picture has
/// arrived or failed. With a BufferedImageLoader it asks the loader's texture buffer first. Main
/// thread only.
///
/// While a direct download is in flight its request keeps the picture alive; a buffered one keeps
/// the loader (and its queue entry the picture) alive.
class RestImage : public engine::Sprite {
  public:
    enum EScaleMode { ScaleModeNone = 0, ScaleModeAspectFit = 1 };

    /// A picture that takes the placeholder's texture, anchor point, position, scale and z-order,
    /// and fits loaded pictures into the placeholder's bounding box. Autoreleased, like other
    /// engine factories; the caller adds it to a parent at once. Null without a placeholder.
    static RestImage* createWithImageProxyAndCallbackTarget(engine::Sprite* placeholder,
                                                            RestImageDelegate* delegate);
    static RestImage* createWithImageProxyCallbackTargetAndBufferedImageLoader(engine::Sprite* placeholder,
                                                                               RestImageDelegate* delegate,
                                                                               BufferedImageLoader* loader);

    virtual RestImageDelegate* getRestImageDelegate() const { return m_delegate; }
    /// Releases the previous delegate and retains the new one (either may be null).
    virtual void setRestImageDelegate(RestImageDelegate* delegate);
    virtual bool getIsImageLoaded() const { return m_isImageLoaded; }
    virtual void setIsImageLoaded(bool loaded) { m_isImageLoaded = loaded; }
    virtual bool getisBusy() const { return m_isBusy; }
    virtual void setisBusy(bool busy) { m_isBusy = busy; }

    /// Downloads base + path + "?PHPSESSID=" + the session key; ignored while a load runs. With a
    /// loader, a buffered picture is shown at once unless `force` asks for a new download.
    void loadImageAtURL(const std::string& base, const std::string& path, bool force);
    /// Downloads url + "?PHPSESSID=" + the session key directly (no loader, `force` unused).
    void loadImageAtURL(const std::string& url, bool force);
    /// Shows a PNG from the app's resources; the name's first character (a "/") is dropped.
    void loadImageFromDevice(const std::string& name, bool force);
    /// loadImageAtURL with the base and path of the last such call.
    void reload(bool force);

    void setScaleMode(EScaleMode mode, bool fit);
    /// These set the user scale and refit; the sprite's own scale follows from the fit.
    void setScale(float scale) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;

    /// Shows the error placeholder: "404.png" for code 0, and for every code a label
    /// "::Err::\n[<code>]".
    void displayLoadingError(int code);
    /// Schedule the spinner's creation or removal for the next frame.
    void createSpinner();
    void stopSpinner();
    /// The end of a successful load: spinner stopped, loaded, not busy, then the delegate is told.
    void handleImageLoaded();
    /// For the loader: takes a buffered download's response when it is for this picture's URL;
    /// returns the new texture (to buffer) or null.
    engine::Texture2D* getTextureFromData(engine::HttpResponse* response);
    /// Completion of a direct download (main thread).
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    void cleanup() override;

    const std::string& getUrl() const { return m_url; }
    engine::HttpRequest* getRequest() const { return m_request.get(); }
    engine::Sprite* getSpinner() const { return m_spinner.get(); }
    const engine::Rect& getFitBox() const { return m_boundingBox; }
    BufferedImageLoader* getBufferedImageLoader() const { return m_loader; }

    /// Where requests go: the engine's HTTP client unless replaced (tests). Null restores it.
    static void setRequestSender(std::function<void(engine::HttpRequest*)> sender);

  protected:
    ~RestImage() override;

  private:
    RestImage() = default;
    bool initWithPlaceholder(engine::Sprite* placeholder, RestImageDelegate* delegate);
    void refit();
    void beginLoad();
    void send(engine::HttpRequest* request);
    void showTexture(const std::string& data, const std::string& key);
    void applySpinner(bool show);

    RestImageDelegate* m_delegate = nullptr;
    bool m_isImageLoaded = false;
    bool m_isBusy = false;
    BufferedImageLoader* m_loader = nullptr;
    engine::RefPtr<engine::Sprite> m_spinner;
    bool m_wantSpinner = false;
    std::string m_url;
    std::string m_base;
    std::string m_path;
    engine::RefPtr<engine::HttpRequest> m_request;
    EScaleMode m_scaleMode = ScaleModeAspectFit;
    bool m_fit = false;
    engine::Rect m_boundingBox;
    float m_userScaleX = 1.f;
    float m_userScaleY = 1.f;
};
