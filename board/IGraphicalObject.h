#pragma once
// The 2D object of the 3D side: placed by an anchor code on its parent (or the screen) plus a
// local position, sized, coloured, rotated and scaled; the tweeners drive objects through it.
#include "board/IVisible.h"

#include <cstdint>

namespace Zazi::RivoriApp::UI {

// Points of a rectangle, used as attach anchors, mesh pivots and point queries.
enum AnchorCode : int32_t {
    kAnchorCenter = 0,
    kAnchorRightMiddle = 1,
    kAnchorLeftMiddle = 2,
    kAnchorTopLeft = 3,
    kAnchorTopRight = 4,
    kAnchorTopCenter = 5,
    kAnchorBottomLeft = 6,
    kAnchorBottomRight = 7,
    kAnchorBottomCenter = 8,
};

// What GetType answers.
enum GraphicalObjectType : int32_t {
    kTypeQuad = 0,
    kTypeText = 1,
    kTypeButton = 2,
    kTypeSlicedImage = 3,
    kTypeSlicedButton = 4,
    kTypeBitmapNumber = 5,
    kTypeSpriteAnimation = 7,
};

class IGraphicalObject : public IVisible {
public:
    ~IGraphicalObject() override = default;

    virtual void SetPosition(int32_t anchor, float x, float y) = 0;
    virtual void SetPosition(float x, float y) { SetPosition(mAnchor, x, y); }
    virtual float GetX() { return mBaseX + mLocalX; }
    virtual float GetY() { return mBaseY + mLocalY; }
    virtual uint32_t GetColor() { return 0xFFFFFFFFu; }
    virtual int32_t GetType() = 0;
    // Codes above 8 give the top-left corner.
    virtual void GetAnchorPoint(int32_t code, float* x, float* y);
    // Top-left plus the fractions of width and height.
    virtual void GetRelativePoint(float fx, float fy, float* x, float* y);
    virtual void RefreshPosition() { SetPosition(mLocalX, mLocalY); }
    virtual void SetParent(IGraphicalObject* parent) { mParent = parent; }
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
    virtual void SetWidth(float) {}
    virtual void SetHeight(float) {}
    virtual void SetSize(float, float, bool) {}
    virtual bool FadesByBrightness() { return false; }
    virtual void SetColor(int32_t, int32_t, int32_t, int32_t) {}
    virtual void SetRotation(float) {}
    virtual float GetRotation() { return 0.0f; }
    virtual void SetUniformScale(float) {}
    virtual void SetScale(float, float, bool) {}
    virtual float GetLocalX() { return mLocalX; }
    virtual float GetLocalY() { return mLocalY; }
    virtual void GetTopLeft(float* x, float* y) = 0;
    // The top-left corner of the object when its code point lies at its position point.
    virtual void GetTopLeftForAnchor(float* x, float* y, int32_t code);

    // The base point from the parent's anchor point, or from the screen without a parent.
    void UpdateBasePoint();
    float GetLeft();
    float GetTop();
    float GetRight();
    float GetBottom();
    // Each keeps the other coordinate and the anchor.
    void SetX(float x) { SetPosition(mAnchor, x, mLocalY); }
    void SetY(float y) { SetPosition(mAnchor, mLocalX, y); }

protected:
    IGraphicalObject* mParent = nullptr;
    float mBaseX = 0.0f;
    float mBaseY = 0.0f;
    int32_t mAnchor = kAnchorTopLeft;
    float mLocalX = 0.0f;
    float mLocalY = 0.0f;
};

} // namespace Zazi::RivoriApp::UI
