/*
 * Declares a quad and two sliced images that are put together from quads. A quad keeps its own
 * scale, colour and flags, and derives its size and corner from them on request. The sliced images
 * hand these questions to their pieces: position, colour and visibility come from the centre, and
 * the width is summed over the pieces. Callers create the pieces first, then call Init with the
 * image name, and size the image after that, because a new image name resets the scale.
 */
#pragma once
// The least of the kit's quad and sliced images that the buttons and sprite animations stand
// on: placement, size, colour, visibility and hit box, kept as plain state. The quad here
// draws nothing: it has no fragment in a merged mesh and no atlas rectangle, so its image
// counts as 1 by 1 pixel, as an image the atlas does not know does.
#include "board/AbstractBehaviorGraphicalObject.h"

#include <irrString.h>

#include <cstdint>

namespace Zazi::RivoriApp::UI {

// One rectangle, placed so that its pivot point lies on the base point plus the local position.
// Scale and position can change only between InitFromMesh and Release.
class Quad : public AbstractBehaviorGraphicalObject {
public:
    Quad() = default;
    ~Quad() override = default;

    void ApplyVisibility(bool visible) override;
    virtual void InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip, IGraphicalObject* parent);
    virtual void Init(const irr::core::stringc& image, int32_t anchor, float x, float y);
    virtual void Release();
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetUniformScale(float s) override { SetScale(s, s, false); }
    void SetScale(float sx, float sy, bool crop) override;
    // Changes one scale and passes the other through unchanged, so the height stays as it is.
    void SetWidth(float w) override { SetScale(w / PixelWidth(), mScaleY, false); }
    void SetHeight(float h) override { SetScale(mScaleX, h / PixelHeight(), false); }
    // Gives the same result as the form with the crop flag, since SetScale ignores that flag.
    virtual void SetSize(float w, float h) { SetScale(w / PixelWidth(), h / PixelHeight(), false); }
    void SetSize(float w, float h, bool crop) override;
    virtual void SetTexture(const irr::core::stringc& name, bool resetScale);
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    void SetParent(IGraphicalObject* parent) override;
    // Needs both flags: a quad that was never created does not count as shown.
    virtual bool IsShown() { return mCreated && mShown; }
    bool IsVisible() override { return IsShown(); }
    uint32_t GetColor() override { return mColor; }
    float GetWidth() override { return mScaleX * PixelWidth(); }
    float GetHeight() override { return mScaleY * PixelHeight(); }
    int32_t GetType() override { return kTypeQuad; }
    void RefreshPosition() override;
    // The pivot decides where the corner lies. At position (10, 20) with a size of 4 by 6, a
    // bottom-right pivot gives the corner (6, 14).
    void GetTopLeft(float* x, float* y) override { GetTopLeftForAnchor(x, y, mMeshAnchor); }

    // Inside the bounding box, edges included.
    bool ContainsPoint(float x, float y);
    bool IsCreated() const { return mCreated; }
    const irr::core::stringc& GetImageName() const { return mImageName; }
    int32_t GetLayer() const { return mLayer; }

private:
    // An image without an atlas rectangle counts as 1 by 1 pixel.
    static float PixelWidth() { return 1.0f; }
    static float PixelHeight() { return 1.0f; }

    irr::core::stringc mImageName;
    bool mInitialised = false;
    bool mCreated = false;
    bool mShown = false;
    // Size divided by the image's pixel size. With an image of 1 by 1 pixel the scale equals the
    // size in pixels.
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    int32_t mLayer = 0;
    int32_t mFlip = 0;
    // The point of the quad that lies on its position. The initial -1 is outside the anchor table,
    // so the position is then the top-left corner.
    int32_t mMeshAnchor = -1;
    uint32_t mColor = 0xFFFFFFFFu;
};

// A stretchable box: a centre, four edges that stretch along one axis, and four corners of fixed
// size. Its position is that of the centre piece, so GetX and GetY give the centre's middle and
// not the corner of the box.
class NineSlice : public AbstractBehaviorGraphicalObject {
public:
    // The order matters. The centre comes last so that a loop up to kCenter visits just the
    // borders, and the three bottom pieces are neighbours so that they can be hidden as a range.
    enum Piece : int32_t {
        kTopLeft = 0,
        kTopCenter,
        kTopRight,
        kLeft,
        kRight,
        kBottomLeft,
        kBottomCenter,
        kBottomRight,
        kCenter,
        kPieceCount
    };

    // The base class starts with the top-left anchor; a sliced image is placed by its middle, so
    // it starts with the centre one.
    NineSlice() { mAnchor = kAnchorCenter; }
    ~NineSlice() override = default;

    void ApplyVisibility(bool shown) override;
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetWidth(float w) override { SetSize(w, GetHeight()); }
    void SetHeight(float h) override { SetSize(GetWidth(), h); }
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    void SetParent(IGraphicalObject* parent) override;
    // The centre is asked because hiding the bottom row does not touch it.
    virtual bool IsShown() { return mPieces[kCenter].IsShown(); }
    bool IsVisible() override { return IsShown(); }
    uint32_t GetColor() override { return mPieces[kCenter].GetColor(); }
    float GetWidth() override;
    float GetHeight() override;
    float GetX() override { return mPieces[kCenter].GetX(); }
    float GetY() override { return mPieces[kCenter].GetY(); }
    float GetLocalX() override { return mPieces[kCenter].GetLocalX(); }
    float GetLocalY() override { return mPieces[kCenter].GetLocalY(); }
    void GetAnchorPoint(int32_t code, float* x, float* y) override;
    void GetRelativePoint(float fx, float fy, float* x, float* y) override;
    int32_t GetType() override { return kTypeSlicedImage; }
    // The base class's GetRelativePoint calls GetTopLeft, so this works only while
    // GetRelativePoint is overridden too; otherwise the two would call each other without end.
    void GetTopLeft(float* x, float* y) override { GetRelativePoint(0.0f, 0.0f, x, y); }
    void RefreshPosition() override;

    void CreatePieces(int32_t layer);
    void Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y);
    void Release();
    void SetCenterSize(float w, float h);
    using AbstractBehaviorGraphicalObject::SetSize;
    // This overload would hide the inherited one with the crop flag, which is why the using
    // declaration stands above it.
    void SetSize(float w, float h);
    void SetBaseName(const irr::core::stringc& name);
    // Stores the flag only. Height queries follow at once, but the row's visibility changes when
    // ApplyVisibility next runs, and the centre takes up the freed height at the next SetSize.
    void SetHideBottom(bool hide) { mHideBottom = hide; }
    bool ContainsPoint(float x, float y);
    float GetCenterWidth() const { return mCenterWidth; }
    float GetCenterHeight() const { return mCenterHeight; }

private:
    void PlaceBorders();

    irr::core::stringc mBaseName;
    bool mInitialised = false;
    bool mPiecesCreated = false;
    Quad mPieces[kPieceCount];
    // The even size last given to the centre piece; 0 until the first sizing, even though the
    // piece itself already has a width.
    float mCenterWidth = 0.0f;
    float mCenterHeight = 0.0f;
    bool mHideBottom = false;
};

// A bar with a cap at each end. Unlike the borders of NineSlice, the caps scale with the height,
// and the centre takes the width that is left.
class ThreeSlice : public AbstractBehaviorGraphicalObject {
public:
    ThreeSlice() { mAnchor = kAnchorCenter; }
    ~ThreeSlice() override = default;

    void ApplyVisibility(bool shown) override;
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetWidth(float w) override { SetSize(w, GetHeight()); }
    // Changing the height changes the caps too, and the centre makes up the difference. A bar of
    // 200 by 40 set to height 20 gets caps of 20 and a centre of 160, so it stays 200 wide.
    void SetHeight(float h) override { SetSize(GetWidth(), h); }
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    void SetParent(IGraphicalObject* parent) override;
    virtual bool IsShown() { return mCenter.IsShown(); }
    bool IsVisible() override { return IsShown(); }
    uint32_t GetColor() override { return mCenter.GetColor(); }
    float GetWidth() override { return mLeft.GetWidth() + mCenter.GetWidth() + mRight.GetWidth(); }
    float GetHeight() override { return mCenter.GetHeight(); }
    float GetX() override { return mCenter.GetX(); }
    float GetY() override { return mCenter.GetY(); }
    float GetLocalX() override { return mCenter.GetLocalX(); }
    float GetLocalY() override { return mCenter.GetLocalY(); }
    void GetAnchorPoint(int32_t code, float* x, float* y) override;
    void GetRelativePoint(float fx, float fy, float* x, float* y) override;
    int32_t GetType() override { return kTypeSlicedImage; }
    void GetTopLeft(float* x, float* y) override { GetRelativePoint(0.0f, 0.0f, x, y); }
    void RefreshPosition() override;

    void CreatePieces(int32_t layer);
    void Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y);
    void Release();
    using AbstractBehaviorGraphicalObject::SetSize;
    void SetSize(float w, float h);
    bool ContainsPoint(float x, float y);

private:
    bool mInitialised = false;
    bool mPiecesCreated = false;
    Quad mLeft;
    Quad mRight;
    // Parent of both caps, which keep a pointer to this member.
    Quad mCenter;
    float mCenterWidth = 0.0f;
    float mCenterHeight = 0.0f;
};

} // namespace Zazi::RivoriApp::UI
