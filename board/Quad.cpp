/*
 * Turns requests for position, size, colour and rotation into mesh manager calls addressed by one
 * fragment handle, which InitFromMesh obtains and Release gives up. Pixel sizes are divided by the
 * image's pixel size to become scales, and SetScale sends the rectangle on. Cropping then works
 * from the scale that the mesh manager granted, not the one requested. Since LoadTextureRect
 * supplies the image size behind all this, set the texture before asking for a size in pixels. The
 * tween shortcuts read the quad's present state as their start and hand the tweener to the base
 * class as a behavior.
 */
#include "board/Quad.h"

#include "app/Atlas.h"
#include "app/RuntimeFeatureSet.h"
#include "board/BoardLayers.h"
#include "board/Layout.h"
#include "board/MeshManager.h"
#include "board/QuadTweeners.h"
#include "engine3d/scene/CMeshExtBuffer.h"

#include <ITexture.h>

namespace Zazi::RivoriApp::UI {

namespace {

// The factors count in half sizes: with a half width of 50, factors 0, -1 and -2 give 0, -50 and
// -100, the left edge of a rectangle pivoted at its left, centre and right.
struct Pivot {
    const char* mName;
    float mFactorX;
    float mFactorY;
};

// Indexed directly by anchor code, so the rows must stay in the order of the anchor enum.
constexpr Pivot kPivots[] = {
    {"quadCenter", -1, -1},     {"quadRight", -2, -1},       {"quadLeft", 0, -1},
    {"quadTopLeft", 0, 0},      {"quadTopRight", -2, 0},     {"quadTopCenter", -1, 0},
    {"quadBottomLeft", 0, -2},  {"quadBottomRight", -2, -2}, {"quadBottomCenter", -1, -2},
};
constexpr Pivot kUnknownPivot = {"UNKNOWN", -1, -1};
constexpr const char* kFlipSuffix[] = {"", "_hFlip", "_vFlip", "_hvFlip"};

const Pivot& PivotOf(int32_t anchor) {
    return anchor >= kAnchorCenter && anchor <= kAnchorBottomCenter ? kPivots[anchor] : kUnknownPivot;
}

// Left 0, centre 1, right 2 of an anchor; codes outside the table count as left and top.
int32_t HorizontalClass(int32_t anchor) {
    switch (anchor) {
    case kAnchorCenter:
    case kAnchorTopCenter:
    case kAnchorBottomCenter: return 1;
    case kAnchorRightMiddle:
    case kAnchorTopRight:
    case kAnchorBottomRight: return 2;
    default: return 0;
    }
}

// Top 0, middle 1, bottom 2, with unknown codes counted as top.
int32_t VerticalClass(int32_t anchor) {
    switch (anchor) {
    case kAnchorCenter:
    case kAnchorRightMiddle:
    case kAnchorLeftMiddle: return 1;
    case kAnchorBottomLeft:
    case kAnchorBottomRight:
    case kAnchorBottomCenter: return 2;
    default: return 0;
    }
}

// Gives the tweener its delay, cut to whole milliseconds, and starts it once the owner has
// accepted it. Returns null when the owner refuses, so callers of the tween shortcuts must check
// before chaining on the result.
template <typename T>
T* Adopt(AbstractBehaviorGraphicalObject& owner, T* tweener, float delayMs) {
    tweener->mDelayMs = tweener->mStartDelayMs = static_cast<int32_t>(delayMs);
    if (!owner.AddBehavior(tweener)) return nullptr;
    tweener->Resume();
    return tweener;
}

MeshManager* Meshes() { return MeshManager::GetInstance(); }

} // namespace

const char* Quad::GetQuadMeshName(int32_t anchor) { return PivotOf(anchor).mName; }
float Quad::GetAnchorFactorX(int32_t anchor) { return PivotOf(anchor).mFactorX; }
float Quad::GetAnchorFactorY(int32_t anchor) { return PivotOf(anchor).mFactorY; }

// A flip code out of range adds no suffix, and an unknown anchor gives "UNKNOWN.x".
irr::core::stringc Quad::GetQuadMeshFile(int32_t anchor, int32_t flip) {
    irr::core::stringc name = GetQuadMeshName(anchor);
    if (flip >= kFlipNone && flip <= kFlipBoth) name += kFlipSuffix[flip];
    name += ".x";
    return name;
}

Quad::~Quad() {
    if (mCreated) Release();
}

float Quad::PixelWidth() const {
    const float scale = RuntimeFeatureSet::GetInstance()->mPixelScale;
    return static_cast<float>(static_cast<uint32_t>(static_cast<float>(mImageWidth) * scale));
}

float Quad::PixelHeight() const {
    const float scale = RuntimeFeatureSet::GetInstance()->mPixelScale;
    return static_cast<float>(static_cast<uint32_t>(static_cast<float>(mImageHeight) * scale));
}

void Quad::ApplyVisibility(bool visible) { Meshes()->SetFragmentShown(mFragment, visible); }

// The handle is overwritten here, so a quad in use needs Release before it is set up again. The
// mesh anchor fixes the rectangle's pivot and is separate from the anchor that Init and
// SetPosition take.
void Quad::InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip, IGraphicalObject* parent) {
    mMeshAnchor = meshAnchor;
    mCreated = true;
    mParent = parent;
    mLayer = layer;
    mFlip = flip;
    mFragment = Meshes()->AddFragment(GetQuadMeshFile(meshAnchor, flip).c_str(), layer, 1, "");
}

void Quad::Init(const irr::core::stringc& image, int32_t anchor, float x, float y) {
    mInitialised = true;
    mAnchor = anchor;
    AbstractBehaviorGraphicalObject::SetVisible(false);
    // A quad without a picture shows its colour alone (a shade, a black backdrop).
    if (!image.empty()) SetTexture(image, true);
    else if (mCreated && mImageName.empty()) Meshes()->SetFragmentSolid(mFragment);
    // Also resets the alpha, so a tint or fade has to be set after Init.
    SetColor(255, 255, 255, 255);
    UpdateBasePoint();
    SetPosition(x, y);
}

void Quad::Release() {
    Meshes()->RemoveFragments(mFragment, 1, false);
    mFragment = -1;
    mCreated = false;
    if (IsRegistered()) Unregister();
}

void Quad::SetPosition(float x, float y) {
    // Without a fragment the coordinates are dropped, not kept for later.
    if (!mCreated) return;
    mLocalX = x;
    mLocalY = y;
    UpdateBasePoint();
    Meshes()->MoveFragment(mFragment, GetX(), GetY());
}

void Quad::SetPosition(int32_t anchor, float x, float y) {
    mAnchor = anchor;
    SetPosition(x, y);
}

void Quad::RefreshPosition() {
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void Quad::SetParent(IGraphicalObject* parent) {
    // Naming the quad as its own parent means no parent. The link is cleared without moving the
    // fragment, which stays put until the next placement.
    if (parent == static_cast<IGraphicalObject*>(this)) {
        mParent = nullptr;
        return;
    }
    mParent = parent;
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void Quad::SetRotation(float degrees) { Meshes()->RotateFragment(mFragment, degrees); }

float Quad::GetRotation() { return Meshes()->GetRotation(mFragment); }

// Half sizes go in, and the mesh manager may write back different ones. For a 100-pixel image at
// scale 1.5 and base scale 1, rx goes in as 75; if 60 comes back, the applied scale is 1.2 while
// mScaleX, and so GetWidth, keeps to 1.5. The base scale is divided out of the applied scale, so
// an applied 1 stands for the whole image.
void Quad::SetScale(float sx, float sy, bool crop) {
    if (!mCreated) return;
    mScaleX = sx * mBaseScaleX;
    mScaleY = sy * mBaseScaleY;
    const float pw = PixelWidth();
    const float ph = PixelHeight();
    float rx = mScaleX * pw * 0.5f;
    float ry = mScaleY * ph * 0.5f;
    Meshes()->SetFragmentRect(mFragment, rx, ry, GetAnchorFactorX(mMeshAnchor), GetAnchorFactorY(mMeshAnchor), &rx,
                              &ry);
    // An image narrower than a pixel has no scale to give back.
    mAppliedScaleX = pw > 0.0f && mBaseScaleX != 0.0f ? rx * 2.0f / mBaseScaleX / pw : mScaleX;
    mAppliedScaleY = ph > 0.0f && mBaseScaleY != 0.0f ? ry * 2.0f / mBaseScaleY / ph : mScaleY;
    if (crop) UpdateCropUVs();
}

void Quad::SetWidth(float width) {
    const float pw = PixelWidth();
    SetScale(pw > 0.0f ? width / pw : 0.0f, mScaleY, false);
}

void Quad::SetHeight(float height) {
    const float ph = PixelHeight();
    SetScale(mScaleX, ph > 0.0f ? height / ph : 0.0f, false);
}

// A width of 150 on a 100-pixel image asks for scale 1.5, which SetScale multiplies by the base
// scale. An image of no pixels gets scale 0. This overload goes through the virtual SetScale, so a
// subclass's override sees it.
void Quad::SetSize(float width, float height) {
    const float pw = PixelWidth();
    const float ph = PixelHeight();
    SetScale(pw > 0.0f ? width / pw : 0.0f, ph > 0.0f ? height / ph : 0.0f, false);
}

void Quad::SetSize(float width, float height, bool crop) {
    if (!mCreated) return;
    const float pw = PixelWidth();
    const float ph = PixelHeight();
    // The quad's own scaling: objects built on a quad size their container through this, and
    // their SetScale override would otherwise come back here.
    Quad::SetScale(pw > 0.0f ? width / pw : 0.0f, ph > 0.0f ? height / ph : 0.0f, crop);
}

// Shows a window of the image at its own scale instead of squeezing it, keeping the side that the
// pivot holds. With U 0.2, width 0.4 and applied scale 0.5, the window runs 0.2 to 0.4 for a left
// pivot, 0.3 to 0.5 for a centre one and 0.4 to 0.6 for a right one. An applied scale above 1
// reaches past the image's rectangle in the atlas.
void Quad::UpdateCropUVs() {
    const float cw = mRectWidth * mAppliedScaleX;
    const float ch = mRectHeight * mAppliedScaleY;
    float left = mRectU;
    if (HorizontalClass(mMeshAnchor) == 1) left = mRectU + mRectWidth / 2.0f - cw / 2.0f;
    else if (HorizontalClass(mMeshAnchor) == 2) left = mRectU + mRectWidth - cw;
    float top = mRectV;
    if (VerticalClass(mMeshAnchor) == 1) top = mRectV + mRectHeight / 2.0f - ch / 2.0f;
    else if (VerticalClass(mMeshAnchor) == 2) top = mRectV + mRectHeight - ch;
    float right = left + cw;
    float bottom = top + ch;
    // A vertical flip takes the window from the far V end whatever the pivot: with V 0, height 1
    // and a window of 0.25, top becomes 1 and bottom 0.75. The horizontal flip below keeps its
    // window and swaps the edges.
    if (mFlip == kFlipVertical || mFlip == kFlipBoth) {
        bottom = mRectV + mRectHeight - ch;
        top = mRectV + mRectHeight;
    }
    if (mFlip == kFlipHorizontal || mFlip == kFlipBoth) std::swap(left, right);
    MeshManager* meshes = Meshes();
    // The corners go round from bottom left to top left, and the quad meshes must number their
    // vertices the same way.
    meshes->SetVertexUv(mFragment, 0, left, bottom);
    meshes->SetVertexUv(mFragment, 1, right, bottom);
    meshes->SetVertexUv(mFragment, 2, right, top);
    meshes->SetVertexUv(mFragment, 3, left, top);
}

// Setting the present image again does nothing, not even the scale reset. Without resetScale,
// GetWidth and GetHeight follow the new image at once, but the rectangle is not recomputed here,
// so set a size afterwards if the images differ.
void Quad::SetTexture(const irr::core::stringc& name, bool resetScale) {
    if (name.empty() || name == mImageName) return;
    mImageName = name;
    Meshes()->SetFragmentImage(mFragment, name.c_str());
    LoadTextureRect(name);
    if (resetScale) SetUniformScale(1.0f);
}

void Quad::LoadTextureRect(const irr::core::stringc& name) {
    MeshManager* meshes = Meshes();
    float u = 0, v = 0, width = 1, height = 1;
    if (!Atlas::GetInstance()->FindImage(irr::io::SNamedPath(name), meshes->GetFragmentLayer(mFragment), &u, &v, &width,
                                         &height, nullptr)) {
        // An image the atlas can't find counts as one pixel covering the whole texture, so later
        // size calls still have a size to divide by.
        mRectU = mRectV = 0.0f;
        mRectWidth = mRectHeight = 1.0f;
        mImageWidth = mImageHeight = 1;
        return;
    }
    mRectU = u;
    mRectV = v;
    mRectWidth = width;
    mRectHeight = height;
    // The layer's texture: from its built buffer, or before the first build from the layer.
    const irr::video::ITexture* texture = nullptr;
    if (Engine3D::CMeshExtBuffer* buffer = meshes->GetFragmentBuffer(mFragment)) {
        texture = buffer->getMaterial().TextureLayer[0].Texture;
    } else if (const MergedMeshInfo* layer = meshes->GetLayer(meshes->GetFragmentLayer(mFragment))) {
        texture = layer->mMaterial.TextureLayer[0].Texture;
    }
    // With no texture to measure, the previous pixel size stays, which is 1 by 1 in a new quad.
    if (!texture) return;
    // The atlas rectangle is in fractions of the texture: a width of 0.125 on a 1024-pixel texture
    // is 128 pixels.
    mImageWidth = static_cast<int32_t>(static_cast<float>(texture->getSize().Width) * width);
    mImageHeight = static_cast<int32_t>(static_cast<float>(texture->getSize().Height) * height);
}

// Channels run from 0 to 255. Stored red, green and blue wrap instead of clamping, so 256 is kept
// as 0, while the mesh manager gets the numbers as passed.
void Quad::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    mColor = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
             (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
    Meshes()->SetFragmentColor(mFragment, r, g, b, a);
}

// Keeps the colour and replaces the alpha: 0xFF336699 with alpha 128 becomes 0x80336699.
void Quad::SetAlpha(int32_t alpha) {
    mColor = (static_cast<uint32_t>(alpha) << 24) | (GetColor() & 0xFFFFFFu);
    Meshes()->SetFragmentColor(mFragment, static_cast<int32_t>((mColor >> 16) & 0xFF),
                               static_cast<int32_t>((mColor >> 8) & 0xFF), static_cast<int32_t>(mColor & 0xFF), alpha);
}

bool Quad::IsShown() { return mCreated && Meshes()->IsFragmentShown(mFragment); }

// Under additive blending dark pixels add next to nothing, so dimming can do the work of an alpha
// fade.
bool Quad::FadesByBrightness() { return mCreated && IsAdditiveLayer(mLayer); }

// Turns the point into a fraction of the image: px 50 at content scale 2, over a pixel width of
// 200, is 0.5, the middle.
void Quad::GetTexturePoint(int32_t px, int32_t py, float* x, float* y) {
    const float screenScale = RuntimeFeatureSet::GetInstance()->mContentScale;
    const float pw = PixelWidth();
    const float ph = PixelHeight();
    const float fx = pw > 0.0f ? static_cast<float>(px) * screenScale / pw : 0.0f;
    const float fy = ph > 0.0f ? static_cast<float>(py) * screenScale / ph : 0.0f;
    GetRelativePoint(fx, fy, x, y);
}

// Stretches the picture to the portrait screen without cropping, so its proportions change unless
// they match the screen's.
void Quad::FillScreen() {
    SetSize(static_cast<float>(Layout::GetPortraitWidth()), static_cast<float>(Layout::GetPortraitHeight()), false);
}

void Quad::FillScreenWidth() { SetSize(static_cast<float>(Layout::GetPortraitWidth()), GetHeight(), false); }

// Without a fragment a quad is neither shown nor fully hidden, so this is not the opposite of
// IsShown.
bool Quad::IsFullyHidden() { return mCreated && AbstractBehaviorGraphicalObject::IsFullyHidden(); }

bool Quad::HasImage(const irr::core::stringc& name) {
    return !name.empty() && Meshes()->HasFragmentImage(mFragment, name.c_str());
}

bool Quad::ContainsPoint(float x, float y) {
    return Meshes()->HitTestFragment(mFragment, static_cast<int32_t>(x), static_cast<int32_t>(y), 1.0f);
}

Easing::ColorTweener* Quad::ColorTo(int32_t r, int32_t g, int32_t b, int32_t a, int32_t durationMs, float delayMs) {
    const uint32_t argb = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
                          (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
    return ColorTo(argb, durationMs, delayMs);
}

// The starting colour is read at the call, not when the delay ends. Two tweens queued together
// with different delays are both given the present colour as their start.
Easing::ColorTweener* Quad::ColorTo(uint32_t argb, int32_t durationMs, float delayMs) {
    Easing::ColorTweener* tweener = Easing::ColorTweener::Create();
    tweener->Setup(static_cast<float>(durationMs), GetColor(), argb);
    return Adopt(*this, tweener, delayMs);
}

Easing::ScaleTweener* Quad::ScaleTo(float sx, float sy, int32_t durationMs, float delayMs) {
    Easing::ScaleTweener* tweener = Easing::ScaleTweener::Create();
    tweener->Start(static_cast<float>(durationMs), mScaleX, mScaleY, sx, sy);
    return Adopt(*this, tweener, delayMs);
}

Easing::RotateTweener* Quad::RotateTo(float degrees, int32_t durationMs, float delayMs) {
    Easing::RotateTweener* tweener = Easing::RotateTweener::Create();
    // Both angles lose their fraction, so a turn to 45.9 degrees is set up as 45.
    tweener->Setup(static_cast<float>(durationMs), static_cast<int32_t>(GetRotation()), static_cast<int32_t>(degrees));
    return Adopt(*this, tweener, delayMs);
}

} // namespace Zazi::RivoriApp::UI
