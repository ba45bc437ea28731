/*
 * Looks up or loads textures for the main thread, with one map as the owner of every texture it
 * returns from a successful load. A synchronous request tries the map, then a decode already under
 * way, then a PNG deferred to its first draw, and last a full decode. An asynchronous request sits
 * in the main thread's own queue from start to finish, while the same pointer travels through the
 * request queue to the worker and back through the response queue. The worker only decodes;
 * textures, the map and the callbacks belong to the main thread. The worker has to be stopped
 * before requests or textures are destroyed.
 */
#include "palo/renderer/TextureCache.h"

#include "palo/renderer/ImageDecodeAhead.h"
#include "palo/renderer/NinePatchImageParser.h"
#include "palo/renderer/PLImage.h"
#include "palo/runtime/Configuration.h"
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace palo2d {

const char* const TextureCache::etc1AlphaFileSuffix = "@alpha";

// One asynchronous load, owned by mAsyncStructQueue until its completion turn deletes it. The
// request and response queues hold the same pointer without owning it.
struct TextureCache::AsyncStruct {
    AsyncStruct(const kelvstl::string& fullPath, const std::function<void(Texture2D*)>& onLoaded)
        : filename(fullPath), callback(onLoaded), pixelFormat(Texture2D::getDefaultAlphaPixelFormat()) {}
    // Drops only the request's own references to the two images, so it must not run while the
    // worker may still be filling them.
    ~AsyncStruct() {
        image->release();
        imageAlpha->release();
    }
    AsyncStruct(const AsyncStruct&) = delete;
    AsyncStruct& operator=(const AsyncStruct&) = delete;

    kelvstl::string filename;
    // Touched on the main thread only, which is why it can be cleared without a lock while the
    // worker decodes.
    std::function<void(Texture2D*)> callback;
    // Made on the main thread, filled on the worker, read on the main thread again: each hand
    // over goes through one of the queues' mutexes.
    Image* image = new Image;
    // Made for each request, though it is filled only for an ETC image that has an alpha file
    // beside it.
    Image* imageAlpha = new Image;
    // Taken when the request is made, so a later change of the default format does not affect
    // loads already queued.
    Texture2D::PixelFormat pixelFormat;
    bool loadSuccess = false;
};

// Joins the worker first: it could otherwise still be decoding into a request that is deleted
// below.
TextureCache::~TextureCache() {
    waitForQuit();
    for (auto& entry : mTextures) {
        if (entry.second) entry.second->release();
    }
    // Requests never completed: every one is in the main thread's queue.
    for (AsyncStruct* request : mAsyncStructQueue) delete request;
}

// Exact key match only, with no path resolution. The pointer is borrowed, as the reference stays
// with the map.
Texture2D* TextureCache::findTexture(const kelvstl::string& key) const {
    const auto it = mTextures.find(key);
    return it == mTextures.end() ? nullptr : it->second;
}

// Gives a borrowed texture, or null when the file is not found or cannot be decoded. An image from
// an archive is keyed by the path as given, any other by its resolved full path.
Texture2D* TextureCache::addImage(const kelvstl::string& path) {
    if (FileUtils::isFileInArchive(path)) return addImage(path, FileUtils::getDataFromArchive(path));
    const kelvstl::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;
    if (Texture2D* cached = findTexture(full)) return cached;
    // A file already being decoded on the worker is waited for rather than decoded twice.
    if (finishPendingLoad(full)) {
        // A failed decode on the worker leaves no entry, so control goes on and the file is tried
        // again here.
        if (Texture2D* loaded = findTexture(full)) return loaded;
    }

    if (Texture2D* later = addImageToLoadAtDraw(full)) return later;
    // One decoded ahead (the launch's first screens) is only uploaded here.
    Image* image = ImageDecodeAhead::take(full);
    if (!image) {
        image = new Image;
        if (!image->initWithImageFile(full)) {
            image->release();
            return nullptr;
        }
    }
    auto* texture = new Texture2D;
    if (!texture->initWithImage(image)) {
        texture->release();
        image->release();
        return nullptr;
    }
    // The reference from new passes to the map, so there is no release on this path.
    mTextures[full] = texture;

    // The suffix follows the whole name, extension included: "bg.pkm" looks for "bg.pkm@alpha". A
    // missing or unreadable alpha file does not fail the load.
    const kelvstl::string alphaPath = path + etc1AlphaFileSuffix;
    if (image->getFileType() == Image::Format::ETC && FileUtils::getInstance()->isFileExist(alphaPath)) {
        Image* alphaImage = new Image;
        if (alphaImage->initWithImageFile(alphaPath)) {
            auto* alphaTexture = new Texture2D;
            if (alphaTexture->initWithImage(alphaImage)) texture->setAlphaTexture(alphaTexture);
            alphaTexture->release();
        }
        alphaImage->release();
    }
    parseNinePatchImage(image, texture, path);
    image->release();
    return texture;
}

// Null here means "decode it now" and not failure: addImage goes on to the full load.
Texture2D* TextureCache::addImageToLoadAtDraw(const kelvstl::string& fullPath) {
    // A nine-patch image is read for its insets now, and an ETC1 image's alpha beside it: those
    // load at once.
    if (NinePatchImageParser::isNinePatchImage(fullPath)) return nullptr;
    const Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    Image::PngHeader header;
    // Data that does not start with a readable PNG header ends here, which is how other formats
    // reach the full decode.
    if (data.isNull() || !Image::readPngHeader(data.getBytes(), data.getSize(), header)) return nullptr;
    auto* texture = new Texture2D;
    if (!texture->initToLoadAtDraw(fullPath, header.format, header.width, header.height, header.premultipliedAlpha)) {
        texture->release();
        return nullptr;
    }
    mTextures[fullPath] = texture;
    return texture;
}

// An existing entry wins without a look at the bytes, so different data under a used key gives the
// old texture. No separate alpha image is looked for.
Texture2D* TextureCache::addImage(const kelvstl::string& key, const Data& data) {
    if (key.empty()) return nullptr;
    if (Texture2D* cached = findTexture(key)) return cached;
    Image* image = new Image;
    if (!image->initWithImageData(data.getBytes(), data.getSize())) {
        image->release();
        return nullptr;
    }
    auto* texture = new Texture2D;
    if (!texture->initWithImage(image)) {
        texture->release();
        image->release();
        return nullptr;
    }
    mTextures[key] = texture;
    parseNinePatchImage(image, texture, key);
    image->release();
    return texture;
}

// The image stays the caller's and is not released here. If the key is taken, the image is ignored
// and the cached texture returned.
Texture2D* TextureCache::addImageForKey(Image* image, const kelvstl::string& key) {
    const auto it = mTextures.find(key);
    if (it != mTextures.end()) return it->second;
    auto* texture = new Texture2D;
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    mTextures[key] = texture;
    // The extra reference lasts until the autorelease pool drains, so the caller's pointer
    // outlives a removal of the key in the meantime.
    texture->retain();
    texture->autorelease();
    return texture;
}

void TextureCache::loadImageNow(const kelvstl::string& fullPath, const std::function<void(Texture2D*)>& callback) {
    Texture2D* texture = addImage(fullPath);
    if (callback) callback(texture);
}

// The callback can run before this returns: for a cached texture, for a file that is not found
// (with null), and when the load is served at once. Otherwise it runs in a later completion turn.
// Two requests for one file are both queued, and both callbacks get the same texture if it loads.
void TextureCache::addImageAsync(const kelvstl::string& path, const std::function<void(Texture2D*)>& callback) {
    FileUtils* files = FileUtils::getInstance();
    const kelvstl::string full = files->fullPathForFilename(path);
    if (Texture2D* cached = findTexture(full)) {
        if (callback) callback(cached);
        return;
    }
    if (full.empty() || !files->isFileExist(full)) {
        if (callback) callback(nullptr);
        return;
    }
    // The decoders read the configuration's support flags on the worker: it is made here, on
    // the thread that owns GL, before any worker can ask for it.
    Configuration::getInstance();
    if (!mFrameScheduler) {
        loadImageNow(full, callback);
        return;
    }
    // The worker starts with the first request that needs it, and again after waitForQuit, since a
    // joined thread is no longer joinable.
    if (!mLoadingThread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mRequestMutex);
            // Left true by an earlier waitForQuit, the flag would make the new worker return at
            // once.
            mNeedQuit = false;
        }
        try {
            mLoadingThread = std::thread(&TextureCache::loadImage, this);
        } catch (const std::system_error&) {
            // No thread to decode on: the request is served at once instead of never.
            loadImageNow(full, callback);
            return;
        }
    }
    // Only the step from none to one outstanding load asks for the per-frame turn; later requests
    // share it.
    if (mAsyncRefCount == 0) mFrameScheduler->scheduleAsyncCallBack(this);
    ++mAsyncRefCount;
    auto* request = new AsyncStruct(full, callback);
    // No lock is needed, as the worker never touches this queue. Requests enter both queues in the
    // same order, which the completion turn relies on.
    mAsyncStructQueue.push_back(request);
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        mRequestQueue.push_back(request);
    }
    mSleepCondition.notify_one();
}

// The worker's loop. It takes one request at a time, so answers come back in request order.
void TextureCache::loadImage() {
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(mRequestMutex);
            // The condition is tested before sleeping and after each wake, so a notification sent
            // while the worker was busy is not lost.
            mSleepCondition.wait(lock, [this] { return mNeedQuit || !mRequestQueue.empty(); });
            // Quitting comes before queued work: requests not yet taken stay in the queue, for a
            // later worker or for the destructor to delete.
            if (mNeedQuit) return;
            request = mRequestQueue.front();
            mRequestQueue.pop_front();
        }
        // Decoding runs with no lock held, so the main thread can queue more requests meanwhile.
        request->loadSuccess = request->image->initWithImageFileThreadSafe(request->filename);
        if (request->loadSuccess && request->image->getFileType() == Image::Format::ETC) {
            const kelvstl::string alphaName = request->filename + etc1AlphaFileSuffix;
            if (FileUtils::getInstance()->isFileExist(alphaName)) {
                // The result is not kept: the main thread tells from the alpha image's file type
                // whether there is one to use.
                request->imageAlpha->initWithImageFileThreadSafe(alphaName);
            }
        }
        {
            std::lock_guard<std::mutex> lock(mResponseMutex);
            mResponseQueue.push_back(request);
        }
        mResponseCondition.notify_all();
    }
}

// Runs a completion turn inside the caller's addImage, so callbacks of other finished loads may
// fire before addImage returns.
bool TextureCache::finishPendingLoad(const kelvstl::string& fullPath) {
    const auto pending = std::find_if(mAsyncStructQueue.begin(), mAsyncStructQueue.end(),
                                      [&](const AsyncStruct* request) { return request->filename == fullPath; });
    // Without a running worker nobody would answer, and the wait below would never end.
    if (pending == mAsyncStructQueue.end() || !mLoadingThread.joinable()) return false;
    const AsyncStruct* wanted = *pending;
    {
        // The lock ends with this block, because the completion turn takes the same mutex, which
        // is not recursive.
        std::unique_lock<std::mutex> lock(mResponseMutex);
        mResponseCondition.wait(lock, [&] {
            return std::find(mResponseQueue.begin(), mResponseQueue.end(), wanted) != mResponseQueue.end();
        });
    }
    // The worker answers in order: this turn makes the textures of the wanted load and of those
    // before it.
    addImageAsyncCallBack(0.0f);
    return true;
}

// Takes finished requests until the response queue is empty, so one turn may complete several
// loads.
void TextureCache::addImageAsyncCallBack(float /*dt*/) {
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            // Held only to take one request. Callbacks run unlocked, so they may call addImage,
            // which can lock this mutex again.
            std::lock_guard<std::mutex> lock(mResponseMutex);
            if (mResponseQueue.empty()) break;
            request = mResponseQueue.front();
            mResponseQueue.pop_front();
        }
        // The worker finishes requests in the order they were made.
        mAsyncStructQueue.pop_front();

        // The file may have been cached since the request was made, for example by an earlier
        // request for it. That texture is then used and the new decode dropped.
        Texture2D* texture = findTexture(request->filename);
        if (!texture && request->loadSuccess) {
            texture = new Texture2D;
            if (texture->initWithImage(request->image, request->pixelFormat)) {
                parseNinePatchImage(request->image, texture, request->filename);
                mTextures[request->filename] = texture;
                // Keeps the texture alive through the callback even if the callback removes it
                // from the cache.
                texture->retain();
                texture->autorelease();
                if (request->imageAlpha->getFileType() == Image::Format::ETC) {
                    auto* alphaTexture = new Texture2D;
                    if (alphaTexture->initWithImage(request->imageAlpha, request->pixelFormat)) {
                        texture->setAlphaTexture(alphaTexture);
                    }
                    alphaTexture->release();
                }
            } else {
                texture->release();
                texture = nullptr;
            }
        }
        if (request->callback) request->callback(texture);
        delete request;
        // Counted down after the callback, so a callback that queues another load takes the count
        // from 1 to 2 and back to 1, and the turn stays scheduled.
        --mAsyncRefCount;
    }
    if (mAsyncRefCount == 0 && mFrameScheduler) mFrameScheduler->unscheduleAsyncCallBack(this);
}

// Drops the callback only: the load goes on and its texture is still cached.
void TextureCache::unbindImageAsync(const kelvstl::string& path) {
    const kelvstl::string full = FileUtils::getInstance()->fullPathForFilename(path);
    for (AsyncStruct* request : mAsyncStructQueue) {
        if (request->filename == full) request->callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    for (AsyncStruct* request : mAsyncStructQueue) request->callback = nullptr;
}

// Reads the insets from the decoded image, so callers run it before they release that image.
void TextureCache::parseNinePatchImage(Image* image, Texture2D* texture, const kelvstl::string& path) {
    if (!NinePatchImageParser::isNinePatchImage(path)) return;
    const NinePatchImageParser parser(
        image, Rect(0, 0, static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight())), false);
    texture->addSpriteFrameCapInset(nullptr, parser.parseCapInset());
}

// Tries the key as given first, for textures stored under a caller's key, then the full path it
// resolves to.
Texture2D* TextureCache::getTextureForKey(const kelvstl::string& key) const {
    const auto it = mTextures.find(key);
    if (it != mTextures.end()) return it->second;
    return findTexture(FileUtils::getInstance()->fullPathForFilename(key));
}

// Gives up the cache's reference; a texture retained elsewhere lives on, but the next request for
// the file loads it anew.
void TextureCache::removeTextureForKey(const kelvstl::string& key) {
    auto it = mTextures.find(key);
    if (it == mTextures.end()) it = mTextures.find(FileUtils::getInstance()->fullPathForFilename(key));
    if (it == mTextures.end()) return;
    if (it->second) it->second->release();
    mTextures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        Texture2D* texture = it->second;
        // A count of 1 is the map's own reference. A texture still waiting in an autorelease pool
        // counts 2 and is kept.
        if (texture && texture->getReferenceCount() == 1) {
            texture->release();
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
}

// Searches the whole map, and gives an empty string for a texture that is not cached.
kelvstl::string TextureCache::getTextureFilePath(Texture2D* texture) const {
    for (const auto& entry : mTextures) {
        if (entry.second == texture) return entry.first;
    }
    return kelvstl::string();
}

void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(mRequestMutex);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep.
        mNeedQuit = true;
    }
    mSleepCondition.notify_one();
    // Waits for a decode in progress to finish. A second call finds nothing to join and returns.
    if (mLoadingThread.joinable()) mLoadingThread.join();
}

kelvstl::string TextureCache::getCachedTextureInfo() const {
    kelvstl::string info;
    char line[4096];
    uint64_t totalBytes = 0;
    for (const auto& entry : mTextures) {
        Texture2D* texture = entry.second;
        if (!texture) continue;
        const uint64_t bpp = static_cast<uint64_t>(texture->getBitsPerPixelForFormat());
        const uint64_t w = static_cast<uint64_t>(texture->getPixelsWide());
        const uint64_t h = static_cast<uint64_t>(texture->getPixelsHigh());
        // Worked out from size and format: 256 x 256 at 16 bpp is 131072 bytes, printed as 128 KB.
        // A texture that has not yet loaded its pixels counts in full.
        const uint64_t bytes = w * h * bpp / 8;
        totalBytes += bytes;
        std::snprintf(line, sizeof(line), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", entry.first.c_str(),
                      static_cast<unsigned long>(texture->getReferenceCount()),
                      static_cast<unsigned long>(texture->getName()), static_cast<unsigned long>(w),
                      static_cast<unsigned long>(h), static_cast<long>(bpp), static_cast<unsigned long>(bytes / 1024));
        info += line;
    }
    std::snprintf(line, sizeof(line), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                  static_cast<long>(mTextures.size()), static_cast<unsigned long>(totalBytes / 1024),
                  static_cast<double>(totalBytes) / 1048576.0);
    info += line;
    return info;
}

kelvstl::string TextureCache::getDescription() const {
    return StringUtils::format("<TextureCache | Number of textures = %d>", static_cast<int>(mTextures.size()));
}

} // namespace palo2d
