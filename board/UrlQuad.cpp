/*
 * Draws a named picture, or a placeholder while there is none, straight through the video driver
 * when its board layer is being drawn. SetTexture stores the name and tries to load it, and the
 * draw message tries again while the image is missing, so a file that arrives later still appears.
 * Being visible is what subscribes the quad to that message. The image and the placeholder are
 * each held by one reference, taken on loading and given back by the Drop methods.
 */
#include "board/UrlQuad.h"

#include "app/AppUtilities.h"
#include "app/AssetMisses.h"
#include "board/BoardEngine.h"
#include "board/Layout.h"
#include "data/io/FileUtil.h"
#include "game/core/EngineMessages.h"
#include "platform/ZipManager.h"
#include "platform/ZipReadFile.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/TextConvert.h"

#include <ITexture.h>
#include <IVideoDriver.h>

#include <cstring>

namespace Zazi::RivoriApp::UI {

namespace {

// "<asset root>Static/<name>".
kelvstl::string StaticPath(const char* name) {
    const kelvstl::string16 root = GetAssetRootPath();
    kelvstl::string path;
    // The first call has no buffer and only measures; the second converts with count + 1, which
    // leaves room for the terminator that the string already reserves. An empty root leaves a path
    // that starts at "Static/".
    const int32_t count = StdC::Utf16ToUtf8(nullptr, 0, root.c_str(), static_cast<int32_t>(root.size()));
    if (count > 0) {
        path.resize(static_cast<size_t>(count));
        StdC::Utf16ToUtf8(path.data(), count + 1, root.c_str(), static_cast<int32_t>(root.size()));
    }
    path += "Static/";
    path += name;
    return path;
}

irr::video::IVideoDriver* Driver() { return GetBoardVideoDriver(); }

} // namespace

// Accepts a bare name such as "card.png" and refuses null, empty, "../card.png", "c:card.png", "."
// and "..". Dots inside a name are allowed.
bool UrlQuad::IsPlainFileName(const char* name) {
    if (!name || !name[0]) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strchr(name, ':')) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

UrlQuad::~UrlQuad() {
    DropImage();
    DropPlaceholder();
    Unsubscribe();
}

void UrlQuad::DropImage() {
    if (mImage) mImage->drop();
    // Cleared so that a second call, as when the destructor follows Release, does not drop the
    // reference twice.
    mImage = nullptr;
}

void UrlQuad::DropPlaceholder() {
    if (mPlaceholder) mPlaceholder->drop();
    mPlaceholder = nullptr;
}

void UrlQuad::Unsubscribe() {
    if (!mSubscribed) return;
    // The server holds a pointer to this quad, so the handler has to be removed before the quad
    // goes. If the server is already gone, only the flag needs clearing.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->RemoveHandler(this, kMessageLayerDrawHook);
    }
    mSubscribed = false;
}

void UrlQuad::ApplyVisibility(bool visible) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    // The flag prevents a second registration. With no server yet it stays false, so a later call
    // to show the quad tries again.
    if (visible && !mSubscribed && server) {
        server->AddHandler(this, kMessageLayerDrawHook, false, 0);
        mSubscribed = true;
    } else if (!visible) {
        Unsubscribe();
    }
    Quad::ApplyVisibility(visible);
}

void UrlQuad::InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip, IGraphicalObject* parent) {
    // Sets the default placeholder, so another one has to be chosen after this call or it is
    // overwritten.
    SetPlaceholder("placeholder.png");
    Quad::InitFromMesh(meshAnchor, layer, flip, parent);
}

void UrlQuad::Init(const irr::core::stringc& texture, int32_t anchor, float x, float y) {
    LoadImage();
    Quad::Init(texture, anchor, x, y);
}

// The names and paths are kept, so a later Init can load the same image again.
void UrlQuad::Release() {
    DropImage();
    DropPlaceholder();
    Unsubscribe();
    Quad::Release();
}

void UrlQuad::SetPlaceholder(const char* name) {
    mPlaceholderPath = IsPlainFileName(name) ? StaticPath(name) : kelvstl::string();
    // Drops the old picture only; the new one is loaded by the first draw that needs it. A name
    // that is not plain leaves the path empty, and so no placeholder.
    DropPlaceholder();
}

void UrlQuad::SetTexture(const irr::core::stringc& name, bool fitToImage) {
    // An empty name keeps the current picture.
    if (name.empty()) return;
    // Repeating the same request costs nothing and keeps the loaded image; a change of fit alone
    // goes through the load again.
    if (mImageName == name.c_str() && mFitToImage == fitToImage) return;
    DropImage();
    mFitToImage = fitToImage;
    mImageName = name.c_str();
    mMissReported = false;
    // The name comes with downloaded data: it may only name a file of the Static folder.
    mBundlePath = IsPlainFileName(name.c_str()) ? StaticPath(name.c_str()) : kelvstl::string();
    LoadImage();
}

void UrlQuad::LoadImage() {
    irr::video::IVideoDriver* driver = Driver();
    if (!mImage && driver && IsPlainFileName(mImageName.c_str())) {
        ZipManager* packs = ZipManager::GetInstance();
        // Packs come before the Static folder, which is asked only when no pack holds the name.
        if (packs->Contains(mImageName.c_str())) {
            if (ZipReadFile* file = packs->CreateReadFile(mImageName.c_str())) {
                mImage = driver->getTexture(file);
                // The read file belongs to this method and is finished with once the texture is
                // made.
                file->drop();
            }
        } else if (!mBundlePath.empty() && IO::File::Exists(mBundlePath.c_str())) {
            mImage = driver->getTexture(mBundlePath.c_str());
        }
        // The driver keeps its own reference to the texture; this one is the quad's, matched by
        // DropImage.
        if (mImage) mImage->grab();
    }
    // Runs on each call, not only after a load, so while fitting is on each draw message sets the
    // scale and size back to the image's. The shift halves in whole pixels: a 101 pixel width
    // gives 50 before scaling.
    if (mFitToImage && mImage) {
        mScaleX = mScaleY = 1.0f;
        Quad::SetSize(Layout::ApplyContentScale(static_cast<float>(mImage->getOriginalSize().Width >> 1)),
                      Layout::ApplyContentScale(static_cast<float>(mImage->getOriginalSize().Height >> 1)));
    }
}

bool UrlQuad::HandleMessage(unsigned int id, void* data) {
    // The message is shared by the layers, and the payload tells which one is being drawn.
    if (id != kMessageLayerDrawHook || RivoriCore::GetPayloadInt(data) != mLayer) return false;
    LoadImage();
    irr::video::ITexture* picture = mImage;
    if (!picture && !mImageName.empty() && !mMissReported) {
        // Once per name: the quad asks again every frame.
        mMissReported = true;
        AssetMisses::Report(AssetMisses::Kind::kStaticPicture, mImageName.c_str(), mLayer);
    }
    if (!picture) {
        if (!mPlaceholder && !mPlaceholderPath.empty() && Driver()) {
            mPlaceholder = Driver()->getTexture(mPlaceholderPath.c_str());
            if (mPlaceholder) mPlaceholder->grab();
        }
        picture = mPlaceholder;
    }
    DrawImage(picture);
    return false;
}

void UrlQuad::DrawImage(irr::video::ITexture* texture) {
    irr::video::IVideoDriver* driver = Driver();
    if (!texture || !driver) return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    GetAnchorPoint(kAnchorTopLeft, &x0, &y0);
    GetAnchorPoint(kAnchorBottomRight, &x1, &y1);
    const irr::core::rect<irr::s32> destination(static_cast<irr::s32>(x0), static_cast<irr::s32>(y0),
                                                static_cast<irr::s32>(x1), static_cast<irr::s32>(y1));
    // The original size is used because the driver may store a texture enlarged, for example to a
    // power of two.
    const irr::s32 w = static_cast<irr::s32>(texture->getOriginalSize().Width);
    const irr::s32 h = static_cast<irr::s32>(texture->getOriginalSize().Height);
    const bool hFlip = mFlip == kFlipHorizontal || mFlip == kFlipBoth;
    const bool vFlip = mFlip == kFlipVertical || mFlip == kFlipBoth;
    // Swapping the edges of the source mirrors the picture: a 64 pixel wide image flipped
    // horizontally is read from 64 to 0, while the destination stays as it is.
    const irr::core::rect<irr::s32> source(hFlip ? w : 0, vFlip ? h : 0, hFlip ? 0 : w, vFlip ? 0 : h);
    const irr::video::SColor color(GetColor());
    const irr::video::SColor colors[4] = {color, color, color, color};
    const irr::core::rect<irr::s32> clip(mClipLeft, mClipTop, mClipRight, mClipBottom);
    // A picture at alpha 0 (blended by alpha, it keeps every pixel under it), or with no pixel
    // inside its clip, would change nothing for the cost of a draw.
    if (color.getAlpha() == 0 || destination.getWidth() <= 0 || destination.getHeight() <= 0) return;
    // Edges that only touch count as outside: a picture ending at x 100 is skipped when the clip
    // starts at 100.
    if (mClipEnabled && (destination.LowerRightCorner.X <= clip.UpperLeftCorner.X ||
                         destination.UpperLeftCorner.X >= clip.LowerRightCorner.X ||
                         destination.LowerRightCorner.Y <= clip.UpperLeftCorner.Y ||
                         destination.UpperLeftCorner.Y >= clip.LowerRightCorner.Y))
        return;
    driver->draw2DImage(texture, destination, source, mClipEnabled ? &clip : nullptr, colors, true);
}

// Takes left, right, top, bottom, unlike the left, top, right, bottom order of the rectangles
// above. It also turns clipping on.
void UrlQuad::SetClipRect(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    mClipEnabled = true;
    mClipLeft = left;
    mClipTop = top;
    mClipRight = right;
    mClipBottom = bottom;
}

float UrlQuad::GetImageHalfWidth() {
    const irr::video::ITexture* texture = mImage ? mImage : mPlaceholder;
    // With neither picture loaded the half size is a plain 1, unscaled. The placeholder is loaded
    // only by a draw, so before the first one it does not count.
    if (!texture) return 1.0f;
    // Keeps the half pixel that LoadImage's shift discards: a width of 101 gives 50.5 before
    // scaling.
    return Layout::ApplyContentScale(static_cast<float>(texture->getOriginalSize().Width) * 0.5f);
}

float UrlQuad::GetImageHalfHeight() {
    const irr::video::ITexture* texture = mImage ? mImage : mPlaceholder;
    if (!texture) return 1.0f;
    return Layout::ApplyContentScale(static_cast<float>(texture->getOriginalSize().Height) * 0.5f);
}

// Measures once, at the moment of the call; a picture loaded afterwards does not change the size
// unless SetTexture asked for fitting.
void UrlQuad::FitToImage() { Quad::SetSize(GetImageHalfWidth(), GetImageHalfHeight(), false); }

} // namespace Zazi::RivoriApp::UI
