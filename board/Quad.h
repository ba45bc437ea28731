#pragma once
// A textured rectangle on the board's 3D side: one four-vertex fragment of its layer's merged
// mesh, sized from its image in the layer's atlas, placed by its mesh anchor (the pivot) at its
// position point, and scaled, cropped, coloured, rotated, flipped and hit-tested.
//
// Construct, InitFromMesh (the fragment), Init (image, anchor, position: hidden and white),
// setters and SetVisible, Release, destroy. Operations before InitFromMesh or after Release do
// nothing.
#include "board/AbstractBehaviorGraphicalObject.h"

#include <irrString.h>

#include <cstdint>

namespace Zazi::RivoriApp::UI {

namespace Easing {
class ColorTweener;
class ScaleTweener;
class RotateTweener;
} // namespace Easing

enum QuadFlip : int32_t { kFlipNone = 0, kFlipHorizontal = 1, kFlipVertical = 2, kFlipBoth = 3 };

class Quad : public AbstractBehaviorGraphicalObject {
public:
    Quad() = default;
    // Gives the fragment back to the mesh manager when the owner did not.
    ~Quad() override;

    void ApplyVisibility(bool visible) override;
    virtual void InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip, IGraphicalObject* parent);
    virtual void Init(const irr::core::stringc& image, int32_t anchor, float x, float y);
    virtual void Release();
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetRotation(float degrees) override;
    void SetUniformScale(float scale) override { SetScale(scale, scale, false); }
    void SetScale(float sx, float sy, bool crop) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    virtual void SetSize(float width, float height);
    void SetSize(float width, float height, bool crop) override;
    virtual void SetTexture(const irr::core::stringc& name, bool resetScale);
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    void SetParent(IGraphicalObject* parent) override;
    virtual bool IsShown();
    bool FadesByBrightness() override;
    uint32_t GetColor() override { return mColor; }
    float GetWidth() override { return mScaleX * PixelWidth(); }
    float GetHeight() override { return mScaleY * PixelHeight(); }
    float GetX() override { return IGraphicalObject::GetX(); }
    float GetY() override { return IGraphicalObject::GetY(); }
    float GetLocalX() override { return mLocalX; }
    float GetLocalY() override { return mLocalY; }
    float GetRotation() override;
    // A point in unscaled image units to a screen point.
    virtual void GetTexturePoint(int32_t px, int32_t py, float* x, float* y);
    int32_t GetType() override { return kTypeQuad; }
    void RefreshPosition() override;
    void GetTopLeft(float* x, float* y) override { GetTopLeftForAnchor(x, y, mMeshAnchor); }
    bool IsVisible() override { return IsShown(); }

    void SetAlpha(int32_t alpha);
    void FillScreen();
    void FillScreenWidth();
    bool IsFullyHidden();
    bool HasImage(const irr::core::stringc& name);
    bool ContainsPoint(float x, float y);

    // Tween shortcuts, as those of the base.
    Easing::ColorTweener* ColorTo(int32_t r, int32_t g, int32_t b, int32_t a, int32_t durationMs, float delayMs);
    Easing::ColorTweener* ColorTo(uint32_t argb, int32_t durationMs, float delayMs);
    Easing::ScaleTweener* ScaleTo(float sx, float sy, int32_t durationMs, float delayMs);
    Easing::RotateTweener* RotateTo(float degrees, int32_t durationMs, float delayMs);

    // "quadCenter" ... "quadBottomCenter"; "UNKNOWN" for other codes.
    static const char* GetQuadMeshName(int32_t anchor);
    static float GetAnchorFactorX(int32_t anchor);
    static float GetAnchorFactorY(int32_t anchor);
    // "quadTopLeft_vFlip.x" and the like.
    static irr::core::stringc GetQuadMeshFile(int32_t anchor, int32_t flip);

    const irr::core::stringc& GetImageName() const { return mImageName; }
    bool IsInitialised() const { return mInitialised; }
    bool IsCreated() const { return mCreated; }
    int32_t GetFragment() const { return mFragment; }
    int32_t GetLayer() const { return mLayer; }
    int32_t GetMeshAnchor() const { return mMeshAnchor; }
    int32_t GetImageWidth() const { return mImageWidth; }
    int32_t GetImageHeight() const { return mImageHeight; }
    float GetScaleX() const { return mScaleX; }
    float GetScaleY() const { return mScaleY; }
    float GetAppliedScaleX() const { return mAppliedScaleX; }
    float GetAppliedScaleY() const { return mAppliedScaleY; }
    void SetBaseScale(float x, float y) {
        mBaseScaleX = x;
        mBaseScaleY = y;
    }

    // The image's unscaled size in whole screen pixels.
    float PixelWidth() const;
    float PixelHeight() const;

protected:
    void UpdateCropUVs();
    void LoadTextureRect(const irr::core::stringc& name);

    irr::core::stringc mImageName;
    bool mInitialised = false;
    bool mCreated = false;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    int32_t mLayer = 0;
    int32_t mFlip = kFlipNone;
    int32_t mFragment = -1;
    int32_t mMeshAnchor = -1;
    uint32_t mColor = 0xFFFFFFFFu;
    float mAppliedScaleX = 1.0f;
    float mAppliedScaleY = 1.0f;
    float mBaseScaleX = 1.0f;
    float mBaseScaleY = 1.0f;
    int32_t mImageWidth = 1;
    int32_t mImageHeight = 1;
    float mRectV = 0.0f;
    float mRectU = 0.0f;
    float mRectWidth = 1.0f;
    float mRectHeight = 1.0f;
};

} // namespace Zazi::RivoriApp::UI
