/*
 * Places, sizes and colours single quads, and builds the nine-piece and three-piece images out of
 * them. A quad has to pass through InitFromMesh before Init, because its position and scale
 * setters do nothing until then. In a sliced image the centre piece carries the position and is
 * the parent of the border pieces, which hang on its corners. A parent does not tell its children
 * that it moved, so the borders need a refresh after the centre moves or changes size.
 */
#include "board/KitPieces.h"

#include <cstdio>

namespace Zazi::RivoriApp::UI {

// ---- Quad --------------------------------------------------------------------------------------

void Quad::ApplyVisibility(bool visible) {
    // Ignored before InitFromMesh and after Release, so a released quad cannot be switched back
    // on.
    if (mCreated) mShown = visible;
}

// Stores the parent without working out the base point; that waits for the next placement. It also
// replaces a parent set earlier, so SetParent belongs after this call.
void Quad::InitFromMesh(int32_t meshAnchor, int32_t layer, int32_t flip, IGraphicalObject* parent) {
    mMeshAnchor = meshAnchor;
    mCreated = true;
    mParent = parent;
    mLayer = layer;
    mFlip = flip;
}

void Quad::Init(const irr::core::stringc& image, int32_t anchor, float x, float y) {
    mInitialised = true;
    mAnchor = anchor;
    SetVisible(false);
    if (image.size() != 0) SetTexture(image, true);
    SetColor(255, 255, 255, 255);
    // SetPosition returns early on a quad that is not created, so this call is what gives such a
    // quad its base point for the new anchor.
    UpdateBasePoint();
    SetPosition(x, y);
}

void Quad::Release() {
    mCreated = false;
    mShown = false;
    if (IsRegistered()) Unregister();
}

void Quad::SetPosition(float x, float y) {
    if (!mCreated) return;
    mLocalX = x;
    mLocalY = y;
    UpdateBasePoint();
}

// The anchor is kept even when the quad is not created and the position is dropped. The base
// class's two-argument SetPosition calls this form and this form calls the two-argument one, so
// both must stay overridden or the calls would never end.
void Quad::SetPosition(int32_t anchor, float x, float y) {
    mAnchor = anchor;
    SetPosition(x, y);
}

void Quad::SetScale(float sx, float sy, bool) {
    if (!mCreated) return;
    mScaleX = sx;
    mScaleY = sy;
}

void Quad::SetSize(float w, float h, bool crop) {
    if (!mCreated) return;
    SetScale(w / PixelWidth(), h / PixelHeight(), crop);
}

void Quad::SetTexture(const irr::core::stringc& name, bool resetScale) {
    // Setting the same image again returns before the scale reset, so the quad keeps its size.
    if (name.size() == 0 || name == mImageName) return;
    mImageName = name;
    if (resetScale) SetUniformScale(1.0f);
}

void Quad::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    // Packs the colour as ARGB: (255, 128, 0, 64) becomes 0x40FF8000. The masks keep a value above
    // 255 out of the neighbouring channel; it wraps instead of being clamped, so 256 counts as 0.
    // Alpha needs no mask because the shift drops its upper bits.
    mColor = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r & 0xFF) << 16 |
             static_cast<uint32_t>(g & 0xFF) << 8 | static_cast<uint32_t>(b & 0xFF);
}

void Quad::SetParent(IGraphicalObject* parent) {
    // A quad that was its own parent would take its base point from its own position and drift
    // further with each refresh. This path leaves the base point as it was until the next
    // placement.
    if (parent == this) {
        mParent = nullptr;
        return;
    }
    mParent = parent;
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void Quad::RefreshPosition() {
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

// Tests the unrotated box and does not ask whether the quad is shown, so a hidden quad still
// answers true.
bool Quad::ContainsPoint(float x, float y) {
    if (!mCreated) return false;
    float left = 0.0f;
    float top = 0.0f;
    GetTopLeft(&left, &top);
    return x >= left && x <= left + GetWidth() && y >= top && y <= top + GetHeight();
}

// ---- Sliced images -----------------------------------------------------------------------------

namespace {

// How one piece hangs on the centre: the piece's mMeshPivot point is laid on the centre's
// mAnchorOnCenter point. The top-left piece, for example, puts its bottom-right corner on the
// centre's top-left corner. For an edge piece the pair also sets the direction of growth:
// topCenter grows to the right, bottomCenter to the left.
struct PieceSpec {
    const char* mName;
    int32_t mMeshPivot;
    int32_t mAnchorOnCenter;
};

// Indexed by NineSlice::Piece, so the rows must keep the order of that enum.
constexpr PieceSpec kNinePieces[NineSlice::kPieceCount] = {
    {"topLeft", kAnchorBottomRight, kAnchorTopLeft},       {"topCenter", kAnchorBottomLeft, kAnchorTopLeft},
    {"topRight", kAnchorBottomLeft, kAnchorTopRight},      {"left", kAnchorTopRight, kAnchorTopLeft},
    {"right", kAnchorBottomLeft, kAnchorBottomRight},      {"bottomLeft", kAnchorTopRight, kAnchorBottomLeft},
    {"bottomCenter", kAnchorTopRight, kAnchorBottomRight}, {"bottomRight", kAnchorTopLeft, kAnchorBottomRight},
    {"center", kAnchorCenter, kAnchorCenter},
};

// Base "panel" and part "left" give "panel_left.tga". A name longer than 255 characters is cut off
// at the end.
irr::core::stringc PieceTexture(const irr::core::stringc& base, const char* part) {
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), "%s_%s.tga", base.c_str(), part);
    return irr::core::stringc(buffer);
}

// Rounded to the pixel, then to an even count so that the centre's halves stay whole.
float EvenPixels(float value) {
    // 7.6 rounds to 8 and stays 8; 7.4 rounds to 7 and drops to 6. A rounded count of 1 becomes 0.
    const int32_t whole = static_cast<int32_t>(value + 0.5f);
    return static_cast<float>(whole / 2 * 2);
}

bool InBox(float x, float y, float cx, float cy, float w, float h) {
    return x >= cx - w / 2.0f && x <= cx + w / 2.0f && y >= cy - h / 2.0f && y <= cy + h / 2.0f;
}

// (fx, fy) of each anchor code; false for codes outside the table.
bool AnchorFractions(int32_t code, float& fx, float& fy) {
    static constexpr float kFx[] = {0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 0.5f};
    static constexpr float kFy[] = {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    // On false the outputs keep their old values, so the callers must not use them.
    if (code < 0 || code > 8) return false;
    fx = kFx[code];
    fy = kFy[code];
    return true;
}

} // namespace

// The borders keep a pointer to the centre piece inside this object, so the object has to stay at
// its address. The centre starts without a parent, which is why SetParent has to come after this
// call.
void NineSlice::CreatePieces(int32_t layer) {
    mPiecesCreated = true;
    mPieces[kCenter].InitFromMesh(kAnchorCenter, layer, 0, nullptr);
    for (int32_t i = 0; i < kCenter; ++i) mPieces[i].InitFromMesh(kNinePieces[i].mMeshPivot, layer, 0, &mPieces[kCenter]);
}

void NineSlice::Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y) {
    mInitialised = true;
    mAnchor = anchor;
    mBaseName = baseName;
    SetVisible(false);
    if (baseName.size() != 0) {
        // The centre goes first because the borders read their base points from its corners. With
        // a new image name the pieces are one pixel in size, so the whole image measures 3 by 3
        // until it is sized.
        mPieces[kCenter].Init(PieceTexture(baseName, kNinePieces[kCenter].mName), anchor, x, y);
        for (int32_t i = 0; i < kCenter; ++i)
            mPieces[i].Init(PieceTexture(baseName, kNinePieces[i].mName), kNinePieces[i].mAnchorOnCenter, 0.0f, 0.0f);
    }
    for (Quad& piece : mPieces) piece.SetColor(255, 255, 255, 255);
    SetPosition(x, y);
}

void NineSlice::Release() {
    for (Quad& piece : mPieces) piece.Release();
    mPiecesCreated = false;
}

// Corners keep their size, the top and bottom edges stretch only in width and the left and right
// edges only in height. The borders are placed last, since the centre's corners move with its
// size.
void NineSlice::SetCenterSize(float w, float h) {
    mCenterWidth = EvenPixels(w);
    mCenterHeight = EvenPixels(h);
    mPieces[kCenter].SetSize(mCenterWidth, mCenterHeight, false);
    mPieces[kTopCenter].SetSize(mCenterWidth, mPieces[kTopCenter].GetHeight());
    mPieces[kBottomCenter].SetSize(mCenterWidth, mPieces[kBottomCenter].GetHeight());
    mPieces[kLeft].SetSize(mPieces[kLeft].GetWidth(), mCenterHeight);
    mPieces[kRight].SetSize(mPieces[kRight].GetWidth(), mCenterHeight);
    PlaceBorders();
}

void NineSlice::SetSize(float w, float h) {
    float cw = w - (mPieces[kLeft].GetWidth() + mPieces[kRight].GetWidth());
    float ch = h - mPieces[kTopCenter].GetHeight();
    if (!mHideBottom) ch -= mPieces[kBottomCenter].GetHeight();
    // The limit keeps a box smaller than its borders from giving a negative centre. Because of the
    // rounding to even counts the result can be a pixel short: with one-pixel borders a width of
    // 101 leaves 99, the centre gets 98 and the total is 100.
    SetCenterSize(cw < 1.0f ? 1.0f : cw, ch < 1.0f ? 1.0f : ch);
}

float NineSlice::GetWidth() {
    return mPieces[kLeft].GetWidth() + mPieces[kCenter].GetWidth() + mPieces[kRight].GetWidth();
}

float NineSlice::GetHeight() {
    float h = mPieces[kTopCenter].GetHeight() + mPieces[kCenter].GetHeight();
    if (!mHideBottom) h += mPieces[kBottomCenter].GetHeight();
    return h;
}

void NineSlice::GetAnchorPoint(int32_t code, float* x, float* y) {
    float fx = 0.0f;
    float fy = 0.0f;
    // Unlike the base class, a code outside the table writes nothing, so x and y keep what the
    // caller had in them.
    if (AnchorFractions(code, fx, fy)) GetRelativePoint(fx, fy, x, y);
}

// GetX and GetY give the middle of the centre piece, so half the centre and one border lead back
// to the outer edge. With the middle at 100, a centre of 98 and borders of 1, the left edge is 100
// - (1 + 49) = 50 and fx = 1 gives 150.
void NineSlice::GetRelativePoint(float fx, float fy, float* x, float* y) {
    *x = fx * GetWidth() + (GetX() - (mPieces[kLeft].GetWidth() + mPieces[kCenter].GetWidth() / 2.0f));
    *y = fy * GetHeight() + (GetY() - (mPieces[kTopCenter].GetHeight() + mPieces[kCenter].GetHeight() / 2.0f));
}

void NineSlice::SetPosition(float x, float y) {
    mLocalX = x;
    mLocalY = y;
    UpdateBasePoint();
    mPieces[kCenter].SetPosition(x, y);
    PlaceBorders();
}

void NineSlice::SetPosition(int32_t anchor, float x, float y) {
    mAnchor = anchor;
    // The two-argument form passes no anchor on, so the centre gets it here, together with its old
    // local position; the next call replaces that position.
    mPieces[kCenter].SetPosition(anchor, mPieces[kCenter].GetLocalX(), mPieces[kCenter].GetLocalY());
    SetPosition(x, y);
}

void NineSlice::RefreshPosition() {
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void NineSlice::SetParent(IGraphicalObject* parent) {
    mParent = parent;
    mPieces[kCenter].SetParent(parent);
    RefreshPosition();
}

void NineSlice::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    for (Quad& piece : mPieces) piece.SetColor(r, g, b, a);
}

void NineSlice::ApplyVisibility(bool shown) {
    for (int32_t i = kTopLeft; i <= kRight; ++i) mPieces[i].SetVisible(shown);
    for (int32_t i = kBottomLeft; i <= kBottomRight; ++i) mPieces[i].SetVisible(shown);
    mPieces[kCenter].SetVisible(shown);
    // The bottom row is switched off after the general pass, so showing the image does not bring a
    // hidden row back.
    if (mHideBottom) {
        for (int32_t i = kBottomLeft; i <= kBottomRight; ++i) mPieces[i].SetVisible(false);
    }
}

void NineSlice::SetBaseName(const irr::core::stringc& name) {
    if (name.size() == 0 || name == mBaseName) return;
    mBaseName = name;
    // Measured before the textures change, because a new texture resets each piece to scale 1.
    // From 100 by 50 the image falls to 3 by 3, SetWidth makes it 100 by 2, and SetHeight restores
    // 100 by 50.
    const float w = GetWidth();
    const float h = GetHeight();
    for (int32_t i = 0; i < kPieceCount; ++i) mPieces[i].SetTexture(PieceTexture(name, kNinePieces[i].mName), true);
    SetWidth(w);
    SetHeight(h);
}

bool NineSlice::ContainsPoint(float x, float y) { return InBox(x, y, GetX(), GetY(), GetWidth(), GetHeight()); }

// Each border takes its base point again from the centre's present corners and keeps its local
// position.
void NineSlice::PlaceBorders() {
    for (int32_t i = 0; i < kCenter; ++i) mPieces[i].RefreshPosition();
}

// ---- ThreeSlice --------------------------------------------------------------------------------

void ThreeSlice::CreatePieces(int32_t layer) {
    mPiecesCreated = true;
    mCenter.InitFromMesh(kAnchorCenter, layer, 0, nullptr);
    // The left cap's top-right corner meets the centre's top-left corner, and the right cap's
    // bottom-left corner meets the centre's bottom-right one.
    mLeft.InitFromMesh(kAnchorTopRight, layer, 0, &mCenter);
    mRight.InitFromMesh(kAnchorBottomLeft, layer, 0, &mCenter);
}

void ThreeSlice::Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y) {
    mInitialised = true;
    mAnchor = anchor;
    SetVisible(false);
    if (baseName.size() != 0) {
        mCenter.Init(PieceTexture(baseName, "center"), anchor, x, y);
        mLeft.Init(PieceTexture(baseName, "left"), kAnchorTopLeft, 0.0f, 0.0f);
        mRight.Init(PieceTexture(baseName, "right"), kAnchorBottomRight, 0.0f, 0.0f);
    }
    mLeft.SetColor(255, 255, 255, 255);
    mRight.SetColor(255, 255, 255, 255);
    mCenter.SetColor(255, 255, 255, 255);
    SetPosition(x, y);
}

void ThreeSlice::Release() {
    mLeft.Release();
    mRight.Release();
    mCenter.Release();
    mPiecesCreated = false;
}

void ThreeSlice::SetSize(float w, float h) {
    // The caps' unscaled images are 1 by 1 pixel here.
    const float k = h;
    // The caps are square images scaled to the height, so they are as wide as the image is high. A
    // size of 200 by 40 gives two caps of 40 and a centre of 120. The centre's width has no lower
    // limit here, so w has to cover both caps.
    const float capLeft = static_cast<float>(static_cast<int32_t>(k + 0.5f));
    const float capRight = capLeft;
    mCenterWidth = EvenPixels(w - capLeft - capRight);
    mCenterHeight = EvenPixels(h);
    mCenter.SetSize(mCenterWidth, mCenterHeight, false);
    mLeft.SetSize(capLeft, mCenterHeight);
    mRight.SetSize(capRight, mCenterHeight);
    // The caps hang on the centre's corners, which have just moved with its size.
    mLeft.RefreshPosition();
    mRight.RefreshPosition();
}

void ThreeSlice::GetAnchorPoint(int32_t code, float* x, float* y) {
    float fx = 0.0f;
    float fy = 0.0f;
    if (AnchorFractions(code, fx, fy)) GetRelativePoint(fx, fy, x, y);
}

void ThreeSlice::GetRelativePoint(float fx, float fy, float* x, float* y) {
    *x = fx * GetWidth() + (GetX() - (mLeft.GetWidth() + mCenter.GetWidth() / 2.0f));
    *y = fy * GetHeight() + (GetY() - mCenter.GetHeight() / 2.0f);
}

void ThreeSlice::SetPosition(float x, float y) {
    mLocalX = x;
    mLocalY = y;
    UpdateBasePoint();
    mCenter.SetPosition(x, y);
    mLeft.RefreshPosition();
    mRight.RefreshPosition();
}

void ThreeSlice::SetPosition(int32_t anchor, float x, float y) {
    mAnchor = anchor;
    mCenter.SetPosition(anchor, mCenter.GetLocalX(), mCenter.GetLocalY());
    SetPosition(x, y);
}

void ThreeSlice::RefreshPosition() {
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void ThreeSlice::SetParent(IGraphicalObject* parent) {
    mParent = parent;
    mCenter.SetParent(parent);
}

void ThreeSlice::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    mLeft.SetColor(r, g, b, a);
    mRight.SetColor(r, g, b, a);
    mCenter.SetColor(r, g, b, a);
}

void ThreeSlice::ApplyVisibility(bool shown) {
    mLeft.SetVisible(shown);
    mRight.SetVisible(shown);
    mCenter.SetVisible(shown);
}

// Both caps have the same width, so the middle of the centre piece is also the middle of the whole
// image.
bool ThreeSlice::ContainsPoint(float x, float y) { return InBox(x, y, GetX(), GetY(), GetWidth(), GetHeight()); }

} // namespace Zazi::RivoriApp::UI
