#pragma once
// Turns image files into GL textures once and hands the same texture to every later request
// for the same file, keyed by its full path (or by a caller's key for textures made from
// bytes or images). Images are looked for in the host's packs first, then on the file system.
// Asynchronous loads decode on a worker thread and become textures on the main thread in a
// per-frame turn; the worker and the main thread share only the two queues, each behind its
// own mutex.
#include "palo/renderer/PLTexture2D.h"
#include "palo/runtime/Data.h"
#include "palo/runtime/Ref.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace palo2d {

class Image;

class TextureCache : public Ref {
public:
    // The per-frame turn the cache needs while asynchronous loads are outstanding: the
    // director's scheduler serves it (every frame, no delay, not paused), calling
    // addImageAsyncCallBack until it is unscheduled.
    class FrameScheduler {
    public:
        virtual ~FrameScheduler() = default;
        virtual void scheduleAsyncCallBack(TextureCache* cache) = 0;
        virtual void unscheduleAsyncCallBack(TextureCache* cache) = 0;
    };

    // The name suffix of the separate alpha image of an ETC1 image.
    static const char* const etc1AlphaFileSuffix;

    TextureCache() = default;

    // Not retained; the director's scheduler outlives the cache. Without one, asynchronous
    // requests are served at once on the main thread.
    void setFrameScheduler(FrameScheduler* scheduler) { mFrameScheduler = scheduler; }

    // A PNG file on the file system is only read for its header here: its texture has the size
    // and format now and loads its pixels at its first draw (Texture2D::initToLoadAtDraw), so
    // that a sheet a screen names but never draws holds nothing on GL. Other files load now.
    Texture2D* addImage(const kelvstl::string& path);
    Texture2D* addImage(const kelvstl::string& key, const Data& data);
    Texture2D* addImageForKey(Image* image, const kelvstl::string& key);
    virtual void addImageAsync(const kelvstl::string& path, const std::function<void(Texture2D*)>& callback);
    virtual void unbindImageAsync(const kelvstl::string& path);
    virtual void unbindAllImageAsync();

    Texture2D* getTextureForKey(const kelvstl::string& key) const;
    void removeTextureForKey(const kelvstl::string& key);
    void removeUnusedTextures();
    kelvstl::string getTextureFilePath(Texture2D* texture) const;
    void waitForQuit();
    kelvstl::string getCachedTextureInfo() const;
    virtual kelvstl::string getDescription() const;

    // The main thread's per-frame turn: makes the textures of finished loads and calls back.
    void addImageAsyncCallBack(float dt);

protected:
    // Releases every texture; ends the worker first when waitForQuit was not called.
    ~TextureCache() override;

private:
    struct AsyncStruct;

    void loadImage();
    // When the worker cannot serve a request, it is served here at once.
    void loadImageNow(const kelvstl::string& fullPath, const std::function<void(Texture2D*)>& callback);
    void parseNinePatchImage(Image* image, Texture2D* texture, const kelvstl::string& path);
    // Waits for an asynchronous load of the file that is under way and makes its texture (and
    // those of the loads before it); false when none is under way.
    bool finishPendingLoad(const kelvstl::string& fullPath);
    Texture2D* findTexture(const kelvstl::string& key) const;
    // The texture of a PNG file that loads at its first draw, cached; null for any other file.
    Texture2D* addImageToLoadAtDraw(const kelvstl::string& fullPath);

    std::thread mLoadingThread;
    std::deque<AsyncStruct*> mAsyncStructQueue;
    std::deque<AsyncStruct*> mRequestQueue;
    std::deque<AsyncStruct*> mResponseQueue;
    std::mutex mRequestMutex;
    std::mutex mResponseMutex;
    std::condition_variable mSleepCondition;
    std::condition_variable mResponseCondition;
    bool mNeedQuit = false;  // guarded by mRequestMutex
    int mAsyncRefCount = 0;
    kelvstl::hash_map<kelvstl::string, Texture2D*> mTextures;
    FrameScheduler* mFrameScheduler = nullptr;
};

} // namespace palo2d
