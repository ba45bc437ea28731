/*
 * Lets a group of quads act as one graphical object. Position, colour and visibility are read from
 * the centre quad, while the width is added up over the quads in a row. CreatePieces makes the
 * quads, Init gives them images and a place, and the size setters come after that; Release gives
 * the quads up, and CreatePieces is needed again before further use.
 */
#pragma once
// Stretchable images made of quads: a nine-slice panel (four corners that keep their size, four
// edges and a centre that stretch) and a three-slice bar (a centre between two caps scaled to
// the bar's height). The border pieces hang on the centre piece, so placing the centre places
// the whole image. Piece images are "<base name>_<part>.tga".
#include "board/Quad.h"

namespace Zazi::RivoriApp::UI {

class NineSlice : public AbstractBehaviorGraphicalObject {
public:
    // The order is relied on in three ways: it indexes the layout table, the top and bottom rows
    // are runs that loops walk, and kCenter comes last so that lower values are the borders.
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

    NineSlice() { mAnchor = kAnchorCenter; }
    ~NineSlice() override = default;

    void ApplyVisibility(bool shown) override;
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    void SetParent(IGraphicalObject* parent) override;
    // The centre answers for the whole image, so this stays true while the bottom row is hidden.
    virtual bool IsShown() { return mPieces[kCenter].IsShown(); }
    uint32_t GetColor() override { return mPieces[kCenter].GetColor(); }
    float GetWidth() override;
    float GetHeight() override;
    // The middle of the centre piece, which is not the middle of the whole image when the left and
    // right borders differ.
    float GetX() override { return mPieces[kCenter].GetX(); }
    float GetY() override { return mPieces[kCenter].GetY(); }
    float GetLocalX() override { return mPieces[kCenter].GetLocalX(); }
    float GetLocalY() override { return mPieces[kCenter].GetLocalY(); }
    void GetAnchorPoint(int32_t code, float* x, float* y) override;
    void GetRelativePoint(float fx, float fy, float* x, float* y) override;
    int32_t GetType() override { return kTypeSlicedImage; }
    void GetTopLeft(float* x, float* y) override { GetRelativePoint(0.0f, 0.0f, x, y); }
    void RefreshPosition() override;
    bool IsVisible() override { return IsShown(); }

    void CreatePieces(int32_t layer);
    void Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y);
    void Release();
    // Takes the size without borders, whereas SetSize takes the outer size; both end in a centre
    // of even width and height.
    void SetCenterSize(float width, float height);
    void SetSize(float width, float height);
    // The interface's SetSize (w, h, crop) does nothing here.
    using AbstractBehaviorGraphicalObject::SetSize;
    void SetBaseName(const irr::core::stringc& name);
    // Only stores the flag. GetHeight leaves the bottom row out at once, but the quads disappear
    // at the next ApplyVisibility and the centre keeps its height until the next resize.
    void SetHideBottom(bool hide) { mHideBottom = hide; }
    bool ContainsPoint(float x, float y);

    // The index is not checked, so it must be a Piece below kPieceCount.
    Quad& GetPiece(int32_t piece) { return mPieces[piece]; }
    // The value from the last SetCenterSize, and 0 before the first one, whatever size the
    // centre's image has.
    float GetCenterWidth() const { return mCenterWidth; }
    float GetCenterHeight() const { return mCenterHeight; }

private:
    void PlaceBorders();

    irr::core::stringc mBaseName;
    bool mInitialised = false;
    bool mPiecesCreated = false;
    // The border quads are given the address of the centre in this array, so the object must stay
    // where it is once its pieces exist.
    Quad mPieces[kPieceCount];
    float mCenterWidth = 0.0f;
    float mCenterHeight = 0.0f;
    bool mHideBottom = false;
};

class ThreeSlice : public AbstractBehaviorGraphicalObject {
public:
    // Indexes the three-slice layout table, so both must keep the same order.
    enum Piece : int32_t { kLeftCap = 0, kRightCap, kCenter, kPieceCount };

    ThreeSlice() { mAnchor = kAnchorCenter; }
    ~ThreeSlice() override = default;

    void ApplyVisibility(bool shown) override;
    void SetPosition(float x, float y) override;
    void SetPosition(int32_t anchor, float x, float y) override;
    void SetWidth(float width) override { SetSize(width, GetHeight()); }
    void SetHeight(float height) override { SetSize(GetWidth(), height); }
    void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) override;
    void SetParent(IGraphicalObject* parent) override;
    virtual bool IsShown() { return mPieces[kCenter].IsShown(); }
    uint32_t GetColor() override { return mPieces[kCenter].GetColor(); }
    float GetWidth() override;
    // SetSize gives the caps the centre's height, so nothing is added for them.
    float GetHeight() override { return mPieces[kCenter].GetHeight(); }
    float GetX() override { return mPieces[kCenter].GetX(); }
    float GetY() override { return mPieces[kCenter].GetY(); }
    float GetLocalX() override { return mPieces[kCenter].GetLocalX(); }
    float GetLocalY() override { return mPieces[kCenter].GetLocalY(); }
    void GetAnchorPoint(int32_t code, float* x, float* y) override;
    void GetRelativePoint(float fx, float fy, float* x, float* y) override;
    int32_t GetType() override { return kTypeSlicedImage; }
    void GetTopLeft(float* x, float* y) override { GetRelativePoint(0.0f, 0.0f, x, y); }
    void RefreshPosition() override;
    bool IsVisible() override { return IsShown(); }

    void CreatePieces(int32_t layer);
    void Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y);
    void Release();
    void SetSize(float width, float height);
    using AbstractBehaviorGraphicalObject::SetSize;
    bool ContainsPoint(float x, float y);

    Quad& GetPiece(int32_t piece) { return mPieces[piece]; }

private:
    bool mInitialised = false;
    bool mPiecesCreated = false;
    Quad mPieces[kPieceCount];
    float mCenterWidth = 0.0f;
    float mCenterHeight = 0.0f;
};

} // namespace Zazi::RivoriApp::UI
