/*
 * Builds, places and sizes the quads of both sliced images from two layout tables. The order is
 * CreatePieces, Init, then sizing, because sizes are worked out from border quads that already
 * have their images. A change of place or size goes to the centre quad first, and the border quads
 * are then refreshed against its new edges. Outer sizes are not stored but added up from the quads
 * when asked for.
 */
#include "board/NineSlice.h"

#include <algorithm>

namespace Zazi::RivoriApp::UI {

namespace {

// Says how a piece meets the centre: the point mMeshPivot of its own quad lies on the point
// mAnchorOnCenter of the centre quad. The right edge puts its bottom left on the centre's bottom
// right, so it stands beside the centre.
struct PieceLayout {
    const char* mPart;
    int32_t mMeshPivot;
    int32_t mAnchorOnCenter;
};

// Indexed by NineSlice::Piece, so the rows must keep that enum's order, or a quad gets the image
// and place of another piece.
constexpr PieceLayout kNine[NineSlice::kPieceCount] = {
    {"topLeft", kAnchorBottomRight, kAnchorTopLeft},     {"topCenter", kAnchorBottomLeft, kAnchorTopLeft},
    {"topRight", kAnchorBottomLeft, kAnchorTopRight},    {"left", kAnchorTopRight, kAnchorTopLeft},
    {"right", kAnchorBottomLeft, kAnchorBottomRight},    {"bottomLeft", kAnchorTopRight, kAnchorBottomLeft},
    {"bottomCenter", kAnchorTopRight, kAnchorBottomRight}, {"bottomRight", kAnchorTopLeft, kAnchorBottomRight},
    {"center", kAnchorCenter, kAnchorCenter},
};

constexpr PieceLayout kThree[ThreeSlice::kPieceCount] = {
    {"left", kAnchorTopRight, kAnchorTopLeft},
    {"right", kAnchorBottomLeft, kAnchorBottomRight},
    {"center", kAnchorCenter, kAnchorCenter},
};

irr::core::stringc PieceImage(const irr::core::stringc& baseName, const char* part) {
    irr::core::stringc name = baseName;
    name += "_";
    name += part;
    name += ".tga";
    return name;
}

// Rounded to whole pixels, then down to an even count (toward zero), so the centre's halves
// are whole.
float EvenPixels(float value) {
    // Both casts cut toward zero: 101.6 becomes 102 and stays, while 101.2 becomes 101 and then
    // 100.
    const int32_t whole = static_cast<int32_t>(value + 0.5f);
    return static_cast<float>((whole / 2) * 2);
}

// Turns an anchor code into shares of the width and height, from (0, 0) at the top left to (1, 1)
// at the bottom right. The code is the row index, so the rows follow the numbering of the anchor
// constants. A code outside 0 to 8 leaves the outputs unwritten, and callers then keep their own
// values.
bool AnchorFractions(int32_t code, float* fx, float* fy) {
    static constexpr float kFractions[9][2] = {{0.5f, 0.5f}, {1.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {1.0f, 0.0f},
                                               {0.5f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}};
    if (code < 0 || code > 8) return false;
    *fx = kFractions[code][0];
    *fy = kFractions[code][1];
    return true;
}

template <size_t N>
void Create(Quad (&pieces)[N], const PieceLayout (&layout)[N], int32_t center, int32_t layer) {
    // Made first, because its address is handed to each border quad below.
    pieces[center].InitFromMesh(kAnchorCenter, layer, kFlipNone, nullptr);
    for (size_t i = 0; i < N; ++i) {
        if (static_cast<int32_t>(i) == center) continue;
        pieces[i].InitFromMesh(layout[i].mMeshPivot, layer, kFlipNone, &pieces[center]);
    }
}

template <size_t N>
void InitPieces(Quad (&pieces)[N], const PieceLayout (&layout)[N], int32_t center, const irr::core::stringc& baseName,
                int32_t anchor, float x, float y) {
    // Without a base name no image is loaded and no quad is placed here; only the colour is reset.
    if (!baseName.empty()) {
        pieces[center].Init(PieceImage(baseName, layout[center].mPart), anchor, x, y);
        for (size_t i = 0; i < N; ++i) {
            if (static_cast<int32_t>(i) == center) continue;
            pieces[i].Init(PieceImage(baseName, layout[i].mPart), layout[i].mAnchorOnCenter, 0, 0);
        }
    }
    for (Quad& piece : pieces) piece.SetColor(255, 255, 255, 255);
}

} // namespace

// ---- NineSlice ------------------------------------------------------------------------------

void NineSlice::CreatePieces(int32_t layer) {
    mPiecesCreated = true;
    Create(mPieces, kNine, kCenter, layer);
}

void NineSlice::Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y) {
    mInitialised = true;
    mAnchor = anchor;
    mBaseName = baseName;
    AbstractBehaviorGraphicalObject::SetVisible(false);
    InitPieces(mPieces, kNine, kCenter, baseName, anchor, x, y);
    SetPosition(x, y);
}

void NineSlice::Release() {
    for (Quad& piece : mPieces) piece.Release();
    mPiecesCreated = false;
}

void NineSlice::PlaceBorders() {
    // Relies on kCenter being the last piece, so that every lower index is a border piece.
    for (int32_t i = 0; i < kCenter; ++i) mPieces[i].RefreshPosition();
}

// Sizes the centre alone; the borders come on top. The edges take the rounded size, not the one
// passed in, so that they end level with the centre, and the corners keep theirs.
void NineSlice::SetCenterSize(float width, float height) {
    mCenterWidth = EvenPixels(width);
    mCenterHeight = EvenPixels(height);
    mPieces[kCenter].SetSize(mCenterWidth, mCenterHeight, false);
    mPieces[kTopCenter].SetWidth(mCenterWidth);
    mPieces[kBottomCenter].SetWidth(mCenterWidth);
    mPieces[kLeft].SetHeight(mCenterHeight);
    mPieces[kRight].SetHeight(mCenterHeight);
    PlaceBorders();
}

// Takes the outer size and gives the centre what the borders leave. With side edges of 20 each, a
// width of 301 leaves 261, rounded to 260, so the image comes out 300 wide.
void NineSlice::SetSize(float width, float height) {
    float cw = width - (mPieces[kLeft].GetWidth() + mPieces[kRight].GetWidth());
    float ch = height - (mPieces[kTopCenter].GetHeight() + (mHideBottom ? 0.0f : mPieces[kBottomCenter].GetHeight()));
    // Keeps sizes smaller than the borders from going negative; the 1 is then rounded down to an
    // empty centre.
    SetCenterSize(std::max(cw, 1.0f), std::max(ch, 1.0f));
}

void NineSlice::SetWidth(float width) { SetSize(width, GetHeight()); }
void NineSlice::SetHeight(float height) { SetSize(GetWidth(), height); }

float NineSlice::GetWidth() {
    return mPieces[kLeft].GetWidth() + mPieces[kCenter].GetWidth() + mPieces[kRight].GetWidth();
}

float NineSlice::GetHeight() {
    return mPieces[kTopCenter].GetHeight() + mPieces[kCenter].GetHeight() +
           (mHideBottom ? 0.0f : mPieces[kBottomCenter].GetHeight());
}

void NineSlice::GetAnchorPoint(int32_t code, float* x, float* y) {
    float fx, fy;
    if (AnchorFractions(code, &fx, &fy)) GetRelativePoint(fx, fy, x, y);
}

// Measures from the outer top left, so borders of unequal size are allowed for. With the centre's
// middle at 100, a left edge of 10, a centre of 60 and a right edge of 30, the image runs from 60
// to 160 and fx 0.5 gives 110. Either output may be null.
void NineSlice::GetRelativePoint(float fx, float fy, float* x, float* y) {
    const float left = GetX() - (mPieces[kLeft].GetWidth() + mPieces[kCenter].GetWidth() / 2.0f);
    const float top = GetY() - (mPieces[kTopCenter].GetHeight() + mPieces[kCenter].GetHeight() / 2.0f);
    if (x) *x = fx * GetWidth() + left;
    if (y) *y = fy * GetHeight() + top;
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
    // The centre gets the new anchor at its old offset; the call below then moves it and refreshes
    // the borders.
    mPieces[kCenter].SetPosition(anchor, mPieces[kCenter].GetLocalX(), mPieces[kCenter].GetLocalY());
    SetPosition(x, y);
}

void NineSlice::RefreshPosition() {
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void NineSlice::SetParent(IGraphicalObject* parent) {
    mParent = parent;
    // Only the centre takes the outer parent; the borders stay tied to the centre.
    mPieces[kCenter].SetParent(parent);
    RefreshPosition();
}

void NineSlice::ApplyVisibility(bool shown) {
    for (int32_t i = kTopLeft; i <= kRight; ++i) mPieces[i].SetVisible(shown);
    for (int32_t i = kBottomLeft; i <= kBottomRight; ++i) mPieces[i].SetVisible(shown);
    mPieces[kCenter].SetVisible(shown);
    // Undoes the loop above for the bottom row, so a changed mHideBottom reaches the quads only
    // when this method runs again.
    if (mHideBottom) {
        for (int32_t i = kBottomLeft; i <= kBottomRight; ++i) mPieces[i].SetVisible(false);
    }
    RecordVisibility(shown);
}

void NineSlice::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    for (Quad& piece : mPieces) piece.SetColor(r, g, b, a);
}

void NineSlice::SetBaseName(const irr::core::stringc& name) {
    if (name.empty() || name == mBaseName) return;
    mBaseName = name;
    // Read before the images are swapped, since the new borders may have another size; the centre
    // then takes up the difference.
    const float width = GetWidth();
    const float height = GetHeight();
    for (int32_t i = 0; i < kPieceCount; ++i) mPieces[i].SetTexture(PieceImage(name, kNine[i].mPart), true);
    SetWidth(width);
    SetHeight(height);
}

bool NineSlice::ContainsPoint(float x, float y) {
    const float cx = GetX(), cy = GetY(), w = GetWidth(), h = GetHeight();
    // The edges count as inside: with cx 100 and w 60, x from 70 to 130 is a hit.
    return cx - w / 2.0f <= x && x <= cx + w / 2.0f && cy - h / 2.0f <= y && y <= cy + h / 2.0f;
}

// ---- ThreeSlice -----------------------------------------------------------------------------

void ThreeSlice::CreatePieces(int32_t layer) {
    mPiecesCreated = true;
    Create(mPieces, kThree, kCenter, layer);
}

void ThreeSlice::Init(const irr::core::stringc& baseName, int32_t anchor, float x, float y) {
    mInitialised = true;
    mAnchor = anchor;
    AbstractBehaviorGraphicalObject::SetVisible(false);
    InitPieces(mPieces, kThree, kCenter, baseName, anchor, x, y);
    SetPosition(x, y);
}

void ThreeSlice::Release() {
    for (Quad& piece : mPieces) piece.Release();
    mPiecesCreated = false;
}

// Scales the caps to the new height and gives the centre the remaining width. With cap images of
// 16 by 32 pixels, a size of 200 by 48 gives a factor of 1.5, caps 24 wide and a centre of 152.
void ThreeSlice::SetSize(float width, float height) {
    const float leftHeight = mPieces[kLeftCap].PixelHeight();
    // A cap image without height gives no ratio: the caps keep their unscaled width.
    const float k = leftHeight > 0.0f ? height / leftHeight : 1.0f;
    // Starts from the image's pixel size, not the quad's present size, so repeated resizing does
    // not pile up rounding. The left cap's factor serves both caps.
    const float capLeft = static_cast<float>(static_cast<int32_t>(mPieces[kLeftCap].PixelWidth() * k + 0.5f));
    const float capRight = static_cast<float>(static_cast<int32_t>(mPieces[kRightCap].PixelWidth() * k + 0.5f));
    mCenterWidth = EvenPixels(width - capLeft - capRight);
    mCenterHeight = EvenPixels(height);
    mPieces[kCenter].SetSize(mCenterWidth, mCenterHeight, false);
    mPieces[kLeftCap].SetSize(capLeft, mCenterHeight, false);
    mPieces[kRightCap].SetSize(capRight, mCenterHeight, false);
    mPieces[kLeftCap].RefreshPosition();
    mPieces[kRightCap].RefreshPosition();
}

float ThreeSlice::GetWidth() {
    return mPieces[kLeftCap].GetWidth() + mPieces[kCenter].GetWidth() + mPieces[kRightCap].GetWidth();
}

void ThreeSlice::GetAnchorPoint(int32_t code, float* x, float* y) {
    float fx, fy;
    if (AnchorFractions(code, &fx, &fy)) GetRelativePoint(fx, fy, x, y);
}

void ThreeSlice::GetRelativePoint(float fx, float fy, float* x, float* y) {
    const float left = GetX() - (mPieces[kLeftCap].GetWidth() + mPieces[kCenter].GetWidth() / 2.0f);
    const float top = GetY() - mPieces[kCenter].GetHeight() / 2.0f;
    if (x) *x = fx * GetWidth() + left;
    if (y) *y = fy * GetHeight() + top;
}

void ThreeSlice::SetPosition(float x, float y) {
    mLocalX = x;
    mLocalY = y;
    UpdateBasePoint();
    mPieces[kCenter].SetPosition(x, y);
    mPieces[kLeftCap].RefreshPosition();
    mPieces[kRightCap].RefreshPosition();
}

void ThreeSlice::SetPosition(int32_t anchor, float x, float y) {
    mAnchor = anchor;
    mPieces[kCenter].SetPosition(anchor, mPieces[kCenter].GetLocalX(), mPieces[kCenter].GetLocalY());
    SetPosition(x, y);
}

void ThreeSlice::RefreshPosition() {
    UpdateBasePoint();
    SetPosition(mLocalX, mLocalY);
}

void ThreeSlice::SetParent(IGraphicalObject* parent) {
    mParent = parent;
    mPieces[kCenter].SetParent(parent);
}

void ThreeSlice::ApplyVisibility(bool shown) {
    mPieces[kLeftCap].SetVisible(shown);
    mPieces[kRightCap].SetVisible(shown);
    mPieces[kCenter].SetVisible(shown);
    RecordVisibility(shown);
}

void ThreeSlice::SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    for (Quad& piece : mPieces) piece.SetColor(r, g, b, a);
}

// The caps belong to the hit area, because GetWidth includes them.
bool ThreeSlice::ContainsPoint(float x, float y) {
    const float cx = GetX(), cy = GetY(), w = GetWidth(), h = GetHeight();
    return cx - w / 2.0f <= x && x <= cx + w / 2.0f && cy - h / 2.0f <= y && y <= cy + h / 2.0f;
}

} // namespace Zazi::RivoriApp::UI
